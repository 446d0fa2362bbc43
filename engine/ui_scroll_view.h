#pragma once
// The UI kit's scroll view. Its content size is the view; children added to it go into the inner
// container, which is never smaller than the view and is shown clipped to the view. The container
// sits with its lower-left corner at its position: (0, 0) shows its bottom (and left) end, the top
// is shown at y = view height - inner height.
//
// A drag inside the view scrolls it along its direction. Widgets inside forward their touches to
// the view; once a drag passes kChildCancelDistance the view takes the touch over and the widget
// that had it gets CANCELED. A disabled view claims nothing and blocks every widget inside it.
#include <string>
#include <vector>

#include "engine/ui_widget.h"

namespace stage {
namespace ui {

class ScrollView : public Widget {
 public:
  enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
  // Distance (design units) a drag must travel before the view takes the touch from a widget inside.
  static constexpr float kChildCancelDistance = 10;

  static ScrollView* create();
  ScrollView();
  ~ScrollView() override;
  bool init() override;

  void setDirection(Direction d) { direction_ = d; }
  Direction getDirection() const { return direction_; }
  // The view size; the inner container grows to at least this.
  void setContentSize(const Size& s) override;
  void setInnerContainerSize(const Size& s);
  const Size& getInnerContainerSize() const;
  Node* getInnerContainer() const { return inner_; }
  void setInnerContainerPosition(const Vec2& p);
  const Vec2& getInnerContainerPosition() const;

  void setBounceEnabled(bool b) { bounce_ = b; }
  bool isBounceEnabled() const { return bounce_; }
  void setScrollBarEnabled(bool b) { scrollBar_ = b; }
  bool isScrollBarEnabled() const { return scrollBar_; }
  void setInertiaScrollEnabled(bool b) { inertia_ = b; }
  bool isInertiaScrollEnabled() const { return inertia_; }
  void setClippingEnabled(bool b) { clipping_ = b; }
  bool isClippingEnabled() const { return clipping_; }
  // The view's box in world space (what the renderer clips to).
  Rect getViewRectInWorld() const;

  void jumpToTop();
  void jumpToBottom();
  void jumpToLeft();
  void jumpToRight();
  // 0 the top (left), 100 the bottom (right).
  void jumpToPercentVertical(float percent);
  void jumpToPercentHorizontal(float percent);
  // The same over a duration; attenuated eases out (fast first, slowing down).
  void scrollToTop(float duration, bool attenuated);
  void scrollToBottom(float duration, bool attenuated);
  void scrollToLeft(float duration, bool attenuated);
  void scrollToRight(float duration, bool attenuated);
  void scrollToPercentVertical(float percent, float duration, bool attenuated);
  void scrollToPercentHorizontal(float percent, float duration, bool attenuated);
  void stopAutoScroll();
  bool isAutoScrolling() const { return autoScrolling_; }
  bool isScrolling() const { return dragging_; }

  // Children go into the inner container. Through a ScrollView pointer the child accessors
  // (getChildren, getChildByTag, ...) see the container's children, as the game expects.
  void addChild(Node* child) override;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildren() override;
  void removeAllChildrenWithCleanup(bool cleanup) override;
  const std::vector<Node*>& getChildren() const;
  size_t getChildrenCount() const;
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;

  // Touches forwarded by widgets inside (called by Widget).
  void interceptTouch(TouchEventType phase, Widget* sender, Touch* touch);

  void update(float dt) override;

 protected:
  bool onTouchBegan(Touch* touch, Event* event) override;
  void onTouchMoved(Touch* touch, Event* event) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void onTouchCancelled(Touch* touch, Event* event) override;

  void dragBegan(const Vec2& world);
  void dragMoved(const Vec2& world);
  void dragEnded();
  Vec2 minOffset() const;  // the lowest container position on each axis (<= 0)
  Vec2 clampOffset(const Vec2& p) const;
  void startAutoScroll(const Vec2& target, float duration, bool attenuated);

  Node* inner_ = nullptr;  // a real child
  Direction direction_ = Direction::NONE;
  bool bounce_ = false, scrollBar_ = true, inertia_ = false, clipping_ = true;

  bool dragging_ = false;   // the view has taken the touch
  bool tracking_ = false;   // a touch is down inside
  Vec2 dragStart_, dragLast_;
  Widget* dragChild_ = nullptr;  // the widget that has the touch (not retained; valid while tracking)

  bool autoScrolling_ = false;
  bool autoAttenuated_ = false;
  float autoDuration_ = 0, autoElapsed_ = 0;
  Vec2 autoFrom_, autoTo_;
};

}  // namespace ui
}  // namespace stage
