/*
 * Recomputes a label's layout from its settings and reports where the label's own layout differs.
 * referenceLayout fills an Input with those settings and with metrics in font units, so one
 * reading of the font serves every size. layout turns that Input and a size into lines, glyphs and
 * a box and tells whether the text fits; a shrinking label makes it run again for each size
 * probed. differencesFromReference compares floats by their bits, so even the order of the
 * additions in layout matters. Open FreeType faces are shared between calls, without a lock.
 */
#include "tests/engine/media/label_reference.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace stage {
namespace test {
namespace {

// Slack for float sums in the fit checks: with 200 units of room, text up to about 200.01 wide
// still fits.
constexpr float kFitTolerance = 0.01f;
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Faces {
  FT_Library library = nullptr;
  std::map<std::string, FT_Face> faces;  // null: unreadable
  Faces() { FT_Init_FreeType(&library); }
  ~Faces() {
    // Faces go before the library: FT_Done_FreeType destroys those still open and would leave
    // these handles dangling.
    for (auto& [path, face] : faces)
      if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  // A failed open is stored as null, so a bad path is tried once. The cache owns the face it
  // returns; callers must not release it.
  FT_Face open(const std::string& path) {
    auto it = faces.find(path);
    if (it != faces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) face = nullptr;
    else FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    faces[path] = face;
    return face;
  }
};

struct Unit {
  float advance = 0, left = 0, bottom = 0, width = 0, height = 0;
  bool found = false;
};

// A code point the font lacks gets index 0 and the metrics of the font's missing-glyph shape, so
// it takes up room although found is false. A failed load leaves the metrics at zero.
Unit unitGlyph(FT_Face face, uint32_t cp) {
  Unit g;
  FT_UInt index = FT_Get_Char_Index(face, cp);
  g.found = index != 0;
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    g.advance = static_cast<float>(m.horiAdvance);
    g.left = static_cast<float>(m.horiBearingX);
    g.width = static_cast<float>(m.width);
    g.height = static_cast<float>(m.height);
    // Measured from the baseline, up is positive: a top of 1100 and a height of 1500 give -400, a
    // descender.
    g.bottom = static_cast<float>(m.horiBearingY - m.height);
  }
  return g;
}

float unitKerning(FT_Face face, uint32_t a, uint32_t b) {
  if (!FT_HAS_KERNING(face)) return 0;
  FT_Vector k{0, 0};
  FT_UInt ia = FT_Get_Char_Index(face, a), ib = FT_Get_Char_Index(face, b);
  if (ia && ib && FT_Get_Kerning(face, ia, ib, FT_KERNING_UNSCALED, &k) == 0) return static_cast<float>(k.x);
  return 0;
}

// A byte that starts no complete sequence becomes one U+FFFD, and decoding goes on at the very
// next byte. A text cut off after E2 82 ends in two U+FFFD; C3 followed by the letter A gives
// U+FFFD and A.
std::u32string decode(const std::string& s) {
  std::u32string out;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back(extra == 0 ? c : 0xFFFD);
      ++i;
      continue;
    }
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
    bool ok = true;
    for (int k = 1; k <= extra && ok; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// glyphs and kern run parallel to text, and kern[i] belongs between characters i-1 and i. A width
// or boxHeight of zero or less means no bound.
struct Input {
  std::u32string text;
  float unitsPerEm = 1000, ascender = 0, height = 0;
  std::vector<Unit> glyphs;
  std::vector<float> kern;
  float width, boxHeight, lineSpacing;
  bool wrap, bold;
  float pad;
  TextHAlignment h;
  TextVAlignment v;
  Label::Overflow overflow;
};

// Breaks the text into spans, measures them, settles the box and only then places glyphs, since
// alignment needs the box and the line widths. Sets all of out except renderingSize.
bool layout(const Input& in, float size, ReferenceLayout& out) {
  out.glyphs.clear();
  out.lines.clear();
  const std::u32string& text = in.text;
  const size_t n = text.size();
  float scale = size / in.unitsPerEm;
  float bold = in.bold ? size / 25.0f : 0.0f;
  float pad = in.pad;
  float lineHeight = in.height * scale;
  float ascender = in.ascender * scale;
  bool bounded = in.width > 0;
  float maxWidth = bounded ? std::max(0.0f, in.width - 2 * pad) : 0;
  bool wrap = in.wrap && bounded;
  auto advanceOf = [&](size_t i) { return in.glyphs[i].advance * scale + bold; };

  struct Span { size_t begin, end; };
  std::vector<Span> spans;
  size_t start = 0;
  // Runs to n itself so that the end of the text closes a line as a newline does: "a\n" gives the
  // spans [0,1) and [2,2), the second an empty line.
  for (size_t i = 0; i <= n; ++i) {
    if (i != n && text[i] != '\n') continue;
    if (!wrap) {
      spans.push_back({start, i});
    } else {
      size_t lineStart = start;
      while (true) {
        float w = 0;
        size_t j = lineStart, lastBreak = std::string::npos;
        bool overflowed = false;
        for (; j < i; ++j) {
          float a = advanceOf(j) + (j > lineStart ? in.kern[j] * scale : 0);
          // Spaces may run past the edge, as they show no ink. The first character of a line is
          // taken however wide it is; without that a narrow box would never let the loop advance.
          if (text[j] != ' ' && w + a > maxWidth + kFitTolerance && j > lineStart) {
            overflowed = true;
            break;
          }
          w += a;
          if (text[j] == ' ') lastBreak = j;
        }
        if (!overflowed) {
          spans.push_back({lineStart, i});
          break;
        }
        // Breaks at the last space, or before the character that overflowed if there is none. With
        // "aaa bbb", 10 units a character and room for 50, the sixth character overflows, the span
        // is [0,3) and the next line starts at 4.
        size_t end = (lastBreak != std::string::npos && lastBreak > lineStart) ? lastBreak : j;
        spans.push_back({lineStart, end});
        lineStart = end;
        while (lineStart < i && text[lineStart] == ' ') ++lineStart;
        if (lineStart >= i) break;
      }
    }
    start = i + 1;
  }
  if (n == 0) spans.clear();

  float textWidth = 0;
  for (const Span& s : spans) {
    Label::Line line;
    float w = 0, inkRight = 0;
    for (size_t k = s.begin; k < s.end; ++k) {
      w += (k > s.begin ? in.kern[k] * scale : 0);
      float a = advanceOf(k);
      // Trailing spaces move the pen but not inkRight, so they neither widen the text nor shift a
      // centred or right-aligned line.
      if (text[k] != ' ') inkRight = w + a;
      w += a;
    }
    line.width = inkRight;
    // An index into text for now; the placing loop replaces it with an index into out.glyphs,
    // which lacks newlines and the spaces dropped at breaks.
    line.firstGlyph = s.begin;
    line.glyphCount = s.end - s.begin;
    textWidth = std::max(textWidth, line.width);
    out.lines.push_back(line);
  }
  size_t lineCount = out.lines.size();
  float textHeight = lineCount ? lineHeight * lineCount + in.lineSpacing * (lineCount - 1) : 0;
  float boxW = bounded ? in.width : (lineCount ? textWidth + 2 * pad : 0);
  float boxH = in.boxHeight;
  if (in.overflow == Label::Overflow::RESIZE_HEIGHT || in.boxHeight <= 0) boxH = lineCount ? textHeight + 2 * pad : 0;

  bool fits = !(bounded && textWidth > maxWidth + kFitTolerance);
  if (in.boxHeight > 0 && in.overflow != Label::Overflow::RESIZE_HEIGHT &&
      textHeight > in.boxHeight - 2 * pad + kFitTolerance)
    fits = false;

  // y grows upwards: centred text 40 high in a box of 100 has its top at 70, with 30 free above
  // and below.
  float top = in.v == TextVAlignment::TOP ? boxH - pad
              : in.v == TextVAlignment::CENTER ? (boxH + textHeight) / 2
                                               : pad + textHeight;
  for (size_t li = 0; li < lineCount; ++li) {
    Label::Line& line = out.lines[li];
    line.x = in.h == TextHAlignment::LEFT ? pad : in.h == TextHAlignment::CENTER ? (boxW - line.width) / 2
                                                                               : boxW - pad - line.width;
    line.baseline = top - ascender - static_cast<float>(li) * (lineHeight + in.lineSpacing);
    float pen = line.x;
    size_t first = out.glyphs.size();
    for (size_t k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k) {
      if (k > line.firstGlyph) pen += in.kern[k] * scale;
      const Unit& u = in.glyphs[k];
      Label::Glyph g;
      g.codepoint = text[k];
      g.line = static_cast<int>(li);
      g.pen = Vec2(pen, line.baseline);
      g.found = u.found;
      // Bold widens the box by its strength, half on each side. A glyph without ink keeps its
      // default box.
      if (u.width > 0 && u.height > 0)
        g.box = Rect(pen + u.left * scale - bold / 2, line.baseline + u.bottom * scale, u.width * scale + bold,
                     u.height * scale);
      // Clamping hides whole glyphs: one is dropped once its box sticks out of the label by more
      // than half a unit on any side.
      if (in.overflow == Label::Overflow::CLAMP && (bounded || in.boxHeight > 0) && g.box.size.width > 0) {
        const float e = 0.5f;
        g.visible = g.box.getMinX() >= -e && g.box.getMaxX() <= boxW + e && g.box.getMinY() >= -e &&
                    g.box.getMaxY() <= boxH + e;
      }
      out.glyphs.push_back(g);
      pen += advanceOf(k);
    }
    line.firstGlyph = first;
  }
  out.box = Size(boxW, boxH);
  out.textSize = Size(textWidth, textHeight);
  out.fits = fits;
  return fits;
}

// Stricter than ==: 0.0 and -0.0 differ, while a NaN matches the same NaN. T must be plain data
// without padding, whose bytes could differ between equal values.
template <class T>
bool same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool sameGlyph(const Label::Glyph& a, const Label::Glyph& b) {
  return a.codepoint == b.codepoint && a.line == b.line && same(a.pen, b.pen) && same(a.box, b.box) &&
         a.visible == b.visible && a.found == b.found;
}

bool sameLine(const Label::Line& a, const Label::Line& b) {
  return same(a.width, b.width) && same(a.x, b.x) && same(a.baseline, b.baseline) && a.firstGlyph == b.firstGlyph &&
         a.glyphCount == b.glyphCount;
}

}  // namespace

ReferenceLayout referenceLayout(const Label& label) {
  static Faces faces;
  Input in;
  in.text = decode(label.getString());
  FT_Face face = faces.open(label.getFontFile());
  if (!face) face = faces.open(kDefaultFont);
  in.glyphs.resize(in.text.size());
  in.kern.assign(in.text.size(), 0);
  if (face) {
    in.unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    in.ascender = face->ascender;
    in.height = face->height > 0 ? face->height : face->ascender - face->descender;
    for (size_t i = 0; i < in.text.size(); ++i) {
      if (in.text[i] == '\n') continue;
      in.glyphs[i] = unitGlyph(face, in.text[i]);
      if (i > 0 && in.text[i - 1] != '\n') in.kern[i] = unitKerning(face, in.text[i - 1], in.text[i]);
    }
  }
  in.width = label.getWidth();
  in.boxHeight = label.getHeight();
  in.lineSpacing = label.getLineSpacing();
  in.wrap = label.isWrapEnabled();
  in.bold = label.isBoldEnabled();
  in.pad = static_cast<float>(label.getOutlineSize());
  in.h = label.getHorizontalAlignment();
  in.v = label.getVerticalAlignment();
  in.overflow = label.getOverflow();

  // Tests for finite first, so NaN and infinities become 0; then -5 becomes 0 and 1e30 becomes
  // 4096.
  const float requested = std::isfinite(label.getFontSize()) ? std::min(4096.0f, std::max(0.0f, label.getFontSize())) : 0;
  ReferenceLayout out;
  float size = requested;
  if (!layout(in, size, out) && in.overflow == Label::Overflow::SHRINK && requested > 1) {
    // Whole steps down, halving the range like the label: the largest step that fits.
    int steps = static_cast<int>(std::ceil(requested - 1));
    // Counts steps down from the requested size. If 10 is requested and 7 is the largest fit, the
    // probes are 5 steps (size 5, fits), 2 (size 8, too big) and 3 (size 7, fits), which leaves
    // best at 3.
    int lo = 1, hi = steps, best = -1;
    ReferenceLayout trial;
    while (lo <= hi) {
      int mid = lo + (hi - lo) / 2;
      if (layout(in, std::max(1.0f, requested - static_cast<float>(mid)), trial)) {
        best = mid;
        hi = mid - 1;
      } else {
        lo = mid + 1;
      }
    }
    // When no step fits, the smallest size, 1, is used and fits stays false. The layout is redone
    // because trial holds the last size probed, which need not be the best.
    size = std::max(1.0f, requested - static_cast<float>(best > 0 ? best : steps));
    layout(in, size, out);
  }
  out.renderingSize = size;
  return out;
}

std::string differencesFromReference(const Label& label) {
  const ReferenceLayout ref = referenceLayout(label);
  std::ostringstream d;
  if (!same(label.getRenderingFontSize(), ref.renderingSize))
    d << " size " << label.getRenderingFontSize() << " vs " << ref.renderingSize;
  if (!same(label.getContentSize(), ref.box))
    d << " box " << label.getContentSize().width << "x" << label.getContentSize().height << " vs " << ref.box.width
      << "x" << ref.box.height;
  if (!same(label.getTextSize(), ref.textSize))
    d << " text " << label.getTextSize().width << "x" << label.getTextSize().height << " vs " << ref.textSize.width
      << "x" << ref.textSize.height;
  if (label.fitsBox() != ref.fits) d << " fits " << label.fitsBox() << " vs " << ref.fits;
  const auto& lines = label.getLines();
  if (lines.size() != ref.lines.size()) d << " lines " << lines.size() << " vs " << ref.lines.size();
  for (size_t i = 0; i < std::min(lines.size(), ref.lines.size()); ++i)
    if (!sameLine(lines[i], ref.lines[i]))
      d << " line " << i << " (" << lines[i].x << "," << lines[i].baseline << " w" << lines[i].width << " vs "
        << ref.lines[i].x << "," << ref.lines[i].baseline << " w" << ref.lines[i].width << ")";
  const auto& glyphs = label.getGlyphs();
  if (glyphs.size() != ref.glyphs.size()) d << " glyphs " << glyphs.size() << " vs " << ref.glyphs.size();
  for (size_t i = 0; i < std::min(glyphs.size(), ref.glyphs.size()); ++i)
    if (!sameGlyph(glyphs[i], ref.glyphs[i])) {
      // Shows only the pens, so two equal pairs here mean that another field differs, or digits
      // beyond those printed. Stops at the first glyph because one wrong advance shifts the rest
      // of its line.
      d << " glyph " << i << " (" << glyphs[i].pen.x << "," << glyphs[i].pen.y << " vs " << ref.glyphs[i].pen.x << ","
        << ref.glyphs[i].pen.y << ")";
      break;
    }
  return d.str();
}

}  // namespace test
}  // namespace stage
