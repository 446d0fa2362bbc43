/*
 * Drives the director frame by frame on a virtual clock and checks in which frames timers,
 * per-frame updates and actions run. One second is 60 frames, so times turn into exact frame
 * numbers: 0.5 s is due 30 frames after scheduling. A node's timers and actions advance while it
 * is in the running scene and neither it nor the director is paused. Removal with clean-up ends
 * them, and removal without it makes them wait. Call-backs may reschedule, unschedule or free
 * their own node while the scheduler is running them.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/scheduler.h"
#include "tests/support/engine_test.h"

namespace stage {
namespace {

using test::EngineTest;

class SchedulerTest : public EngineTest {
 protected:
  // The node joins the running scene at once, so whatever is scheduled on it starts counting with
  // the next frame.
  Node* addNode() {
    Node* n = Node::create();
    scene()->addChild(n);
    return n;
  }
  uint64_t frame() const { return director()->getFrameCount(); }
  // The frame count when a case was scheduled. Cases share one director whose count keeps rising,
  // so each run is noted relative to this.
  uint64_t start_ = 0;
};

struct TimerCase {
  const char* name;
  float interval;
  // Runs after the first one: 2 means three runs in all, and 0 means one.
  unsigned repeat;
  // When set, it takes the place of the first interval: a delay of 1 s with an interval of 0.5 s
  // gives frames 60, 90, 120. With 0 the first run comes after one full interval.
  float delay;
  std::vector<uint64_t> frames;  // within the first 4 s
};

TEST_F(SchedulerTest, IntervalRepeatAndDelay) {
  const unsigned forever = Node::kRepeatForever;
  // A frame is the time multiplied by 60: 3.95 s is 237 and 0.25 s is 15. An interval of 0 means
  // each frame, starting with the first one after scheduling or after the delay.
  const TimerCase cases[] = {
      {"every second", 1.0f, forever, 0, {60, 120, 180, 240}},
      {"every 0.5 s, two more runs", 0.5f, 2, 0, {30, 60, 90}},
      {"after 1 s, then every 0.5 s", 0.5f, forever, 1.0f, {60, 90, 120, 150, 180, 210, 240}},
      {"every frame after 3.95 s", 0, forever, 3.95f, {237, 238, 239, 240}},
      {"once after 0.25 s", 0, 0, 0.25f, {15}},
      {"every 0.1 s", 0.1f, 3, 0, {6, 12, 18, 24}},
      {"every frame, three more runs", 0, 3, 0, {1, 2, 3, 4}},
  };
  for (const TimerCase& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = addNode();
    std::vector<uint64_t> got;
    n->schedule([&got, this](float) { got.push_back(frame() - start_); }, c.interval, c.repeat, c.delay, "t");
    start_ = frame();
    advance(4.0);
    EXPECT_EQ(got, c.frames);
    // The call-back holds a reference to this pass's list, so the node and its timer must be gone
    // before the list is.
    n->removeFromParent();
  }
}

// A call-back run in every frame for ever takes a shorter way than one with a count of runs; both
// are handed the same times in the same frames, through uneven, zero and negative frame times,
// pauses, an exit and a delay.
TEST_F(SchedulerTest, EveryFrameForEverRunsAsACountedEveryFrameTimer) {
  const std::vector<float> dts = {1.0f / 60, 0.0f, 1.0f / 30, -0.01f, 1.0f / 60, 2.5f, 1e-9f, -1e-7f, 1.0f / 60};
  for (float delay : {0.0f, 0.25f}) {
    SCOPED_TRACE(delay);
    std::vector<std::string> runs[2];
    auto mark = [&runs, this](int which) {
      return [&runs, this, which](float t) {
        char b[48];
        // The %a format writes the float's exact value in hexadecimal, so equal texts mean equal
        // times down to the last bit, in the same frame.
        std::snprintf(b, sizeof b, "%llu %a", static_cast<unsigned long long>(frame()), static_cast<double>(t));
        runs[which].push_back(b);
      };
    };
    Node* n = addNode();
    // Keeps the node alive through frames 200 to 229, when no parent holds it.
    n->retain();
    n->schedule(mark(0), 0, Node::kRepeatForever, delay, "forever");
    // A million repeats can't run out in 400 frames, so this timer differs from the first in the
    // way it is run, not in when it ends.
    n->schedule(mark(1), 0, 1000000, delay, "counted");
    Scheduler* s = director()->getScheduler();
    // The global pair writes into the same two lists as the node's pair, so each list mixes two
    // timers and their relative order is compared too.
    s->scheduleGlobal(mark(0), 0, Node::kRepeatForever, delay, "forever");
    s->scheduleGlobal(mark(1), 0, 1000000, delay, "counted");
    // One that frees its own node from its call-back.
    Node* gone = addNode();
    int goneRuns = 0;
    gone->schedule([gone, &goneRuns](float) {
      if (++goneRuns == 3) gone->removeFromParent();
    }, 0, Node::kRepeatForever, 0, "gone");
    for (int f = 1; f <= 400; ++f) {
      if (f == 100) n->pause();
      if (f == 120) n->resume();
      // Without clean-up the timers stay with the node and go on once it is back in the scene.
      if (f == 200) n->removeFromParentAndCleanup(false);
      if (f == 230) scene()->addChild(n);
      director()->tick(dts[static_cast<size_t>(f) % dts.size()]);
    }
    EXPECT_EQ(goneRuns, 3);
    // Guards against two equal but nearly empty lists. The node misses 20 frames paused and 30
    // outside the scene, so a list holds at most 400 + 350 runs.
    EXPECT_GT(runs[0].size(), 500u);
    EXPECT_EQ(runs[0], runs[1]);
    // Global timers belong to no node, so nothing else ends them, and their call-backs refer to
    // this pass's lists.
    s->unscheduleGlobal("forever");
    s->unscheduleGlobal("counted");
    n->removeFromParent();
    n->release();
  }
}

TEST_F(SchedulerTest, OneSecondScheduleFiresOncePerVirtualSecondForAnHour) {
  Node* n = addNode();
  int runs = 0;
  float lastArg = 0;
  n->schedule(
      [&](float dt) {
        ++runs;
        lastArg = dt;
        // A fatal check in a call-back leaves just the call-back, so the hour still runs to its
        // end.
        ASSERT_EQ(frame() % 60, 0u);
      },
      1.0f, "refresh");
  advance(3600);
  EXPECT_EQ(runs, 3600);
  // The call-back is handed the time since its last run, one interval, and not the length of the
  // frame.
  EXPECT_FLOAT_EQ(lastArg, 1.0f);
}

TEST_F(SchedulerTest, SchedulingAnExistingKeyReplacesIt) {
  Node* n = addNode();
  std::vector<std::string> runs;
  n->schedule([&](float) { runs.push_back("old@" + std::to_string(frame())); }, 1.0f, "key");
  advance(0.5);
  n->schedule([&](float) { runs.push_back("new@" + std::to_string(frame())); }, 1.0f, "key");
  advance(2.0);
  // Replacing starts the count anew: scheduled again at frame 30, the timer is due at 90 and 150.
  // The old one would have run at frame 60.
  EXPECT_EQ(runs, (std::vector<std::string>{"new@90", "new@150"}));
  EXPECT_TRUE(n->isScheduled("key"));

  // Rescheduled from inside its own call-back: one run per interval, never two.
  n->unschedule("key");
  runs.clear();
  Node* m = addNode();
  std::function<void(float)> self;
  // The call-back captures self by reference so that it can schedule itself again. The variable
  // must outlive the timer's runs.
  self = [&](float) {
    runs.push_back(std::to_string(frame()));
    m->schedule(self, 1.0f, "self");
  };
  const uint64_t start = frame();
  m->schedule(self, 1.0f, "self");
  advance(3.0);
  EXPECT_EQ(runs, (std::vector<std::string>{std::to_string(start + 60), std::to_string(start + 120),
                                            std::to_string(start + 180)}));
}

TEST_F(SchedulerTest, OnceRescheduledFromItsOwnCallbackRunsAgain) {
  Node* n = addNode();
  int runs = 0;
  std::function<void(float)> trip;
  trip = [&](float) {
    ++runs;
    n->scheduleOnce(trip, 0.25f, "trip");
  };
  n->scheduleOnce(trip, 0.25f, "trip");
  advance(1.0);
  // A quarter second is 15 frames, so the runs fall on frames 15, 30, 45 and 60. Finishing a
  // single run must not remove the timer its call-back has just set under the same key.
  EXPECT_EQ(runs, 4);
}

TEST_F(SchedulerTest, UnscheduleFromInsideAndUnscheduleAll) {
  Node* n = addNode();
  int a = 0, b = 0;
  // Without an interval this would run in each frame. It removes itself in the first, so the count
  // stays at 1.
  n->schedule([&](float) { ++a; n->unschedule("a"); }, "a");
  n->schedule([&](float) { ++b; }, 0.5f, "b");
  n->schedule([&](float) {}, 0.5f, "c");
  advance(1.0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_FALSE(n->isScheduled("a"));
  n->unscheduleAllCallbacks();
  EXPECT_FALSE(n->isScheduled("b"));
  EXPECT_FALSE(n->isScheduled("c"));
  advance(1.0);
  EXPECT_EQ(b, 2);
}

class Updating : public Node {
 public:
  Updating(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  void update(float dt) override {
    log_->push_back(name_);
    lastDt = dt;
  }
  float lastDt = 0;

 private:
  // Shared by the nodes of a test and not owned, so the list must outlive their updates.
  std::vector<std::string>* log_;
  std::string name_;
};

TEST_F(SchedulerTest, PerFrameUpdatesRunByPriority) {
  std::vector<std::string> log;
  auto* a = create<Updating>(&log, "a");
  auto* b = create<Updating>(&log, "b");
  auto* c = create<Updating>(&log, "c");
  auto* d = create<Updating>(&log, "d");
  for (Node* n : {static_cast<Node*>(a), static_cast<Node*>(b), static_cast<Node*>(c), static_cast<Node*>(d)})
    scene()->addChild(n);
  // Lower numbers run first, and a plain scheduleUpdate counts as 0. Equal priorities keep the
  // order of scheduling, which puts c before d.
  a->scheduleUpdateWithPriority(5);
  b->scheduleUpdateWithPriority(-1);
  c->scheduleUpdate();
  d->scheduleUpdate();
  tickFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "c", "d", "a"}));
  EXPECT_FLOAT_EQ(a->lastDt, 1.0f / 60);
  log.clear();
  c->unscheduleUpdate();
  // Scheduling again moves the node to its new place instead of adding a second update, so a
  // appears once.
  a->scheduleUpdateWithPriority(-2);
  tickFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "d"}));
}

TEST_F(SchedulerTest, CleanupStopsTheWholeSubtree) {
  Node* root = addNode();
  Node* child = Node::create();
  Node* grandchild = Node::create();
  root->addChild(child);
  child->addChild(grandchild);
  int fired = 0;
  for (Node* n : {root, child, grandchild}) {
    n->runAction(RepeatForever::create(MoveBy::create(1, Vec2(1, 0))));
    n->schedule([&fired](float) { ++fired; }, 0.5f, "tick");
  }
  // Keeps the subtree alive after the scene lets go of it, so it can be inspected and added again.
  root->retain();
  root->removeFromParent();  // with clean-up
  for (Node* n : {root, child, grandchild}) {
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(n->isScheduled("tick"));
  }
  // Back in the scene, nothing may start again: clean-up ended the timers and actions, it did not
  // just pause them.
  scene()->addChild(root);
  advance(1.0);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(grandchild->getPositionX(), 0.0f);
  root->release();

  // Without clean-up everything waits and goes on after re-adding.
  Node* kept = Node::create();
  Node* inner = Node::create();
  kept->addChild(inner);
  scene()->addChild(kept);
  inner->runAction(MoveBy::create(1, Vec2(60, 0)));
  inner->schedule([&fired](float) { ++fired; }, 0.5f, "tick");
  advance(0.5);
  EXPECT_EQ(fired, 1);
  kept->retain();
  kept->removeFromParentAndCleanup(false);
  // Four more intervals would fit into these 2 s, yet the timer stands still outside the scene.
  advance(2.0);
  EXPECT_EQ(fired, 1);
  EXPECT_NEAR(inner->getPositionX(), 30.0f, 1e-3);
  scene()->addChild(kept);
  kept->release();
  advance(0.5);
  EXPECT_EQ(fired, 2);
  // The action covers its remaining half second and ends exactly on its target. The half-way check
  // allows for rounding.
  EXPECT_EQ(inner->getPositionX(), 60.0f);
}

TEST_F(SchedulerTest, PausedNodeAndPausedDirectorFreeze) {
  Node* n = addNode();
  int fired = 0;
  n->schedule([&fired](float) { ++fired; }, 0.5f, "tick");
  n->runAction(MoveBy::create(1, Vec2(60, 0)));
  n->pause();
  advance(1.0);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(n->getPositionX(), 0.0f);
  n->resume();
  advance(0.5);
  EXPECT_EQ(fired, 1);

  const double time = director()->getTotalTime();
  const uint64_t frames = director()->getFrameCount();
  director()->pause();
  advance(5.0);
  EXPECT_EQ(fired, 1);
  EXPECT_NEAR(n->getPositionX(), 30.0f, 1e-3);
  // A paused director stops the clock itself, so both the total time and the frame count stand
  // still, not just the nodes.
  EXPECT_EQ(director()->getTotalTime(), time);
  EXPECT_EQ(director()->getFrameCount(), frames);
  director()->resume();
  advance(0.5);
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(n->getPositionX(), 60.0f);
}

TEST_F(SchedulerTest, SchedulesWaitForTheNodeToEnter) {
  // The node has no parent yet, so this reference keeps it alive through the 3 s of frames.
  Ref<Node> n = Node::create();
  int fired = 0;
  n->schedule([&fired](float) { ++fired; }, 1.0f, "tick");
  advance(3.0);
  EXPECT_EQ(fired, 0);
  scene()->addChild(n.get());
  // Time spent outside the scene is not counted: the first run comes a full interval after
  // entering, not at once.
  advance(1.0);
  EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, GlobalCallbacks) {
  int runs = 0;
  director()->getScheduler()->scheduleGlobal([&runs](float) { ++runs; }, 0.5f, Node::kRepeatForever, 0, "platform");
  advance(2.0);
  EXPECT_EQ(runs, 4);
  director()->getScheduler()->unscheduleGlobal("platform");
  advance(2.0);
  EXPECT_EQ(runs, 4);
}

TEST_F(SchedulerTest, CallbackFreeingItsOwnNodeIsSafe) {
  Node* n = addNode();
  int after = 0;
  n->schedule([n](float) { n->removeFromParent(); }, 0.5f, "a");
  // Both timers are due in frame 30. The first frees the node, so the second must be dropped in
  // that same frame, although it was already due.
  n->schedule([&after](float) { ++after; }, 0.5f, "b");
  advance(1.0);
  EXPECT_EQ(after, 0);
}

}  // namespace
}  // namespace stage
