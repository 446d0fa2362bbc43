/*
 * Finds the file for a font name and gives glyph, kerning and line measures through FreeType. All
 * state sits in one registry behind one mutex: the public functions lock it and bring the alias
 * table up to date, and the measuring ones then fetch the face of a file. Functions whose names
 * end in Locked expect that lock to be held. Faces cache values in unscaled font units, so one
 * entry serves every size; callers scale by size / unitsPerEm, except measure, which hands out the
 * units themselves.
 */
#include "engine/font_faces.h"

#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/files.h"
#include "engine/label.h"
#include "engine/seams.h"

namespace stage {

// --- fonts ----------------------------------------------------------------------------------------
namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using fonts::UnitGlyph;

// Printable ASCII, the characters of nearly every text shown, is looked up in flat tables.
constexpr uint32_t kFirstPrintable = 0x20, kPrintables = 0x7F - kFirstPrintable;
// One comparison covers both ends, because the subtraction is unsigned: 0x20 gives 0 and 0x7E
// gives 94, both below 95, while 0x10 wraps to a huge number.
bool printable(uint32_t cp) { return cp - kFirstPrintable < kPrintables; }

struct Face {
  FT_Face face = nullptr;
  float unitsPerEm = 1000;
  float ascender = 0, descender = 0, height = 0;
  bool kerning = false;
  std::array<UnitGlyph, kPrintables> printableGlyphs;
  // Tells a glyph not loaded yet from one whose measures are really zero.
  std::array<bool, kPrintables> printableKnown{};
  // Kerning of printable pairs, by left * kPrintables + right; NaN: not fetched yet. Made on first use.
  std::vector<float> printableKerns;
  std::unordered_map<uint32_t, UnitGlyph> glyphs;
  // Pairs with at least one character outside the printable range.
  std::unordered_map<uint64_t, float> kerns;
};

struct FontRegistry {
  // Also guards FreeType, whose library and face objects must not be used by several threads at
  // once.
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
    // Faces go before the library, because FT_Done_FreeType frees the faces still open and closing
    // them afterwards would touch freed memory.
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
  // Set before the file is read, so a root without an alias file is not tried again at each call.
  r.aliasesLoaded = true;
  std::string text;
  if (!files->getContents("fonts.tsv", text)) return;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // A row is name, tab, file; a second tab and what follows are dropped. "Title", tab, "a.ttf",
    // tab, "note" maps Title to a.ttf. For a repeated name the last usable row wins.
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::string name = line.substr(0, tab);
    std::string file = line.substr(tab + 1);
    size_t end = file.find('\t');
    if (end != std::string::npos) file.erase(end);
    if (name.empty() || file.empty()) continue;
    if (file[0] != '/') {
      std::string full = files->fullPathForFilename(file);
      // A relative file that is not found leaves the name without this alias. An absolute one is
      // not checked here; if unreadable, it shows up when its face is opened.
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

// A failure is stored as a null entry, so a bad file is tried and logged once. Entries are not
// replaced or erased while the registry lives, so the returned pointer stays valid.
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
    // FT_Get_Char_Index reads the active character map, so this is what makes code points valid as
    // input.
    FT_Select_Charmap(ft, FT_ENCODING_UNICODE);
    // Fonts that cannot be scaled may report 0 here, and every scaled measure divides by this
    // value.
    face->unitsPerEm = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
    face->ascender = ft->ascender;
    face->descender = ft->descender;
    // The descender is normally negative, so subtracting it adds its depth: 800 - (-200) gives
    // 1000.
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
  // Null comes back only when the default font is unusable too.
  if (!f && path != r.defaultFont) f = faceLocked(r, r.defaultFont);
  return f;
}

UnitGlyph loadGlyphLocked(Face& f, uint32_t cp) {
  UnitGlyph g;
  FT_UInt index = FT_Get_Char_Index(f.face, cp);
  // Index 0 is the font's glyph for missing characters. It is still loaded, so an unknown
  // character takes up that glyph's space while found is false.
  g.found = index != 0;
  if (FT_Load_Glyph(f.face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
    const FT_Glyph_Metrics& m = f.face->glyph->metrics;
    g.advance = static_cast<float>(m.horiAdvance);
    g.left = static_cast<float>(m.horiBearingX);
    g.width = static_cast<float>(m.width);
    g.height = static_cast<float>(m.height);
    // horiBearingY is the top edge above the baseline: a top of 500 and a height of 700 put the
    // bottom at -200, below the line.
    g.bottom = static_cast<float>(m.horiBearingY - m.height);
  }
  return g;
}

// The reference stays valid while further glyphs load: the array is fixed, and unordered_map keeps
// its elements in place.
const UnitGlyph& unitGlyphLocked(Face& f, uint32_t cp) {
  if (printable(cp)) {
    const uint32_t i = cp - kFirstPrintable;
    if (!f.printableKnown[i]) {
      f.printableGlyphs[i] = loadGlyphLocked(f, cp);
      f.printableKnown[i] = true;
    }
    return f.printableGlyphs[i];
  }
  auto it = f.glyphs.find(cp);
  if (it != f.glyphs.end()) return it->second;
  return f.glyphs.emplace(cp, loadGlyphLocked(f, cp)).first->second;
}

float loadKerningLocked(Face& f, uint32_t a, uint32_t b) {
  FT_Vector k{0, 0};
  FT_UInt ia = FT_Get_Char_Index(f.face, a), ib = FT_Get_Char_Index(f.face, b);
  float v = 0;
  // Unscaled kerning matches the units of the advances. A character the font lacks gives 0, which
  // is cached like any other value.
  if (ia && ib && FT_Get_Kerning(f.face, ia, ib, FT_KERNING_UNSCALED, &k) == 0) v = static_cast<float>(k.x);
  return v;
}

float unitKerningLocked(Face& f, uint32_t a, uint32_t b) {
  if (!f.kerning) return 0;
  if (printable(a) && printable(b)) {
    // The table has 95 * 95 = 9025 entries, made only for faces that have kerning. NaN marks an
    // empty slot because 0 is a real answer. The pair "AV" sits at 33 * 95 + 54 = 3189.
    if (f.printableKerns.empty()) f.printableKerns.assign(kPrintables * kPrintables, std::nanf(""));
    float& v = f.printableKerns[(a - kFirstPrintable) * kPrintables + (b - kFirstPrintable)];
    if (std::isnan(v)) v = loadKerningLocked(f, a, b);
    return v;
  }
  uint64_t key = (uint64_t(a) << 32) | b;
  auto it = f.kerns.find(key);
  if (it != f.kerns.end()) return it->second;
  const float v = loadKerningLocked(f, a, b);
  f.kerns[key] = v;
  return v;
}

}  // namespace

// Clears the resolved names as well, so they are looked up afresh. Open faces stay, and a file
// already read is not opened again.
void reloadFontAliases() {
  FontRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  loadAliasesLocked(r);
}

std::string resolveFontFile(const std::string& name, bool systemFont) {
  FontRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  ensureAliasesLocked(r);
  // The prefix keeps the answers for one name apart, since only the non-system lookup searches the
  // files before the aliases.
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
  // A fallback to the default is remembered too, so a font file added later is found only after
  // the aliases are loaded again.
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
  // At size 20 with 1000 units to the em, an ascender of 800 becomes 16.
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

namespace fonts {

// Fills glyphs and kern with one entry for each character of text, line breaks included, so the
// same index serves all three.
void measure(const std::string& fontFile, const std::u32string& text, TextMetrics& tm) {
  FontRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  ensureAliasesLocked(r);
  Face* f = usableFaceLocked(r, fontFile);
  const size_t n = text.size();
  // With no usable face the arrays still match the text in length, and unitsPerEm stays non-zero
  // for callers that divide by it.
  if (!f) {
    tm.glyphs.assign(n, UnitGlyph());
    tm.kern.assign(n, 0);
    tm.unitsPerEm = 1000;
    tm.ascender = tm.descender = tm.height = 0;
    return;
  }
  tm.unitsPerEm = f->unitsPerEm;
  tm.ascender = f->ascender;
  tm.descender = f->descender;
  tm.height = f->height;
  tm.glyphs.resize(n);
  tm.kern.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t cp = text[i];
    // kern[i] belongs to the gap before character i, so it is 0 at the start of the text and after
    // a line break: "A\nV" gets no kerning.
    const bool afterText = i > 0 && text[i - 1] != '\n';
    if (cp == '\n') {
      tm.glyphs[i] = UnitGlyph();
      tm.kern[i] = 0;
      continue;
    }
    const uint32_t p = cp - kFirstPrintable;
    // Reads the flat table directly for glyphs already loaded. The range test must come first,
    // since p may lie far outside the array.
    tm.glyphs[i] = p < kPrintables && f->printableKnown[p] ? f->printableGlyphs[p] : unitGlyphLocked(*f, cp);
    tm.kern[i] = afterText ? unitKerningLocked(*f, text[i - 1], cp) : 0;
  }
}

}  // namespace fonts
}  // namespace stage
