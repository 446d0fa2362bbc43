/*
 * Covers how touches and the back key travel from the dispatcher to listeners attached to nodes:
 * the order in which listeners are asked, who gets the later phases, and what blocks delivery.
 * Most tests build full-window probes that append "name:phase" to a log, send simulated input and
 * compare the log. Since the probes overlap completely, draw order, claiming and swallowing decide
 * the outcome, not position. Further tests cover the lifetime of listeners, removal of nodes from
 * inside handlers, and the locks that switch input off.
 */
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/events.h"
#include "engine/node.h"
#include "tests/support/engine_test.h"

namespace stage {
namespace {

using test::EngineTest;

class EventsTest : public EngineTest {
 protected:
  // Both pointers are borrowed: the scene graph and the dispatcher hold the objects, so a probe
  // must not be used once its node is gone.
  struct Probe {
    Node* node = nullptr;
    EventListenerTouchOneByOne* listener = nullptr;
  };

  // A full-window node with a listener that records "name:phase" and claims when `claims`.
  Probe probe(Node* parent, const std::string& name, bool claims = true, bool swallow = true, int z = 0) {
    Probe p;
    p.node = Node::create();
    p.node->setContentSize(Size(640, 1136));
    p.node->setName(name);
    parent->addChild(p.node, z);
    p.listener = EventListenerTouchOneByOne::create();
    p.listener->setSwallowTouches(swallow);
    auto* log = &log_;
    // The name and the claim flag are captured by value because the handlers run long after probe
    // has returned; the log is captured by pointer to the fixture's member.
    p.listener->onTouchBegan = [log, name, claims](Touch*, Event*) {
      log->push_back(name + ":began");
      return claims;
    };
    p.listener->onTouchMoved = [log, name](Touch*, Event*) { log->push_back(name + ":moved"); };
    p.listener->onTouchEnded = [log, name](Touch*, Event*) { log->push_back(name + ":ended"); };
    p.listener->onTouchCancelled = [log, name](Touch*, Event*) { log->push_back(name + ":cancelled"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(p.listener, p.node);
    return p;
  }
  EventDispatcher* dispatcher() const { return director()->getEventDispatcher(); }
  std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

TEST_F(EventsTest, TopmostFirstInDrawOrder) {
  // Nothing claims, so every listener is asked, topmost first.
  Node* root = scene();
  Probe back = probe(root, "back", false, true, -1);
  Probe a = probe(root, "a", false);
  Probe aChild = probe(a.node, "a.child", false);
  Probe aUnder = probe(a.node, "a.under", false, true, -1);
  Probe b = probe(root, "b", false);
  Probe front = probe(root, "front", false, true, 5);
  Probe lifted = probe(back.node, "lifted", false);
  // A global z of 1 beats every local order, so this node comes first even though its parent is at
  // -1 and "front" is at 5. Among the others, a later sibling of equal z is on top, and a child at
  // -1 lies under its own parent, which puts "a.under" after "a".
  lifted.node->setGlobalZOrder(1);
  tapPoint(10, 10);
  EXPECT_EQ(log_, (Log{"lifted:began", "front:began", "b:began", "a.child:began", "a:began", "a.under:began",
                       "back:began"}));
  (void)aChild;
  (void)aUnder;
  (void)b;
  (void)front;
}

// One combination of the top listener's claim and swallow settings, with the full log expected
// from a single tap on two overlapping probes.
struct ClaimCase {
  const char* name;
  bool topClaims, topSwallows;
  Log expected;
};

TEST_F(EventsTest, ClaimVersusSwallow) {
  const ClaimCase cases[] = {
      {"claim and swallow", true, true, {"top:began", "top:ended"}},
      {"claim without swallowing", true, false, {"top:began", "bottom:began", "top:ended", "bottom:ended"}},
      {"no claim, swallow on", false, true, {"top:began", "bottom:began", "bottom:ended"}},
  };
  for (const ClaimCase& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    // Each case gets its own holder, removed at the end, so that probes of earlier cases cannot
    // add to the log. "bottom" is added first and thus lies beneath "top". The third row shows
    // that swallowing has no effect without a claim, and that a listener that declined gets no
    // "ended".
    Node* holder = Node::create();
    scene()->addChild(holder);
    probe(holder, "bottom");
    probe(holder, "top", c.topClaims, c.topSwallows);
    tapPoint(100, 100);
    EXPECT_EQ(log_, c.expected);
    holder->removeFromParent();
  }
}

TEST_F(EventsTest, SwallowSwitchedOffInsideBeganPassesTheTouchBelow) {
  probe(scene(), "bottom");
  Probe top = probe(scene(), "top");
  EventListenerTouchOneByOne* l = top.listener;
  l->onTouchBegan = [this, l](Touch*, Event*) {
    log_.push_back("top:began");
    // The dispatcher has to read the swallow flag after the handler returns, not before, for this
    // change to count for the current touch.
    l->setSwallowTouches(false);
    return true;
  };
  tapPoint(1, 1);
  EXPECT_EQ(log_, (Log{"top:began", "bottom:began", "top:ended", "bottom:ended"}));
}

TEST_F(EventsTest, HiddenListenerStillSwallowsAndDisabledOneIsSkipped) {
  probe(scene(), "bottom");
  Probe top = probe(scene(), "top");
  // Hiding the node does not take its listener out of play; it is still asked first and still
  // swallows. Only disabling the listener lets the tap reach "bottom".
  top.node->setVisible(false);
  tapPoint(1, 1);
  EXPECT_EQ(log_, (Log{"top:began", "top:ended"}));
  log_.clear();
  top.listener->setEnabled(false);
  tapPoint(1, 1);
  EXPECT_EQ(log_, (Log{"bottom:began", "bottom:ended"}));
}

TEST_F(EventsTest, MovedEndedAndCancelledGoToTheClaimers) {
  // "bottom" is asked because "top" does not swallow, but as it declines it appears in the log
  // with "began" only.
  probe(scene(), "bottom", false);
  probe(scene(), "top", true, false);
  touchDown(Vec2(5, 5));
  touchMove(Vec2(6, 7));
  touchUp(Vec2(6, 7));
  EXPECT_EQ(log_, (Log{"top:began", "bottom:began", "top:moved", "top:ended"}));
  log_.clear();
  touchDown(Vec2(5, 5), 3);
  touchCancel(Vec2(5, 5), 3);
  EXPECT_EQ(log_, (Log{"top:began", "bottom:began", "top:cancelled"}));
}

TEST_F(EventsTest, TouchCarriesItsLocations) {
  Probe p = probe(scene(), "p");
  Vec2 start, prev, now;
  // This replaces the logging handler. The locations are copied out at each move, so the checks
  // see the last one: the start stays at (10, 20), while the previous point is (15, 20), where the
  // first move ended.
  p.listener->onTouchMoved = [&](Touch* t, Event*) {
    start = t->getStartLocation();
    prev = t->getPreviousLocation();
    now = t->getLocation();
  };
  touchDown(Vec2(10, 20));
  touchMove(Vec2(15, 20));
  touchMove(Vec2(30, 40));
  EXPECT_EQ(start, Vec2(10, 20));
  EXPECT_EQ(prev, Vec2(15, 20));
  EXPECT_EQ(now, Vec2(30, 40));
  touchUp(Vec2(30, 40));
}

TEST_F(EventsTest, ListenersOutsideTheRunningSceneAreSkipped) {
  // Neither node is part of the running scene, one being in a scene that was never run and the
  // other having no parent. The references keep both alive, so their listeners stay registered
  // during the tap.
  Ref<Scene> other(Scene::create());
  probe(other.get(), "elsewhere");
  Ref<Node> loose(Node::create());
  probe(loose.get(), "loose");
  probe(scene(), "here");
  tapPoint(1, 1);
  EXPECT_EQ(log_, (Log{"here:began", "here:ended"}));
}

TEST_F(EventsTest, ListenersGoWithTheirNode) {
  // Counts are compared with this starting value, so listeners registered beforehand do not
  // matter.
  const size_t before = dispatcher()->getListenerCount();
  Probe p = probe(scene(), "p");
  EXPECT_EQ(dispatcher()->getListenerCount(), before + 1);
  p.node->removeFromParent();
  tickFrames(1);  // the pool lets go of the node at the end of the frame
  EXPECT_EQ(dispatcher()->getListenerCount(), before);

  // A node's second listener, and listeners removed one by one or freed with their node.
  Probe a = probe(scene(), "a"), b = probe(scene(), "b");
  auto* second = EventListenerTouchOneByOne::create();
  dispatcher()->addEventListenerWithSceneGraphPriority(second, a.node);
  // Three listeners were registered on the two nodes, and two are removed by hand. The one left is
  // the second listener on "a", hence one above the starting count.
  dispatcher()->removeEventListener(a.listener);
  dispatcher()->removeEventListener(b.listener);
  EXPECT_EQ(dispatcher()->getListenerCount(), before + 1);
  // This reference keeps the listener alive after its node has gone, so the test can check that
  // its node pointer was cleared.
  Ref<EventListenerTouchOneByOne> kept(second);
  a.node->removeFromParent();
  b.node->removeFromParent();
  tickFrames(1);
  EXPECT_EQ(dispatcher()->getListenerCount(), before);
  EXPECT_EQ(second->getNode(), nullptr);
}

TEST_F(EventsTest, NodeRemovingItselfFromItsTouchHandlerIsSafe) {
  probe(scene(), "bottom", true, false);
  Probe top = probe(scene(), "top", true, false);
  Node* node = top.node;
  // Returning true claims the touch, yet the removal wins: "top" gets no "ended", while "bottom"
  // goes on with the touch as usual.
  top.listener->onTouchBegan = [this, node](Touch*, Event*) {
    log_.push_back("top:began");
    node->removeFromParent();  // it gets no more of this touch
    return true;
  };
  tapPoint(1, 1);
  EXPECT_EQ(log_, (Log{"top:began", "bottom:began", "bottom:ended"}));

  log_.clear();
  // This probe swallows, so "bottom", which is still in the scene, stays out of the second log.
  Probe again = probe(scene(), "again");
  Node* n2 = again.node;
  again.listener->onTouchEnded = [this, n2](Touch*, Event*) {
    log_.push_back("again:ended");
    n2->removeFromParent();
  };
  tapPoint(1, 1);
  EXPECT_EQ(log_, (Log{"again:began", "again:ended"}));
}

TEST_F(EventsTest, InputReachesListenersOnlyWithTheTransitionLockOffAndTheDispatcherOn) {
  probe(scene(), "p");
  int keys = 0;
  auto* k = EventListenerKeyboard::create();
  k->onKeyReleased = [&keys](KeyCode, Event*) { ++keys; };
  dispatcher()->addEventListenerWithSceneGraphPriority(k, scene());
  // A popup made during a transition switches the dispatcher on: the lock holds all the same.
  struct Case {
    bool transitionLock, dispatcherOn, reaches;
  };
  // The two switches are independent, and input passes only in the last row, where the lock is off
  // and the dispatcher is on. There a tap logs two phases and the back key counts once.
  const Case cases[] = {{true, false, false}, {true, true, false}, {false, false, false}, {false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.transitionLock << c.dispatcherOn);
    log_.clear();
    keys = 0;
    director()->setInputEnabled(!c.transitionLock);
    dispatcher()->setEnabled(c.dispatcherOn);
    tapPoint(1, 1);
    pressBack();
    EXPECT_EQ(log_.size(), c.reaches ? 2u : 0u);
    EXPECT_EQ(keys, c.reaches ? 1 : 0);
    EXPECT_EQ(director()->isInputEnabled(), !c.transitionLock);
  }
  director()->setInputEnabled(true);
}

TEST_F(EventsTest, BackKeyReachesEnabledKeyboardListeners) {
  std::vector<KeyCode> got;
  Node* a = Node::create();
  scene()->addChild(a);
  auto* k1 = EventListenerKeyboard::create();
  k1->onKeyReleased = [&got](KeyCode key, Event*) { got.push_back(key); };
  dispatcher()->addEventListenerWithSceneGraphPriority(k1, a);
  auto* k2 = EventListenerKeyboard::create();
  int disabled = 0;
  k2->onKeyReleased = [&disabled](KeyCode, Event*) { ++disabled; };
  // The disabled listener is registered all the same, so enabling it later is enough for it to
  // receive the next key.
  k2->setEnabled(false);
  dispatcher()->addEventListenerWithSceneGraphPriority(k2, a);
  pressBack();
  EXPECT_EQ(got, (std::vector<KeyCode>{KeyCode::BACK}));
  EXPECT_EQ(disabled, 0);
  k2->setEnabled(true);
  pressBack();
  EXPECT_EQ(disabled, 1);
}

TEST_F(EventsTest, TapNodeHitsTheWorldCentre) {
  Node* box = Node::create();
  box->setContentSize(Size(100, 50));
  // With the anchor in the middle, the position is also the centre, and scaling by 2 leaves it in
  // place. The tap must therefore land exactly on (200, 300).
  box->setAnchorPoint(Vec2(0.5f, 0.5f));
  box->setPosition(200, 300);
  box->setScale(2);
  scene()->addChild(box);
  auto* l = EventListenerTouchOneByOne::create();
  Vec2 at;
  l->onTouchBegan = [&at](Touch* t, Event*) {
    at = t->getLocation();
    // Declining is enough here, since only the location at "began" is checked.
    return false;
  };
  dispatcher()->addEventListenerWithSceneGraphPriority(l, box);
  tapNode(box);
  EXPECT_EQ(at, Vec2(200, 300));
}

}  // namespace
}  // namespace stage
