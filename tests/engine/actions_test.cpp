/*
 * Runs actions on nodes in a live scene, steps the director frame by frame and checks when each
 * action ends and what it leaves on the node. A frame lasts 1/60 s, so expected times are written
 * as frame numbers: 1.45 s is frame 87. Frame counts are compared from the start of a test, so
 * extra ticks ahead of a check shift the expected numbers. Where an end value is compared for
 * equality, the last step must land on the target itself, while values read midway get a
 * tolerance. The later tests cover stopping, freeing and reusing actions, often from inside a
 * callback that is still running.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/node.h"
#include "tests/support/engine_test.h"

namespace stage {
namespace {

using test::EngineTest;

class ActionsTest : public EngineTest {
 protected:
  // The node goes into the scene at once, because actions on a node outside it do not advance. The
  // scene holds it from then on, so the returned pointer goes stale once the node is removed and
  // the frame has passed.
  Node* addNode(Vec2 pos = Vec2()) {
    Node* n = Node::create();
    n->setPosition(pos);
    scene()->addChild(n);
    return n;
  }
  // Frame (1-based) in which the node stops running actions, or -1 within the limit.
  int framesUntilIdle(Node* n, int limit = 100000) {
    // Ticks before it looks, so the smallest answer is 1, even for an action without length or a
    // node that was idle already.
    for (int f = 1; f <= limit; ++f) {
      director()->tick();
      if (n->getNumberOfRunningActions() == 0) return f;
    }
    return -1;
  }
};

// --- timing of composition -------------------------------------------------------------------------

struct TimingCase {
  const char* name;
  // A factory and not a finished action: an action nobody holds is let go when a frame ends, and
  // the earlier cases tick many frames before the later ones run.
  std::function<Action*()> make;
  int frames;  // the frame in which the action ends (60 frames per second)
};

// The total time counts, not the steps rounded one by one: 0.025 s + 1.0 s is 61.5 frames, so that
// case ends in frame 62. Something of no length still needs one frame to be stepped in.
TEST_F(ActionsTest, CompositeDurationsAddUpToWholeFrames) {
  const std::vector<TimingCase> cases = {
      {"delay 1 s", [] { return DelayTime::create(1.0f); }, 60},
      {"delay 0", [] { return DelayTime::create(0.0f); }, 1},
      {"sequence 0.3 0.05 1.0 0.1",
       [] {
         // 0.3 + 0.05 + 1.0 + 0.1 = 1.45 s, times 60 is 87. Rounding in the float sums must not
         // push the end into frame 88.
         return Sequence::create(DelayTime::create(0.3f), DelayTime::create(0.05f), DelayTime::create(1.0f),
                                 DelayTime::create(0.1f));
       },
       87},
      {"sequence 0.1 0.3 0.15 1.0 0.1",
       [] {
         // 1.65 s, times 60 is 99.
         return Sequence::create(DelayTime::create(0.1f), DelayTime::create(0.3f), DelayTime::create(0.15f),
                                 DelayTime::create(1.0f), DelayTime::create(0.1f));
       },
       99},
      {"spawn lasts as long as its longest",
       [] { return Spawn::create(DelayTime::create(0.2f), DelayTime::create(0.3f), CallFunc::create([] {})); }, 18},
      {"repeat 5 x 0.1", [] { return Repeat::create(DelayTime::create(0.1f), 5); }, 30},
      {"repeat of a sequence with an instant",
       [] { return Repeat::create(Sequence::create(CallFunc::create([] {}), DelayTime::create(0.25f)), 4); }, 60},
      {"speed 2", [] { return Speed::create(DelayTime::create(1.0f), 2.0f); }, 30},
      {"ease keeps the duration", [] { return EaseSineInOut::create(DelayTime::create(0.5f)); }, 30},
      {"instants only end in the first frame",
       [] { return Sequence::create(DelayTime::create(0), CallFunc::create([] {}), DelayTime::create(0)); }, 1},
      {"leftover of an unaligned step", [] { return Sequence::create(DelayTime::create(0.025f), DelayTime::create(1.0f)); },
       62},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = addNode();
    n->runAction(c.make());
    // The limit lies well above the longest case of 99 frames, so an action that never ends yields
    // -1 and fails here quickly.
    EXPECT_EQ(framesUntilIdle(n, 1000), c.frames);
    n->removeFromParent();
  }
}

// Three reward icons: wait 0.05 i, pop (0.3 s), wait 0.05 (i + 1), fly (1.0 s), fade (0.1 s), arrive.
TEST_F(ActionsTest, FlyingIconsArriveAtTheirFrames) {
  Node* parent = addNode();
  std::vector<std::pair<int, uint64_t>> arrivals;
  const Vec2 target(531, 971);
  // Icon i arrives after 0.05 i + 0.3 + 0.05 (i + 1) + 1.0 + 0.1 s. The pop counts as 0.3 s
  // because its jump outlasts its 0.2 s scaling. For i = 1 that is 0.05 + 0.3 + 0.1 + 1.0 + 0.1 =
  // 1.55 s, or frame 93.
  for (int i = 0; i < 3; ++i) {
    Node* icon = Node::create();
    icon->setPosition(100, 200);
    icon->setScale(0);
    parent->addChild(icon, 100 - i);
    icon->runAction(Sequence::create(
        DelayTime::create(0.05f * i),
        Spawn::create(EaseBounceOut::create(ScaleTo::create(0.2f, 0.5f)), JumpBy::create(0.3f, Vec2(), 20, 1)),
        DelayTime::create(0.05f * (i + 1)),
        Spawn::create(MoveTo::create(1.0f, target),
                      Sequence::create(ScaleTo::create(0.3f, 2.0f), ScaleTo::create(0.7f, 0.5f))),
        FadeOut::create(0.1f), CallFuncN::create([&arrivals, i, target](Node* me) {
          // Compared without tolerance: by the time the callback runs, the steps before it must
          // have written their end values, not values a rounding error away.
          EXPECT_EQ(me->getPosition(), target);
          EXPECT_EQ(me->getScale(), 0.5f);
          EXPECT_EQ(me->getOpacity(), 0);
          arrivals.push_back({i, Director::getInstance()->getFrameCount()});
        }),
        RemoveSelf::create()));
  }
  // 96 frames: past the arrivals at 87 and 93, short of the one at 99.
  advance(1.6);
  ASSERT_EQ(arrivals.size(), 2u);
  // The icon's removal follows its callback in the same frame, so only the third icon is still a
  // child.
  EXPECT_EQ(parent->getChildrenCount(), 1u);
  // Three more frames end exactly on frame 99, so an arrival one frame late would fail the next
  // check.
  advance(0.05);
  ASSERT_EQ(arrivals.size(), 3u);
  EXPECT_EQ(arrivals[0], (std::pair<int, uint64_t>{0, 87}));  // 1.45 s
  EXPECT_EQ(arrivals[1], (std::pair<int, uint64_t>{1, 93}));  // 1.55 s
  EXPECT_EQ(arrivals[2], (std::pair<int, uint64_t>{2, 99}));  // 1.65 s
  EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(ActionsTest, ZeroLengthStepsEndInTheFrameTheyStartAndHandOnTheTime) {
  Node* n = addNode();
  std::vector<std::string> trace;
  // The text pointer is captured by value, as the parameter is gone when the callback runs; the
  // trace is captured by reference and must outlive the action.
  auto mark = [&](const char* what) {
    return CallFunc::create([&trace, what] {
      trace.push_back(std::string(what) + "@" + std::to_string(Director::getInstance()->getFrameCount()));
    });
  };
  // The first delay ends at frame 30. From there one frame has to run through a, the empty delay
  // and b, and start the move.
  n->runAction(Sequence::create(DelayTime::create(0.5f), mark("a"), DelayTime::create(0), mark("b"),
                                MoveBy::create(0.5f, Vec2(60, 0)), mark("c")));
  advance(0.5);
  EXPECT_EQ(trace, (std::vector<std::string>{"a@30", "b@30"}));
  EXPECT_NEAR(n->getPositionX(), 0.0f, 1e-3);  // the move started with the frame's leftover (none)
  advance(1.0 / 60);
  // One frame of a 0.5 s move is 1/30 of its way: 60 / 30 = 2.
  EXPECT_NEAR(n->getPositionX(), 2.0f, 1e-3);
  advance(0.5 - 1.0 / 60);
  EXPECT_EQ(trace.back(), "c@60");
  EXPECT_EQ(n->getPositionX(), 60.0f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, LeftoverTimeCarriesIntoTheNextStep) {
  Node* n = addNode();
  n->runAction(Sequence::create(DelayTime::create(0.025f), MoveBy::create(1.0f, Vec2(60, 0))));
  advance(2.0 / 60);  // 0.0333 s: the delay ended 0.00833 s ago
  // The 0.00833 s left over go to the move: 60 units a second times 0.00833 s is 0.5. A move
  // starting from nothing in this frame would still be at 0.
  EXPECT_NEAR(n->getPositionX(), 0.5f, 1e-3);
}

// If each pass dropped its leftover or added up rounding errors, the calls would slide to later
// frames; 600 passes make even a small error per pass visible.
TEST_F(ActionsTest, RepeatForeverKeepsExactSpacingWithoutDrift) {
  Node* n = addNode();
  std::vector<uint64_t> frames;
  n->runAction(RepeatForever::create(Sequence::create(
      CallFunc::create([&frames] { frames.push_back(Director::getInstance()->getFrameCount()); }),
      DelayTime::create(1.0f))));
  // 36000 frames: one call at the start and one at the end of each of the 600 seconds, the last in
  // frame 36000.
  advance(600.0);
  // The first call belongs to the start (it shows in the first frame); call k comes exactly k
  // seconds later.
  ASSERT_EQ(frames.size(), 601u);
  EXPECT_EQ(frames.front(), 1u);
  // The first gap is only 59 frames, from 1 to 60, since the opening call belongs to time 0 but
  // shows in frame 1. The later gaps are 60.
  for (size_t k = 1; k < frames.size(); ++k) ASSERT_EQ(frames[k], 60u * k) << "at call " << k;
}

TEST_F(ActionsTest, RepeatForeverOfAnInstantRunsOncePerFrame) {
  Node* n = addNode();
  int calls = 0;
  // The inner sequence uses up no time, so repeating until the frame's time is spent would never
  // finish. One pass per frame is the rule.
  n->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&calls] { ++calls; }), DelayTime::create(0))));
  tickFrames(5);
  EXPECT_EQ(calls, 5);
}

TEST_F(ActionsTest, DelayThatRanOutIsNoLongerRunningInThatFrame) {
  Node* guard = addNode();
  guard->runAction(DelayTime::create(0.4f));
  // 23 of the delay's 24 frames, so the action must still count as running.
  advance(0.4 - 1.0 / 60);
  EXPECT_EQ(guard->getNumberOfRunningActions(), 1u);
  advance(1.0 / 60);
  // Code that uses a delay as a guard and polls this count sees it open in frame 24 itself, not
  // one frame later.
  EXPECT_EQ(guard->getNumberOfRunningActions(), 0u);
}

// --- eases around sequences ------------------------------------------------------------------------

struct EaseCase {
  const char* name;
  // Takes the inner action and returns the eased one, so the same sequence can be put under each
  // curve.
  std::function<ActionInterval*(ActionInterval*)> wrap;
};

// Eased time is not monotonic: back and elastic curves leave the range 0 to 1, and bounces run
// backwards for a while. The sequence may thus cross a step's border several times, yet its
// callbacks must fire once.
TEST_F(ActionsTest, EasedSequenceRunsEachStepOnceAndEndsExactlyAtItsTarget) {
  const std::vector<EaseCase> cases = {
      {"back out", [](ActionInterval* a) { return EaseBackOut::create(a); }},
      {"back in", [](ActionInterval* a) { return EaseBackIn::create(a); }},
      {"back in-out", [](ActionInterval* a) { return EaseBackInOut::create(a); }},
      {"bounce out", [](ActionInterval* a) { return EaseBounceOut::create(a); }},
      {"bounce in", [](ActionInterval* a) { return EaseBounceIn::create(a); }},
      {"elastic out", [](ActionInterval* a) { return EaseElasticOut::create(a); }},
      {"elastic in-out", [](ActionInterval* a) { return EaseElasticInOut::create(a, 0.45f); }},
      {"sine in-out", [](ActionInterval* a) { return EaseSineInOut::create(a); }},
      {"exponential in", [](ActionInterval* a) { return EaseExponentialIn::create(a); }},
      {"rate in-out", [](ActionInterval* a) { return EaseInOut::create(a, 3.0f); }},
  };
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = addNode(Vec2(10, 20));
    int first = 0, middle = 0, last = 0;
    n->runAction(c.wrap(Sequence::create(CallFunc::create([&first] { ++first; }), MoveBy::create(0.3f, Vec2(100, 0)),
                                         CallFunc::create([&middle] { ++middle; }),
                                         MoveBy::create(0.3f, Vec2(0, 50)),
                                         CallFunc::create([&last] { ++last; }))));
    // Two moves of 0.3 s make 36 frames.
    for (int f = 0; f < 36; ++f) {
      director()->tick();
      // Checked in every frame, so a repeated call stops the test in the frame where it happens.
      ASSERT_LE(first, 1);
      ASSERT_LE(middle, 1);
      ASSERT_LE(last, 1);
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(middle, 1);
    EXPECT_EQ(last, 1);
    // (10, 20) + (100, 0) + (0, 50). Overshoot on the way must leave nothing behind in the sum.
    EXPECT_EQ(n->getPosition(), Vec2(110, 70));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    n->removeFromParent();
  }
}

TEST_F(ActionsTest, EaseOvershootDrivesTheLastStep) {
  Node* n = addNode();
  // Overshoot has to reach the step that is running. An eased time of 1.1 is (1.1 - 0.5) / 0.5 =
  // 1.2 of the second step, which gives a scale of 1.1 - 0.1 * 1.2 = 0.98.
  n->runAction(EaseBackOut::create(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f))));
  // Starts above any scale the action reaches, so the first frame replaces it.
  float lowest = 10;
  for (int f = 0; f < 24; ++f) {
    director()->tick();
    lowest = std::min(lowest, n->getScale());
  }
  EXPECT_LT(lowest, 1.0f);  // the back swing went past the end and came back
  EXPECT_EQ(n->getScale(), 1.0f);
}

TEST_F(ActionsTest, TwoOverlappingEasedSequencesEndAtTheirTargets) {
  Node* n = addNode();
  auto tap = [] {
    auto* a = EaseBackOut::create(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f)));
    a->setTag(555);
    return a;
  };
  n->runAction(tap());
  advance(0.1);
  // Starts while the first tap is still scaling, so it begins from an in-between scale. Its target
  // is absolute, which is why the node still ends at 1.0.
  n->runAction(tap());
  advance(0.6);
  EXPECT_EQ(n->getScale(), 1.0f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

  // Relative moves stack: both deltas arrive.
  n->setPosition(0, 0);
  n->runAction(EaseBounceOut::create(Sequence::create(MoveBy::create(0.25f, Vec2(64, 0)), MoveBy::create(0.25f, Vec2(0, 32)))));
  advance(0.2);
  // Joins 0.2 s into the other move. Each move may add only its own change since its last step;
  // writing start plus delta would wipe out what the other has done.
  n->runAction(EaseElasticOut::create(Sequence::create(MoveBy::create(0.25f, Vec2(16, 0)), MoveBy::create(0.25f, Vec2(0, 8)))));
  advance(1.0);
  // 64 + 16 and 32 + 8.
  EXPECT_EQ(n->getPosition(), Vec2(80, 40));
}

// --- management ------------------------------------------------------------------------------------

TEST_F(ActionsTest, StopAllFromACallbackThenRunKeepsOnlyTheNewAction) {
  Node* n = addNode();
  size_t runningRightAfter = 0;
  n->runAction(Sequence::create(CallFunc::create([n, &runningRightAfter] {
                                  // This stops the very sequence whose callback is running. The
                                  // callback still uses its captures on the next lines, so the
                                  // action that holds it has to stay alive until the call returns.
                                  n->stopAllActions();
                                  n->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
                                  // The stopped sequence must already be out of the count,
                                  // although its step has not returned yet.
                                  runningRightAfter = n->getNumberOfRunningActions();
                                }),
                                MoveBy::create(1.0f, Vec2(1000, 0))));
  tickFrames(1);
  EXPECT_EQ(runningRightAfter, 1u);
  // The new move has not advanced either: one frame of it would show as 10 / 60, about 0.17.
  EXPECT_EQ(n->getPositionX(), 0.0f);  // the old move took no step
  advance(1.0);
  EXPECT_EQ(n->getPositionX(), 10.0f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// Reports its own destruction through a flag owned by the test, which must outlive the node.
class Tracked : public Node {
 public:
  explicit Tracked(bool* freed) : freed_(freed) {}
  ~Tracked() override { *freed_ = true; }
  // The qualification is needed: inside the class this function's own name hides the free
  // template.
  static Tracked* create(bool* freed) { return stage::create<Tracked>(freed); }

 private:
  bool* freed_;
};

TEST_F(ActionsTest, NodeRemovingItselfFromItsOwnCallbackIsSafe) {
  bool freed = false;
  bool after = false;
  Tracked* n = Tracked::create(&freed);
  scene()->addChild(n);
  // Removal drops the scene's hold and ends the node's actions in the middle of this sequence, so
  // the callback right behind it must not run.
  n->runAction(Sequence::create(CallFunc::create([n] { n->removeFromParent(); }),
                                CallFunc::create([&after] { after = true; }), DelayTime::create(1)));
  // A second action on the same node, so the manager also meets an entry whose node went away
  // during the pass.
  n->runAction(RepeatForever::create(RotateBy::create(1, 90)));
  tickFrames(1);
  EXPECT_TRUE(freed);
  EXPECT_FALSE(after);

  bool freed2 = false;
  Tracked* m = Tracked::create(&freed2);
  scene()->addChild(m);
  // The same with the removal as a step of its own, reached in frame 6 after a delay; the mark
  // behind it would be due in that very frame.
  m->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&after] { after = true; })));
  advance(0.1);
  EXPECT_TRUE(freed2);
  EXPECT_FALSE(after);
}

// Stopping an action can free a node it held, whose own actions go with it, in the middle of the
// stop loop.
TEST_F(ActionsTest, StopAllWhileAStoppedActionFreesAnotherBusyNode) {
  Node* a = addNode();
  {
    Ref<Node> b(Node::create());
    b->runAction(DelayTime::create(5));
    b->runAction(DelayTime::create(5));
    // The lambda copies the reference and so keeps b alive past this block. Freeing the sequence
    // frees b, and with it b's two waiting actions.
    a->runAction(Sequence::create(DelayTime::create(5), CallFunc::create([b] { b->setTag(1); })));
  }
  // These two stand behind the sequence, so the stop loop still has entries to visit after b is
  // gone.
  a->runAction(DelayTime::create(5));
  a->runAction(DelayTime::create(5));
  tickFrames(1);  // the pool lets go: only the sequence holds b now
  a->stopAllActions();
  EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
  // Steps on for a second, so that a stale entry left by the nested removal would be met.
  advance(1.0);
}

TEST_F(ActionsTest, ActionsWaitForTheNodeToEnter) {
  // Held by a reference because no parent owns the node while the frames pass.
  Ref<Node> n = Node::create();
  n->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
  advance(0.5);
  EXPECT_EQ(n->getPositionX(), 0.0f);
  // Waiting actions still count as running.
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  scene()->addChild(n.get());
  advance(0.5);
  // The half second spent outside the scene is not made up: 0.5 s of a 60 unit move is 30.
  EXPECT_NEAR(n->getPositionX(), 30.0f, 1e-3);
  advance(0.5);
  EXPECT_EQ(n->getPositionX(), 60.0f);
}

TEST_F(ActionsTest, TagsFindAndStopActions) {
  Node* n = addNode();
  Action* a = n->runAction(DelayTime::create(5));
  a->setTag(7);
  Action* b = n->runAction(DelayTime::create(5));
  b->setTag(7);
  n->runAction(DelayTime::create(5))->setTag(8);
  EXPECT_EQ(n->getActionByTag(7), a);
  // Stops only the first match, the action added earliest; the next check finds the second one.
  n->stopActionByTag(7);
  EXPECT_EQ(n->getActionByTag(7), b);
  // What remains is b and the action tagged 8.
  EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
  n->stopAllActionsByTag(7);
  EXPECT_EQ(n->getActionByTag(7), nullptr);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, RetainedActionCanRunAgain) {
  Node* n = addNode();
  // The reference keeps the action alive after it is stopped; without it the second run would use
  // a freed object.
  Ref<Action> pulse = RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 1.15f), ScaleTo::create(0.5f, 1.0f)));
  n->runAction(pulse.get());
  // Stops halfway through the shrinking step, so the action is left with a used-up first step and
  // a half-done second.
  advance(0.75);
  n->stopAction(pulse.get());
  advance(1.0);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  n->setScale(1);
  n->runAction(pulse.get());
  advance(0.5);
  // A fresh start is at its peak after 0.5 s. Had the run gone on from 0.75 s, it would be 0.25 s
  // into the next growth and below the peak.
  EXPECT_EQ(n->getScale(), 1.15f);
}

// --- the single actions ----------------------------------------------------------------------------

struct EndCase {
  const char* name;
  std::function<Action*()> make;
  std::function<void(Node*)> check;
};

// The expected values follow from the start state set below: scaling (2, 0.5) by 3 gives (6, 1.5),
// and the reversed sequence halves the scale 2 to 1 and moves (10, 20) by (-8, -4) to (2, 16).
TEST_F(ActionsTest, SingleActionsReachTheirEndState) {
  const std::vector<EndCase> cases = {
      {"move to", [] { return MoveTo::create(0.5f, Vec2(30, -7)); }, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(30, -7)); }},
      {"move by", [] { return MoveBy::create(0.5f, Vec2(30, -7)); }, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(40, 13)); }},
      {"scale to per axis", [] { return ScaleTo::create(0.5f, 2.0f, -1.0f); },
       [](Node* n) { EXPECT_EQ(n->getScaleX(), 2.0f); EXPECT_EQ(n->getScaleY(), -1.0f); }},
      {"scale by", [] { return ScaleBy::create(0.5f, 3.0f); }, [](Node* n) { EXPECT_EQ(n->getScaleX(), 6.0f); EXPECT_EQ(n->getScaleY(), 1.5f); }},
      {"rotate to takes the short way", [] { return RotateTo::create(0.5f, 350.0f); }, [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), -10.0f); }},
      {"rotate by", [] { return RotateBy::create(0.5f, -360.0f); }, [](Node* n) { EXPECT_EQ(n->getRotation(), -360.0f); }},
      {"fade out", [] { return FadeOut::create(0.5f); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
      {"fade to", [] { return FadeTo::create(0.5f, 100); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 100); }},
      {"tint to", [] { return TintTo::create(0.5f, 10, 20, 30); }, [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(10, 20, 30)); }},
      {"tint by", [] { return TintBy::create(0.5f, -55, 0, -255); }, [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(200, 255, 0)); }},
      {"jump by", [] { return JumpBy::create(0.5f, Vec2(5, 0), 20, 3); }, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(15, 20)); }},
      {"jump to", [] { return JumpTo::create(0.5f, Vec2(-3, 4), 20, 2); }, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(-3, 4)); }},
      {"bezier by", [] { return BezierBy::create(0.5f, BezierConfig{Vec2(0, 100), Vec2(50, 100), Vec2(50, 0)}); },
       [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(60, 20)); }},
      {"bezier to", [] { return BezierTo::create(0.5f, BezierConfig{Vec2(0, 100), Vec2(50, 100), Vec2(7, 8)}); },
       [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(7, 8)); }},
      {"place", [] { return Place::create(Vec2(1, 2)); }, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(1, 2)); }},
      {"hide", [] { return Hide::create(); }, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
      {"toggle", [] { return ToggleVisibility::create(); }, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
      {"show after hide", [] { return Sequence::create(Hide::create(), Show::create()); }, [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
      {"reverse of a sequence goes back",
       [] { return Sequence::create(MoveBy::create(0.2f, Vec2(8, 4)), ScaleBy::create(0.2f, 2.0f))->reverse(); },
       [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(2, 16)); EXPECT_EQ(n->getScaleX(), 1.0f); }},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A position other than the origin tells "by" from "to": moving by (30, -7) ends at (40, 13),
    // moving to it at (30, -7).
    Node* n = addNode(Vec2(10, 20));
    n->setScale(2.0f, 0.5f);
    // The relative tint counts from white: 255 - 55 = 200 and 255 - 255 = 0.
    n->setColor(Color3B(255, 255, 255));
    n->runAction(c.make());
    advance(0.5);
    c.check(n);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    n->removeFromParent();
  }
}

TEST_F(ActionsTest, MidwayValues) {
  Node* n = addNode();
  n->runAction(JumpBy::create(1.0f, Vec2(60, 10), 20, 1));
  advance(0.5);
  EXPECT_NEAR(n->getPositionX(), 30.0f, 1e-3);
  EXPECT_NEAR(n->getPositionY(), 25.0f, 1e-3);  // the top of the jump plus half the rise

  Node* m = addNode();
  m->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.5f, 2.0f)));
  advance(0.25);
  // Set while the delay is still running. Halfway from 3 to 2 is 2.5; a start taken when the
  // sequence was launched would give 1.5.
  m->setScale(3);  // "to" takes its start when it starts
  advance(0.5);
  EXPECT_NEAR(m->getScale(), 2.5f, 1e-3);
  advance(0.25);
  EXPECT_EQ(m->getScale(), 2.0f);
}

// A game-side action of no length, as custom actions are made.
class SetTagAction : public ActionInterval {
 public:
  static SetTagAction* create(int tag) {
    auto* a = stage::create<SetTagAction>();
    // No length: the work is done on start, and the action must still end by itself.
    a->initWithDuration(0);
    a->value_ = tag;
    return a;
  }
  // The base call comes first so that the interval is set up before the action does its own work.
  void startWithTarget(Node* target) override {
    ActionInterval::startWithTarget(target);
    target->setTag(value_);
  }
  void update(float t) override { lastT_ = t; }
  // Copies the tag only; the clone begins with its own untouched lastT_.
  SetTagAction* clone() const override { return create(value_); }
  // Outside the range of a plain run, so a value of -1 means update was never called.
  float lastT_ = -1;
  int value_ = 0;
};

TEST_F(ActionsTest, CustomIntervalActionOfNoLengthEndsInItsFirstFrame) {
  Node* n = addNode();
  auto* custom = SetTagAction::create(42);
  // Keeps the action readable after the sequence has finished and dropped it.
  Ref<SetTagAction> hold(custom);
  bool next = false;
  n->runAction(Sequence::create(DelayTime::create(0.1f), custom, CallFunc::create([&next] { next = true; })));
  advance(0.1);
  EXPECT_EQ(n->getTag(), 42);
  // With no length, progress cannot be elapsed time over duration, a division by zero; the action
  // must be handed 1 directly.
  EXPECT_EQ(custom->lastT_, 1.0f);
  EXPECT_TRUE(next);
}

class Popup : public Node {
 public:
  void Close() { ++closed; }
  int closed = 0;
};

TEST_F(ActionsTest, CallbackBoundToAMemberAndClones) {
  auto* popup = create<Popup>();
  scene()->addChild(popup);
  auto* seq = Sequence::create(DelayTime::create(0.4f), CallFunc::create(popup, &Popup::Close));
  // The clone must carry the bound object and member along. Both copies run on the same popup, so
  // it closes twice.
  popup->runAction(seq->clone());
  popup->runAction(seq);
  advance(0.4);
  EXPECT_EQ(popup->closed, 2);
  auto* eased = EaseBackOut::create(MoveBy::create(0.2f, Vec2(10, 0)));
  popup->runAction(eased->clone());
  // Clone and reverse run side by side, +10 and -10, so the node ends where it began.
  popup->runAction(eased->reverse());
  advance(0.2);
  EXPECT_EQ(popup->getPositionX(), 0.0f);
}

TEST(Easing, FormulasStartAtZeroAndEndAtOne) {
  // Plain function pointers are enough here, as these formulas take nothing but the time.
  struct F {
    const char* name;
    float (*f)(float);
  };
  const F fs[] = {{"backIn", easing::backIn},       {"backOut", easing::backOut},     {"backInOut", easing::backInOut},
                  {"bounceIn", easing::bounceIn},   {"bounceOut", easing::bounceOut}, {"bounceInOut", easing::bounceInOut},
                  {"sineIn", easing::sineIn},       {"sineOut", easing::sineOut},     {"sineInOut", easing::sineInOut},
                  {"expoIn", easing::expoIn},       {"expoOut", easing::expoOut},     {"expoInOut", easing::expoInOut}};
  for (const F& f : fs) {
    SCOPED_TRACE(f.name);
    EXPECT_NEAR(f.f(0), 0.0f, 1e-3);
    EXPECT_NEAR(f.f(1), 1.0f, 1e-3);
  }
  // The elastic formula needs a second argument and so does not fit the table. Its two ends are
  // compared for equality, not within a tolerance.
  EXPECT_EQ(easing::elasticOut(0, 0.3f), 0.0f);
  EXPECT_EQ(easing::elasticOut(1, 0.3f), 1.0f);
  EXPECT_GT(easing::backOut(0.5f), 1.0f);  // the overshoot
  EXPECT_LT(easing::backIn(0.2f), 0.0f);
  // In the usual bounce curve this is the first touch of the end value, with the smaller bounces
  // still to follow.
  EXPECT_FLOAT_EQ(easing::bounceOut(1 / 2.75f), 1.0f);
  EXPECT_FLOAT_EQ(easing::sineInOut(0.5f), 0.5f);
}

}  // namespace
}  // namespace stage
