/*
 * Manages the stencil's reference and passes the node's life-cycle calls on to it, since as a
 * non-child it would not get them from Node. It also answers whether a point is shown, judging by
 * the stencil's bounding box alone.
 */
#include "engine/clipping_node.h"

namespace stage {

// Qualified because a plain create would find this class's own overloads first.
ClippingNode* ClippingNode::create() { return stage::create<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
  ClippingNode* c = create();
  c->setStencil(stencil);
  return c;
}

ClippingNode::ClippingNode() = default;

ClippingNode::~ClippingNode() {
  if (stencil_) {
    if (stencil_->isRunning()) stencil_->onExit();
    stencil_->release();
  }
}

void ClippingNode::setStencil(Node* stencil) {
  if (stencil == stencil_) return;
  // Retained before the old one is released, in case the old stencil holds the last reference to
  // the new one.
  if (stencil) stencil->retain();
  if (stencil_) {
    if (stencil_->isRunning()) stencil_->onExit();
    stencil_->release();
  }
  stencil_ = stencil;
  // A stencil set on a running node has missed both entry calls, so it gets them now.
  if (stencil_ && isRunning()) {
    stencil_->onEnter();
    stencil_->onEnterTransitionDidFinish();
  }
}

Rect ClippingNode::getStencilBox() const { return stencil_ ? stencil_->getBoundingBox() : Rect(); }

// Without a stencil no point is inside, so every point is shown when inverted and none otherwise.
bool ClippingNode::isPointShown(const Vec2& world) const {
  bool inside = stencil_ && getStencilBox().containsPoint(convertToNodeSpace(world));
  return inside != inverted_;
}

void ClippingNode::onEnter() {
  Node::onEnter();
  if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
  Node::onEnterTransitionDidFinish();
  if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
  if (stencil_) stencil_->onExitTransitionDidStart();
  Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
  if (stencil_ && stencil_->isRunning()) stencil_->onExit();
  Node::onExit();
}

void ClippingNode::cleanup() {
  if (stencil_) stencil_->cleanup();
  Node::cleanup();
}

}  // namespace stage
