// Making a fill ready: its inverse transforms, its pixel bounds, the exact run of pixels of an
// unturned box, and the table of an unturned picture's texel columns.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render_raster.h"

namespace stage {
namespace raster {

bool prepareFill(const Image& frame, const AffineTransform& nodeToPixel, const Rect& box, const Paint& paint,
                 const ClipState& clip, const Mask& mask, Fill& f, FillArena& arena) {
  if (box.size.width <= 0 || box.size.height <= 0 || clip.empty() || frame.empty()) return false;
  float det = nodeToPixel.a * nodeToPixel.d - nodeToPixel.b * nodeToPixel.c;
  if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det)) return false;
  if (paint.color.a == 0 && !paint.matrix) return false;
  f.p2n = nodeToPixel.inverse();
  f.p2t = paint.nodeToTexel.concat(f.p2n);
  const Rect pb = nodeToPixel.applyToRect(box);
  if (!std::isfinite(pb.getMinX()) || !std::isfinite(pb.getMaxX()) || !std::isfinite(pb.getMinY()) ||
      !std::isfinite(pb.getMaxY()))
    return false;
  f.x0 = std::max({clip.x0, 0, static_cast<int>(std::max(-1e9f, std::floor(pb.getMinX())))});
  f.x1 = std::min({clip.x1, frame.width, static_cast<int>(std::min(1e9f, std::ceil(pb.getMaxX())))});
  f.y0 = std::max({clip.y0, 0, static_cast<int>(std::max(-1e9f, std::floor(pb.getMinY())))});
  f.y1 = std::min({clip.y1, frame.height, static_cast<int>(std::min(1e9f, std::ceil(pb.getMaxY())))});
  if (f.x0 >= f.x1 || f.y0 >= f.y1) return false;
  f.minU = box.getMinX();
  f.maxU = box.getMaxX();
  f.minV = box.getMinY();
  f.maxV = box.getMaxY();
  f.paint = paint;
  if (f.paint.image && f.paint.image->empty()) f.paint.image = nullptr;
  if (!(f.paint.coverage && f.paint.coverageWidth > 0 && f.paint.coverageHeight > 0)) f.paint.coverage = nullptr;
  f.clip = &clip;
  f.mask = mask;
  f.perPixel = paint.matrix || mask.kind != Mask::Kind::None || !clip.clips.empty();
  f.columns = false;
  f.exact = f.p2n.b == 0 && f.p2n.c == 0;
  if (f.exact) {
    // u depends on the column only and v on the row only: trim the bounds to the run of
    // centres inside the box, once for every row (the terms of zero are kept so that u and v
    // come out exactly as a row's own computation gives them).
    const float cyAny = f.y0 + 0.5f, cxAny = f.x0 + 0.5f;
    auto insideU = [&](int x) {
      const float u = f.p2n.a * (x + 0.5f) + f.p2n.c * cyAny + f.p2n.tx;
      return u >= f.minU && u < f.maxU;
    };
    auto insideV = [&](int y) {
      const float v = f.p2n.b * cxAny + f.p2n.d * (y + 0.5f) + f.p2n.ty;
      return v >= f.minV && v < f.maxV;
    };
    while (f.x0 < f.x1 && !insideU(f.x0)) ++f.x0;
    while (f.x1 > f.x0 && !insideU(f.x1 - 1)) --f.x1;
    while (f.y0 < f.y1 && !insideV(f.y0)) ++f.y0;
    while (f.y1 > f.y0 && !insideV(f.y1 - 1)) --f.y1;
    if (f.x0 >= f.x1 || f.y0 >= f.y1) return false;
  }
  // Unturned: the texel column of a pixel column is the same in every row.
  f.columns = (f.paint.image || f.paint.coverage) && f.p2t.b == 0 && f.p2t.c == 0 && f.exact;
  f.columnTable = nullptr;
  if (f.columns) {
    const int step = f.paint.image ? 4 : 1;
    const int tw = f.paint.image ? f.paint.image->width : f.paint.coverageWidth;
    int32_t* table = arena.take(static_cast<size_t>(f.x1 - f.x0));
    for (int x = f.x0; x < f.x1; ++x) table[x - f.x0] = clampIndex(f.p2t.a * (x + 0.5f) + f.p2t.tx, tw) * step;
    f.columnTable = table;
  }
  return true;
}

int32_t* FillArena::take(size_t n) {
  while (block_ < blocks_.size() && used_ + n > sizes_[block_]) {
    ++block_;
    used_ = 0;
  }
  if (block_ == blocks_.size()) {
    const size_t size = std::max(n, size_t(1) << 15);
    blocks_.push_back(std::make_unique<int32_t[]>(size));
    sizes_.push_back(size);
    used_ = 0;
  }
  int32_t* p = blocks_[block_].get() + used_;
  used_ += n;
  return p;
}

}  // namespace raster
}  // namespace stage
