#include "engine/render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/progress_timer.h"
#include "engine/render_impl.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_scroll_view.h"

namespace stage {

using raster::ClipState;

Renderer::Renderer() : impl_(new Impl) {}
Renderer::~Renderer() = default;

void Renderer::setThreads(int n) { impl_->threads = std::max(0, n); }

void Renderer::clearCaches() {
  impl_->captions.clear();
  impl_->glyphs.clear();
  impl_->pictures.clear();
  impl_->programs.clear();
}

Image Renderer::renderRunningScene(int width, int height) {
  Director* director = Director::getInstance();
  Size design = director->getWinSize();
  if (width <= 0 || height <= 0) {
    width = static_cast<int>(std::lround(design.width));
    height = static_cast<int>(std::lround(design.height));
  }
  Image frame;
  frame.width = std::max(0, width);
  frame.height = std::max(0, height);
  frame.pixels.resize(static_cast<size_t>(frame.width) * frame.height * 4);
  Scene* scene = director->getRunningScene();
  if (scene) render(scene, design, frame);
  else frame.fill(clear_);
  return frame;
}

void Renderer::render(Node* root, const Size& designSize, Image& frame) {
  stats_ = Stats();
  if (!root || frame.empty() || designSize.width <= 0 || designSize.height <= 0) {
    frame.fill(clear_);
    return;
  }
  Impl& im = *impl_;
  im.items.clear();
  im.clips.clear();
  ClipState whole;
  whole.x1 = frame.width;
  whole.y1 = frame.height;
  im.clips.push_back(whole);

  // Between frames only: the ops of a frame point into the caches. The captions are only
  // texts, measured with the glyphs' advances.
  im.glyphs.trim();
  im.pictures.trim();
  im.ops.clear();

  // Design space, y up, stretched onto the frame's pixels, rows from the top.
  AffineTransform toPixel;
  toPixel.a = frame.width / designSize.width;
  toPixel.d = -frame.height / designSize.height;
  toPixel.ty = static_cast<float>(frame.height);
  im.frame_ = &frame;
  im.collect(root, toPixel, 0, 0);
  im.frame_ = nullptr;
  im.orderByGlobalZ();
  im.drawBands(frame, clear_);
  stats_.drawn = im.items.size();
  for (size_t w : im.written) stats_.pixels += w;
}

// Most frames have no global z at all: the tree order stands.
void Renderer::Impl::orderByGlobalZ() {
  auto byGlobalZ = [](const Item& a, const Item& b) { return a.globalZ < b.globalZ; };
  if (std::is_sorted(items.begin(), items.end(), byGlobalZ)) return;
  std::stable_sort(items.begin(), items.end(), byGlobalZ);
  reordered.clear();
  reordered.reserve(ops.size());
  for (const Item& item : items) reordered.insert(reordered.end(), ops.begin() + item.opBegin, ops.begin() + item.opEnd);
  ops.swap(reordered);
}

// Bands of rows are independent: each is cleared, then runs the fills that touch it in draw
// order over its own rows, so the frame is the same whichever thread draws which band. A fill
// is made ready once, by the first band that needs it: one round of the threads a frame.
void Renderer::Impl::drawBands(Image& frame, Color4B clear) {
  for (Op& op : ops) op.paint.matrix = op.hasMatrix ? &op.matrix : nullptr;
  int n = threads > 0 ? threads : static_cast<int>(std::thread::hardware_concurrency());
  n = std::max(1, std::min(n, 8));
  fills.resize(ops.size());
  ready.assign(ops.size(), 0);
  if (statesSize < ops.size()) {
    statesSize = ops.size() + ops.size() / 2;
    states.reset(new std::atomic<uint8_t>[statesSize]);
  }
  for (size_t i = 0; i < ops.size(); ++i) states[i].store(0, std::memory_order_relaxed);

  const int bands = (frame.height + kBandRows - 1) / kBandRows;
  if (static_cast<int>(bins.size()) < bands) bins.resize(static_cast<size_t>(bands));
  for (int b = 0; b < bands; ++b) bins[static_cast<size_t>(b)].clear();
  for (size_t i = 0; i < ops.size(); ++i) {
    const Op& op = ops[i];
    for (int b = op.y0 / kBandRows; b <= (op.y1 - 1) / kBandRows; ++b) bins[static_cast<size_t>(b)].push_back(static_cast<uint32_t>(i));
  }
  written.assign(static_cast<size_t>(bands), 0);
  const uint8_t px[4] = {clear.r, clear.g, clear.b, clear.a};
  auto band = [&](int b) {
    const int rowBegin = b * kBandRows, rowEnd = std::min(frame.height, rowBegin + kBandRows);
    uint8_t* p = &frame.pixels[static_cast<size_t>(rowBegin) * frame.width * 4];
    const size_t count = static_cast<size_t>(rowEnd - rowBegin) * frame.width;
    // Four pixels at a time, then the rest.
    uint8_t four[16];
    for (int k = 0; k < 4; ++k) std::memcpy(four + k * 4, px, 4);
    size_t i = 0;
    for (; i + 4 <= count; i += 4) std::memcpy(p + i * 4, four, 16);
    for (; i < count; ++i) std::memcpy(p + i * 4, px, 4);
    size_t w = 0;
    for (uint32_t i : bins[static_cast<size_t>(b)])
      if (const raster::Fill* fill = readyFill(frame, i)) w += raster::drawFill(frame, *fill, rowBegin, rowEnd);
    written[static_cast<size_t>(b)] = w;
  };
  if (n == 1) {
    for (int b = 0; b < bands; ++b) band(b);
  } else {
    pool.run(n, bands, band);
  }
}

const raster::Fill* Renderer::Impl::readyFill(const Image& frame, size_t i) {
  std::atomic<uint8_t>& state = states[i];
  uint8_t s = state.load(std::memory_order_acquire);
  if (s == 0) {
    if (state.compare_exchange_strong(s, 1, std::memory_order_acq_rel)) {
      const Op& op = ops[i];
      ready[i] = raster::prepareFill(frame, op.toPixel, op.box, op.paint, clips[static_cast<size_t>(op.clip)], op.mask,
                                     fills[i]);
      state.store(2, std::memory_order_release);
      s = 2;
    }
  }
  while (s == 1) {
    std::this_thread::yield();
    s = state.load(std::memory_order_acquire);
  }
  return ready[i] ? &fills[i] : nullptr;
}

void Renderer::Impl::collect(Node* node, const AffineTransform& parentToPixel, int clip, int depth) {
  if (!node || !node->isVisible() || depth > 512) return;
  const AffineTransform toPixel = parentToPixel.concat(node->getNodeToParentTransform());

  const NodeClass& type = classOf(node);
  // A transition shows its outgoing and incoming scenes (as its hide/show switches say), then
  // whatever it draws itself.
  if (type.transition) {
    auto* transition = static_cast<TransitionScene*>(node);
    Scene* out = transition->getOutScene();
    Scene* in = transition->getInScene();
    if (out && out->getParent() != transition) collect(out, toPixel, clip, depth + 1);
    if (in && in->getParent() != transition) collect(in, toPixel, clip, depth + 1);
  }

  int childClip = clip;
  if (type.clipper) {
    auto* clipper = static_cast<ClippingNode*>(node);
    ClipState state = clips[clip];
    raster::addClip(state, toPixel, clipper->getStencilBox(), clipper->isInverted());
    clips.push_back(std::move(state));
    childClip = static_cast<int>(clips.size() - 1);
  } else if (type.scrollView) {
    auto* view = static_cast<ui::ScrollView*>(node);
    if (view->isClippingEnabled()) {
      ClipState state = clips[clip];
      Size s = view->getContentSize();
      raster::addClip(state, toPixel, Rect(0, 0, s.width, s.height), false);
      clips.push_back(std::move(state));
      childClip = static_cast<int>(clips.size() - 1);
    }
  }

  // Children in draw order: the node keeps them by local z, then by order of arrival.
  const std::vector<Node*>& kids = node->getChildren();
  size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collect(kids[i], toPixel, childClip, depth + 1);
  if (type.kind != Kind::None && !clips[clip].empty()) {
    Item item;
    item.globalZ = node->getGlobalZOrder();
    item.opBegin = static_cast<uint32_t>(ops.size());
    draw(node, type.kind, toPixel, clip);
    item.opEnd = static_cast<uint32_t>(ops.size());
    items.push_back(item);
  }
  for (; i < kids.size(); ++i) collect(kids[i], toPixel, childClip, depth + 1);
}

const NodeClass& Renderer::Impl::classOf(Node* node) {
  const std::type_info* type = &typeid(*node);
  auto it = classes.find(type);
  if (it != classes.end()) return it->second;
  NodeClass c;
  c.transition = dynamic_cast<TransitionScene*>(node) != nullptr;
  c.clipper = dynamic_cast<ClippingNode*>(node) != nullptr;
  c.scrollView = dynamic_cast<ui::ScrollView*>(node) != nullptr;
  if (dynamic_cast<LayerColor*>(node)) c.kind = Kind::ColorLayer;
  else if (dynamic_cast<Sprite*>(node)) c.kind = Kind::Sprite;
  else if (dynamic_cast<Label*>(node)) c.kind = Kind::Label;
  else if (dynamic_cast<ui::Button*>(node)) c.kind = Kind::Button;
  else if (dynamic_cast<ProgressTimer*>(node)) c.kind = Kind::Progress;
  else if (dynamic_cast<ParticleSystem*>(node)) c.kind = Kind::Particles;
  else if (dynamic_cast<SkeletonNode*>(node)) c.kind = Kind::Skeleton;
  return classes.emplace(type, c).first->second;
}


}  // namespace stage
