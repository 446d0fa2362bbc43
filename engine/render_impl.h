#pragma once
// The renderer's own state and the steps of a frame, shared by render.cpp (the frame: the tree
// walk and the bands) and render_items.cpp (what each kind of node draws). Used only by them.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/base.h"
#include "engine/render.h"
#include "engine/render_pool.h"
#include "engine/render_raster.h"

namespace stage {

class Label;
class ShaderProgram;
class Sprite;

namespace render_detail {

enum class Kind { None, ColorLayer, Sprite, Label, Button, Progress, Particles, Skeleton };

// What the renderer does with a node follows from its class alone, found once per class.
struct NodeClass {
  bool transition = false, clipper = false, scrollView = false;
  Kind kind = Kind::None;
};

// A node that draws: its global z and the run of ops it recorded.
struct Item {
  float globalZ = 0;
  uint32_t opBegin = 0, opEnd = 0;
};

inline AffineTransform scaleTransform(float sx, float sy) {
  AffineTransform t;
  t.a = sx;
  t.d = sy;
  return t;
}

inline uint8_t mul8(int a, int b) { return static_cast<uint8_t>((a * b + 127) / 255); }

}  // namespace render_detail

using render_detail::Item;
using render_detail::Kind;
using render_detail::NodeClass;

// One fill of the frame, recorded in draw order with the rows it may touch, made ready once and
// carried out band by band.
struct Op {
  AffineTransform toPixel;
  Rect box;
  raster::Paint paint;
  raster::ColorMatrix matrix;
  bool hasMatrix = false;
  raster::Mask mask;
  int clip = 0;  // in the frame's clips, which move while the tree is walked
  int y0 = 0, y1 = 0;
};

// Rows per band: the unit of work of the drawing threads, small enough to balance them.
constexpr int kBandRows = 16;

struct Renderer::Impl {
  using ClipState = raster::ClipState;
  using Mask = raster::Mask;
  using Paint = raster::Paint;

  raster::GlyphCache glyphs;
  raster::PictureCache pictures;
  raster::BandPool pool;
  std::map<const ShaderProgram*, raster::ProgramForm> programs;
  std::unordered_map<const std::type_info*, NodeClass> classes;
  const NodeClass& classOf(Node* node);
  // The caption of each placeholder name and size, measured once.
  struct CaptionKey {
    std::string name;
    float w, h;
  };
  raster::HashedTable<CaptionKey, std::string> captions;

  std::vector<Item> items;
  std::vector<ClipState> clips;
  std::vector<Op> ops;
  std::vector<raster::Fill> fills;          // the ops made ready
  std::vector<char> ready;                  // whether each op draws anything
  // Per op: 0 not made ready, 1 being made ready by one band's thread, 2 ready. The first band
  // that needs an op makes it ready; the others wait for that.
  std::unique_ptr<std::atomic<uint8_t>[]> states;
  size_t statesSize = 0;
  const raster::Fill* readyFill(const Image& frame, size_t i);
  std::vector<std::vector<uint32_t>> bins;  // per band, the fills that touch it, in draw order
  std::vector<size_t> written;              // per band
  int threads = 0;

  void emit(const AffineTransform& toPixel, const Rect& box, const Paint& paint, int clip,
            const Mask& mask = Mask()) {
    if (!frame_ || (paint.color.a == 0 && !paint.matrix)) return;
    const ClipState& state = clips[static_cast<size_t>(clip)];
    if (state.empty() || box.size.width <= 0 || box.size.height <= 0) return;
    // The rows it may touch, for the bins (making it ready only narrows them).
    const Rect pb = toPixel.applyToRect(box);
    if (!(pb.getMinY() > -1e9f && pb.getMaxY() < 1e9f)) return;
    const int y0 = std::max({state.y0, 0, static_cast<int>(std::floor(pb.getMinY()))});
    const int y1 = std::min({state.y1, frame_->height, static_cast<int>(std::ceil(pb.getMaxY()))});
    if (y0 >= y1) return;
    Op& op = ops.emplace_back();
    op.y0 = y0;
    op.y1 = y1;
    op.toPixel = toPixel;
    op.box = box;
    op.paint = paint;
    if (paint.matrix) {
      op.matrix = *paint.matrix;
      op.hasMatrix = true;
    }
    op.clip = clip;
    op.mask = mask;
  }
  const Image* frame_ = nullptr;
  const std::string& captionOf(const std::string& name, float w, float h) {
    const float size[2] = {w, h};
    const uint64_t hash = raster::hashBytes(size, sizeof size, raster::hashText(name));
    auto same = [&](const CaptionKey& k) { return k.w == w && k.h == h && k.name == name; };
    if (const std::string* found = captions.find(hash, same)) return *found;
    if (captions.size() > 4000) captions.clear();
    return captions.insert(hash, CaptionKey{name, w, h}, raster::placeholderCaption(name, w, h, glyphs));
  }
  void drawBands(Image& frame, Color4B clear);

  // Walks the tree in draw order, recording each node's ops as it is reached.
  void collect(Node* node, const AffineTransform& parentToPixel, int clip, int depth);
  void draw(Node* node, Kind kind, const AffineTransform& toPixel, int clip);
  // Puts the items in global z order (stable), their ops with them.
  void orderByGlobalZ();
  std::vector<Op> reordered;

  void drawPicture(Sprite* sprite, const AffineTransform& toPixel, const Size& box, Color3B color,
                   uint8_t opacity, int clip, const Mask& mask);
  void drawLabel(Label* label, const AffineTransform& toPixel, int clip);
  void drawText(const std::string& text, const AffineTransform& toPixel, Vec2 centre, float size,
                Color4B color, int clip, const Mask& mask = Mask());
  std::u32string text32;
  // One glyph's coverage with its top-left corner at (left, top) in node units, k pixels a unit.
  void emitGlyph(const raster::GlyphBitmap& bm, float left, float top, float k, const AffineTransform& toPixel,
                 Paint& paint, int clip, const Mask& mask = Mask()) {
    const float w = bm.width / k, h = bm.height / k;
    paint.coverage = bm.coverage.data();
    paint.coverageWidth = bm.width;
    paint.coverageHeight = bm.height;
    AffineTransform t;
    t.a = k;
    t.tx = -left * k;
    t.d = -k;
    t.ty = top * k;
    paint.nodeToTexel = t;
    emit(toPixel, Rect(left, top - h, w, h), paint, clip, mask);
  }
  void drawFrameLines(const AffineTransform& toPixel, const Rect& box, float width, Color4B color, int clip);
  const raster::ColorMatrix* matrixOf(Sprite* sprite, raster::ColorMatrix& out);
};


}  // namespace stage
