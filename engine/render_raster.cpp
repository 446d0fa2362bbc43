/*
 * Supplies the pixel-level parts the renderer builds on: RGBA images with PNG reading and writing,
 * clip areas, and glyphs rasterised through FreeType. Text flows from decodeUtf8() to code points,
 * while style() resolves a font and its sizes once for many calls of glyph() and advance(). Those
 * share the faces and result maps in GlyphCache::Impl. They take no lock, and a face holds one
 * current size, so calls on one cache must not overlap.
 */
#include "engine/render_raster.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include "engine/files.h"
#include "engine/label.h"
#include "engine/seams.h"

namespace stage {

// --- images -------------------------------------------------------------------------------------

Image::Image(int w, int h, Color4B fillColor) : width(std::max(0, w)), height(std::max(0, h)) {
  // Widened to size_t before multiplying, so the byte count is not computed in int. Negative sides
  // have already become 0.
  pixels.resize(static_cast<size_t>(width) * height * 4);
  fill(fillColor);
}

Color4B Image::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color4B(0, 0, 0, 0);
  // Rows are packed without padding: in an image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3)
  // * 4 = 92.
  const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::set(int x, int y, Color4B c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void Image::fill(Color4B c) {
  const uint8_t px[4] = {c.r, c.g, c.b, c.a};
  // Copying through memory keeps the r, g, b, a byte order on any machine and needs no alignment
  // of the pixel buffer.
  uint32_t word;
  std::memcpy(&word, px, 4);
  const size_t n = pixels.size() / 4;
  uint8_t* p = pixels.data();
  for (size_t i = 0; i < n; ++i) std::memcpy(p + i * 4, &word, 4);
}

bool writePng(const Image& image, const std::string& path, std::string* error, PngWrite how) {
  if (image.empty()) {
    if (error) *error = path + ": empty image";
    return false;
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  if (how == PngWrite::Fast) png.flags |= PNG_IMAGE_FLAG_FAST;
  // The zero stride tells libpng that rows are tightly packed from the top, as Image stores them.
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr)) {
    if (error) *error = path + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

// The result is built in a local image and moved at the end, so out keeps its old content on every
// failure.
bool readPng(const std::string& path, Image& out, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    if (error) *error = path + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  // Only the header has been read so far, so an oversized picture is refused before memory is
  // taken for its pixels.
  if (png.width > static_cast<png_uint_32>(kMaxPictureSide) || png.height > static_cast<png_uint_32>(kMaxPictureSide)) {
    if (error)
      *error = path + ": " + std::to_string(png.width) + " x " + std::to_string(png.height) +
               " pixels, more than the " + std::to_string(kMaxPictureSide) + " x " +
               std::to_string(kMaxPictureSide) + " read";
    png_image_free(&png);
    return false;
  }
  // Has libpng convert whatever the file holds to four 8-bit channels, the one layout Image uses.
  png.format = PNG_FORMAT_RGBA;
  Image img;
  img.width = static_cast<int>(png.width);
  img.height = static_cast<int>(png.height);
  // In size_t: libpng's own size macro computes in 32 bits.
  img.pixels.resize(static_cast<size_t>(png.width) * png.height * 4);
  if (!png_image_finish_read(&png, nullptr, img.pixels.data(), 0, nullptr)) {
    if (error) *error = path + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  out = std::move(img);
  return true;
}

// A pixel counts as differing when its worst channel is off by more than tolerance, while largest
// is recorded regardless of tolerance. Images of different sizes are not compared at all, so their
// counts say nothing.
ImageDiff compareImages(const Image& a, const Image& b, int tolerance) {
  ImageDiff d;
  d.sameSize = a.width == b.width && a.height == b.height;
  if (!d.sameSize) return d;
  for (size_t i = 0; i + 3 < a.pixels.size(); i += 4) {
    int worst = 0;
    for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])));
    d.largest = std::max(d.largest, worst);
    if (worst > tolerance) ++d.differing;
  }
  return d;
}

Color4B placeholderColor(const std::string& name) {
  // FNV-1a over the bytes of the name, so a name gets the same colour in every run. Separate parts
  // of the hash choose hue, saturation (0.35 to 0.64) and value (0.72 to 0.93).
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  float hue = static_cast<float>(h % 360);
  float s = 0.35f + static_cast<float>((h >> 9) % 30) / 100.0f;
  float v = 0.72f + static_cast<float>((h >> 17) % 22) / 100.0f;
  float c = v * s;
  // HSV to RGB: c is the strongest channel and x the middle one, before m lifts all three. Hue 90
  // lies in sector 1, where x is half of c, giving r = x and g = c.
  float x = c * (1 - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1));
  float m = v - c;
  float r = 0, g = 0, b = 0;
  int sector = static_cast<int>(hue / 60.0f);
  switch (sector) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
  }
  // No clamp is needed: f + m lies between m and v, and v stays at or below 0.93, so the largest
  // byte is 237.
  auto byte = [&](float f) { return static_cast<uint8_t>(std::lround((f + m) * 255)); };
  return Color4B(byte(r), byte(g), byte(b), 255);
}

namespace raster {

// --- clipping -----------------------------------------------------------------------------------

void addClip(ClipState& state, const AffineTransform& localToPixel, const Rect& box, bool inverted) {
  bool axisAligned = std::fabs(localToPixel.b) < 1e-6f && std::fabs(localToPixel.c) < 1e-6f;
  if (!inverted && axisAligned) {
    // The end is exclusive. A box from 10.2 to 20.5 gives 10 to 20: centre 10.5 is inside, but
    // centre 20.5 lies on the far edge and is left out.
    Rect r = localToPixel.applyToRect(box);
    // Pixels whose centre lies inside.
    int x0 = static_cast<int>(std::ceil(r.getMinX() - 0.5f));
    int x1 = static_cast<int>(std::ceil(r.getMaxX() - 0.5f));
    int y0 = static_cast<int>(std::ceil(r.getMinY() - 0.5f));
    int y1 = static_cast<int>(std::ceil(r.getMaxY() - 0.5f));
    state.x0 = std::max(state.x0, x0);
    state.y0 = std::max(state.y0, y0);
    state.x1 = std::min(state.x1, x1);
    state.y1 = std::min(state.y1, y1);
    return;
  }
  if (!inverted) {
    // A turned box only narrows the bounds to the rectangle around it, rounded outwards. The exact
    // edge is left to the entry pushed below. An inverted clip must not narrow them, since it
    // shows what lies outside the box.
    Rect r = localToPixel.applyToRect(box);
    state.x0 = std::max(state.x0, static_cast<int>(std::floor(r.getMinX())));
    state.y0 = std::max(state.y0, static_cast<int>(std::floor(r.getMinY())));
    state.x1 = std::min(state.x1, static_cast<int>(std::ceil(r.getMaxX())));
    state.y1 = std::min(state.y1, static_cast<int>(std::ceil(r.getMaxY())));
  }
  float det = localToPixel.a * localToPixel.d - localToPixel.b * localToPixel.c;
  if (std::fabs(det) < 1e-12f) {
    // A collapsed clip shows nothing (or, inverted, everything).
    if (!inverted) state.x1 = state.x0;
    return;
  }
  // The inverse takes a pixel back into the box's own space, where the test is against plain
  // edges. A collapsed transform has no inverse, hence the return above.
  state.clips.push_back(Clip{localToPixel.inverse(), box, inverted});
}

// The longer of the two transformed unit axes: a scale of 2 by 3 gives 3, with or without a turn.
float transformScale(const AffineTransform& t) {
  float sx = std::sqrt(t.a * t.a + t.b * t.b);
  float sy = std::sqrt(t.c * t.c + t.d * t.d);
  return std::max(sx, sy);
}

// --- glyphs -------------------------------------------------------------------------------------

struct GlyphCache::Impl {
  FT_Library lib = nullptr;
  std::map<std::string, FT_Face> faces;
  struct GlyphKey {
    FT_Face face;
    int size26;
    uint32_t cp;
    int stroke26, bold26;
    bool operator==(const GlyphKey& o) const {
      return face == o.face && size26 == o.size26 && cp == o.cp && stroke26 == o.stroke26 && bold26 == o.bold26;
    }
  };
  struct GlyphHash {
    size_t operator()(const GlyphKey& k) const {
      uint64_t h = reinterpret_cast<uintptr_t>(k.face) * 0x9E3779B97F4A7C15ull;
      h ^= (static_cast<uint64_t>(static_cast<uint32_t>(k.size26)) << 32 | k.cp) * 0xC2B2AE3D27D4EB4Full;
      h ^= (static_cast<uint64_t>(static_cast<uint32_t>(k.stroke26)) << 32 | static_cast<uint32_t>(k.bold26)) *
           0x165667B19E3779F9ull;
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };
  // Node-based: a glyph handed out stays where it is while others are added.
  std::unordered_map<GlyphKey, GlyphBitmap, GlyphHash> glyphs;
  std::unordered_map<GlyphKey, float, GlyphHash> advances;
  std::set<std::string> failed;
  // Shared answer of glyph() when the font has no face.
  GlyphBitmap none;

  Impl() {
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    none.found = false;
  }
  ~Impl() {
    // Faces belong to the library, so they must go before it does.
    for (auto& f : faces) FT_Done_Face(f.second);
    if (lib) FT_Done_FreeType(lib);
  }
  // Labels ask glyph after glyph in one font: the last one found is checked first.
  const std::string* lastFile = nullptr;
  // lastFile points at a key inside faces. That holds because a map's nodes don't move and faces
  // are erased only with the whole Impl.
  FT_Face lastFace = nullptr;
  FT_Face face(const std::string& file) {
    if (lastFile && *lastFile == file) return lastFace;
    auto it = faces.find(file);
    if (it != faces.end()) {
      lastFile = &it->first;
      lastFace = it->second;
      return it->second;
    }
    if (!lib || failed.count(file)) return nullptr;
    FT_Face f = nullptr;
    if (FT_New_Face(lib, file.c_str(), 0, &f) != 0) {
      // A file that failed is remembered, so it is neither opened nor warned about again.
      failed.insert(file);
      logTagged(LogLevel::Warn, "render", "cannot open font %s", file.c_str());
      return nullptr;
    }
    faces[file] = f;
    return f;
  }
  // px rounded half away from zero to 1/64 (in double, so that no float rounding creeps in).
  static int quantize(float px) { return static_cast<int>(static_cast<double>(std::max(0.0f, px) * 64) + 0.5); }
  bool setSize(FT_Face f, int size26) {
    // At 72 dpi a point is a pixel, so size26 is in 64ths of a pixel: 12.5 px is 800. A size of
    // zero is raised to 1/64.
    return FT_Set_Char_Size(f, 0, std::max(1, size26), 72, 72) == 0;
  }
};

GlyphCache::GlyphCache() : impl_(new Impl) {}
GlyphCache::~GlyphCache() = default;

// Drops every bitmap that glyph() has handed out by reference. Faces stay open, so a Style made
// earlier remains usable.
void GlyphCache::clear() {
  impl_->glyphs.clear();
  impl_->advances.clear();
}

bool GlyphCache::trim() {
  // Labels that keep changing size would grow this without end.
  if (impl_->glyphs.size() <= 40000 && impl_->advances.size() <= 40000) return false;
  clear();
  return true;
}

GlyphCache::Style GlyphCache::style(const std::string& fontFile, float pixelSize, float strokePx, float boldPx) {
  Style s;
  s.face = impl_->face(fontFile);
  s.size26 = Impl::quantize(pixelSize);
  s.stroke26 = Impl::quantize(strokePx);
  s.bold26 = Impl::quantize(boldPx);
  s.pixelSize = pixelSize;
  return s;
}

const GlyphBitmap& GlyphCache::glyph(const Style& style, uint32_t cp) {
  FT_Face f = static_cast<FT_Face>(const_cast<void*>(style.face));
  if (!f) return impl_->none;
  const int size26 = style.size26, stroke26 = style.stroke26, bold26 = style.bold26;
  const Impl::GlyphKey key{f, size26, cp, stroke26, bold26};
  auto it = impl_->glyphs.find(key);
  if (it != impl_->glyphs.end()) return it->second;

  // The entry is added before the work starts, so a glyph that fails to load is cached too and not
  // tried again.
  GlyphBitmap& out = impl_->glyphs[key];
  FT_UInt index = FT_Get_Char_Index(f, cp);
  if (index == 0) {
    out.found = false;
    return out;
  }
  if (!impl_->setSize(f, size26) || FT_Load_Glyph(f, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
    return out;
  FT_Glyph g = nullptr;
  if (FT_Get_Glyph(f->glyph, &g) != 0) return out;
  if (g->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(g)->outline;
    // Thickened before stroking, so that the stroke runs around the bold shape.
    if (bold26 > 0) FT_Outline_Embolden(outline, bold26 * 2);
    if (stroke26 > 0) {
      FT_Stroker stroker = nullptr;
      if (FT_Stroker_New(impl_->lib, &stroker) == 0) {
        FT_Stroker_Set(stroker, stroke26, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        // Takes the outer border and replaces g, freeing the old glyph. The outline pointer must
        // not be used after this.
        FT_Glyph_StrokeBorder(&g, stroker, 0, 1);
        FT_Stroker_Done(stroker);
      }
    }
  }
  // Also replaces g on success. On failure g is still the earlier glyph, so the release at the end
  // is right either way.
  if (FT_Glyph_To_Bitmap(&g, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
    FT_BitmapGlyph bg = reinterpret_cast<FT_BitmapGlyph>(g);
    const FT_Bitmap& bm = bg->bitmap;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = bg->left;
    out.top = bg->top;
    out.coverage.resize(static_cast<size_t>(out.width) * out.height);
    int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
    for (int r = 0; r < out.height; ++r) {
      // FreeType may pad its rows, so each is copied on its own into the packed coverage.
      const unsigned char* src = bm.buffer + static_cast<size_t>(r) * pitch;
      std::memcpy(&out.coverage[static_cast<size_t>(r) * out.width], src, static_cast<size_t>(out.width));
    }
  }
  FT_Done_Glyph(g);
  return out;
}

float GlyphCache::advance(const Style& style, uint32_t cp) {
  FT_Face f = static_cast<FT_Face>(const_cast<void*>(style.face));
  if (!f) return style.pixelSize * 0.5f;
  const int size26 = style.size26;
  // Stroke and bold are left at 0 in the key, as they don't alter the advance; all styles of one
  // size share the entry.
  const Impl::GlyphKey key{f, size26, cp, 0, 0};
  auto it = impl_->advances.find(key);
  if (it != impl_->advances.end()) return it->second;
  // Half the pixel size stands in when the glyph cannot be loaded, and is cached like a real
  // advance.
  float adv = style.pixelSize * 0.5f;
  FT_UInt index = FT_Get_Char_Index(f, cp);
  // The size is set before every load, because another call may have left the shared face at a
  // different one.
  if (impl_->setSize(f, size26) && FT_Load_Glyph(f, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0)
    adv = static_cast<float>(f->glyph->advance.x) / 64.0f;
  impl_->advances[key] = adv;
  return adv;
}

float GlyphCache::ascender(const std::string& fontFile, float pixelSize) {
  FT_Face f = impl_->face(fontFile);
  if (!f || f->units_per_EM == 0) return pixelSize * 0.8f;
  // Worked out from font units, so the face's current size plays no part: 1600 of 2000 units at 20
  // px gives 16.
  return pixelSize * static_cast<float>(f->ascender) / static_cast<float>(f->units_per_EM);
}

const std::string& plainFontFile() {
  // Looked up on the first call only; later calls return the same string.
  static const std::string file = [] {
    const char* bundled = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (FILE* f = std::fopen(bundled, "rb")) {
      std::fclose(f);
      return std::string(bundled);
    }
    return resolveFontFile("DejaVuSans.ttf", true);
  }();
  return file;
}

void decodeUtf8(const std::string& s, std::u32string& out) {
  out.clear();
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0;
    int extra = 0;
    if (c < 0x80) { cp = c; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else { out.push_back(0xFFFD); ++i; continue; }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) { ok = false; break; }
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    // Only the lead byte is skipped, so what follows is decoded afresh: C3 41 gives U+FFFD and
    // then "A".
    if (!ok) { out.push_back(0xFFFD); ++i; continue; }
    out.push_back(cp);
    i += extra + 1;
  }
}

}  // namespace raster
}  // namespace stage
