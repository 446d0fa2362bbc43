// Waiting actions are left unstepped and handed the time they are owed: side by side with the same
// chains built on a delay that is stepped every frame (a derived delay, which the manager always
// steps), every call-back must come in the same frame, whatever the frame times.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/action_waits.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/node.h"
#include "tests/support/engine_test.h"

namespace stage {
namespace {

using test::EngineTest;

// A delay that counts its updates; being of a derived kind, it is stepped in every frame.
class SteppedDelay : public DelayTime {
 public:
  static SteppedDelay* create(float d, int* updates) {
    auto* a = new SteppedDelay();
    a->initWithDuration(d);
    a->updates_ = updates;
    a->autorelease();
    return a;
  }
  void update(float) override { ++*updates_; }
  SteppedDelay* clone() const override { return create(duration_, updates_); }

 private:
  int* updates_ = nullptr;
};

// Makes a wait of d seconds: a plain delay, or the stepped one.
using MakeWait = std::function<ActionInterval*(float d)>;

struct Chain {
  const char* name;
  std::function<Action*(const MakeWait& wait, std::function<void()> mark)> make;
};

const std::vector<Chain>& chains() {
  static const std::vector<Chain> all = {
      {"endless tick and 1 s",
       [](const MakeWait& w, std::function<void()> mark) {
         return RepeatForever::create(Sequence::create(CallFunc::create(mark), w(1.0f)));
       }},
      {"endless 0.4 s then tick",
       [](const MakeWait& w, std::function<void()> mark) {
         return RepeatForever::create(Sequence::create(w(0.4f), CallFunc::create(mark)));
       }},
      {"a wait, then a long repeat of tick and 0.05 s",
       [](const MakeWait& w, std::function<void()> mark) {
         return Sequence::create(w(0.0f), Repeat::create(Sequence::create(CallFunc::create(mark), w(0.05f)), 4294967295u));
       }},
      {"nested repeats with two waits",
       [](const MakeWait& w, std::function<void()> mark) {
         auto blink = [&](float d) { return Sequence::create(w(d), CallFunc::create(mark), w(0.15f), CallFunc::create(mark)); };
         return RepeatForever::create(Sequence::create(Repeat::create(blink(0.4f), 2), w(0.4f), Repeat::create(blink(0.2f), 2)));
       }},
      {"a finite sequence of waits",
       [](const MakeWait& w, std::function<void()> mark) {
         return Sequence::create(w(0.3f), CallFunc::create(mark), w(2.5f), CallFunc::create(mark), w(10.0f),
                                 CallFunc::create(mark));
       }},
  };
  return all;
}

struct FramePattern {
  const char* name;
  std::vector<float> dts;  // cycled
  int frames;
};

const std::vector<FramePattern>& patterns() {
  static const std::vector<FramePattern> all = {
      {"steady 60 frames a second", {1.0f / 60}, 2000},
      {"uneven frames", {1.0f / 60, 0.1f, 1e-3f, 1.0f / 30, 0.333333f, 0.0f}, 1500},
      {"a long frame now and then", {1.0f / 60, 1.0f / 60, 1.0f / 60, 7.25f}, 400},
      // Times so fine that their sums with the clocks are not exact in a double: no waiting then.
      {"times far finer than the clocks", {1.0f / 60, 1e-30f, 3e-20f, 1.0f / 60}, 1500},
      {"negative and zero times", {1.0f / 60, -0.01f, 0.0f, 1.0f / 60}, 1500},
  };
  return all;
}

class ActionWaitsTest : public EngineTest {
 protected:
  Node* addNode() {
    Node* n = Node::create();
    scene()->addChild(n);
    return n;
  }
};

TEST_F(ActionWaitsTest, CallBacksComeInTheFramesOfAlwaysSteppedWaits) {
  for (const Chain& chain : chains()) {
    for (const FramePattern& pattern : patterns()) {
      SCOPED_TRACE(std::string(chain.name) + ", " + pattern.name);
      std::vector<int> plain, stepped;
      int frame = 0, updates = 0;
      Node* a = addNode();
      Node* b = addNode();
      a->runAction(chain.make([](float d) { return DelayTime::create(d); }, [&] { plain.push_back(frame); }));
      b->runAction(chain.make([&](float d) { return SteppedDelay::create(d, &updates); },
                              [&] { stepped.push_back(frame); }));
      for (frame = 1; frame <= pattern.frames; ++frame)
        director()->tick(pattern.dts[static_cast<size_t>(frame) % pattern.dts.size()]);
      EXPECT_EQ(plain, stepped);
      EXPECT_FALSE(plain.empty());
      EXPECT_EQ(a->getNumberOfRunningActions(), b->getNumberOfRunningActions());
      a->removeFromParent();
      b->removeFromParent();
    }
  }
}

TEST_F(ActionWaitsTest, PausesExitsAndStopsDuringAWaitKeepTheFrames) {
  // Each event acts on both nodes in the same frame.
  struct Event {
    int frame;
    const char* what;
  };
  const std::vector<Event> events = {{100, "pause"},  {160, "resume"}, {230, "exit"}, {300, "enter"},
                                     {415, "pause"},  {416, "resume"}, {700, "stop"}, {701, "restart"}};
  std::vector<int> plain, stepped;
  int frame = 0, updates = 0;
  Node* a = addNode();
  Node* b = addNode();
  a->retain();
  b->retain();
  auto start = [&] {
    a->runAction(chains()[3].make([](float d) { return DelayTime::create(d); }, [&] { plain.push_back(frame); }));
    b->runAction(chains()[3].make([&](float d) { return SteppedDelay::create(d, &updates); },
                                  [&] { stepped.push_back(frame); }));
  };
  start();
  size_t next = 0;
  for (frame = 1; frame <= 1200; ++frame) {
    for (; next < events.size() && events[next].frame == frame; ++next) {
      const std::string what = events[next].what;
      for (Node* n : {a, b}) {
        if (what == "pause") n->pause();
        if (what == "resume") n->resume();
        if (what == "exit") n->removeFromParentAndCleanup(false);
        if (what == "enter") scene()->addChild(n);
        if (what == "stop") n->stopAllActions();
      }
      if (what == "restart") start();
    }
    director()->tick(1.0f / 60);
  }
  EXPECT_EQ(plain, stepped);
  EXPECT_GT(plain.size(), 20u);
  a->release();
  b->release();
}

TEST_F(ActionWaitsTest, ADerivedDelayIsUpdatedInEveryFrame) {
  int updates = 0;
  Node* n = addNode();
  n->runAction(RepeatForever::create(Sequence::create(SteppedDelay::create(1.0f, &updates), CallFunc::create([] {}))));
  tickFrames(600);
  EXPECT_GE(updates, 600);
}

// The owed time is handed over only while every sum of it is exact: that rests on the finest
// binary digit of the clocks and frame times.
TEST(ActionWaitGrain, IsTheExponentOfTheLowestSetDigit) {
  struct Case {
    double x;
    int grain;
  };
  const std::vector<Case> cases = {
      {1.0, 0},
      {3.0, 0},
      {0.75, -2},
      {-0.25, -2},
      {1024.0 + 0.125, -3},
      {static_cast<double>(1.0f / 60), -29},
      {static_cast<double>(0.1f), -27},
      {0.1, -55},
      {std::ldexp(1.0, 200), 200},
      {std::numeric_limits<double>::denorm_min(), -1074},
      {6 * std::numeric_limits<double>::denorm_min(), -1073},
      {-std::ldexp(1.0, -1030), -1030},
      {std::numeric_limits<double>::min(), -1022},
      {std::numeric_limits<double>::max(), 971},
      {-7.0, 0},
      {0.0, Action::kNoGrain},
      {-0.0, Action::kNoGrain},
      {std::numeric_limits<double>::infinity(), Action::kNoGrain},
      {-std::numeric_limits<double>::infinity(), Action::kNoGrain},
      {std::numeric_limits<double>::quiet_NaN(), Action::kNoGrain},
  };
  for (const Case& c : cases) EXPECT_EQ(detail::grainOf(c.x), c.grain) << c.x;
  // Against the digits as frexp gives them, over frame times, clocks and sums of them.
  auto reference = [](double x) {
    int e = 0;
    const double m = std::frexp(std::fabs(x), &e);
    return e - 53 + __builtin_ctzll(static_cast<unsigned long long>(std::ldexp(m, 53)));
  };
  double clock = 0;
  for (int i = 1; i < 4000; ++i) {
    const float dt = 1.0f / static_cast<float>(1 + i % 97);
    clock += dt;
    for (double x : {static_cast<double>(dt), clock, -clock * 3, clock * 1e-300, clock * 1e-310, clock * 1e300})
      EXPECT_EQ(detail::grainOf(x), reference(x)) << x;
  }
}

}  // namespace
}  // namespace stage
