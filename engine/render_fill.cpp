// Filling a transformed box: each row's span is found once at its ends, its source (picture
// texels, glyph coverage or a flat colour) gathered into a row of colours and a row of alphas,
// and the two blended onto the frame in one loop over bytes that the compiler vectorises.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/render_raster.h"

namespace stage {
namespace raster {

namespace {

// The loops below are built for AVX2 too where the processor has it, chosen once when the program
// loads. Not under the sanitizers: the choice runs before their runtime is ready.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__) && \
    !defined(__SANITIZE_ADDRESS__)
#define MM_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define MM_WIDE_VECTORS
#endif

bool clipsPass(const ClipState& clip, float cx, float cy) {
  for (const Clip& c : clip.clips) {
    Vec2 p = c.pixelToLocal.apply(Vec2(cx, cy));
    bool inside = p.x >= c.box.getMinX() && p.x < c.box.getMaxX() && p.y >= c.box.getMinY() &&
                  p.y < c.box.getMaxY();
    if (inside == c.inverted) return false;
  }
  return true;
}

bool maskPass(const Mask& m, float u, float v) {
  switch (m.kind) {
    case Mask::Kind::None: return true;
    case Mask::Kind::Rect:
      return u >= m.rect.getMinX() && u < m.rect.getMaxX() && v >= m.rect.getMinY() && v < m.rect.getMaxY();
    case Mask::Kind::Disc: {
      float dx = u - m.centre.x, dy = v - m.centre.y;
      return dx * dx + dy * dy <= m.radius * m.radius;
    }
    case Mask::Kind::Radial: {
      if (m.sweep >= 360 || m.sweep <= -360) return true;
      if (m.sweep == 0) return false;
      float dx = u - m.centre.x, dy = v - m.centre.y;
      // Degrees clockwise from twelve o'clock, 0..360.
      float a = radiansToDegrees(std::atan2(dx, dy));
      if (a < 0) a += 360;
      if (m.sweep > 0) return a <= m.sweep;
      float ccw = a == 0 ? 0 : 360 - a;
      return ccw <= -m.sweep;
    }
  }
  return true;
}

// Narrows [lo, hi] to the x where mn <= a x + b < mx.
void narrow(double a, double b, double mn, double mx, double& lo, double& hi) {
  if (std::fabs(a) < 1e-12) {
    if (!(b >= mn && b < mx)) {
      lo = 1;
      hi = 0;
    }
    return;
  }
  double t1 = (mn - b) / a, t2 = (mx - b) / a;
  lo = std::max(lo, std::min(t1, t2));
  hi = std::min(hi, std::max(t1, t2));
}

// x / 255, rounded, for x in 0..65535.
inline int div255(int x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// d = (s a + d (255 - a)) / 255 per byte. With the alpha byte's s at 255 this is the straight
// alpha blend a + d (255 - a) / 255 for alpha, and a = 0 or 255 leave d or put s exactly, so the
// span needs no test per pixel. The sums stay below 2^16, which lets the loop run on 16-bit lanes.
MM_WIDE_VECTORS
void blendBytes(uint8_t* __restrict d, const uint8_t* __restrict s, const uint8_t* __restrict a, size_t n) {
  for (size_t j = 0; j < n; ++j) {
    const uint16_t aj = a[j];
    const uint16_t x = static_cast<uint16_t>(s[j] * aj + d[j] * static_cast<uint16_t>(255 - aj) + 128);
    d[j] = static_cast<uint8_t>((x + (x >> 8)) >> 8);
  }
}

// blendBytes for one colour and alpha over the whole span: add = s a + 128 and keep = 255 - a
// for each of the four bytes of a pixel, repeated four times.
MM_WIDE_VECTORS
void blendConstant(uint8_t* __restrict d, size_t n, const uint16_t* __restrict add, const uint16_t* __restrict keep) {
  size_t j = 0;
  for (; j + 16 <= n; j += 16)
    for (size_t k = 0; k < 16; ++k) {
      const uint16_t x = static_cast<uint16_t>(add[k] + d[j + k] * keep[k]);
      d[j + k] = static_cast<uint8_t>((x + (x >> 8)) >> 8);
    }
  for (size_t k = 0; j < n; ++j, ++k) {
    const uint16_t x = static_cast<uint16_t>(add[k] + d[j] * keep[k]);
    d[j] = static_cast<uint8_t>((x + (x >> 8)) >> 8);
  }
}

void fillPixels(uint8_t* d, size_t n, const uint8_t px[4]) {
  uint8_t four[16];
  for (int k = 0; k < 4; ++k) std::memcpy(four + k * 4, px, 4);
  size_t i = 0;
  for (; i + 4 <= n; i += 4) std::memcpy(d + i * 4, four, 16);
  for (; i < n; ++i) std::memcpy(d + i * 4, px, 4);
}

inline void blendPremultiplied(uint8_t* d, float r, float g, float b, float a) {
  float ia = 1 - a / 255.0f;
  auto mix = [&](float s, uint8_t dst) {
    float v = s + dst * ia;
    return static_cast<uint8_t>(std::lround(std::min(255.0f, std::max(0.0f, v))));
  };
  d[0] = mix(r, d[0]);
  d[1] = mix(g, d[1]);
  d[2] = mix(b, d[2]);
  d[3] = mix(a, d[3]);
}

inline void put(uint8_t* c, uint8_t* a, int r, int g, int b, int alpha) {
  c[0] = static_cast<uint8_t>(r);
  c[1] = static_cast<uint8_t>(g);
  c[2] = static_cast<uint8_t>(b);
  c[3] = 255;
  a[0] = a[1] = a[2] = a[3] = static_cast<uint8_t>(alpha);
}

// An untinted texel: its colour with the alpha byte at 255, and its alpha in all four bytes.
inline void putTexel(uint8_t* c, uint8_t* a, const uint8_t* t) {
  uint32_t word;
  std::memcpy(&word, t, 4);
  const uint32_t alpha = t[3];
  const uint8_t opaque[4] = {0, 0, 0, 255};
  uint32_t top;
  std::memcpy(&top, opaque, 4);
  word |= top;
  const uint32_t spread = alpha * 0x01010101u;
  std::memcpy(c, &word, 4);
  std::memcpy(a, &spread, 4);
}

// What a row's gathering found: pixels with some alpha, and whether every alpha is 255 (the
// row is then copied, not blended).
struct Gathered {
  size_t count = 0;
  bool opaque = false;
};

// Picture texels at base + offsets: tinted colours with the alpha byte at 255, alphas in all
// four bytes.
Gathered gatherTexels(uint8_t* c, uint8_t* a, const uint8_t* base, const int32_t* offsets, int n, Color4B tint) {
  Gathered g;
  unsigned opaque = 255;
  if (tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255) {
    for (int i = 0; i < n; ++i) {
      const uint8_t* t = base + offsets[i];
      g.count += t[3] != 0;
      opaque &= t[3];
      putTexel(c + i * 4, a + i * 4, t);
    }
  } else {
    for (int i = 0; i < n; ++i) {
      const uint8_t* t = base + offsets[i];
      g.count += t[3] != 0;
      const int alpha = div255(t[3] * tint.a);
      opaque &= static_cast<unsigned>(alpha);
      put(c + i * 4, a + i * 4, div255(t[0] * tint.r), div255(t[1] * tint.g), div255(t[2] * tint.b), alpha);
    }
  }
  g.opaque = opaque == 255;
  return g;
}

// Glyph coverage at base + offsets, in the colour.
Gathered gatherCoverage(uint8_t* c, uint8_t* a, const uint8_t* base, const int32_t* offsets, int n, Color4B color) {
  Gathered g;
  unsigned opaque = 255;
  for (int i = 0; i < n; ++i) {
    const int k = base[offsets[i]];
    g.count += k != 0;
    const int alpha = div255(k * color.a);
    opaque &= static_cast<unsigned>(alpha);
    put(c + i * 4, a + i * 4, color.r, color.g, color.b, alpha);
  }
  g.opaque = opaque == 255;
  return g;
}

// Glyph coverage at base + offsets as alphas alone (the colours are the same for the whole
// fill and laid out once).
Gathered coverageAlphas(uint8_t* a, const uint8_t* base, const int32_t* offsets, int n, int alpha) {
  Gathered g;
  unsigned opaque = 255;
  for (int i = 0; i < n; ++i) {
    const int k = base[offsets[i]];
    g.count += k != 0;
    const uint32_t v = static_cast<uint32_t>(alpha == 255 ? k : div255(k * alpha));
    opaque &= v;
    const uint32_t spread = v * 0x01010101u;
    std::memcpy(a + i * 4, &spread, 4);
  }
  g.opaque = opaque == 255;
  return g;
}

// Tinted texels at offsets / 4 (offsets in bytes, 4 a texel) from words made once: their colour
// and alpha words, and whether each has some alpha of its own.
Gathered gatherWords(uint8_t* c, uint8_t* a, const uint32_t* colors, const uint32_t* alphas, const uint8_t* shown,
                     const int32_t* offsets, int n) {
  Gathered g;
  uint32_t opaque = ~0u;
  for (int i = 0; i < n; ++i) {
    const size_t k = static_cast<size_t>(offsets[i]) >> 2;
    std::memcpy(c + i * 4, &colors[k], 4);
    std::memcpy(a + i * 4, &alphas[k], 4);
    g.count += shown[k];
    opaque &= alphas[k];
  }
  g.opaque = opaque == ~0u;
  return g;
}

// A tinted texel row, each texel tinted once: colour and alpha words, and which texels have
// some alpha of their own.
struct TintedRow {
  std::vector<uint32_t> colors, alphas;
  std::vector<uint8_t> shown;
  void make(const uint8_t* row, int tw, Color4B tint) {
    if (static_cast<int>(colors.size()) < tw) {
      colors.resize(static_cast<size_t>(tw));
      alphas.resize(static_cast<size_t>(tw));
      shown.resize(static_cast<size_t>(tw));
    }
    for (int i = 0; i < tw; ++i) {
      const uint8_t* t = row + i * 4;
      uint8_t c[4], a[4];
      put(c, a, div255(t[0] * tint.r), div255(t[1] * tint.g), div255(t[2] * tint.b), div255(t[3] * tint.a));
      std::memcpy(&colors[static_cast<size_t>(i)], c, 4);
      std::memcpy(&alphas[static_cast<size_t>(i)], a, 4);
      shown[static_cast<size_t>(i)] = t[3] != 0;
    }
  }
  // offsets are byte offsets of texels in the row (4 a texel).
  Gathered gather(uint8_t* c, uint8_t* a, const int32_t* offsets, int n) const {
    return gatherWords(c, a, colors.data(), alphas.data(), shown.data(), offsets, n);
  }
};

// Texels of a picture tinted once, at base + offsets / 4 (offsets in bytes, 4 a texel).
Gathered gatherTinted(uint8_t* c, uint8_t* a, const TintedPicture& t, size_t base, const int32_t* offsets, int n) {
  return gatherWords(c, a, t.colors.data() + base, t.alphas.data() + base, t.shown.data() + base, offsets, n);
}

// One thread's rows of colours and alphas.
struct Scratch {
  std::vector<uint8_t> colors, alphas;
  std::vector<int32_t> offsets;
  TintedRow tinted;
  void fit(size_t pixels) {
    if (offsets.size() < pixels) {
      colors.resize(pixels * 4);
      alphas.resize(pixels * 4);
      offsets.resize(pixels);
    }
  }
};

// The texel offsets of a turned row: texel (fx + i dx, fy + i dy) of pixel i, clamped to the
// picture.
MM_WIDE_VECTORS
void turnedOffsets(int32_t* __restrict out, int n, float fx, float fy, float dx, float dy, int tw, int th, int step) {
  for (int i = 0; i < n; ++i) {
    const float fi = static_cast<float>(i);
    int tx = static_cast<int>(fx + dx * fi), ty = static_cast<int>(fy + dy * fi);
    tx = std::min(std::max(tx, 0), tw - 1);
    ty = std::min(std::max(ty, 0), th - 1);
    out[i] = (ty * tw + tx) * step;
  }
}

void copyTexels(uint8_t* __restrict d, const uint8_t* __restrict base, const int32_t* __restrict offsets, int n) {
  for (int i = 0; i < n; ++i) std::memcpy(d + i * 4, base + offsets[i], 4);
}

void blendRow(uint8_t* d, const uint8_t* c, const uint8_t* a, int n, const Gathered& g) {
  if (g.opaque) std::memcpy(d, c, static_cast<size_t>(n) * 4);
  else blendBytes(d, c, a, static_cast<size_t>(n) * 4);
}

}  // namespace

size_t drawFill(Image& frame, const Fill& f, int rowBegin, int rowEnd) {
  const int y0 = std::max(f.y0, rowBegin), y1 = std::min(f.y1, rowEnd);
  if (y0 >= y1) return 0;
  thread_local Scratch scratch;
  scratch.fit(static_cast<size_t>(f.x1 - f.x0));
  uint8_t* const colors = scratch.colors.data();
  uint8_t* const alphas = scratch.alphas.data();

  const AffineTransform& p2n = f.p2n;
  const AffineTransform& p2t = f.p2t;
  const Paint& paint = f.paint;
  const Image* img = paint.image;
  const uint8_t* cov = paint.coverage;
  const int cr = paint.color.r, cg = paint.color.g, cb = paint.color.b, ca = paint.color.a;
  const int tw = img ? img->width : paint.coverageWidth, th = img ? img->height : paint.coverageHeight;
  const uint8_t* texels = img ? img->pixels.data() : nullptr;
  const int32_t* columns = f.columns ? f.columnTable : nullptr;

  // A flat colour is the same source in every row; glyphs have the same colour everywhere.
  const bool flat = !img && !cov;
  uint16_t flatAdd[16], flatKeep[16];
  const uint8_t flatPixel[4] = {static_cast<uint8_t>(cr), static_cast<uint8_t>(cg), static_cast<uint8_t>(cb), 255};
  if (flat && !f.perPixel)
    for (int k = 0; k < 16; ++k) {
      flatAdd[k] = static_cast<uint16_t>(flatPixel[k & 3] * ca + 128);
      flatKeep[k] = static_cast<uint16_t>(255 - ca);
    }
  if (cov && !f.perPixel)
    for (int i = 0; i < f.x1 - f.x0; ++i) put(colors + i * 4, alphas + i * 4, cr, cg, cb, ca);

  size_t written = 0;
  int gatheredRow = -1, gatheredFrom = 0, gatheredTo = 0, gatheredAt = -2;
  Gathered gathered;
  const bool tintless = cr == 255 && cg == 255 && cb == 255 && ca == 255;
  for (int y = y0; y < y1; ++y) {
    const float cy = y + 0.5f;
    int xs = f.x0, xe = f.x1;
    if (!f.exact) {
      double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
      narrow(p2n.a, double(p2n.c) * cy + p2n.tx, f.minU, f.maxU, lo, hi);
      narrow(p2n.b, double(p2n.d) * cy + p2n.ty, f.minV, f.maxV, lo, hi);
      if (!(lo <= hi)) continue;
      // The estimate, a pixel wider on each side, then trimmed to the pixels whose centre maps
      // into the box (a run, as the map is monotonic along the row).
      xs = std::max(xs, static_cast<int>(std::max(-1e9, std::floor(lo - 0.5))) - 1);
      xe = std::min(xe, static_cast<int>(std::min(1e9, std::ceil(hi - 0.5) + 1)) + 1);
      auto inside = [&](int x) {
        const float cx = x + 0.5f;
        const float u = p2n.a * cx + p2n.c * cy + p2n.tx;
        const float v = p2n.b * cx + p2n.d * cy + p2n.ty;
        return u >= f.minU && u < f.maxU && v >= f.minV && v < f.maxV;
      };
      while (xs < xe && !inside(xs)) ++xs;
      while (xe > xs && !inside(xe - 1)) --xe;
      if (xs >= xe) continue;
    }
    const int n = xe - xs;
    uint8_t* d = &frame.pixels[(static_cast<size_t>(y) * frame.width + xs) * 4];

    if (paint.matrix && img) {
      // The shader program's colour matrix: premultiplied, in floats, a pixel at a time.
      const auto& m = paint.matrix->m;
      for (int x = xs; x < xe; ++x, d += 4) {
        const float cx = x + 0.5f;
        const float u = p2n.a * cx + p2n.c * cy + p2n.tx, v = p2n.b * cx + p2n.d * cy + p2n.ty;
        if (!maskPass(f.mask, u, v) || !clipsPass(*f.clip, cx, cy)) continue;
        const int tx = clampIndex(p2t.a * cx + p2t.c * cy + p2t.tx, tw);
        const int ty = clampIndex(p2t.b * cx + p2t.d * cy + p2t.ty, th);
        const uint8_t* t = texels + (static_cast<size_t>(ty) * tw + tx) * 4;
        if (t[3] == 0) continue;
        float a = t[3] / 255.0f;
        float r = t[0] * a, g = t[1] * a, b = t[2] * a;
        float outA = t[3] * paint.matrix->alphaScale;
        blendPremultiplied(d, m[0] * r + m[1] * g + m[2] * b, m[3] * r + m[4] * g + m[5] * b,
                           m[6] * r + m[7] * g + m[8] * b, std::min(255.0f, std::max(0.0f, outA)));
        ++written;
      }
      continue;
    }

    uint8_t* c = colors;
    uint8_t* a = alphas;
    Gathered g;
    if (flat && !f.perPixel) {
      if (ca == 255) fillPixels(d, static_cast<size_t>(n), flatPixel);
      else blendConstant(d, static_cast<size_t>(n) * 4, flatAdd, flatKeep);
      written += static_cast<size_t>(n);
      continue;
    } else if (!f.perPixel) {
      const float cx0 = xs + 0.5f;
      const int ty = clampIndex(p2t.b * cx0 + p2t.d * cy + p2t.ty, th);
      const int32_t* offsets;
      const uint8_t* base;
      if (img && paint.opaqueImage && tintless) {
        // An opaque picture, untinted: its texels are the pixels. The row above, drawn just now
        // from the same texel row, is the same again.
        if (columns && ty == gatheredRow && xs == gatheredFrom && xe == gatheredTo && y == gatheredAt + 1) {
          std::memcpy(d, d - static_cast<size_t>(frame.width) * 4, static_cast<size_t>(n) * 4);
        } else if (columns) {
          copyTexels(d, texels + static_cast<size_t>(ty) * tw * 4, columns + (xs - f.x0), n);
        } else {
          int32_t* turned = scratch.offsets.data();
          turnedOffsets(turned, n, p2t.a * cx0 + p2t.c * cy + p2t.tx, p2t.b * cx0 + p2t.d * cy + p2t.ty, p2t.a,
                        p2t.b, tw, th, 4);
          copyTexels(d, texels, turned, n);
        }
        gatheredRow = columns ? ty : -1;
        gatheredFrom = xs;
        gatheredTo = xe;
        gatheredAt = y;
        written += static_cast<size_t>(n);
        continue;
      }
      if (columns) {
        // Unturned: one texel row for the span, the columns from the table; rows that show the
        // same texel row over the same span reuse what was gathered.
        if (ty == gatheredRow && xs == gatheredFrom && xe == gatheredTo) {
          blendRow(d, c, a, n, gathered);
          written += gathered.count;
          continue;
        }
        offsets = columns + (xs - f.x0);
        base = img ? texels + static_cast<size_t>(ty) * tw * 4 : cov + static_cast<size_t>(ty) * tw;
        gatheredRow = ty;
        gatheredFrom = xs;
        gatheredTo = xe;
      } else {
        int32_t* turned = scratch.offsets.data();
        turnedOffsets(turned, n, p2t.a * cx0 + p2t.c * cy + p2t.tx, p2t.b * cx0 + p2t.d * cy + p2t.ty, p2t.a,
                      p2t.b, tw, th, img ? 4 : 1);
        offsets = turned;
        base = img ? texels : cov;
      }
      if (cov) {
        c = colors + (xs - f.x0) * 4;
        g = coverageAlphas(a, base, offsets, n, ca);
      } else if (img && paint.tinted) {
        g = gatherTinted(c, a, *paint.tinted, columns ? static_cast<size_t>(ty) * tw : 0, offsets, n);
      } else if (columns && !tintless && tw <= n) {
        // Fewer texels than pixels: each texel tinted once.
        scratch.tinted.make(base, tw, paint.color);
        g = scratch.tinted.gather(c, a, offsets, n);
      } else {
        g = gatherTexels(c, a, base, offsets, n, paint.color);
      }
      gathered = g;
    } else {
      // Masked or clipped per pixel: each pixel's own texel and tests; a pixel that fails gets
      // no alpha.
      for (int i = 0; i < n; ++i) {
        const float cx = xs + i + 0.5f;
        uint8_t* ci = c + i * 4;
        uint8_t* ai = a + i * 4;
        const float u = p2n.a * cx + p2n.c * cy + p2n.tx, v = p2n.b * cx + p2n.d * cy + p2n.ty;
        if (!maskPass(f.mask, u, v) || !clipsPass(*f.clip, cx, cy)) {
          put(ci, ai, 0, 0, 0, 0);
          continue;
        }
        if (flat) {
          put(ci, ai, cr, cg, cb, ca);
          ++g.count;
          continue;
        }
        const int tx = clampIndex(p2t.a * cx + p2t.c * cy + p2t.tx, tw);
        const int ty = clampIndex(p2t.b * cx + p2t.d * cy + p2t.ty, th);
        const int32_t offset = img ? (ty * tw + tx) * 4 : ty * tw + tx;
        const Gathered one = img ? gatherTexels(ci, ai, texels, &offset, 1, paint.color)
                                 : gatherCoverage(ci, ai, cov, &offset, 1, paint.color);
        g.count += one.count;
      }
      g.opaque = false;
    }
    blendRow(d, c, a, n, g);
    written += g.count;
  }
  return written;
}

}  // namespace raster
}  // namespace stage
