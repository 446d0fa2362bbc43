/*
 * Keeps a tree of reference-counted nodes and works out where and how strongly they are shown.
 * Adding a child retains it, puts it in the sorted list and, under a running parent, enters it at
 * once; removal runs the exit hooks first and drops the reference last. Walks down the tree that
 * may run hooks go over a retained copy of the child list. Properties that tweens or lazy sources
 * drive are settled by freshen() before their fields are used. Actions and timers are handed to
 * the director's action manager and scheduler.
 */
#include "engine/node.h"

#include <algorithm>

#include "engine/action_waits.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/lazy_sources.h"
#include "engine/scheduler.h"
#include "engine/seams.h"

namespace stage {

namespace {

// One counter serves all parents, so a later call gives a larger number whichever parent it is
// for, until the counter wraps. The first value is 1, which leaves 0 for a node that was never
// added.
unsigned nextArrival() {
  static unsigned counter = 0;
  return ++counter;
}

// Siblings: local z first, then arrival.
bool drawsBefore(const Node* a, const Node* b) {
  if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
  return a->getOrderOfArrival() < b->getOrderOfArrival();
}

// Exact values for the quarter turns, so a node turned by 90 degrees lands on whole coordinates.
void sinCosDegrees(float deg, float& s, float& c) {
  if (deg == 0) {  // most nodes: spares the fmod
    s = 0;
    c = 1;
    return;
  }
  // fmod keeps the sign of its argument, so negative turns are lifted by one full turn before the
  // comparisons: -90 becomes 270 and gives s = -1, c = 0.
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r == 0) { s = 0; c = 1; return; }
  if (r == 90) { s = 1; c = 0; return; }
  if (r == 180) { s = 0; c = -1; return; }
  if (r == 270) { s = -1; c = 0; return; }
  const float rad = degreesToRadians(deg);
  s = std::sin(rad);
  c = std::cos(rad);
}

// The children as they are now, each retained by the caller, for hooks that may change the list:
// on the stack for the few that most nodes have.
class ChildrenNow {
 public:
  // Up to eight pointers are copied to the stack; a ninth moves the whole copy to the heap. Only
  // pointers are copied, so the caller must retain them all before the first hook runs and release
  // each one afterwards.
  explicit ChildrenNow(const std::vector<Node*>& children) : size_(children.size()) {
    if (size_ > kOnStack) {
      heap_.assign(children.begin(), children.end());
      at_ = heap_.data();
    } else {
      std::copy(children.begin(), children.end(), stack_);
    }
  }
  Node** begin() { return at_; }
  Node** end() { return at_ + size_; }

 private:
  static constexpr size_t kOnStack = 8;
  size_t size_;
  Node* stack_[kOnStack];
  std::vector<Node*> heap_;
  // Points into this same object unless the constructor turns it to heap_, so an instance has to
  // be used where it was made: a copy would still point at the first one's stack_.
  Node** at_ = stack_;
};

}  // namespace

Node* Node::create() {
  Node* n = new Node();
  n->init();
  n->autorelease();
  return n;
}

Node::Node() = default;

Node::~Node() {
  // Cleared before the actions are removed, so that a freshen() during the teardown finds nothing
  // to settle. sourced_ is a separate flag and survives this, which the next test relies on.
  owed_ = lazy_ = false;  // what is owed dies with the node
  if (owed_.sourced_) LazySources::forget(this);
  if (Director* d = Director::existing()) {
    d->getActionManager()->removeAllActionsFromTarget(this);
    if (scheduled_) {
      d->getScheduler()->unscheduleAll(this);
      d->getScheduler()->unscheduleUpdate(this);
    }
    d->getEventDispatcher()->removeEventListenersForTarget(this);
  }
  if (actionEntry_) detail::actionTargetGone(actionEntry_);  // an entry not yet compacted
  // The list is emptied before the first release, so code run by a dying child sees no
  // half-released siblings here. A child that someone else retains lives on as a root, with no
  // parent and a new placement stamp; no exit hook or cleanup() is called on it from here.
  std::vector<Node*> children;
  children.swap(children_);
  for (Node* c : children) {
    c->parent_ = nullptr;
    c->moved();
    c->release();
  }
}

// --- children ------------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
  if (!child || child == this) return;
  if (child->parent_) {
    logTagged(LogLevel::Warn, "stage", "addChild: the node already has a parent");
    return;
  }
  // The parent's own reference, given back in detachChild() or in the destructor. z and arrival
  // are set before the search below, because drawsBefore reads them from the child.
  child->retain();
  child->parent_ = this;
  child->moved();
  child->localZ_ = localZOrder;
  child->arrival_ = nextArrival();
  child->addedSeq_ = child->arrival_;
  // Newest arrival: it goes after every sibling of equal or lower z.
  auto at = std::upper_bound(children_.begin(), children_.end(), child, drawsBefore);
  // With siblings of z 0, 0 and 5, a new child of z 0 goes to index 2: after its equals, before
  // the 5.
  children_.insert(at, child);
  // The hooks come last, when the child is already in the list with its parent set, so they may
  // look at the tree or even remove the child again.
  if (running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  if (!child) return;
  // Set before the child is added, so that its enter hooks can already read the tag.
  child->setTag(tag);
  addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  if (!child) return;
  child->setName(name);
  addChild(child, localZOrder);
}

Node* Node::getChildByTag(int tag) const {
  // The list is in z order, so the first match in it need not be the first one added. If A is
  // added with z 5 and then B with z 0 under the same tag, B stands first in the list, but A has
  // the lower addedSeq_ and is returned.
  Node* found = nullptr;
  for (Node* c : children_)
    if (c->tag_ == tag && (!found || c->addedSeq_ < found->addedSeq_)) found = c;
  return found;
}

Node* Node::getChildByName(const std::string& name) const {
  Node* found = nullptr;
  for (Node* c : children_)
    if (c->name_ == name && (!found || c->addedSeq_ < found->addedSeq_)) found = c;
  return found;
}

void Node::detachChild(Node* child, bool cleanup) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  // Keep it alive through its exit hooks, which may run game code.
  child->retain();
  if (running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  // The hooks may have changed the list.
  it = std::find(children_.begin(), children_.end(), child);
  // The search is repeated because a hook may have removed the child already or moved the list's
  // storage. If the child is gone, the parent's reference went with it, and only the one taken
  // above is released.
  if (it != children_.end()) {
    children_.erase(it);
    child->parent_ = nullptr;
    child->moved();
    child->release();
  }
  child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child || child->parent_ != this) return;
  detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  ChildrenNow children(children_);
  for (Node* c : children) c->retain();
  for (Node* c : children) {
    // A hook of an earlier child may have taken this one away or given it to another parent; it is
    // then left alone. Children that hooks add during the loop are not in the copy and stay.
    if (c->parent_ == this) removeChild(c, cleanup);
    c->release();
  }
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
  if (!child || child->parent_ != this) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  // Taken out before its z changes, since the binary search needs a sorted list. The parent's
  // reference simply moves along, so there is no retain or release. The new arrival puts the child
  // after its equals even when z stays the same; addedSeq_ is kept for the look-ups by tag and
  // name.
  children_.erase(it);
  child->localZ_ = localZOrder;
  child->arrival_ = nextArrival();
  children_.insert(std::upper_bound(children_.begin(), children_.end(), child, drawsBefore), child);
}

void Node::setLocalZOrder(int z) {
  if (parent_) parent_->reorderChild(this, z);
  else localZ_ = z;
}

void Node::sortChildren() const {
  if (!childrenDirty_) return;
  std::stable_sort(children_.begin(), children_.end(), drawsBefore);
  childrenDirty_ = false;
}

Scene* Node::getScene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  // Null when the topmost ancestor is not a Scene, as in a detached subtree. A scene asked for its
  // own scene returns itself.
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::startedOwing(const OwedFlag* flag) {
  // watched_ is a bool and adds 0 or 1. The flag calls this only on a change from off to on, so a
  // node that goes on being owed is counted once.
  watchedChanges_ += flag->watched_;
  if (flag->sourced_) LazySources::tweensOwed(flag);
}

void Node::freshenNow() const {
  // Both cleared first, so that the sets below do not come back here. The lazy sources go first:
  // in a frame they run before the action pass, whose tweens win on the properties both drive.
  const bool tweens = owed_, lazy = lazy_;
  // The old values are kept above because this wipes them. Setting owed_ to false never reports a
  // start, so neither the sources nor the watch count hear of it.
  owed_ = lazy_ = false;
  if (lazy) LazySources::settle(this);
  if (tweens)
    if (Director* d = Director::existing()) d->getActionManager()->freshen(const_cast<Node*>(this));
}

// --- colour and visibility ---------------------------------------------------------------------

uint8_t Node::getDisplayedOpacity() const {
  freshen();
  // The parent's switch decides, not the node's own, and the recursion ends at the first ancestor
  // whose parent does not cascade. Integer division rounds down: 128 under a parent shown at 128
  // gives 16384 / 255 = 64.
  if (!parent_ || !parent_->cascadeOpacity_) return opacity_;
  return static_cast<uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
}

Color3B Node::getDisplayedColor() const {
  freshen();
  if (!parent_ || !parent_->cascadeColor_) return color_;
  const Color3B p = parent_->getDisplayedColor();
  return Color3B(static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
                 static_cast<uint8_t>(color_.b * p.b / 255));
}

bool Node::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->visible_) return false;
  return true;
}

// --- transforms --------------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
  freshen();
  const Vec2 ap(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
  Vec2 pos = position_;
  // Moves the anchor's target by the anchor offset, so that an unscaled, unturned node has its
  // lower-left corner exactly at position_.
  if (ignoreAnchorForPosition_) pos += ap;
  float s, c;
  sinCosDegrees(rotation_, s, c);
  // Clockwise rotation in a y-up space.
  AffineTransform t;
  t.a = scaleX_ * c;
  t.b = -scaleX_ * s;
  t.c = scaleY_ * s;
  t.d = scaleY_ * c;
  // The translation is chosen so that the anchor point lands on pos. For size 100 x 50, anchor
  // (0.5, 0.5), position (200, 100) and a turn of 90, ap is (50, 25), a = 0, b = -1, c = 1, d = 0,
  // so tx = 200 - 25 = 175 and ty = 100 + 50 = 150.
  t.tx = pos.x - (t.a * ap.x + t.c * ap.y);
  t.ty = pos.y - (t.b * ap.x + t.d * ap.y);
  return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Goes from the parent out to the root, each ancestor applied after what has been gathered so
  // far. Nothing is cached: the cost grows with depth, and each ancestor is settled on the way.
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }

Vec2 Node::convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
  // contentSize_ is read directly here, past the getter that would settle it. The offset is in the
  // node's own unscaled units, so it is taken off after the conversion.
  freshen();
  const Vec2 ap(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
  return convertToNodeSpace(world) - ap;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
  freshen();
  const Vec2 ap(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
  return convertToWorldSpace(local + ap);
}

Rect Node::getBoundingBox() const {
  freshen();
  return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- running state -----------------------------------------------------------------------------

void Node::setRunningState(bool running) {
  // Set before the action entry is told and before the children are walked: addChild() looks at
  // running_ to decide whether a new child must be entered.
  running_ = running;
  if (actionEntry_) detail::actionTargetChanged(actionEntry_);
  if (running) {
    // Whatever was started before the node entered counts from now.
    if (Director* d = Director::existing()) {
      d->getActionManager()->restamp(this);
      if (scheduled_) d->getScheduler()->restamp(this);
    }
  }
}

void Node::onEnter() {
  setRunningState(true);
  ChildrenNow children(children_);
  for (Node* c : children) c->retain();
  for (Node* c : children) {
    // A hook may take a later sibling out and add it again; addChild() has then entered it
    // already, and the running_ test keeps it from entering twice.
    if (c->parent_ == this && !c->running_) c->onEnter();
    c->release();
  }
}

void Node::onEnterTransitionDidFinish() {
  ChildrenNow children(children_);
  for (Node* c : children) c->retain();
  for (Node* c : children) {
    if (c->parent_ == this) c->onEnterTransitionDidFinish();
    c->release();
  }
}

void Node::onExitTransitionDidStart() {
  ChildrenNow children(children_);
  for (Node* c : children) c->retain();
  for (Node* c : children) {
    if (c->parent_ == this) c->onExitTransitionDidStart();
    c->release();
  }
}

void Node::onExit() {
  // Cleared first, so a child added by an exit hook is not entered under a parent that is leaving.
  setRunningState(false);
  ChildrenNow children(children_);
  for (Node* c : children) c->retain();
  for (Node* c : children) {
    if (c->parent_ == this && c->running_) c->onExit();
    c->release();
  }
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  unscheduleUpdate();
  ChildrenNow children(children_);
  for (Node* c : children) c->retain();
  for (Node* c : children) {
    // No parent test here, unlike the enter and exit walks: a child that was detached during the
    // loop still has its actions and timers stopped.
    c->cleanup();
    c->release();
  }
}

void Node::pause() {
  // Independent of running_: a node paused before it enters or leaves the scene is still paused
  // afterwards, until resume().
  paused_ = true;
  if (actionEntry_) detail::actionTargetChanged(actionEntry_);
}

void Node::resume() {
  paused_ = false;
  if (actionEntry_) detail::actionTargetChanged(actionEntry_);
}

// --- actions -----------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  // Starting an action uses getInstance(), while the stops and queries below use existing() and do
  // nothing, or report none, when there is no director.
  Director::getInstance()->getActionManager()->addAction(action, this);
  return action;
}

void Node::stopAllActions() {
  if (Director* d = Director::existing()) d->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
  // Only the action is passed on, not this node, unlike the calls by tag below.
  if (Director* d = Director::existing()) d->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
  if (Director* d = Director::existing()) d->getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
  if (Director* d = Director::existing()) d->getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
  Director* d = Director::existing();
  return d ? d->getActionManager()->getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
  Director* d = Director::existing();
  return d ? d->getActionManager()->getNumberOfRunningActionsInTarget(this) : 0;
}

// --- scheduling --------------------------------------------------------------------------------

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
  // Never set back, even when the last timer is removed: it means "may have timers". The
  // unschedule calls, restamping and the destructor skip the scheduler without it, so it must be
  // set wherever a timer is started.
  scheduled_ = true;
  Director::getInstance()->getScheduler()->scheduleUpdate(this, priority);
}

void Node::unscheduleUpdate() {
  if (!scheduled_) return;
  if (Director* d = Director::existing()) d->getScheduler()->unscheduleUpdate(this);
}

void Node::schedule(std::function<void(float)> fn, const std::string& key) {
  schedule(std::move(fn), 0.0f, kRepeatForever, 0.0f, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
  schedule(std::move(fn), interval, kRepeatForever, 0.0f, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
  scheduled_ = true;
  Director::getInstance()->getScheduler()->schedule(this, std::move(fn), interval, repeat, delay, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
  // A repeat of 0 means no run after the first, so the interval of 0 is never used for a second
  // one.
  schedule(std::move(fn), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
  if (!scheduled_) return;
  if (Director* d = Director::existing()) d->getScheduler()->unschedule(this, key);
}

void Node::unscheduleAllCallbacks() {
  if (!scheduled_) return;
  if (Director* d = Director::existing()) d->getScheduler()->unscheduleAll(this);
}

bool Node::isScheduled(const std::string& key) const {
  if (!scheduled_) return false;
  Director* d = Director::existing();
  return d && d->getScheduler()->isScheduled(this, key);
}

void Node::enumerate(const std::function<void(Node*)>& visit) {
  // The node itself is not retained, so visit must not free it. The children are copied after this
  // call: those that visit adds to this node here are walked too, while those added later in the
  // loop are not.
  visit(this);
  ChildrenNow children(children_);
  for (Node* c : children) c->retain();
  for (Node* c : children) {
    if (c->parent_ == this) c->enumerate(visit);
    c->release();
  }
}

// --- scenes and layers -------------------------------------------------------------------------

namespace {
// Called from constructors, where virtual setters do not reach overrides in classes derived
// further. The window size is read once, at creation. With the centre as anchor and the position
// naming the corner, a layer at (0, 0) covers the window and still turns about its middle.
void fillWindow(Node* n) {
  n->setContentSize(Director::getInstance()->getWinSize());
  n->setAnchorPoint(Vec2(0.5f, 0.5f));
  n->setIgnoreAnchorPointForPosition(true);
}
}  // namespace

Scene* Scene::create() {
  Scene* s = new Scene();
  s->init();
  s->autorelease();
  return s;
}

Scene::Scene() { fillWindow(this); }

Layer* Layer::create() {
  Layer* l = new Layer();
  l->init();
  l->autorelease();
  return l;
}

Layer::Layer() { fillWindow(this); }

LayerColor* LayerColor::create(const Color4B& color) {
  LayerColor* l = new LayerColor(color);
  l->init();
  l->autorelease();
  return l;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  LayerColor* l = create(color);
  // Replaces the window size that the constructor gave, after init() has run. The anchor is a
  // fraction, so the layer turns about the middle of its new size.
  l->setContentSize(Size(width, height));
  return l;
}

LayerColor::LayerColor(const Color4B& color) {
  // The fields can be written directly because a node under construction is owed nothing yet.
  // Alpha becomes the node's opacity, so fading the layer starts from the colour's own alpha.
  color_ = Color3B(color.r, color.g, color.b);
  opacity_ = color.a;
}

}  // namespace stage
