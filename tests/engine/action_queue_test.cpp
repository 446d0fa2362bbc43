// The pass visits only the entries that may have work in a frame; entries whose actions all wait
// sit in a queue meanwhile. Whatever happens to them there, every call-back must come in the
// same frame and order, and every value read must be bit for bit what visiting every entry in
// every frame gives (ActionManager::setTweensWait(false)): many waits ending in one frame,
// pauses, exits and stops from between frames and from inside the pass (ahead of an entry and
// behind it), nodes freed while queued, reads at any time, and frame times of any grain.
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

std::string look(Node* n) {
  return hex(n->getPositionX()) + "," + hex(n->getPositionY()) + " s" + hex(n->getScaleX()) + " r" +
         hex(n->getRotation()) + " o" + std::to_string(n->getOpacity()) + " c" + std::to_string(n->getColor().g);
}

using Mark = std::function<void()>;

// What a member of the cast runs; three members run each, so that their waits end together.
using Part = std::function<void(Node*, Mark)>;

const std::vector<Part>& parts() {
  static const std::vector<Part> all = {
      [](Node* n, Mark m) { n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create(m)))); },
      [](Node* n, Mark m) { n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.5f), CallFunc::create(m)))); },
      [](Node* n, Mark m) { n->runAction(RepeatForever::create(Sequence::create(CallFunc::create(m), DelayTime::create(1.0f)))); },
      [](Node* n, Mark m) {
        n->runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create(m), DelayTime::create(2.5f), CallFunc::create(m),
                                      DelayTime::create(4.0f), CallFunc::create(m)));
      },
      [](Node* n, Mark m) {
        n->runAction(RepeatForever::create(Sequence::create(MoveTo::create(0.75f, Vec2(300, 20)), CallFunc::create(m),
                                                            MoveTo::create(1.25f, Vec2(-40, 90)), CallFunc::create(m))));
      },
      [](Node* n, Mark m) {
        n->runAction(RepeatForever::create(Sequence::create(Spawn::create(ScaleTo::create(1.5f, 2.0f), RotateBy::create(1.0f, 90)),
                                                            CallFunc::create(m), DelayTime::create(0.5f))));
      },
      [](Node* n, Mark m) {
        n->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.5f, 0), FadeTo::create(0.5f, 255), CallFunc::create(m))));
        n->runAction(TintTo::create(6.0f, 10, 200, 30));
      },
      [](Node* n, Mark m) {
        n->runAction(RepeatForever::create(MoveBy::create(0.5f, Vec2(1, 1))));
        n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.5f), CallFunc::create(m))));
      },
  };
  return all;
}

constexpr int kCast = 24;

// When an event acts: between frames, or from inside the pass, from an entry made before the
// cast, one made after half of it, or one made after all of it.
enum class When { Between, Front, Middle, Back };

enum class What { Pause, Resume, Exit, Enter, Stop, Restart, Free, Remake, Add, Write };

struct Event {
  int frame;
  When when;
  What what;
  std::vector<int> cast;
};

const std::vector<Event>& events() {
  static const std::vector<Event> all = {
      {40, When::Between, What::Pause, {0, 4, 5}},
      {70, When::Between, What::Resume, {0, 4, 5}},
      {100, When::Front, What::Pause, {1, 13}},
      {100, When::Back, What::Pause, {2}},
      {130, When::Middle, What::Resume, {1, 13}},
      {160, When::Back, What::Resume, {2}},
      {200, When::Middle, What::Exit, {3, 15, 20}},
      {230, When::Front, What::Enter, {3}},
      {230, When::Back, What::Enter, {15}},
      {231, When::Middle, What::Enter, {20}},
      {260, When::Middle, What::Stop, {6, 18}},
      {262, When::Middle, What::Restart, {6, 18}},
      {300, When::Front, What::Free, {9}},
      {300, When::Middle, What::Free, {21}},
      {301, When::Between, What::Remake, {9, 21}},
      {350, When::Middle, What::Pause, {12, 14}},
      {350, When::Middle, What::Resume, {12, 14}},
      {400, When::Between, What::Write, {4}},
      {400, When::Middle, What::Write, {20, 12}},
      {450, When::Front, What::Add, {10, 5}},
      {451, When::Middle, What::Add, {13, 2}},
      {500, When::Middle, What::Stop, {7, 22}},
      {520, When::Back, What::Restart, {7, 22}},
      {600, When::Between, What::Exit, {16, 17}},
      {600, When::Between, What::Pause, {16}},
      {640, When::Between, What::Enter, {16, 17}},
      {700, When::Middle, What::Resume, {16}},
      {750, When::Between, What::Free, {1, 11}},
      {752, When::Back, What::Remake, {1, 11}},
  };
  return all;
}

struct Pattern {
  const char* name;
  std::vector<float> dts;  // cycled
};

const std::vector<Pattern>& patterns() {
  static const std::vector<Pattern> all = {
      {"steady 60 frames a second", {1.0f / 60}},
      {"a 30th now and then", {1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 30}},
      {"uneven frames", {1.0f / 60, 0.1f, 1e-3f, 1.0f / 30, 0.333333f, 0.0f}},
      {"a time of finer grain now and then", {1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 64 + 1.0f / 4096}},
      {"times far finer than the clocks", {1.0f / 60, 1e-30f, 1.0f / 60, 3e-20f}},
      {"negative and zero times", {1.0f / 60, 1.0f / 60, -0.01f, 0.0f}},
      {"a long frame now and then", {1.0f / 60, 1.0f / 60, 1.0f / 60, 7.25f}},
  };
  return all;
}

class ActionQueueTest : public EngineTest {
 protected:
  void TearDown() override {
    director()->getActionManager()->setTweensWait(true);
    EngineTest::TearDown();
  }

  // The call-backs and reads of 900 frames, in order.
  std::vector<std::string> run(const Pattern& pattern, bool wait) {
    director()->getActionManager()->setTweensWait(wait);
    std::vector<std::string> trace;
    std::vector<Node*> cast(kCast, nullptr);
    int frame = 0;
    auto start = [&](int i) {
      const std::string name = std::to_string(i);
      Node* n = cast[static_cast<size_t>(i)];
      parts()[static_cast<size_t>(i) % parts().size()](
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
        if (ev.frame != frame || ev.when != when) continue;
        for (int i : ev.cast) {
          Node* n = cast[static_cast<size_t>(i)];
          switch (ev.what) {
            case What::Pause: n->pause(); break;
            case What::Resume: n->resume(); break;
            case What::Exit: n->removeFromParentAndCleanup(false); break;
            case What::Enter: scene()->addChild(n); break;
            case What::Stop: n->stopAllActions(); break;
            case What::Restart: start(i); break;
            case What::Free:
              n->removeFromParent();
              n->release();
              cast[static_cast<size_t>(i)] = nullptr;
              break;
            case What::Remake: make(i); break;
            case What::Add: n->runAction(Sequence::create(DelayTime::create(0.2f), MoveTo::create(0.4f, Vec2(5, 6)))); break;
            case What::Write: n->setPosition(n->getPosition() + Vec2(3, -2)); break;
          }
        }
      }
    };
    // Reads one member of the cast, turn by turn, from inside the pass.
    auto peek = [&] {
      Node* n = cast[static_cast<size_t>(frame % kCast)];
      if (n) trace.push_back(std::to_string(frame) + " read " + std::to_string(frame % kCast) + " " + look(n));
    };
    Node* front = Node::create();
    scene()->addChild(front);
    front->runAction(Hook::create([&] { act(When::Front); }));
    for (int i = 0; i < kCast; ++i) {
      make(i);
      if (i == kCast / 2 - 1) {
        Node* middle = Node::create();
        scene()->addChild(middle);
        middle->runAction(Hook::create([&] {
          act(When::Middle);
          peek();
        }));
      }
    }
    Node* back = Node::create();
    scene()->addChild(back);
    back->runAction(Hook::create([&] { act(When::Back); }));
    for (frame = 1; frame <= 900; ++frame) {
      act(When::Between);
      director()->tick(pattern.dts[static_cast<size_t>(frame) % pattern.dts.size()]);
      if (frame % 50 == 0)
        for (int i = 0; i < kCast; ++i)
          if (Node* n = cast[static_cast<size_t>(i)]) trace.push_back(std::to_string(frame) + " look " + look(n));
    }
    for (Node* n : cast)
      if (n) {
        trace.push_back(std::to_string(n->getNumberOfRunningActions()));
        n->removeFromParent();
        n->release();
      }
    scene()->removeAllChildren();
    return trace;
  }
};

TEST_F(ActionQueueTest, CallBacksAndReadsAreThoseOfVisitingEveryEntryInEveryFrame) {
  for (const Pattern& pattern : patterns()) {
    SCOPED_TRACE(pattern.name);
    const std::vector<std::string> visited = run(pattern, false);
    const std::vector<std::string> queued = run(pattern, true);
    EXPECT_GT(visited.size(), 1000u);
    ASSERT_EQ(queued.size(), visited.size());
    for (size_t i = 0; i < visited.size(); ++i) ASSERT_EQ(queued[i], visited[i]) << "line " << i;
  }
}

// Most nodes freed while their entries wait in the queue, and new ones made in their place: the
// emptied entries are dropped in a batch while the queue still holds stale items for them.
TEST_F(ActionQueueTest, NodesFreedWhileQueuedAreForgottenAndTheOthersKeepTheirFrames) {
  auto run = [&](bool wait) {
    director()->getActionManager()->setTweensWait(wait);
    std::vector<std::string> trace;
    int frame = 0;
    auto make = [&](int i) {
      Node* n = Node::create();
      scene()->addChild(n);
      auto mark = [&trace, &frame, i] { trace.push_back(std::to_string(frame) + " " + std::to_string(i)); };
      n->runAction(RepeatForever::create(
          Sequence::create(DelayTime::create(0.5f + 0.25f * static_cast<float>(i % 3)), CallFunc::create(mark))));
      n->runAction(MoveTo::create(20.0f, Vec2(static_cast<float>(i), 100)));
      return n;
    };
    std::vector<Node*> nodes;
    for (int i = 0; i < 60; ++i) nodes.push_back(make(i));
    for (frame = 1; frame <= 400; ++frame) {
      if (frame == 100)
        for (size_t i = 0; i < nodes.size(); ++i)
          if (i % 4 != 0) nodes[i]->removeFromParent();
      if (frame == 101)
        for (int i = 60; i < 80; ++i) nodes.push_back(make(i));
      director()->tick(1.0f / 60);
    }
    for (size_t i = 0; i < nodes.size(); ++i)
      if (i % 4 == 0 || i >= 60) trace.push_back(look(nodes[i]));
    scene()->removeAllChildren();
    return trace;
  };
  const std::vector<std::string> visited = run(false);
  EXPECT_GT(visited.size(), 300u);
  EXPECT_EQ(run(true), visited);
}

}  // namespace
}  // namespace stage
