/*
 * Builds small trees of nodes and checks the order of children, geometry, inherited opacity and
 * visibility, lifecycle hooks and the moment of freeing. Most tests work on loose trees made with
 * create(); those that need a running tree attach it to the fixture's scene(). Two Node subclasses
 * report back through pointers to locals of the test, one logging hooks as text and the other
 * counting live objects. Nodes from create() belong to the autorelease pool until the frame ends,
 * so a test that calls tickFrames() must first give a parent or a Ref to whatever it wants to
 * keep.
 */
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/node.h"
#include "tests/support/engine_test.h"

namespace stage {
namespace {

using test::EngineTest;

class NodeTest : public EngineTest {};

// Lists children in the order getChildren() gives them. The tests call it straight after adding or
// reordering, with no frame in between, so that order must already be up to date when read.
std::vector<std::string> names(const Node* parent) {
  std::vector<std::string> out;
  for (const Node* c : parent->getChildren()) out.push_back(c->getName());
  return out;
}

// The node is held only by the pool, so add it to a parent before a frame ends.
Node* named(const char* name) {
  Node* n = Node::create();
  n->setName(name);
  return n;
}

TEST_F(NodeTest, ChildrenAreOrderedByZThenArrival) {
  Node* p = Node::create();
  p->addChild(named("a"), 2);
  p->addChild(named("b"), -1);
  p->addChild(named("c"), 2);
  p->addChild(named("d"), 0);
  p->addChild(named("e"), -1);
  // By z the groups are -1 (b, e), 0 (d) and 2 (a, c); inside a group the earlier addition comes
  // first.
  EXPECT_EQ(names(p), (std::vector<std::string>{"b", "e", "d", "a", "c"}));
  p->getChildByName("a")->setLocalZOrder(2);  // reordering counts as a new arrival
  EXPECT_EQ(names(p), (std::vector<std::string>{"b", "e", "d", "c", "a"}));
  p->reorderChild(p->getChildByName("b"), 5);
  EXPECT_EQ(names(p), (std::vector<std::string>{"e", "d", "c", "a", "b"}));
}

TEST_F(NodeTest, ChildByTagIsTheFirstAddedStillPresent) {
  Node* p = Node::create();
  Node* first = named("first");
  Node* second = named("second");
  Node* third = named("third");
  p->addChild(first, 10, 2121);
  p->addChild(second, -5, 2121);  // drawn before the first, added after it
  p->addChild(third, 0, 2121);
  EXPECT_EQ(p->getChildByTag(2121), first);
  // The new z counts as an arrival among siblings, but not for the tag lookup, which still goes by
  // when the child was added.
  first->setLocalZOrder(20);
  EXPECT_EQ(p->getChildByTag(2121), first);
  p->removeChild(first);
  EXPECT_EQ(p->getChildByTag(2121), second);
  // Takes away one match only: second goes, and third, with the same tag, stays to be found next.
  p->removeChildByTag(2121);
  EXPECT_EQ(p->getChildByTag(2121), third);
  EXPECT_EQ(p->getChildByTag(99), nullptr);

  Node* fade = Node::create();
  // The value is above the largest int, so the tag is stored as a negative number; lookup must
  // accept it and the cast back must give the same bits.
  fade->setTag(static_cast<int>(0xFADEFADEu));
  p->addChild(fade);
  EXPECT_EQ(p->getChildByTag(static_cast<int>(0xFADEFADEu)), fade);
  EXPECT_EQ(static_cast<unsigned>(fade->getTag()), 0xFADEFADEu);
}

TEST_F(NodeTest, RemovalVariants) {
  Node* p = Node::create();
  scene()->addChild(p);
  Node* a = named("a");
  Node* b = named("b");
  p->addChild(a);
  p->addChild(b);
  p->removeChildByName("a");
  EXPECT_EQ(names(p), (std::vector<std::string>{"b"}));
  b->removeFromParent();
  EXPECT_EQ(p->getChildrenCount(), 0u);
  // b can still be read after its parent let go, because no frame has ended and the pool still
  // holds it.
  EXPECT_EQ(b->getParent(), nullptr);
  p->addChild(named("x"));
  p->addChild(named("y"));
  p->removeAllChildren();
  EXPECT_EQ(p->getChildrenCount(), 0u);
}

TEST_F(NodeTest, LayersAndScenesFillTheWindowAndTurnAboutTheirCentre) {
  Layer* layer = Layer::create();
  EXPECT_EQ(layer->getContentSize(), Size(640, 1136));
  EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
  // With this flag the position places the lower left corner, while the anchor stays the pivot for
  // scaling. Hence a scale of 0.75 about x = 320 puts the left edge at 320 - 240 = 80.
  EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
  EXPECT_EQ(layer->getBoundingBox(), Rect(0, 0, 640, 1136));
  layer->setPosition(10, 20);
  EXPECT_EQ(layer->getBoundingBox(), Rect(10, 20, 640, 1136));
  layer->setPosition(0, 0);
  layer->setScaleX(0.75f);  // the tablet squeeze keeps the layer centred
  EXPECT_EQ(layer->getBoundingBox(), Rect(80, 0, 480, 1136));
  EXPECT_EQ(Scene::create()->getContentSize(), Size(640, 1136));
  EXPECT_EQ(Node::create()->getAnchorPoint(), Vec2(0, 0));
  LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 150));
  EXPECT_EQ(dim->getOpacity(), 150);
  EXPECT_EQ(dim->getColor(), Color3B(0, 0, 0));
}

// One row of the table: the transform to set and the box expected in the parent's space.
struct BoxCase {
  const char* name;
  Vec2 anchor;
  float sx, sy, rotation;
  Rect expected;
};

TEST_F(NodeTest, BoundingBoxWithAnchorScaleAndRotation) {
  // A 100 x 40 node at (200, 300).
  const BoxCase cases[] = {
      {"plain", {0, 0}, 1, 1, 0, {200, 300, 100, 40}},
      {"centred", {0.5f, 0.5f}, 1, 1, 0, {150, 280, 100, 40}},
      {"scaled", {0.5f, 0.5f}, 2, 0.5f, 0, {100, 290, 200, 20}},
      {"mirrored x", {0, 0}, -1, 1, 0, {100, 300, 100, 40}},
      {"mirrored both, centred", {0.5f, 0.5f}, -2, -1, 0, {100, 280, 200, 40}},
      {"quarter turn clockwise", {0, 0}, 1, 1, 90, {200, 200, 40, 100}},
      {"half turn", {0, 0}, 1, 1, 180, {100, 260, 100, 40}},
      {"quarter turn counter-clockwise, centred", {0.5f, 0.5f}, 1, 1, -90, {180, 250, 40, 100}},
      {"mirrored and turned", {0, 0}, -1, 1, 90, {200, 300, 40, 100}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = Node::create();
    n->setContentSize(Size(100, 40));
    n->setPosition(200, 300);
    n->setAnchorPoint(c.anchor);
    // Scale applies before rotation, whatever the order of the setters. In the last case x runs
    // from -100 to 0 after mirroring, and the clockwise turn then sends it to y 0 to 100. Turning
    // first would give a box at (160, 200) instead.
    n->setScale(c.sx, c.sy);
    n->setRotation(c.rotation);
    const Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), c.expected.getMinX(), 1e-3);
    EXPECT_NEAR(box.getMinY(), c.expected.getMinY(), 1e-3);
    EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3);
    EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3);
  }
  // A turn of 45 degrees.
  Node* n = Node::create();
  n->setContentSize(Size(10, 10));
  n->setRotation(45);
  const Rect box = n->getBoundingBox();
  // The corners land at (0, 0), (7.07, -7.07), (7.07, 7.07) and (14.14, 0). A counter-clockwise
  // turn would have the same size but reach from x = -7.07 and up to y = 14.14.
  EXPECT_NEAR(box.size.width, 10 * std::sqrt(2.0f), 1e-3);
  EXPECT_NEAR(box.getMinX(), 0, 1e-3);
  EXPECT_NEAR(box.getMaxY(), 10 / std::sqrt(2.0f), 1e-3);  // clockwise: the far corner goes down
}

TEST_F(NodeTest, EdgesOfABoxAreInside) {
  const Rect r(10, 20, 30, 40);
  EXPECT_TRUE(r.containsPoint(Vec2(10, 20)));
  EXPECT_TRUE(r.containsPoint(Vec2(40, 60)));
  EXPECT_FALSE(r.containsPoint(Vec2(40.01f, 60)));
  EXPECT_FALSE(r.containsPoint(Vec2(9.99f, 30)));
}

TEST_F(NodeTest, SpaceConversionThroughTheParentChain) {
  Node* a = Node::create();
  a->setPosition(100, 50);
  a->setScale(2);
  Node* b = Node::create();
  b->setContentSize(Size(20, 10));
  b->setAnchorPoint(Vec2(0.5f, 0.5f));
  b->setPosition(10, 10);
  b->setRotation(90);
  a->addChild(b);
  scene()->addChild(a);
  // b's centre: at (10, 10) in a, (120, 70) in the world.
  const Vec2 centre = b->convertToWorldSpace(Vec2(10, 5));
  EXPECT_NEAR(centre.x, 120, 1e-3);
  EXPECT_NEAR(centre.y, 70, 1e-3);
  // The AR variants measure from the anchor point, so zero here is the same spot as (10, 5) above.
  EXPECT_NEAR(b->convertToWorldSpaceAR(Vec2()).x, 120, 1e-3);
  // b's local x axis points down the screen after a clockwise quarter turn.
  const Vec2 right = b->convertToWorldSpace(Vec2(20, 5));
  // The point lies 10 right of b's anchor; the turn makes that (0, -10), a's scale (0, -20), and
  // from (120, 70) it ends at (120, 50).
  EXPECT_NEAR(right.x, 120, 1e-3);
  EXPECT_NEAR(right.y, 50, 1e-3);
  const Vec2 back = b->convertToNodeSpace(Vec2(120, 50));
  EXPECT_NEAR(back.x, 20, 1e-3);
  EXPECT_NEAR(back.y, 5, 1e-3);
  const Vec2 ar = b->convertToNodeSpaceAR(Vec2(120, 70));
  EXPECT_NEAR(ar.x, 0, 1e-3);
  EXPECT_NEAR(ar.y, 0, 1e-3);
}

TEST_F(NodeTest, OpacityReadsBackExactlyAndCascadesOnlyWhenSwitchedOn) {
  Node* p = Node::create();
  Node* c = Node::create();
  p->addChild(c);
  for (int v : {0, 1, 150, 254, 255}) {
    p->setOpacity(static_cast<uint8_t>(v));
    EXPECT_EQ(p->getOpacity(), v);
  }
  p->setOpacity(128);
  c->setOpacity(254);
  EXPECT_EQ(c->getOpacity(), 254);
  EXPECT_EQ(c->getDisplayedOpacity(), 254);
  p->setCascadeOpacityEnabled(true);
  EXPECT_EQ(c->getOpacity(), 254);
  // 254 * 128 / 255 is about 127.5, shown as 127. Switching the cascade on reaches the existing
  // child at once and leaves its own opacity alone.
  EXPECT_EQ(c->getDisplayedOpacity(), 127);
  p->setColor(Color3B(255, 0, 128));
  // Colour has its own switch, so the opacity cascade does not carry it.
  EXPECT_EQ(c->getDisplayedColor(), Color3B::WHITE);
  p->setCascadeColorEnabled(true);
  EXPECT_EQ(c->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST_F(NodeTest, VisibilityThroughAncestors) {
  Node* p = Node::create();
  Node* c = Node::create();
  p->addChild(c);
  EXPECT_TRUE(c->isVisibleInTree());
  p->setVisible(false);
  // isVisible() reads the node's own flag; only isVisibleInTree() takes the ancestors into
  // account.
  EXPECT_TRUE(c->isVisible());
  EXPECT_FALSE(c->isVisibleInTree());
}

// Each hook calls the base first, which passes the event to the children, and logs afterwards.
// That is why a child's entry precedes its parent's; logging first would reverse them.
class Recorder : public Node {
 public:
  Recorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  void onEnter() override {
    Node::onEnter();
    log_->push_back(name_ + ".enter");
  }
  void onEnterTransitionDidFinish() override {
    Node::onEnterTransitionDidFinish();
    log_->push_back(name_ + ".entered");
  }
  void onExitTransitionDidStart() override {
    Node::onExitTransitionDidStart();
    log_->push_back(name_ + ".leaving");
  }
  void onExit() override {
    Node::onExit();
    log_->push_back(name_ + ".exit");
  }
  void cleanup() override {
    Node::cleanup();
    log_->push_back(name_ + ".cleanup");
  }

 private:
  // Borrowed from the test, so it must outlive every hook call.
  std::vector<std::string>* log_;
  std::string name_;
};

TEST_F(NodeTest, RunningStateHooks) {
  std::vector<std::string> log;
  auto* p = create<Recorder>(&log, "p");
  auto* c = create<Recorder>(&log, "c");
  p->addChild(c);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(c->isRunning());
  scene()->addChild(p);
  EXPECT_TRUE(c->isRunning());
  EXPECT_EQ(log, (std::vector<std::string>{"c.enter", "p.enter", "c.entered", "p.entered"}));
  log.clear();
  // The test's own reference carries p from one parent to the next, and is given back once the
  // scene holds p again.
  p->retain();
  // Passing false leaves out the cleanup hooks, which removeFromParent() below does run, after
  // both exits.
  p->removeFromParentAndCleanup(false);
  EXPECT_EQ(log, (std::vector<std::string>{"c.leaving", "p.leaving", "c.exit", "p.exit"}));
  log.clear();
  scene()->addChild(p);
  p->release();
  p->removeFromParent();
  EXPECT_EQ(log, (std::vector<std::string>{"c.enter", "p.enter", "c.entered", "p.entered", "c.leaving", "p.leaving",
                                           "c.exit", "p.exit", "c.cleanup", "p.cleanup"}));
}

class PlayScreen : public Layer {};

TEST_F(NodeTest, ParentFoundByCheckedCast) {
  auto* screen = create<PlayScreen>();
  Node* popup = Node::create();
  screen->addChild(popup);
  EXPECT_NE(dynamic_cast<PlayScreen*>(popup->getParent()), nullptr);
  Node* other = Node::create();
  other->addChild(Node::create(), 0, 5);
  EXPECT_EQ(dynamic_cast<PlayScreen*>(other->getChildByTag(5)->getParent()), nullptr);
  // No child has this tag, so the result is null before the type matters.
  EXPECT_EQ(screen->getChildByTagAs<PlayScreen>(1), nullptr);
}

TEST_F(NodeTest, SceneOfANode) {
  Node* a = Node::create();
  Node* b = Node::create();
  a->addChild(b);
  EXPECT_EQ(b->getScene(), nullptr);
  scene()->addChild(a);
  EXPECT_EQ(b->getScene(), scene());
}

// --- lifetime --------------------------------------------------------------------------------------

class Counted : public Node {
 public:
  // The counter belongs to the test and is written again on destruction, so it must outlive every
  // instance.
  explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
  ~Counted() override { --*alive_; }

 private:
  int* alive_;
};

TEST_F(NodeTest, PoolFreesWhatNobodyKeepsAtTheEndOfTheFrame) {
  int alive = 0;
  auto* loose = create<Counted>(&alive);
  auto* kept = create<Counted>(&alive);
  auto* child = create<Counted>(&alive);
  scene()->addChild(kept);
  kept->addChild(child);
  Ref<Counted> held(create<Counted>(&alive));
  EXPECT_TRUE(AutoreleasePool::instance().contains(loose));
  EXPECT_EQ(alive, 4);
  tickFrames(1);
  // Only loose is gone: the scene holds kept, kept holds child, and the Ref holds the fourth.
  EXPECT_EQ(alive, 3);
  EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
  kept->removeFromParent();  // the parent owned it, and its child with it
  EXPECT_EQ(alive, 1);
  held.reset();
  EXPECT_EQ(alive, 0);
}

TEST_F(NodeTest, UnaddedNodeIsFreedAtFrameEndAndItsScheduleNeverFires) {
  int alive = 0;
  bool fired = false;
  auto* n = create<Counted>(&alive);
  // A delay of zero makes the callback due at once, so its silence cannot be put down to waiting.
  n->scheduleOnce([&fired](float) { fired = true; }, 0, "later");
  n->schedule([&fired](float) { fired = true; }, "every frame");
  n->runAction(Sequence::create(DelayTime::create(0), CallFunc::create([&fired] { fired = true; })));
  tickFrames(1);
  EXPECT_EQ(alive, 0);
  // Many more frames show that nothing scheduled outlived the node.
  tickFrames(120);
  EXPECT_FALSE(fired);
}

}  // namespace
}  // namespace stage
