#pragma once
// The renderer's inner parts: filling transformed boxes with a picture, a colour or glyph coverage,
// clip regions, and the glyph and picture caches. Used only by the render*.cpp files.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base.h"
#include "engine/render.h"

namespace stage {
namespace raster {

// A box of some node space that limits drawing: pixels whose centre maps into it (or, inverted,
// outside it) are drawn.
struct Clip {
  AffineTransform pixelToLocal;
  Rect box;
  bool inverted = false;
};

// The clips in force for a draw, with the pixel rectangle that bounds the drawable area.
struct ClipState {
  std::vector<Clip> clips;    // only those that need a per-pixel test
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // scissor, x1/y1 exclusive
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};
// Adds a clip to a state; axis-aligned, non-inverted clips only narrow the scissor.
void addClip(ClipState& state, const AffineTransform& localToPixel, const Rect& box, bool inverted);

// Optional shape inside the box (node space).
struct Mask {
  enum class Kind { None, Rect, Radial, Disc } kind = Kind::None;
  Rect rect;      // Rect: the shown part
  Vec2 centre;    // Radial, Disc
  float sweep = 0;   // Radial: degrees clockwise from twelve o'clock (negative: counter-clockwise)
  float radius = 0;  // Disc
};

// The colour transform of a shader program state: rgb' = m x (rgb x a), alpha' = a x alphaScale,
// the result premultiplied.
struct ColorMatrix {
  std::array<float, 9> m{};  // rows
  float alphaScale = 1;
};

// A small picture tinted once: per texel its tinted colour (the alpha byte at 255), its alpha in
// all four bytes, and whether it has some alpha of its own.
struct TintedPicture {
  std::vector<uint32_t> colors, alphas;
  std::vector<uint8_t> shown;
};
// The largest picture tinted as a whole; larger ones are tinted row by row as they are drawn.
constexpr int kMaxTintedTexels = 64 * 64;

// What fills the box.
struct Paint {
  // A picture: texel = floor(nodeToTexel(u, v)), clamped to the image.
  const Image* image = nullptr;
  // A coverage bitmap (glyphs): one byte per texel; colour gives the colour.
  const uint8_t* coverage = nullptr;
  const ColorMatrix* matrix = nullptr;
  const TintedPicture* tinted = nullptr;  // the picture in this paint's colour, if made
  AffineTransform nodeToTexel;
  int coverageWidth = 0, coverageHeight = 0;
  // Multiplies the texel (or is the colour when there is neither picture nor coverage).
  Color4B color{255, 255, 255, 255};
  bool opaqueImage = false;  // every texel of the picture has alpha 255
};

// A fill of the frame made ready once: the part of box (node space) that nodeToPixel maps onto
// the frame, its pixel bounds, and how its rows are drawn. Drawn row by row afterwards, by any
// thread, for any band of rows.
struct Fill {
  AffineTransform p2n;  // pixel -> node
  AffineTransform p2t;  // pixel -> texel
  float minU = 0, maxU = 0, minV = 0, maxV = 0;
  Paint paint;
  const ClipState* clip = nullptr;
  Mask mask;
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // pixel bounds, x1/y1 exclusive
  // Unturned pictures and glyphs: the texel column of each pixel column is the same in every row,
  // columnTable[x - x0] its offset in a texel row.
  bool columns = false;
  const int32_t* columnTable = nullptr;
  bool perPixel = false;  // a mask, clips that need a per-pixel test, or a colour matrix
  // Unturned boxes: x0..x1 and y0..y1 are exactly the pixels whose centre maps into the box, so
  // rows need no span of their own.
  bool exact = false;
};

// Memory for what fills make ready, for one thread and one frame: blocks that never move.
class FillArena {
 public:
  int32_t* take(size_t n);
  void reset() {
    block_ = 0;
    used_ = 0;
  }

 private:
  std::vector<std::unique_ptr<int32_t[]>> blocks_;
  std::vector<size_t> sizes_;
  size_t block_ = 0, used_ = 0;
};

// The texel of a coordinate, clamped to 0..n-1: the same wherever a fill is made ready or drawn.
inline int clampIndex(float f, int n) {
  int i = static_cast<int>(f);
  return i < 0 ? 0 : (i >= n ? n - 1 : i);
}

// False when nothing of the box would be drawn.
bool prepareFill(const Image& frame, const AffineTransform& nodeToPixel, const Rect& box, const Paint& paint,
                 const ClipState& clip, const Mask& mask, Fill& out, FillArena& arena);
// Draws the fill's rows rowBegin..rowEnd-1. Returns pixels written.
size_t drawFill(Image& frame, const Fill& fill, int rowBegin, int rowEnd);

// Axis lengths of a transform's linear part: how many pixels one node unit covers.
float transformScale(const AffineTransform& t);

// --- shader programs ----------------------------------------------------------------------------
// How a program's fragment stage uses its uniforms, read from its source once.
struct ProgramForm {
  std::string matrix;      // a mat3 uniform applied to the colour ("" when none)
  bool rowVector = false;  // "rgb * m" (else "m * rgb")
  std::string alpha;       // a float uniform that scales alpha
};
ProgramForm readProgram(const std::string& fragmentSource);

// --- glyphs -------------------------------------------------------------------------------------
struct GlyphBitmap {
  int width = 0, height = 0;
  int left = 0, top = 0;  // pixel offset of the bitmap's top-left from the pen, y up
  std::vector<uint8_t> coverage;
  bool found = true;
};

class GlyphCache {
 public:
  // A font at one size, stroke and widening, looked up once for all the glyphs drawn in it.
  struct Style {
    const void* face = nullptr;  // null: the font cannot be opened
    int size26 = 0, stroke26 = 0, bold26 = 0;  // 26.6 fixed point
    float pixelSize = 0;
  };

  GlyphCache();
  ~GlyphCache();
  // strokePx > 0 gives the outline of that radius around a glyph, and bold widens it by boldPx on
  // each side.
  Style style(const std::string& fontFile, float pixelSize, float strokePx = 0, float boldPx = 0);
  // The glyph rendered in the style.
  const GlyphBitmap& glyph(const Style& style, uint32_t codepoint);
  // Advance of a codepoint in pixels (the style's size; stroke and widening aside).
  float advance(const Style& style, uint32_t codepoint);
  const GlyphBitmap& glyph(const std::string& fontFile, float pixelSize, uint32_t codepoint,
                           float strokePx = 0, float boldPx = 0) {
    return glyph(style(fontFile, pixelSize, strokePx, boldPx), codepoint);
  }
  float advance(const std::string& fontFile, float pixelSize, uint32_t codepoint) {
    return advance(style(fontFile, pixelSize), codepoint);
  }
  float ascender(const std::string& fontFile, float pixelSize);
  void clear();
  // Forgets everything once the cache has grown past its bound (between frames only: glyphs
  // handed out stay valid until then). True when it did.
  bool trim();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The font used for the renderer's own small texts (placeholder names, skeleton boxes).
const std::string& plainFontFile();
// UTF-8 to code points (malformed bytes read as U+FFFD); the second form reuses out's storage.
void decodeUtf8(const std::string& s, std::u32string& out);
inline std::u32string decodeUtf8(const std::string& s) {
  std::u32string out;
  decodeUtf8(s, out);
  return out;
}

// Finds entries by a 64-bit hash of their key, the key itself compared only on a hash match: a
// lookup builds no key and makes no string comparison on the way.
template <class Key, class Value>
class HashedTable {
 public:
  template <class Same>
  Value* find(uint64_t hash, const Same& same) {
    auto range = table_.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it)
      if (same(it->second.first)) return &it->second.second;
    return nullptr;
  }
  Value& insert(uint64_t hash, Key key, Value value) {
    return table_.emplace(hash, std::make_pair(std::move(key), std::move(value)))->second.second;
  }
  size_t size() const { return table_.size(); }
  void clear() { table_.clear(); }

 private:
  std::unordered_multimap<uint64_t, std::pair<Key, Value>> table_;
};

// FNV-1a over bytes, chained.
inline uint64_t hashBytes(const void* data, size_t n, uint64_t h = 14695981039346656037ull) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}
inline uint64_t hashText(std::string_view s, uint64_t h = 14695981039346656037ull) {
  h = hashBytes(s.data(), s.size(), h);
  return hashBytes(&h, 1, h ^ s.size());
}

// --- pictures -----------------------------------------------------------------------------------
// The caption of a placeholder picture of w x h units: its name, else the name without the
// extension, when that fits in kPlaceholderTextSize units; "" when neither fits.
constexpr float kPlaceholderTextSize = 10;
std::string placeholderCaption(const std::string& name, float w, float h, GlyphCache& glyphs);
// Dark or light, whichever reads on the name's colour.
Color4B placeholderInk(const std::string& name);

class PictureCache {
 public:
  // The decoded PNG at a full path; null when it cannot be decoded (logged once). opaque, when
  // given, tells whether every texel has alpha 255.
  const Image* file(const std::string& fullPath, bool* opaque = nullptr);
  // A placeholder of w x h texels: the name's colour and a darker border. Its caption is drawn
  // over it at the frame's resolution (placeholderCaption).
  // look: "" filled, "outline" border only, "dim" a half-transparent dark fill.
  const Image* placeholder(const std::string& name, int w, int h, const std::string& look = "",
                           bool* opaque = nullptr);
  // The picture in a colour other than white, for pictures of at most kMaxTintedTexels; null for
  // larger ones. Kept until the picture goes, or till a frame starts with too many kept.
  const TintedPicture* tinted(const Image* image, Color4B tint);
  void clear();
  bool trim();  // as GlyphCache::trim

 private:
  struct Picture {
    std::unique_ptr<Image> image;
    bool opaque = false;
  };
  static void noteOpacity(Picture& picture);
  std::unordered_map<std::string, Picture> files_;
  struct PlaceholderKey {
    std::string name, look;
    int w, h;
  };
  HashedTable<PlaceholderKey, Picture> placeholders_;
  struct TintKey {
    const Image* image;
    Color4B tint;
  };
  HashedTable<TintKey, TintedPicture> tinted_;
};

}  // namespace raster
}  // namespace stage
