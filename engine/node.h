#pragma once
// The scene graph: nodes own their children; actions and schedules of a node advance only while
// the node is part of the running scene.
#include <functional>
#include <string>
#include <vector>

#include "engine/base.h"
#include "engine/object.h"

namespace stage {

class Action;
class LazySources;
class Scene;
namespace detail {
struct ActionEntry;
struct ActionBook;
}  // namespace detail

class Node : public Object {
 public:
  static Node* create();
  Node();
  ~Node() override;
  virtual bool init() { return true; }

  // --- children -------------------------------------------------------------------------------
  // Children are kept ordered by local z, then by order of addition.
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  // The first child added with that tag that is still present.
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  template <class T>
  T* getChildByTagAs(int tag) const { return dynamic_cast<T*>(getChildByTag(tag)); }
  const std::vector<Node*>& getChildren() const { return children_; }
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  // Clean-up stops the actions and schedules of the whole removed subtree.
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeAllChildren();
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  void removeFromParent();
  void removeFromParentAndCleanup(bool cleanup);
  void reorderChild(Node* child, int localZOrder);
  // The scene this node belongs to, or null when it is not attached to one.
  Scene* getScene() const;

  // --- properties -----------------------------------------------------------------------------
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  const std::string& getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  int getLocalZOrder() const { return localZ_; }
  virtual void setLocalZOrder(int z);
  float getGlobalZOrder() const { return globalZ_; }
  virtual void setGlobalZOrder(float z) { globalZ_ = z; }
  // Order of addition among siblings of equal z; refreshed by reordering.
  unsigned getOrderOfArrival() const { return arrival_; }

  const Vec2& getPosition() const { freshen(); return position_; }
  virtual void setPosition(const Vec2& p) {
    freshen();
    position_ = p;
    moved();
  }
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  float getPositionX() const { return getPosition().x; }
  float getPositionY() const { return getPosition().y; }
  void setPositionX(float x) { setPosition(Vec2(x, getPosition().y)); }
  void setPositionY(float y) { setPosition(Vec2(getPosition().x, y)); }

  const Vec2& getAnchorPoint() const { return anchor_; }
  virtual void setAnchorPoint(const Vec2& a) {
    anchor_ = a;
    moved();
  }
  // Layers and scenes: the position names the lower-left corner while scale and rotation still
  // turn about the anchor point.
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }
  void setIgnoreAnchorPointForPosition(bool v) {
    ignoreAnchorForPosition_ = v;
    moved();
  }
  const Size& getContentSize() const {
    freshen();
    return contentSize_;
  }
  virtual void setContentSize(const Size& s) {
    freshen();
    contentSize_ = s;
    moved();
  }

  // setScale sets both axes; getScale returns the x scale.
  virtual void setScale(float s) {
    freshen();
    scaleX_ = scaleY_ = s;
    moved();
  }
  void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
  float getScale() const { freshen(); return scaleX_; }
  virtual void setScaleX(float s) {
    freshen();
    scaleX_ = s;
    moved();
  }
  virtual void setScaleY(float s) {
    freshen();
    scaleY_ = s;
    moved();
  }
  float getScaleX() const { freshen(); return scaleX_; }
  float getScaleY() const { freshen(); return scaleY_; }
  // Degrees, clockwise.
  virtual void setRotation(float degrees) {
    freshen();
    rotation_ = degrees;
    moved();
  }
  float getRotation() const { freshen(); return rotation_; }

  // Opacity reads back exactly what was set; children see it only with cascading switched on.
  virtual void setOpacity(uint8_t o) { freshen(); opacity_ = o; }
  uint8_t getOpacity() const { freshen(); return opacity_; }
  uint8_t getDisplayedOpacity() const;
  void setCascadeOpacityEnabled(bool v) { cascadeOpacity_ = v; }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  virtual void setColor(const Color3B& c) { freshen(); color_ = c; }
  const Color3B& getColor() const { freshen(); return color_; }
  Color3B getDisplayedColor() const;
  void setCascadeColorEnabled(bool v) { cascadeColor_ = v; }
  bool isCascadeColorEnabled() const { return cascadeColor_; }
  virtual void setVisible(bool v) {
    visible_ = v;
    moved();
  }
  bool isVisible() const { return visible_; }
  // Visible itself and through every ancestor.
  bool isVisibleInTree() const;

  // --- transforms -----------------------------------------------------------------------------
  // Changes, to a value never given before, whenever what places this node in its parent or shows
  // it changes (position, anchor, size, scale, turn, visibility, parent): a test on a node and its
  // ancestors stands while their stamps do.
  uint64_t getPlacementStamp() const {
    freshen();
    return placed_;
  }
  // Marks the node as watched, for good: from then on every change of its stamp, and every start
  // of tweens owed to it, adds one to watchedChanges(). A test on watched nodes that has read
  // their stamps stands while that count does.
  void watchPlacement() const { owed_.watched_ = true; }
  static uint64_t watchedChanges() { return watchedChanges_; }
  AffineTransform getNodeToParentTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToNodeSpace(const Vec2& world) const;
  Vec2 convertToWorldSpace(const Vec2& local) const;
  // The same, relative to the anchor point.
  Vec2 convertToNodeSpaceAR(const Vec2& world) const;
  Vec2 convertToWorldSpaceAR(const Vec2& local) const;
  // The content box in the parent's space, with anchor, scale (negative too) and rotation applied.
  Rect getBoundingBox() const;

  // --- running state ----------------------------------------------------------------------------
  bool isRunning() const { return running_; }
  // Where the running and paused flags lie, so that a pass over many nodes can fetch them early.
  const void* runningStateAddress() const { return &running_; }
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  // Stops every action and schedule of this node and its subtree.
  virtual void cleanup();
  // Freezes or thaws this node's actions and schedules (not its children's).
  void pause();
  void resume();
  bool isPaused() const { return paused_; }

  // --- actions --------------------------------------------------------------------------------
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  // The game's busy guard: "this node runs an action".
  size_t getNumberOfRunningActions() const;

  // --- scheduling -----------------------------------------------------------------------------
  // Per-frame update(dt), ordered by priority (lower first).
  void scheduleUpdate();
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  virtual void update(float dt) {}
  // Keyed call-backs. Scheduling a key that is already scheduled replaces it: the new one counts
  // from now, so it never runs twice in one interval (also when rescheduled from its own run).
  // interval 0 means every frame; repeat is the number of extra runs after the first
  // (kRepeatForever for no end); delay is the wait before the first run, else the first run
  // comes after one interval. A run that falls due is made in the frame whose time reaches it;
  // a long frame makes every run it covers.
  static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;
  void schedule(std::function<void(float)> fn, const std::string& key);
  void schedule(std::function<void(float)> fn, float interval, const std::string& key);
  void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                const std::string& key);
  void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string& key) const;

  // Walks the subtree depth-first in child order (self first).
  void enumerate(const std::function<void(Node*)>& visit);

 protected:
  // Brings up to date what running actions and lazy sources owe this node: a tween that the
  // action manager steps only when its end is near sets the properties it drives when they are
  // next read or written, to exactly what its steps would have set.
  void freshen() const {
    if (owed_ | lazy_) freshenNow();
  }
  void setRunningState(bool running);
  void sortChildren() const;
  void detachChild(Node* child, bool cleanup);

  Node* parent_ = nullptr;
  mutable std::vector<Node*> children_;
  mutable bool childrenDirty_ = false;
  int tag_ = -1;
  std::string name_;
  int localZ_ = 0;
  float globalZ_ = 0;
  unsigned arrival_ = 0;
  Vec2 position_;
  Vec2 anchor_;
  bool ignoreAnchorForPosition_ = false;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  uint8_t opacity_ = 255;
  bool cascadeOpacity_ = false;
  Color3B color_;
  bool cascadeColor_ = false;
  bool visible_ = true;
  bool running_ = false;
  bool paused_ = false;
  unsigned addedSeq_ = 0;  // order of addition, kept through reordering

 private:
  friend class ActionManager;
  friend struct detail::ActionBook;
  friend class LazySources;
  void freshenNow() const;
  void moved() {
    placed_ = ++placements_;
    watchedChanges_ += owed_.watched_;
  }
  static inline uint64_t placements_ = 0;  // the last stamp given
  uint64_t placed_ = ++placements_;
  // Whether some action of the director's action manager owes the node updates. A node with lazy
  // sources tells them whenever it starts to be owed, so that they need not look at it in every
  // frame to keep their sets and its tweens in order; a watched node counts it as a change of
  // placement, which the tweens will make.
  class OwedFlag {
   public:
    OwedFlag& operator=(bool on) {
      const bool starts = on & !on_ & (sourced_ | watched_);
      on_ = on;
      if (starts) startedOwing(this);
      return *this;
    }
    operator bool() const { return on_; }

   private:
    friend class LazySources;
    friend class Node;
    bool on_ = false;
    bool sourced_ = false;  // it has lazy sources
    bool watched_ = false;  // see watchPlacement()
  };
  static void startedOwing(const OwedFlag* flag);
  static inline uint64_t watchedChanges_ = 0;
  mutable OwedFlag owed_;
  mutable bool lazy_ = false;  // some lazy source owes it updates
  detail::ActionEntry* actionEntry_ = nullptr;  // its actions there, told of its running state
  // Ever scheduled through the node's own calls, the only way a node is scheduled: one that never
  // was, as most nodes, has nothing in the scheduler to stop or restamp.
  bool scheduled_ = false;
};

// The root of what the director shows.
class Scene : public Node {
 public:
  static Scene* create();
  Scene();
};

// Full-window layer placed by its lower-left corner.
class Layer : public Node {
 public:
  static Layer* create();
  Layer();
};

// A layer filled with one colour.
class LayerColor : public Layer {
 public:
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);
  explicit LayerColor(const Color4B& color);
};

}  // namespace stage
