#pragma once
// The renderer's own state and the steps of a frame, shared by render.cpp (the tree walk),
// render_bands.cpp (the bands and their threads) and render_items.cpp (what each kind of node
// draws). Used only by them.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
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

// A node that draws: its global z and the run of ops it recorded, in the stream or, drawn later
// for its higher global z, in the late ops.
struct Item {
  float globalZ = 0;
  uint32_t opBegin = 0, opEnd = 0;
  bool late = false;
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

// One fill of the frame, recorded in draw order, made ready once and carried out band by band.
struct Op {
  AffineTransform toPixel;
  Rect box;
  raster::Paint paint;  // its matrix, if any, is one of the frame's matrices
  const raster::Mask* mask = nullptr;  // one of the frame's masks; null for none
  const raster::ClipState* clip = nullptr;
};

// The rows an op may touch (y1 exclusive), kept apart from the ops so that a band finds its ops
// by reading these alone; and the rows a whole group of kGroupOps ops may touch.
struct RowSpan {
  int y0 = 0, y1 = 0;
};
constexpr uint32_t kGroupOps = 32;
// How far a band may lag behind the stream before a thread other than its own takes it; how
// many idle passes a thread spins before it sleeps; how often the walk wakes sleeping threads.
constexpr uint32_t kStealLag = 4 * kGroupOps;
constexpr int kSpinPasses = 30;
constexpr uint32_t kWakeOps = 8 * kGroupOps;

// Rows per band: the unit of work of the drawing threads, small enough to balance them.
constexpr int kBandRows = 16;
constexpr int kMaxThreads = 8;

// A band's progress through the ops, changed only by the thread that holds it.
struct alignas(64) BandState {
  std::atomic<bool> held{false};
  std::atomic<bool> finished{false};
  std::atomic<uint32_t> cursor{0};  // ops before it are drawn
  bool cleared = false;
  size_t written = 0;
};

// Objects of one frame that ops point to, kept where they are while the frame grows, and reused
// by the next frame.
template <class T>
class FramePool {
 public:
  T* add(const T& value) {
    if (used_ == items_.size()) items_.push_back(std::make_unique<T>());
    T* p = items_[used_++].get();
    *p = value;
    return p;
  }
  void reset() { used_ = 0; }

 private:
  std::vector<std::unique_ptr<T>> items_;
  size_t used_ = 0;
};

struct Renderer::Impl {
  ~Impl() { pool.finish(); }  // the last frame's helpers may still be leaving
  using ClipState = raster::ClipState;
  using Mask = raster::Mask;
  using Paint = raster::Paint;

  raster::GlyphCache glyphs;
  raster::PictureCache pictures;
  raster::BandPool pool;
  std::map<const ShaderProgram*, raster::ProgramForm> programs;
  std::unordered_map<const std::type_info*, NodeClass> classes;
  const NodeClass& classOf(Node* node);
  // A placeholder picture of a name, look and size, with its caption measured and its ink, found
  // with one lookup a frame. Its picture lives in the picture cache, so it is forgotten with it.
  struct PlaceholderKey {
    std::string name, look;
    float w, h;
  };
  struct Placeholder {
    const Image* image = nullptr;
    bool opaque = false;
    std::string caption;
    Color4B ink;
  };
  raster::HashedTable<PlaceholderKey, Placeholder> placeholders;
  const Placeholder& placeholderOf(const std::string& name, const std::string& look, float w, float h, int pw, int ph);
  int threads = 0;

  // --- the frame being drawn ---
  // The walk records ops into a stream that the drawing threads draw as it grows: each band
  // takes the ops that touch it, in stream order, as they are published. Nodes of a higher
  // global z than the first one's are recorded apart and join the stream's end in global z
  // order; a node of a lower one means the stream is out of order, and the bands start again
  // once the walk is over.
  //
  // What the drawing threads read comes first, changed only before they start or with every
  // band held; what they poll has lines of its own; the walk's own state follows on lines of
  // its own, so that its writes never take a line from under a thread that reads.
  Image* frame_ = nullptr;
  Color4B clear_;
  std::unique_ptr<BandState[]> bandStates;
  int bandCount = 0, bandsAllocated = 0;
  int helpers = 0;
  const Op* opsData = nullptr;       // the stream's ops
  std::vector<RowSpan> spans;        // per op
  std::vector<RowSpan> groups;       // per whole group of the stream
  std::vector<raster::Fill> fills;   // the ops made ready
  // Per op: 0 not made ready, 1 being made ready by one band's thread, 2 ready, 3 ready and
  // drawing nothing. The first band that needs an op makes it ready; the others wait for that.
  std::unique_ptr<std::atomic<uint8_t>[]> states;
  size_t capacity = 0;  // of ops, spans, fills and states
  struct alignas(64) Arena {
    raster::FillArena arena;
  };
  Arena arenas[kMaxThreads];  // one per drawing thread
  alignas(64) std::atomic<uint32_t> published{0};  // ops the bands may draw
  alignas(64) std::atomic<bool> closed{false};     // published holds every op of the frame
  alignas(64) std::atomic<int> finishedBands{0};
  alignas(64) std::atomic<int> sleepers{0};  // threads waiting for ops
  std::mutex idleMutex;
  std::condition_variable idleWake;

  alignas(64) std::vector<Op> ops;  // the stream; grows within its capacity while threads draw
  std::vector<Item> items;
  FramePool<ClipState> clips;
  FramePool<raster::ColorMatrix> matrices;
  FramePool<raster::Mask> masks;
  std::vector<Op> late;
  std::vector<RowSpan> lateSpans;
  float streamZ = 0;       // the global z of the stream's nodes
  bool inOrder = true;     // no node so far has a lower global z than the stream's
  bool haveStreamZ = false;
  uint32_t groupFrom = 0;  // the first op of the group being filled
  uint32_t lastWake = 0;   // published when sleeping threads were last woken
  std::vector<Op> reordered;
  std::vector<RowSpan> reorderedSpans;
  std::vector<Item> reorderedItems;
  std::function<void(int)> bandJob_;

  // Frame steps (render_bands.cpp): set up the bands and start the helper threads; let the
  // bands have the ops so far; after the walk, put the late ops in and publish the rest; draw
  // bands until all are finished (any thread).
  void beginFrame(Image& frame, Color4B clear);
  void publish();
  void publishAll();
  void endWalk();
  void drawBands(int worker);
  void idle(int passes, uint32_t seen);
  void finishFrame();
  void grow(size_t atLeast);
  void resize(size_t atLeast);
  // Stops the drawing threads between bands (holding every band) and lets them go on.
  void holdBands();
  void releaseBands();
  void restartBands();
  bool drawBand(int band, uint32_t upTo, bool final, int worker);
  const raster::Fill* readyFill(uint32_t i, int worker);

  void emit(const AffineTransform& toPixel, const Rect& box, const Paint& paint, const ClipState* clip,
            const Mask& mask = Mask()) {
    if (!frame_ || (paint.color.a == 0 && !paint.matrix)) return;
    if (clip->empty() || box.size.width <= 0 || box.size.height <= 0) return;
    // The rows it may touch, for the bands (making it ready only narrows them).
    const Rect pb = toPixel.applyToRect(box);
    if (!(pb.getMinY() > -1e9f && pb.getMaxY() < 1e9f)) return;
    RowSpan span;
    span.y0 = std::max({clip->y0, 0, static_cast<int>(std::floor(pb.getMinY()))});
    span.y1 = std::min({clip->y1, frame_->height, static_cast<int>(std::ceil(pb.getMaxY()))});
    if (span.y0 >= span.y1) return;
    Op* op;
    if (recordingLate_) {
      op = &late.emplace_back();
      lateSpans.push_back(span);
    } else {
      if (ops.size() == capacity) grow(ops.size() + 1);
      op = &ops.emplace_back();
      spans[ops.size() - 1] = span;
    }
    op->toPixel = toPixel;
    op->box = box;
    op->paint = paint;
    if (paint.matrix) op->paint.matrix = matrices.add(*paint.matrix);
    op->clip = clip;
    op->mask = mask.kind == Mask::Kind::None ? nullptr : masks.add(mask);
  }
  bool recordingLate_ = false;

  // Walks the tree in draw order, recording each node's ops as it is reached.
  void collect(Node* node, const AffineTransform& parentToPixel, const ClipState* clip, int depth);
  void record(Node* node, Kind kind, const AffineTransform& toPixel, const ClipState* clip);
  void draw(Node* node, Kind kind, const AffineTransform& toPixel, const ClipState* clip);

  void drawPicture(Sprite* sprite, const AffineTransform& toPixel, const Size& box, Color3B color,
                   uint8_t opacity, const ClipState* clip, const Mask& mask);
  void drawLabel(Label* label, const AffineTransform& toPixel, const ClipState* clip);
  void drawText(const std::string& text, const AffineTransform& toPixel, Vec2 centre, float size,
                Color4B color, const ClipState* clip, const Mask& mask = Mask());
  std::u32string text32;
  // One glyph's coverage with its top-left corner at (left, top) in node units, k pixels a unit.
  void emitGlyph(const raster::GlyphBitmap& bm, float left, float top, float k, const AffineTransform& toPixel,
                 Paint& paint, const ClipState* clip, const Mask& mask = Mask()) {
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
  void drawFrameLines(const AffineTransform& toPixel, const Rect& box, float width, Color4B color,
                      const ClipState* clip);
  const raster::ColorMatrix* matrixOf(Sprite* sprite, raster::ColorMatrix& out);
};

}  // namespace stage
