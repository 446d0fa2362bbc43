// An entry whose actions all ended is made again for the next target that runs one. It must act
// as a new one: its target's actions come after those of every older entry in a frame, wait and
// pause as any, and nothing of its past lives (its old target, freed or not, its queue items,
// its place in the lists) reaches it. Each scene runs with entries reused and with every entry
// new, waiting and stepped in every frame, and must give the same call-backs and reads.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/scheduler.h"
#include "tests/support/engine_test.h"
#include "tests/support/float_bits.h"
#include "tests/support/step_hook.h"

namespace stage {
namespace {

using test::EngineTest;
using test::Hook;

// Marks every step for a short while: the order of the entries within a frame shows in the trace.
class Trail : public ActionInterval {
 public:
  static Trail* create(float d, std::function<void()> fn) {
    auto* t = new Trail();
    t->initWithDuration(d);
    t->fn_ = std::move(fn);
    t->autorelease();
    return t;
  }
  void update(float) override { fn_(); }
  Trail* clone() const override { return create(duration_, fn_); }

 private:
  std::function<void()> fn_;
};

std::string look(Node* n) {
  return hex(n->getPositionX()) + "," + hex(n->getPositionY()) + " s" + hex(n->getScaleX()) + " o" +
         std::to_string(n->getOpacity());
}

using Mark = std::function<void()>;

// What a member of the cast runs when it starts: short lives, so that entries empty and are made
// again all the time, beside long waits and tweens that keep theirs.
const std::vector<std::function<void(Node*, Mark)>>& parts() {
  static const std::vector<std::function<void(Node*, Mark)>> all = {
      [](Node* n, Mark m) { n->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create(m))); },
      [](Node* n, Mark m) { n->runAction(Trail::create(0.1f, m)); },
      [](Node* n, Mark m) { n->runAction(Sequence::create(MoveTo::create(0.3f, Vec2(40, 7)), CallFunc::create(m))); },
      [](Node* n, Mark m) {
        n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create(m))));
        n->runAction(ScaleTo::create(0.5f, 3.0f));
      },
      [](Node* n, Mark m) { n->runAction(Sequence::create(CallFunc::create(m), FadeTo::create(0.1f, 9), CallFunc::create(m))); },
      [](Node* n, Mark m) {
        n->runAction(Spawn::create(MoveBy::create(0.4f, Vec2(2, 3)), Sequence::create(DelayTime::create(0.15f), CallFunc::create(m))));
      },
      [](Node* n, Mark m) { n->runAction(Sequence::create(DelayTime::create(0.05f), Trail::create(0.2f, m))); },
  };
  return all;
}

constexpr int kCast = 16;

// When an event acts: between frames, or from inside the pass from an entry made before all of
// the cast, or from one made after all of it (whose place a reused entry may take).
enum class When { Between, Front, Back };

enum class What { Start, Stop, Pause, Resume, Exit, Enter, Free, Remake, StopAndStart, Write };

struct Event {
  int from, every;  // frames
  When when;
  What what;
  std::vector<int> cast;
};

const std::vector<Event>& events() {
  static const std::vector<Event> all = {
      // Restarted as their last action ends or after: a new place behind every older entry.
      {2, 17, When::Between, What::Start, {0, 1, 2, 3, 4, 5, 6, 7}},
      {5, 23, When::Front, What::Start, {8, 9, 10, 11}},
      {9, 29, When::Back, What::Start, {12, 13, 14, 15}},
      // Stopped from between frames and from inside the pass, ahead of the entry and behind it.
      {30, 41, When::Between, What::Stop, {2, 9}},
      {31, 37, When::Front, What::Stop, {3, 12}},
      {33, 43, When::Back, What::Stop, {4, 10}},
      // Stopped and started again in one go: the entry keeps its place.
      {40, 31, When::Front, What::StopAndStart, {5, 14}},
      {45, 35, When::Back, What::StopAndStart, {6, 11}},
      // Paused or away while their entries are emptied and made again for others.
      {50, 60, When::Between, What::Pause, {1, 13}},
      {51, 60, When::Between, What::Stop, {1}},
      {52, 60, When::Between, What::Start, {1, 13}},
      {70, 60, When::Back, What::Resume, {1, 13}},
      {55, 70, When::Between, What::Exit, {7, 15}},
      {56, 70, When::Front, What::Start, {7}},
      {80, 70, When::Between, What::Enter, {7, 15}},
      // Freed, with actions or without, and made anew: a reused entry must never reach the old node.
      {60, 90, When::Front, What::Free, {0, 8}},
      {61, 90, When::Back, What::Remake, {0}},
      {64, 90, When::Between, What::Remake, {8}},
      {100, 110, When::Back, What::Free, {3}},
      {100, 110, When::Back, What::Remake, {3}},
      {20, 13, When::Front, What::Write, {2, 5, 9, 12}},
  };
  return all;
}

class ActionReuseTest : public EngineTest {
 protected:
  void TearDown() override {
    ActionManager* m = director()->getActionManager();
    m->setTweensWait(true);
    m->setEntriesReused(true);
    EngineTest::TearDown();
  }

  // The call-backs and reads of 600 frames, in order.
  std::vector<std::string> run(const std::vector<float>& dts, bool wait, bool reuse) {
    director()->getActionManager()->setTweensWait(wait);
    director()->getActionManager()->setEntriesReused(reuse);
    std::vector<std::string> trace;
    std::vector<Node*> cast(kCast, nullptr);
    std::vector<int> starts(kCast, 0);
    int frame = 0;
    auto start = [&](int i) {
      Node* n = cast[static_cast<size_t>(i)];
      const std::string name = std::to_string(i) + "." + std::to_string(starts[static_cast<size_t>(i)]);
      parts()[static_cast<size_t>(i + starts[static_cast<size_t>(i)]++) % parts().size()](
          n, [&trace, &frame, name] { trace.push_back(std::to_string(frame) + " " + name); });
    };
    auto make = [&](int i) {
      Node* n = Node::create();
      n->retain();
      scene()->addChild(n);
      cast[static_cast<size_t>(i)] = n;
      start(i);
    };
    auto act = [&](When when) {
      for (const Event& ev : events()) {
        if (frame < ev.from || (frame - ev.from) % ev.every != 0 || ev.when != when) continue;
        for (int i : ev.cast) {
          Node* n = cast[static_cast<size_t>(i)];
          if (!n && ev.what != What::Remake) continue;
          switch (ev.what) {
            case What::Start: start(i); break;
            case What::Stop: n->stopAllActions(); break;
            case What::Pause: n->pause(); break;
            case What::Resume: n->resume(); break;
            case What::Exit: n->removeFromParentAndCleanup(false); break;
            case What::Enter:
              if (!n->getParent()) scene()->addChild(n);
              break;
            case What::Free:
              n->removeFromParent();
              n->release();
              cast[static_cast<size_t>(i)] = nullptr;
              break;
            case What::Remake:
              if (!n) make(i);
              break;
            case What::StopAndStart:
              n->stopAllActions();
              start(i);
              break;
            case What::Write: n->setPosition(n->getPosition() + Vec2(1, -1)); break;
          }
        }
      }
    };
    Node* front = Node::create();
    scene()->addChild(front);
    front->runAction(Hook::create([&] { act(When::Front); }));
    for (int i = 0; i < kCast; ++i) make(i);
    Node* back = Node::create();
    scene()->addChild(back);
    back->runAction(Hook::create([&] { act(When::Back); }));
    for (frame = 1; frame <= 600; ++frame) {
      act(When::Between);
      director()->tick(dts[static_cast<size_t>(frame) % dts.size()]);
      if (frame % 10 == 0)
        for (int i = 0; i < kCast; ++i)
          if (Node* n = cast[static_cast<size_t>(i)])
            trace.push_back(std::to_string(frame) + " look " + std::to_string(i) + " " + look(n) + " " +
                            std::to_string(n->getNumberOfRunningActions()));
    }
    for (Node* n : cast)
      if (n) {
        n->removeFromParent();
        n->release();
      }
    scene()->removeAllChildren();
    return trace;
  }
};

TEST_F(ActionReuseTest, ReusedEntriesActAsNewOnes) {
  const std::vector<std::vector<float>> patterns = {
      {1.0f / 60},
      {1.0f / 60, 0.1f, 1e-3f, 1.0f / 30, 0.0f, -0.01f},
  };
  for (const std::vector<float>& dts : patterns) {
    SCOPED_TRACE(dts.size());
    const std::vector<std::string> reference = run(dts, false, false);
    EXPECT_GT(reference.size(), 1500u);
    for (bool wait : {false, true}) {
      SCOPED_TRACE(wait ? "waiting" : "stepped");
      const std::vector<std::string> reused = run(dts, wait, true);
      const std::vector<std::string> fresh = run(dts, wait, false);
      ASSERT_EQ(reused.size(), reference.size());
      ASSERT_EQ(fresh.size(), reference.size());
      for (size_t i = 0; i < reference.size(); ++i) {
        ASSERT_EQ(fresh[i], reference[i]) << "line " << i;
        ASSERT_EQ(reused[i], reference[i]) << "line " << i;
      }
    }
  }
}

}  // namespace
}  // namespace stage
