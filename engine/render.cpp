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

namespace {

// Walking the tree mostly waits for nodes to arrive from memory: their first lines are asked
// for ahead of time.
constexpr size_t kFetchAhead = 3;
void fetchNode(const Node* node) {
  const char* p = reinterpret_cast<const char*>(node);
  for (size_t k = 0; k < 320; k += 64) __builtin_prefetch(p + k);
}

}  // namespace

Renderer::Renderer() : impl_(new Impl) {}
Renderer::~Renderer() = default;

void Renderer::setThreads(int n) { impl_->threads = std::max(0, n); }

void Renderer::clearCaches() {
  impl_->pool.finish();
  impl_->placeholders.clear();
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
  // Between frames only: the ops of a frame point into the caches.
  im.glyphs.trim();
  if (im.pictures.trim()) im.placeholders.clear();
  im.beginFrame(frame, clear_);
  ClipState whole;
  whole.x1 = frame.width;
  whole.y1 = frame.height;

  // Design space, y up, stretched onto the frame's pixels, rows from the top.
  AffineTransform toPixel;
  toPixel.a = frame.width / designSize.width;
  toPixel.d = -frame.height / designSize.height;
  toPixel.ty = static_cast<float>(frame.height);
  try {
    im.collect(root, toPixel, im.clips.add(whole), 0);
  } catch (...) {
    // The drawing threads wait for the walk's end: give it to them before leaving.
    im.endWalk();
    im.finishFrame();
    throw;
  }
  im.endWalk();
  im.finishFrame();
  stats_.drawn = im.items.size();
  for (int b = 0; b < im.bandCount; ++b) stats_.pixels += im.bandStates[b].written;
}

void Renderer::Impl::collect(Node* node, const AffineTransform& parentToPixel, const ClipState* clip, int depth) {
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

  const ClipState* childClip = clip;
  if (type.clipper) {
    auto* clipper = static_cast<ClippingNode*>(node);
    ClipState state = *clip;
    raster::addClip(state, toPixel, clipper->getStencilBox(), clipper->isInverted());
    childClip = clips.add(state);
  } else if (type.scrollView) {
    auto* view = static_cast<ui::ScrollView*>(node);
    if (view->isClippingEnabled()) {
      ClipState state = *clip;
      Size s = view->getContentSize();
      raster::addClip(state, toPixel, Rect(0, 0, s.width, s.height), false);
      childClip = clips.add(state);
    }
  }

  // Children in draw order: the node keeps them by local z, then by order of arrival.
  // The nodes a few siblings ahead are fetched while this one is drawn.
  const std::vector<Node*>& kids = node->getChildren();
  const size_t count = kids.size();
  auto ahead = [&](size_t i) {
    if (i + kFetchAhead < count) fetchNode(kids[i + kFetchAhead]);
  };
  for (size_t i = 0; i < std::min(count, kFetchAhead); ++i) fetchNode(kids[i]);
  size_t i = 0;
  for (; i < count && kids[i]->getLocalZOrder() < 0; ++i) {
    ahead(i);
    collect(kids[i], toPixel, childClip, depth + 1);
  }
  if (type.kind != Kind::None && !clip->empty()) record(node, type.kind, toPixel, clip);
  for (; i < count; ++i) {
    ahead(i);
    collect(kids[i], toPixel, childClip, depth + 1);
  }
}

// Nodes of the stream's global z join the stream, which the bands may draw at once; nodes of a
// higher one are kept for its end.
void Renderer::Impl::record(Node* node, Kind kind, const AffineTransform& toPixel, const ClipState* clip) {
  Item item;
  item.globalZ = node->getGlobalZOrder();
  if (!haveStreamZ) {
    streamZ = item.globalZ;
    haveStreamZ = true;
  }
  if (item.globalZ < streamZ) inOrder = false;
  item.late = item.globalZ > streamZ;
  recordingLate_ = item.late;
  item.opBegin = static_cast<uint32_t>(item.late ? late.size() : ops.size());
  draw(node, kind, toPixel, clip);
  item.opEnd = static_cast<uint32_t>(item.late ? late.size() : ops.size());
  items.push_back(item);
  if (!item.late) publish();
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
