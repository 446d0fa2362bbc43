/*
 * Turns raw touches into the BEGAN, MOVED, ENDED and CANCELED calls of the widget's callback and
 * hands the same touches to the nearest scroll view around it. Two ids drive this: trackingId_ is
 * the touch the widget follows itself, forwardId_ the one it passes on. They part when cancelTouch
 * ends the tracking during a drag: the callback falls silent, but the widget goes on forwarding.
 * The listener is made on first need and kept until the destructor.
 */
#include "engine/ui_widget.h"

#include "engine/director.h"
#include "engine/ui_scroll_view.h"

namespace stage {
namespace ui {

Widget::Widget() = default;

Widget::~Widget() {
  if (listener_) listener_->release();  // the node's own teardown unregisters it
}

void Widget::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) highlighted_ = false;
  updatePressLook();
}

// Disabling leaves the listener registered; isTouchable refuses new touches from then on, while
// one already tracked runs to its end. Enabling a widget that isn't running only sets the flag,
// and onEnter registers the listener later.
void Widget::setTouchEnabled(bool enabled) {
  touchEnabled_ = enabled;
  if (enabled && isRunning()) registerListener();
}

void Widget::setSwallowTouches(bool swallow) {
  swallow_ = swallow;
  if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  updatePressLook();
}

void Widget::updatePressLook() {
  if (!enabled_) onPressStateChangedToDisabled();
  else if (highlighted_) onPressStateChangedToPressed();
  else onPressStateChangedToNormal();
}

bool Widget::isTouchable() const {
  if (!touchEnabled_ || !enabled_ || !isVisibleInTree()) return false;
  for (Node* p = getParent(); p; p = p->getParent())
    if (auto* w = dynamic_cast<Widget*>(p))
      if (!w->isEnabled()) return false;
  return true;
}

bool Widget::hitTest(const Vec2& world) const {
  const Size& s = getContentSize();
  if (!Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(world))) return false;
  // A widget scrolled out of view still has its box, so a point in it must also lie in the view of
  // each clipping scroll view above, nested ones included.
  for (Node* p = getParent(); p; p = p->getParent())
    if (auto* sv = dynamic_cast<ScrollView*>(p))
      if (sv->isClippingEnabled() && !sv->getViewRectInWorld().containsPoint(world)) return false;
  return true;
}

ScrollView* Widget::enclosingScrollView() const {
  for (Node* p = getParent(); p; p = p->getParent())
    if (auto* sv = dynamic_cast<ScrollView*>(p)) return sv;
  return nullptr;
}

void Widget::send(TouchEventType type) {
  if (!callback_) return;
  Ref<Widget> keep(this);  // the handler may remove this widget
  // The handler may call addTouchEventListener, which would replace the function while it runs;
  // the copy keeps it whole.
  ccWidgetTouchCallback cb = callback_;
  cb(this, type);
}

// Leaves forwardId_ alone, so the scroll view still gets the rest of the drag. The id is cleared
// before the callback runs, which makes a second call from inside the handler do nothing.
void Widget::cancelTouch() {
  if (trackingId_ < 0) return;
  trackingId_ = -1;
  setHighlighted(false);
  send(TouchEventType::CANCELED);
}

void Widget::onEnter() {
  Node::onEnter();
  if (touchEnabled_) registerListener();
}

void Widget::registerListener() {
  if (!listener_) {
    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->setSwallowTouches(swallow_);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
  }
  // Both setTouchEnabled and onEnter come here, so an already registered listener must not be
  // added again.
  if (!listener_->registered_)
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Widget::onExit() {
  // A touch in progress ends quietly: the widget is leaving the screen.
  trackingId_ = -1;
  forwardId_ = -1;
  highlighted_ = false;
  updatePressLook();
  Node::onExit();
}

bool Widget::onTouchBegan(Touch* touch, Event* event) {
  // A second finger is refused while either id is held: after cancelTouch the first touch still
  // runs through this widget to the scroll view.
  if (trackingId_ >= 0 || forwardId_ >= 0 || !isTouchable() || !hitTest(touch->getLocation())) return false;
  Ref<Widget> keep(this);
  trackingId_ = touch->getId();
  touchBegan_ = touchMoved_ = touch->getLocation();
  setHighlighted(true);
  if (ScrollView* sv = enclosingScrollView()) {
    forwardId_ = touch->getId();
    sv->interceptTouch(TouchEventType::BEGAN, this, touch);
  }
  send(TouchEventType::BEGAN);
  return true;
}

// The scroll view around keeps getting the touch after it took it from this widget (cancelTouch).
void Widget::forward(TouchEventType phase, Touch* touch) {
  if (forwardId_ != touch->getId()) return;
  if (phase == TouchEventType::ENDED || phase == TouchEventType::CANCELED) forwardId_ = -1;
  if (ScrollView* sv = enclosingScrollView()) sv->interceptTouch(phase, this, touch);
}

void Widget::onTouchMoved(Touch* touch, Event* event) {
  const int id = touch->getId();
  if (trackingId_ != id && forwardId_ != id) return;
  Ref<Widget> keep(this);
  if (trackingId_ == id) {
    touchMoved_ = touch->getLocation();
    setHighlighted(hitTest(touchMoved_));
  }
  forward(TouchEventType::MOVED, touch);
  // Tested again because the scroll view may have called cancelTouch during forward; otherwise
  // MOVED would follow CANCELED.
  if (trackingId_ == id) send(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event* event) {
  const int id = touch->getId();
  if (trackingId_ != id && forwardId_ != id) return;
  Ref<Widget> keep(this);
  // The tracking state and the hit test are both taken before forward, so nothing the scroll view
  // does in answer changes the outcome. With trackingId_ already cleared, a cancelTouch from there
  // is a no-op and the callback gets a single closing event.
  bool tracking = trackingId_ == id;
  trackingId_ = -1;
  touchEnded_ = touch->getLocation();
  bool inside = enabled_ && hitTest(touchEnded_);
  setHighlighted(false);
  forward(TouchEventType::ENDED, touch);
  // A release outside the box, or on a widget disabled meanwhile, counts as CANCELED.
  if (tracking) send(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch, Event* event) {
  const int id = touch->getId();
  if (trackingId_ != id && forwardId_ != id) return;
  Ref<Widget> keep(this);
  bool tracking = trackingId_ == id;
  trackingId_ = -1;
  setHighlighted(false);
  forward(TouchEventType::CANCELED, touch);
  if (tracking) send(TouchEventType::CANCELED);
}

}  // namespace ui
}  // namespace stage
