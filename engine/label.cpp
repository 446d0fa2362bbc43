#include "engine/label.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/files.h"
#include "engine/seams.h"

namespace stage {

// --- fonts ----------------------------------------------------------------------------------------
namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct UnitGlyph {
  float advance = 0, left = 0, bottom = 0, width = 0, height = 0;
  bool found = false;
};

struct Face {
  FT_Face face = nullptr;
  float unitsPerEm = 1000;
  float ascender = 0, descender = 0, height = 0;
  bool kerning = false;
  std::unordered_map<uint32_t, UnitGlyph> glyphs;
  std::unordered_map<uint64_t, float> kerns;
};

struct FontRegistry {
  std::mutex mutex;
  FT_Library library = nullptr;
  bool libraryFailed = false;
  std::unordered_map<std::string, std::unique_ptr<Face>> faces;  // by file; null entry: unusable
  // Alias table and resolutions, valid for one asset root.
  bool aliasesLoaded = false;
  std::string aliasRoot;
  std::unordered_map<std::string, std::string> aliases;
  std::string defaultFont = kDefaultFont;
  std::unordered_map<std::string, std::string> resolved;  // (system flag + name) -> file
  std::set<std::string> warned;

  ~FontRegistry() {
    for (auto& [path, f] : faces)
      if (f && f->face) FT_Done_Face(f->face);
    if (library) FT_Done_FreeType(library);
  }
};

FontRegistry& registry() {
  static FontRegistry r;
  return r;
}

void loadAliasesLocked(FontRegistry& r) {
  FileUtils* files = FileUtils::getInstance();
  r.aliases.clear();
  r.resolved.clear();
  r.defaultFont = kDefaultFont;
  r.aliasRoot = files->getAssetRoot();
  r.aliasesLoaded = true;
  std::string text;
  if (!files->getContents("fonts.tsv", text)) return;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::string name = line.substr(0, tab);
    std::string file = line.substr(tab + 1);
    size_t end = file.find('\t');
    if (end != std::string::npos) file.erase(end);
    if (name.empty() || file.empty()) continue;
    if (file[0] != '/') {
      std::string full = files->fullPathForFilename(file);
      if (full.empty()) continue;
      file = full;
    }
    if (name == "*") r.defaultFont = file;
    else r.aliases[name] = file;
  }
}

void ensureAliasesLocked(FontRegistry& r) {
  if (!r.aliasesLoaded || r.aliasRoot != FileUtils::getInstance()->getAssetRoot()) loadAliasesLocked(r);
}

Face* faceLocked(FontRegistry& r, const std::string& path) {
  auto it = r.faces.find(path);
  if (it != r.faces.end()) return it->second.get();
  if (!r.library && !r.libraryFailed) {
    if (FT_Init_FreeType(&r.library) != 0) {
      r.libraryFailed = true;
      r.library = nullptr;
      logTagged(LogLevel::Error, "stage", "FreeType could not be started");
    }
  }
  std::unique_ptr<Face> face;
  FT_Face ft = nullptr;
  if (r.library && FT_New_Face(r.library, path.c_str(), 0, &ft) == 0) {
    face.reset(new Face);
    face->face = ft;
    FT_Select_Charmap(ft, FT_ENCODING_UNICODE);
    face->unitsPerEm = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
    face->ascender = ft->ascender;
    face->descender = ft->descender;
    face->height = ft->height > 0 ? ft->height : ft->ascender - ft->descender;
    face->kerning = FT_HAS_KERNING(ft);
  } else {
    logTagged(LogLevel::Warn, "stage", "font file \"%s\" cannot be read", path.c_str());
  }
  Face* raw = face.get();
  r.faces[path] = std::move(face);
  return raw;
}

// The face of a file, falling back to the default font.
Face* usableFaceLocked(FontRegistry& r, const std::string& path) {
  Face* f = faceLocked(r, path);
  if (!f && path != r.defaultFont) f = faceLocked(r, r.defaultFont);
  return f;
}

const UnitGlyph& unitGlyphLocked(Face& f, uint32_t cp) {
  auto it = f.glyphs.find(cp);
  if (it != f.glyphs.end()) return it->second;
  UnitGlyph g;
  FT_UInt index = FT_Get_Char_Index(f.face, cp);
  g.found = index != 0;
  if (FT_Load_Glyph(f.face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
    const FT_Glyph_Metrics& m = f.face->glyph->metrics;
    g.advance = static_cast<float>(m.horiAdvance);
    g.left = static_cast<float>(m.horiBearingX);
    g.width = static_cast<float>(m.width);
    g.height = static_cast<float>(m.height);
    g.bottom = static_cast<float>(m.horiBearingY - m.height);
  }
  return f.glyphs.emplace(cp, g).first->second;
}

float unitKerningLocked(Face& f, uint32_t a, uint32_t b) {
  if (!f.kerning) return 0;
  uint64_t key = (uint64_t(a) << 32) | b;
  auto it = f.kerns.find(key);
  if (it != f.kerns.end()) return it->second;
  FT_Vector k{0, 0};
  FT_UInt ia = FT_Get_Char_Index(f.face, a), ib = FT_Get_Char_Index(f.face, b);
  float v = 0;
  if (ia && ib && FT_Get_Kerning(f.face, ia, ib, FT_KERNING_UNSCALED, &k) == 0) v = static_cast<float>(k.x);
  f.kerns[key] = v;
  return v;
}

std::u32string decodeUtf8(const std::string& s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    int extra;
    if (c < 0x80) { cp = c; extra = 0; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else { out.push_back(0xFFFD); ++i; continue; }
    if (i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) { out.push_back(0xFFFD); ++i; continue; }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

}  // namespace

void reloadFontAliases() {
  FontRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  loadAliasesLocked(r);
}

std::string resolveFontFile(const std::string& name, bool systemFont) {
  FontRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  ensureAliasesLocked(r);
  std::string key = (systemFont ? "S:" : "T:") + name;
  auto it = r.resolved.find(key);
  if (it != r.resolved.end()) return it->second;
  std::string file;
  if (!systemFont && !name.empty()) file = FileUtils::getInstance()->fullPathForFilename(name);
  if (file.empty()) {
    auto a = r.aliases.find(name);
    if (a != r.aliases.end()) file = a->second;
  }
  if (file.empty()) {
    file = r.defaultFont;
    if (!systemFont && r.warned.insert(name).second)
      logTagged(LogLevel::Warn, "stage", "font \"%s\" not found, using the default font", name.c_str());
  }
  r.resolved[key] = file;
  return file;
}

FontMetrics fontMetrics(const std::string& fontFile, float size) {
  FontRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  ensureAliasesLocked(r);
  FontMetrics m;
  Face* f = usableFaceLocked(r, fontFile);
  if (!f) return m;
  float s = size / f->unitsPerEm;
  m.ascender = f->ascender * s;
  m.descender = f->descender * s;
  m.lineHeight = f->height * s;
  return m;
}

GlyphMetrics glyphMetrics(const std::string& fontFile, float size, uint32_t codepoint) {
  FontRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  ensureAliasesLocked(r);
  GlyphMetrics g;
  Face* f = usableFaceLocked(r, fontFile);
  if (!f) return g;
  const UnitGlyph& u = unitGlyphLocked(*f, codepoint);
  float s = size / f->unitsPerEm;
  g.advance = u.advance * s;
  g.left = u.left * s;
  g.bottom = u.bottom * s;
  g.width = u.width * s;
  g.height = u.height * s;
  g.found = u.found;
  return g;
}

float kerning(const std::string& fontFile, float size, uint32_t left, uint32_t right) {
  FontRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  ensureAliasesLocked(r);
  Face* f = usableFaceLocked(r, fontFile);
  if (!f) return 0;
  return unitKerningLocked(*f, left, right) * size / f->unitsPerEm;
}

// --- the label ------------------------------------------------------------------------------------
// Unscaled metrics of one text in one face.
struct Label::Metrics {
  float unitsPerEm = 1000, ascender = 0, descender = 0, height = 0;
  std::vector<UnitGlyph> glyphs;  // per code point
  std::vector<float> kern;        // kerning between i-1 and i
};

namespace {
Label::Metrics measure(const std::string& fontFile, const std::u32string& text) {
  FontRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  ensureAliasesLocked(r);
  Label::Metrics tm;
  Face* f = usableFaceLocked(r, fontFile);
  tm.glyphs.resize(text.size());
  tm.kern.assign(text.size(), 0);
  if (!f) return tm;
  tm.unitsPerEm = f->unitsPerEm;
  tm.ascender = f->ascender;
  tm.descender = f->descender;
  tm.height = f->height;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') continue;
    tm.glyphs[i] = unitGlyphLocked(*f, text[i]);
    if (i > 0 && text[i - 1] != '\n') tm.kern[i] = unitKerningLocked(*f, text[i - 1], text[i]);
  }
  return tm;
}

constexpr float kFitTolerance = 0.01f;
}  // namespace

Label::Label() { anchor_ = Vec2(0.5f, 0.5f); }
Label::~Label() = default;

Label* Label::create() {
  auto* l = stage::create<Label>();
  l->fontFile_ = resolveFontFile("", true);
  l->type_ = Type::SYSTEM;
  l->relayout();
  return l;
}

Label* Label::make(Type type, const std::string& text, const std::string& font, float fontSize,
                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  auto* l = stage::create<Label>();
  l->type_ = type;
  l->fontName_ = font;
  l->fontFile_ = resolveFontFile(font, type == Type::SYSTEM);
  l->fontSize_ = fontSize;
  l->width_ = std::max(0.0f, dimensions.width);
  l->height_ = std::max(0.0f, dimensions.height);
  l->hAlign_ = hAlign;
  l->vAlign_ = vAlign;
  l->text_ = text;
  l->codepoints_ = decodeUtf8(text);
  l->relayout();
  return l;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  return make(Type::TTF, text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  return make(Type::SYSTEM, text, fontName, fontSize, dimensions, hAlign, vAlign);
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  codepoints_ = decodeUtf8(text);
  relayout();
}

size_t Label::getStringLength() const { return codepoints_.size(); }

void Label::setTTFFont(const std::string& fontFile, float size) {
  type_ = Type::TTF;
  fontName_ = fontFile;
  fontFile_ = resolveFontFile(fontFile, false);
  fontSize_ = size;
  relayout();
}

void Label::setSystemFontName(const std::string& name) {
  type_ = Type::SYSTEM;
  fontName_ = name;
  fontFile_ = resolveFontFile(name, true);
  relayout();
}

void Label::setSystemFontSize(float size) {
  fontSize_ = size;
  relayout();
}

void Label::setDimensions(float width, float height) {
  width_ = std::max(0.0f, width);
  height_ = std::max(0.0f, height);
  relayout();
}

void Label::enableWrap(bool wrap) {
  wrap_ = wrap;
  relayout();
}

void Label::setLineSpacing(float extra) {
  lineSpacing_ = extra;
  relayout();
}

void Label::setAlignment(TextHAlignment h) {
  hAlign_ = h;
  relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  hAlign_ = h;
  vAlign_ = v;
  relayout();
}

void Label::setHorizontalAlignment(TextHAlignment h) {
  hAlign_ = h;
  relayout();
}

void Label::setVerticalAlignment(TextVAlignment v) {
  vAlign_ = v;
  relayout();
}

void Label::setOverflow(Overflow o) {
  overflow_ = o;
  relayout();
}

void Label::enableOutline(const Color4B& color, int width) {
  outlineColor_ = color;
  outlineWidth_ = width > 0 ? width : 0;
  relayout();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
  shadow_ = true;
  shadowColor_ = color;
  shadowOffset_ = offset;
  shadowBlur_ = blurRadius;
}

void Label::enableBold() {
  bold_ = true;
  relayout();
}

float Label::getBoldStrength() const { return bold_ ? renderingSize_ / 25.0f : 0.0f; }

void Label::disableEffect() {
  outlineWidth_ = 0;
  shadow_ = false;
  bold_ = false;
  relayout();
}

bool Label::layoutAt(const Metrics& tm, float size, std::vector<Glyph>& glyphs, std::vector<Line>& lines,
                     Size& extent, Size& textExtent) {
  glyphs.clear();
  lines.clear();
  float scale = size / tm.unitsPerEm;
  float bold = bold_ ? size / 25.0f : 0.0f;
  float pad = static_cast<float>(getOutlineSize());
  float lineHeight = tm.height * scale;
  float ascender = tm.ascender * scale;
  bool bounded = width_ > 0;
  float maxWidth = bounded ? std::max(0.0f, width_ - 2 * pad) : 0;
  bool wrap = wrap_ && bounded;

  const std::u32string& text = codepoints_;
  size_t n = text.size();
  auto advanceOf = [&](size_t i) { return tm.glyphs[i].advance * scale + bold; };

  // Break into lines: explicit newlines, then greedy word wrap.
  struct Span { size_t begin, end; };  // [begin, end) of code points, without the newline
  std::vector<Span> spans;
  size_t start = 0;
  for (size_t i = 0; i <= n; ++i) {
    if (i == n || text[i] == '\n') {
      if (!wrap) {
        spans.push_back({start, i});
      } else {
        size_t lineStart = start;
        while (true) {
          // Longest prefix of [lineStart, i) that fits, broken after a space where possible.
          float w = 0;
          size_t j = lineStart, lastBreak = std::string::npos;
          bool overflowed = false;
          while (j < i) {
            float a = advanceOf(j) + (j > lineStart ? tm.kern[j] * scale : 0);
            if (text[j] != ' ' && w + a > maxWidth + kFitTolerance && j > lineStart) {
              overflowed = true;
              break;
            }
            w += a;
            if (text[j] == ' ') lastBreak = j;
            ++j;
          }
          if (!overflowed) {
            spans.push_back({lineStart, i});
            break;
          }
          size_t end = (lastBreak != std::string::npos && lastBreak > lineStart) ? lastBreak : j;
          spans.push_back({lineStart, end});
          lineStart = end;
          while (lineStart < i && text[lineStart] == ' ') ++lineStart;
          if (lineStart >= i) break;
        }
      }
      start = i + 1;
    }
  }
  if (n == 0) spans.clear();

  // Measure each line (trailing spaces do not count).
  float textWidth = 0;
  for (const Span& s : spans) {
    Line line;
    float w = 0, inkRight = 0;
    for (size_t k = s.begin; k < s.end; ++k) {
      w += (k > s.begin ? tm.kern[k] * scale : 0);
      float a = advanceOf(k);
      if (text[k] != ' ') inkRight = w + a;
      w += a;
    }
    line.width = inkRight;
    line.firstGlyph = s.begin;
    line.glyphCount = s.end - s.begin;
    textWidth = std::max(textWidth, line.width);
    lines.push_back(line);
  }
  size_t lineCount = lines.size();
  float textHeight = lineCount ? lineHeight * lineCount + lineSpacing_ * (lineCount - 1) : 0;

  float boxW = bounded ? width_ : (lineCount ? textWidth + 2 * pad : 0);
  float boxH;
  if (overflow_ == Overflow::RESIZE_HEIGHT || height_ <= 0) boxH = lineCount ? textHeight + 2 * pad : 0;
  else boxH = height_;
  if (overflow_ == Overflow::RESIZE_HEIGHT && !bounded) boxH = lineCount ? textHeight + 2 * pad : 0;

  bool fits = true;
  if (bounded && textWidth > maxWidth + kFitTolerance) fits = false;
  if (height_ > 0 && overflow_ != Overflow::RESIZE_HEIGHT && textHeight > height_ - 2 * pad + kFitTolerance)
    fits = false;

  // Place the lines.
  float top;
  switch (vAlign_) {
    case TextVAlignment::TOP: top = boxH - pad; break;
    case TextVAlignment::CENTER: top = (boxH + textHeight) / 2; break;
    default: top = pad + textHeight; break;
  }
  for (size_t li = 0; li < lineCount; ++li) {
    Line& line = lines[li];
    switch (hAlign_) {
      case TextHAlignment::LEFT: line.x = pad; break;
      case TextHAlignment::CENTER: line.x = (boxW - line.width) / 2; break;
      default: line.x = boxW - pad - line.width; break;
    }
    line.baseline = top - ascender - static_cast<float>(li) * (lineHeight + lineSpacing_);
    float pen = line.x;
    size_t first = glyphs.size();
    for (size_t k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k) {
      if (k > line.firstGlyph) pen += tm.kern[k] * scale;
      const UnitGlyph& u = tm.glyphs[k];
      Glyph g;
      g.codepoint = text[k];
      g.line = static_cast<int>(li);
      g.pen = Vec2(pen, line.baseline);
      g.found = u.found;
      if (u.width > 0 && u.height > 0)
        g.box = Rect(pen + u.left * scale - bold / 2, line.baseline + u.bottom * scale, u.width * scale + bold,
                     u.height * scale);
      if (overflow_ == Overflow::CLAMP && (bounded || height_ > 0) && g.box.size.width > 0) {
        const float e = 0.5f;
        g.visible = g.box.getMinX() >= -e && g.box.getMaxX() <= boxW + e && g.box.getMinY() >= -e &&
                    g.box.getMaxY() <= boxH + e;
      }
      glyphs.push_back(g);
      pen += advanceOf(k);
    }
    line.firstGlyph = first;
  }
  extent = Size(boxW, boxH);
  textExtent = Size(textWidth, textHeight);
  return fits;
}

// Sizes a layout can use: a size that is not a number or not positive lays out nothing.
constexpr float kMaxFontSize = 4096;

// Layouts kept per label; enough for a countdown's or a blinking text's few states.
constexpr size_t kKeptLayouts = 4;

bool Label::laysOutAs(const LayoutInputs& k) const {
  return k.fontSize == fontSize_ && k.width == width_ && k.height == height_ && k.lineSpacing == lineSpacing_ &&
         k.wrap == wrap_ && k.bold == bold_ && k.outline == getOutlineSize() && k.hAlign == hAlign_ &&
         k.vAlign == vAlign_ && k.overflow == overflow_ && k.text == codepoints_ && k.fontFile == fontFile_;
}

void Label::relayout() {
  if (shown_ >= 0) {
    const KeptLayout& k = kept_[static_cast<size_t>(shown_)];
    if (laysOutAs(k.inputs) && std::memcmp(&getContentSize(), &k.box, sizeof(Size)) == 0) return;
  }
  // Looked up on the label's own fields: a kept layout costs no copy of the text to find.
  for (const KeptLayout& k : kept_)
    if (laysOutAs(k.inputs)) {
      shown_ = static_cast<int>(&k - kept_.data());
      renderingSize_ = k.renderingSize;
      glyphs_ = k.glyphs;
      lines_ = k.lines;
      fits_ = k.fits;
      textSize_ = k.textSize;
      Node::setContentSize(k.box);
      return;
    }
  LayoutInputs inputs{codepoints_, fontFile_, fontSize_, width_, height_, lineSpacing_, wrap_,
                      bold_, getOutlineSize(), hAlign_, vAlign_, overflow_};
  float size = std::isfinite(fontSize_) ? std::min(kMaxFontSize, std::max(0.0f, fontSize_)) : 0.0f;
  const float requested = size;
  std::vector<Glyph> glyphs;
  std::vector<Line> lines;
  Size box, text;
  const Metrics tm = measure(fontFile_, codepoints_);
  bool fits = layoutAt(tm, size, glyphs, lines, box, text);
  if (!fits && overflow_ == Overflow::SHRINK && requested > 1) {
    // The largest size (in whole steps below the requested one) at which the text fits.
    int steps = static_cast<int>(std::ceil(requested - 1));
    int lo = 1, hi = steps, best = -1;
    std::vector<Glyph> g2;
    std::vector<Line> l2;
    Size b2, t2;
    while (lo <= hi) {
      int mid = lo + (hi - lo) / 2;
      float s = std::max(1.0f, requested - static_cast<float>(mid));
      if (layoutAt(tm, s, g2, l2, b2, t2)) {
        best = mid;
        hi = mid - 1;
      } else {
        lo = mid + 1;
      }
    }
    size = std::max(1.0f, requested - static_cast<float>(best > 0 ? best : steps));
    fits = layoutAt(tm, size, glyphs, lines, box, text);
  }
  renderingSize_ = size;
  glyphs_ = std::move(glyphs);
  lines_ = std::move(lines);
  fits_ = fits;
  textSize_ = text;
  Node::setContentSize(box);
  if (kept_.size() == kKeptLayouts) kept_.erase(kept_.begin());
  kept_.push_back({std::move(inputs), size, glyphs_, lines_, text, box, fits});
  shown_ = static_cast<int>(kept_.size()) - 1;
}

}  // namespace stage
