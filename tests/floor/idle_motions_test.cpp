// The idle motions' arithmetic: the place in a cycle carried from frame to frame is exactly what
// std::fmod gives, whatever the steps; the window test gives exactly the answer of the world
// transform, down to a corner that lies on the window's edge, and a wall's motions run in exactly
// the frames in which it is on the window, however its ancestors move.
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "floor/idle_motions.h"
#include "tests/support/engine_test.h"

using stage::Node;
using stage::Vec2;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Lengths as the motions make them: float tempos, sums of float pieces in double, and the odd ones.
const double kLengths[] = {0.125, 1.2f, 0.7f, 2.0 + 0.6f, static_cast<double>(0.13f) + 0.1f + 0.3f + 0.17f,
                           0.2f * 4.0 + 0.7f, 1e-3, 3.0 / 7.0, 1e6 / 3.0, 0, -1.5, kInf, kNaN};

// Frame time added up in double as the wall's clock does, from a list of frame lengths.
struct Steps {
  const char* what;
  std::vector<float> frames;
};

TEST(IdleCycleTest, ThePlaceInTheCycleIsExactlyTheRemainderForEveryKindOfStep) {
  std::mt19937 g(11);
  std::vector<float> mixed;
  const float choices[] = {1.0f / 60, 1.0f / 30, 0.0161f, 0, 0.25f, 2.0f, 1e-7f};
  for (int i = 0; i < 20000; ++i) mixed.push_back(choices[g() % 7]);
  const std::vector<Steps> runs = {
      {"frames of 1/60 s", std::vector<float>(60 * 600, 1.0f / 60)},
      {"mixed frames, hiccups and empty ones", mixed},
      {"long frames", std::vector<float>(400, 3.7f)},
  };
  for (double length : kLengths)
    for (const Steps& run : runs) {
      line::CyclePhase phase;
      double t = 0;
      for (size_t i = 0; i < run.frames.size(); ++i) {
        t += run.frames[i];
        const double got = line::Cycle(phase, t, length);
        const double want = std::fmod(t, length);
        if (std::isnan(want)) {
          ASSERT_TRUE(std::isnan(got)) << run.what << ", length " << length << ", step " << i;
        } else {
          ASSERT_EQ(got, want) << run.what << ", length " << length << ", step " << i << ", t " << t;
        }
      }
    }
}

TEST(IdleCycleTest, TimesThatJumpOrGoBackGiveTheRemainderToo) {
  const double times[] = {0, 5.3, 5.3, 5.31, 1.0, 1e5 + 0.017, 1e5 + 0.034, 2e5, 3e5 + 1e-9, 7.5, -2.0, 7.6, 1e300};
  for (double length : kLengths) {
    line::CyclePhase phase;
    for (double t : times) {
      const double want = std::fmod(t, length);
      const double got = line::Cycle(phase, t, length);
      if (std::isnan(want)) EXPECT_TRUE(std::isnan(got)) << length << " " << t;
      else EXPECT_EQ(got, want) << length << " " << t;
    }
  }
}

class IdleWindowTest : public stage::test::EngineTest {
 protected:
  // The answer the world transform gives.
  static bool Reference(const Node* node, float margin) {
    if (!node->isVisibleInTree()) return false;
    const stage::Size& s = node->getContentSize();
    const stage::AffineTransform world = node->getNodeToWorldTransform();
    const Vec2 a = world.apply(Vec2(0, 0));
    const Vec2 b = world.apply(Vec2(s.width, s.height));
    const stage::Size win = stage::Director::getInstance()->getWinSize();
    return std::fmax(a.x, b.x) >= -margin && std::fmin(a.x, b.x) <= win.width + margin &&
           std::fmax(a.y, b.y) >= -margin && std::fmin(a.y, b.y) <= win.height + margin;
  }
  static Vec2 Low(const Node* node) {
    const stage::Size& s = node->getContentSize();
    const stage::AffineTransform world = node->getNodeToWorldTransform();
    const Vec2 a = world.apply(Vec2(0, 0));
    const Vec2 b = world.apply(Vec2(s.width, s.height));
    return Vec2(std::fmax(a.x, b.x), std::fmax(a.y, b.y));
  }
};

// Chains like the floor's (scene, layer, scroll view, its container, a wall) with odd numbers
// everywhere; each is asked with the margins that put its far corner right on the window's left
// or bottom edge, where a corner one place off would change the answer.
TEST_F(IdleWindowTest, TheAnswerIsTheWorldTransformsOnTheWindowsEdgeToo) {
  std::mt19937 g(5);
  auto unit = [&g] { return static_cast<float>(g() % 100000) / 100000.0f; };
  auto number = [&](float span) { return (unit() - 0.5f) * span; };
  struct Shape {
    const char* what;
    bool scaled, turned, hidden;
  };
  const Shape shapes[] = {
      {"shifted only", false, false, false},
      {"scaled, flipped too", true, false, false},
      {"a turned node on the way", true, true, false},
      {"a hidden node on the way", false, false, true},
  };
  for (const Shape& shape : shapes)
    for (int c = 0; c < 400; ++c) {
      Node* parent = scene();
      std::vector<Node*> made;
      for (int depth = 0; depth < 4; ++depth) {
        Node* n = Node::create();
        n->setPosition(number(900) + 320, number(2400) + 568);
        n->setAnchorPoint(Vec2(unit(), unit()));
        n->setContentSize(stage::Size(unit() * 700, unit() * 3000));
        n->setIgnoreAnchorPointForPosition(g() % 3 == 0);
        if (shape.scaled) n->setScale(number(3), g() % 4 == 0 ? 1.0f : number(3));
        if (shape.turned && depth == 2) n->setRotation(number(40));
        if (shape.hidden && depth == 1) n->setVisible(g() % 2 == 0);
        parent->addChild(n);
        parent = n;
        made.push_back(n);
      }
      const Node* wall = made.back();
      const Vec2 low = Low(wall);
      for (float margin : {-low.x, -low.y, 80.0f, 0.0f, -40.0f})
        ASSERT_EQ(line::OnScreen(wall, margin), Reference(wall, margin))
            << shape.what << ", case " << c << ", margin " << margin;
      made.front()->removeFromParent();
    }
}

TEST_F(IdleWindowTest, NumbersThatAreNotFiniteGetTheWorldTransformsAnswer) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    Vec2 position;
    float scale;
    stage::Size size;
  };
  const Case cases[] = {
      {"an infinite position", Vec2(inf, 10), 1, stage::Size(10, 10)},
      {"a position that is not a number", Vec2(10, nan), 1, stage::Size(10, 10)},
      {"an infinite size", Vec2(10, 10), 1, stage::Size(inf, 10)},
      {"a scale of zero on an infinite size", Vec2(10, 10), 0, stage::Size(10, inf)},
      {"a scale that overflows", Vec2(10, 10), 3e38f, stage::Size(10, 10)},
  };
  for (const Case& k : cases) {
    Node* outer = Node::create();
    outer->setScale(k.scale);
    outer->setContentSize(k.size);
    outer->setAnchorPoint(Vec2(0.5f, 0.5f));
    scene()->addChild(outer);
    Node* wall = Node::create();
    wall->setPosition(k.position);
    wall->setContentSize(k.size);
    wall->setScale(k.scale == 0 ? 1 : k.scale);
    outer->addChild(wall);
    for (float margin : {80.0f, 0.0f}) EXPECT_EQ(line::OnScreen(wall, margin), Reference(wall, margin)) << k.what;
    outer->removeFromParent();
  }
}

// A wall's motions run while it is on the window and stand still while it is not: each change
// below moves the wall or one of its ancestors across the window's edge, or back.
TEST_F(IdleWindowTest, MotionsRunInTheFramesInWhichTheWallIsOnTheWindow) {
  Node* view = Node::create();
  scene()->addChild(view);
  Node* container = Node::create();
  view->addChild(container);
  Node* wall = Node::create();
  wall->setContentSize(stage::Size(500, 300));
  container->addChild(wall);
  Node* gear = Node::create();
  wall->addChild(gear);
  line::IdleMotions motions;
  motions.add(gear, line::IdleMotion::Spin, 3.0f, 1.0f, nullptr);
  motions.attach(wall);
  Node* other = Node::create();
  scene()->addChild(other);

  struct Change {
    const char* what;
    std::function<void()> apply;
    bool onWindow;  // afterwards
  };
  const std::vector<Change> changes = {
      {"as built", [] {}, true},
      {"the container scrolls the wall off", [&] { container->setPositionY(-2000); }, false},
      {"and back", [&] { container->setPositionY(0); }, true},
      {"the view is hidden", [&] { view->setVisible(false); }, false},
      {"and shown", [&] { view->setVisible(true); }, true},
      {"the view shrinks to nothing far off", [&] { view->setScale(0.01f); view->setPosition(-500, 0); }, false},
      {"and grows back", [&] { view->setScale(1); view->setPosition(0, 0); }, true},
      {"the wall moves into another branch off the window",
       [&] {
         wall->retain();
         wall->removeFromParentAndCleanup(false);
         other->setPosition(5000, 0);
         other->addChild(wall);
         wall->release();
       },
       false},
      {"that branch is placed on the window", [&] { other->setPosition(0, 0); }, true},
      {"a waiting move takes the branch off", [&] { other->runAction(stage::MoveTo::create(0.1f, Vec2(0, 4000))); }, false},
      {"the window grows to reach it",
       [&] { director()->setDesignResolutionSize(640, 5000, stage::ResolutionPolicy::ExactFit); }, true},
  };
  for (const Change& c : changes) {
    c.apply();
    tickFrames(20);  // the move above ends within these
    const float before = gear->getRotation();
    tickFrames(10);
    EXPECT_EQ(gear->getRotation() != before, c.onWindow) << c.what;
  }
}

}  // namespace
