/*
 * Scrolls by moving one inner node inside a fixed view box. Child calls are forwarded to that
 * node, so callers see their own children and not the inner node. Its position runs from
 * minOffset() (top and right ends) up to 0 (bottom and left ends). Touches arrive directly or
 * through interceptTouch() from a child widget, and both feed dragBegan(), dragMoved() and
 * dragEnded(). Timed scrolls and the return after an overshoot share one animation, stepped by
 * update() and stopped by a new touch or a jump.
 */
#include "engine/ui_scroll_view.h"

#include <algorithm>
#include <cmath>

namespace stage {
namespace ui {

namespace {
constexpr float kBounceBackTime = 0.3f;
}  // namespace

ScrollView* ScrollView::create() {
  auto* s = stage::create<ScrollView>();
  s->init();
  return s;
}

ScrollView::ScrollView() {
  touchEnabled_ = true;
  direction_ = Direction::VERTICAL;
  inner_ = Node::create();
  // The call is qualified because this class's own addChild() would add the inner node to itself.
  // It is made in the constructor since nearly all other methods use it unchecked.
  Node::addChild(inner_, 0);
}

ScrollView::~ScrollView() = default;

bool ScrollView::init() { return true; }

void ScrollView::setContentSize(const Size& s) {
  Node::setContentSize(s);
  // Passing the inner node's present size again enlarges it if the view has outgrown it and clamps
  // its position to the new range.
  setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& s) {
  const Size& view = getContentSize();
  // The inner node is never smaller than the view: asking for height 80 in a view of 100 gives
  // 100.
  Size size(std::max(s.width, view.width), std::max(s.height, view.height));
  // A copy, since the next line changes the size it is read from.
  Size old = inner_->getContentSize();
  inner_->setContentSize(size);
  // The top edge stays where it was.
  Vec2 p = inner_->getPosition();
  // With y pointing up, growth would push the top edge upwards. Growing from 300 to 500 at y =
  // -200 moves the node to -400, so its top stays at 100.
  p.y += old.height - size.height;
  inner_->setPosition(clampOffset(p));
}

const Size& ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

// The position is taken as given, even outside the scroll range. A running timed scroll overwrites
// it at its next step, and the end of a drag brings it back into range.
void ScrollView::setInnerContainerPosition(const Vec2& p) { inner_->setPosition(p); }

const Vec2& ScrollView::getInnerContainerPosition() const { return inner_->getPosition(); }

Rect ScrollView::getViewRectInWorld() const {
  const Size& s = getContentSize();
  return getNodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
}

// The lowest position on each axis, at most 0. A view 100 high over an inner node 300 high gives y
// = -200, where the two top edges meet.
Vec2 ScrollView::minOffset() const {
  const Size& view = getContentSize();
  const Size& inner = inner_->getContentSize();
  return Vec2(std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height));
}

// Because minOffset() is never above 0 the range cannot be inverted; content that just fills the
// view is held at 0.
Vec2 ScrollView::clampOffset(const Vec2& p) const {
  Vec2 lo = minOffset();
  return Vec2(std::min(0.0f, std::max(lo.x, p.x)), std::min(0.0f, std::max(lo.y, p.y)));
}

// --- jumps and scrolls ----------------------------------------------------------------------------
void ScrollView::jumpToTop() { stopAutoScroll(); inner_->setPosition(inner_->getPositionX(), minOffset().y); }
void ScrollView::jumpToBottom() { stopAutoScroll(); inner_->setPosition(inner_->getPositionX(), 0); }
void ScrollView::jumpToLeft() { stopAutoScroll(); inner_->setPosition(0, inner_->getPositionY()); }
void ScrollView::jumpToRight() { stopAutoScroll(); inner_->setPosition(minOffset().x, inner_->getPositionY()); }

// 0 is the top and 100 the bottom, hence the inversion. With a lowest y of -200, 25 percent gives
// -200 * 0.75 = -150.
void ScrollView::jumpToPercentVertical(float percent) {
  stopAutoScroll();
  float p = std::min(100.0f, std::max(0.0f, percent));
  inner_->setPosition(inner_->getPositionX(), minOffset().y * (1 - p / 100));
}

// Not inverted, as 0 percent is the left end at x = 0. With a lowest x of -300, 25 percent gives
// -75.
void ScrollView::jumpToPercentHorizontal(float percent) {
  stopAutoScroll();
  float p = std::min(100.0f, std::max(0.0f, percent));
  inner_->setPosition(minOffset().x * p / 100, inner_->getPositionY());
}

void ScrollView::scrollToTop(float duration, bool attenuated) {
  startAutoScroll(Vec2(inner_->getPositionX(), minOffset().y), duration, attenuated);
}
void ScrollView::scrollToBottom(float duration, bool attenuated) {
  startAutoScroll(Vec2(inner_->getPositionX(), 0), duration, attenuated);
}
void ScrollView::scrollToLeft(float duration, bool attenuated) {
  startAutoScroll(Vec2(0, inner_->getPositionY()), duration, attenuated);
}
void ScrollView::scrollToRight(float duration, bool attenuated) {
  startAutoScroll(Vec2(minOffset().x, inner_->getPositionY()), duration, attenuated);
}
void ScrollView::scrollToPercentVertical(float percent, float duration, bool attenuated) {
  float p = std::min(100.0f, std::max(0.0f, percent));
  startAutoScroll(Vec2(inner_->getPositionX(), minOffset().y * (1 - p / 100)), duration, attenuated);
}
void ScrollView::scrollToPercentHorizontal(float percent, float duration, bool attenuated) {
  float p = std::min(100.0f, std::max(0.0f, percent));
  startAutoScroll(Vec2(minOffset().x * p / 100, inner_->getPositionY()), duration, attenuated);
}

// The target is fixed at the start and does not follow later size changes. A zero or negative
// duration jumps at once, which also keeps update() from dividing by zero.
void ScrollView::startAutoScroll(const Vec2& target, float duration, bool attenuated) {
  if (duration <= 0) {
    stopAutoScroll();
    inner_->setPosition(target);
    return;
  }
  autoScrolling_ = true;
  autoAttenuated_ = attenuated;
  autoDuration_ = duration;
  autoElapsed_ = 0;
  // Starting from the present position lets a new scroll take over from a running one without a
  // jump.
  autoFrom_ = inner_->getPosition();
  autoTo_ = target;
  scheduleUpdate();
}

void ScrollView::stopAutoScroll() {
  if (!autoScrolling_) return;
  autoScrolling_ = false;
  unscheduleUpdate();
}

void ScrollView::update(float dt) {
  if (!autoScrolling_) return;
  autoElapsed_ += dt;
  // The cap keeps a long frame from carrying the content past the target.
  float t = std::min(1.0f, autoElapsed_ / autoDuration_);
  // The attenuated curve starts fast and slows down: at half the time, 1 - 0.5 * 0.5 * 0.5 = 0.875
  // of the way is done.
  float e = autoAttenuated_ ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
  inner_->setPosition(autoFrom_ + (autoTo_ - autoFrom_) * e);
  if (t >= 1) stopAutoScroll();
}

// --- children -------------------------------------------------------------------------------------
void ScrollView::addChild(Node* child) { inner_->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) { inner_->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int tag) { inner_->addChild(child, localZOrder, tag); }
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
  inner_->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
  // The inner node itself is refused, because the view cannot work without it. A child that is not
  // inside it goes to Node's own removal.
  if (child && child != inner_ && child->getParent() == inner_) inner_->removeChild(child, cleanup);
  else if (child != inner_) Node::removeChild(child, cleanup);
}

// Clearing leaves the inner node in place, with its size and scroll position.
void ScrollView::removeAllChildren() { inner_->removeAllChildren(); }
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { inner_->removeAllChildrenWithCleanup(cleanup); }
const std::vector<Node*>& ScrollView::getChildren() const { return inner_->getChildren(); }
size_t ScrollView::getChildrenCount() const { return inner_->getChildrenCount(); }
Node* ScrollView::getChildByTag(int tag) const { return inner_->getChildByTag(tag); }
Node* ScrollView::getChildByName(const std::string& name) const { return inner_->getChildByName(name); }

// --- dragging -------------------------------------------------------------------------------------
void ScrollView::dragBegan(const Vec2& world) {
  tracking_ = true;
  dragging_ = false;
  dragStart_ = dragLast_ = world;
  // A touch freezes a moving list where it is, even halfway through a return; dragEnded() then
  // starts the return again if needed.
  stopAutoScroll();
}

void ScrollView::dragMoved(const Vec2& world) {
  if (!tracking_ || direction_ == Direction::NONE) return;
  bool vertical = direction_ == Direction::VERTICAL || direction_ == Direction::BOTH;
  bool horizontal = direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH;
  if (!dragging_) {
    Vec2 d = world - dragStart_;
    // Distance counts only along the axes that scroll. A move of (3, 4) measures 4 in a vertical
    // view and 5 when both directions scroll, so sideways movement does not take a press from a
    // child of a vertical list.
    float along = std::sqrt((horizontal ? d.x * d.x : 0) + (vertical ? d.y * d.y : 0));
    if (along <= kChildCancelDistance) return;
    dragging_ = true;
    // The first step is measured from where the touch began, so the content also catches up the
    // distance spent below the threshold.
    dragLast_ = dragStart_;
    if (dragChild_) {
      Widget* child = dragChild_;
      // Cleared before the call, so that code run by cancelTouch() finds no child left to cancel.
      dragChild_ = nullptr;
      child->cancelTouch();
    }
  }
  // Move by the drag measured in the view's own space.
  Vec2 delta = convertToNodeSpace(world) - convertToNodeSpace(dragLast_);
  dragLast_ = world;
  Vec2 p = inner_->getPosition();
  Vec2 lo = minOffset();
  // Without bounce the position is clamped. With it, a step that would end outside the range
  // counts half: from 0, a drag of 20 gives 10. Dragging back is also halved while the result is
  // still outside, so 30 with -10 gives 25.
  auto moveAxis = [&](float pos, float d, float min) {
    float next = pos + d;
    if (!bounce_) return std::min(0.0f, std::max(min, next));
    if (next > 0 || next < min) return pos + d / 2;  // resistance past the ends
    return next;
  };
  if (horizontal) p.x = moveAxis(p.x, delta.x, lo.x);
  if (vertical) p.y = moveAxis(p.y, delta.y, lo.y);
  inner_->setPosition(p);
}

void ScrollView::dragEnded() {
  tracking_ = false;
  dragging_ = false;
  dragChild_ = nullptr;
  Vec2 p = inner_->getPosition();
  Vec2 c = clampOffset(p);
  // Without bounce the dragged axes are already in range, so this mostly serves drags that went
  // past an end.
  if (c != p) startAutoScroll(c, kBounceBackTime, true);
}

void ScrollView::interceptTouch(TouchEventType phase, Widget* sender, Touch* touch) {
  if (!isTouchable()) return;
  switch (phase) {
    case TouchEventType::BEGAN:
      // Remembers the widget under the finger, whose press is cancelled once the movement becomes
      // a drag.
      dragChild_ = sender;
      dragBegan(touch->getLocation());
      break;
    case TouchEventType::MOVED:
      dragMoved(touch->getLocation());
      break;
    default:
      dragEnded();
      break;
  }
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
  // A negative id means that no touch is held, so a second finger is refused until the first one
  // ends.
  if (trackingId_ >= 0 || !isTouchable() || !hitTest(touch->getLocation())) return false;
  trackingId_ = touch->getId();
  dragChild_ = nullptr;
  dragBegan(touch->getLocation());
  send(TouchEventType::BEGAN);
  return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
  if (trackingId_ != touch->getId()) return;
  dragMoved(touch->getLocation());
  send(TouchEventType::MOVED);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
  if (trackingId_ != touch->getId()) return;
  // The id is freed and the drag closed before send(), so a handler finds the view ready for a new
  // touch.
  trackingId_ = -1;
  dragEnded();
  send(TouchEventType::ENDED);
}

// A cancelled touch still settles the content, since it may have been dragged past an end.
void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
  if (trackingId_ != touch->getId()) return;
  trackingId_ = -1;
  dragEnded();
  send(TouchEventType::CANCELED);
}

}  // namespace ui
}  // namespace stage
