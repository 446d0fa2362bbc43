#pragma once
// The UI kit's base: a node that takes touches through a one-by-one listener bound to itself.
// A widget claims a touch that begins inside its content box (in world space) when it and every
// ancestor are visible, it and every widget ancestor are enabled, it is touch-enabled, and the
// point is inside the view of every scroll view it lies in. It swallows claimed touches by default.
#include <functional>
#include <string>

#include "engine/events.h"
#include "engine/node.h"

namespace stage {
namespace ui {

class ScrollView;

class Widget : public Node {
 public:
  enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
  enum class TextureResType { LOCAL, PLIST };
  using ccWidgetTouchCallback = std::function<void(Object* sender, TouchEventType type)>;

  Widget();
  ~Widget() override;

  // A disabled widget claims nothing, nor do the widgets inside it.
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  virtual void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const { return swallow_; }
  void setHighlighted(bool highlighted);
  bool isHighlighted() const { return highlighted_; }
  // Whether the widget and all its ancestors can take a touch now.
  bool isTouchable() const;

  void addTouchEventListener(const ccWidgetTouchCallback& callback) { callback_ = callback; }

  // A second tag for the game's own bookkeeping, separate from the node tag.
  void setActionTag(int tag) { actionTag_ = tag; }
  int getActionTag() const { return actionTag_; }

  // Whether a world point lies in the content box (and inside every enclosing scroll view).
  virtual bool hitTest(const Vec2& world) const;
  // The touch position of the touch being handled (world space).
  const Vec2& getTouchBeganPosition() const { return touchBegan_; }
  const Vec2& getTouchMovePosition() const { return touchMoved_; }
  const Vec2& getTouchEndPosition() const { return touchEnded_; }

  // Ends the touch being tracked: the widget sends CANCELED and stops following it (a scroll view
  // calls this on the widgets inside it once it starts to scroll).
  void cancelTouch();
  bool isTrackingTouch() const { return trackingId_ >= 0; }

  void onEnter() override;
  void onExit() override;

 protected:
  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);
  // Look changes (pictures) of subclasses.
  virtual void onPressStateChangedToNormal() {}
  virtual void onPressStateChangedToPressed() {}
  virtual void onPressStateChangedToDisabled() {}
  void updatePressLook();
  void registerListener();
  void forward(TouchEventType phase, Touch* touch);
  void send(TouchEventType type);
  // The nearest scroll view this widget lies in, or null.
  ScrollView* enclosingScrollView() const;

  bool enabled_ = true;
  bool touchEnabled_ = false;
  bool swallow_ = true;
  bool highlighted_ = false;
  int actionTag_ = 0;
  int trackingId_ = -1;
  int forwardId_ = -1;  // the touch handed on to the enclosing scroll view
  Vec2 touchBegan_, touchMoved_, touchEnded_;
  ccWidgetTouchCallback callback_;
  EventListenerTouchOneByOne* listener_ = nullptr;  // retained while registered
};

}  // namespace ui
}  // namespace stage
