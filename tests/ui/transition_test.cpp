// The round iris transition.
#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/events.h"
#include "engine/sprite.h"
#include "tests/ui/ui_test.h"
#include "ui/transition_round_fade.h"

using namespace stage;

namespace {

// Replaces scenes through the round iris transition and checks the swap, the iris size and who
// gets touches at set times. countingScene builds scenes that add to a counter in the test, so a
// touch sent by touch() shows up in whichever scene receives it. Scene changes take effect on a
// director tick, so the tests advance a frame after replaceScene before they look at the running
// scene.
class TransitionTest : public ui_test::UiTest {
 protected:
  // A scene whose full-screen listener counts the touches it gets.
  Scene* countingScene(int* counter) {
    Scene* s = Scene::create();
    Node* pad = Node::create();
    pad->setContentSize(Director::getInstance()->getWinSize());
    s->addChild(pad);
    auto* listener = EventListenerTouchOneByOne::create();
    // The listener keeps the bare pointer, so the counter must outlive any touch sent to this
    // scene.
    listener->onTouchBegan = [counter](Touch*, Event*) {
      ++*counter;
      return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, pad);
    return s;
  }
  void touch() {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->touchBegan(1, Vec2(320, 568));
    events->touchEnded(1, Vec2(320, 568));
  }
};

TEST_F(TransitionTest, SwapsAtHalfTimeAndEndsAtTheFullTime) {
  int oldTouches = 0, newTouches = 0;
  Director* director = Director::getInstance();
  Scene* old = countingScene(&oldTouches);
  director->replaceScene(old);
  // The old scene has to be running before the transition is created, because create() takes the
  // running scene as the outgoing one.
  advance(1.0 / 60);
  ASSERT_EQ(director->getRunningScene(), old);

  Scene* incoming = countingScene(&newTouches);
  // Held by a Ref because the director drops the transition when it ends, and the test still looks
  // for its iris afterwards.
  Ref<TransitionRoundFade> transition(TransitionRoundFade::create(0.6f, incoming));
  ASSERT_TRUE(transition);
  EXPECT_EQ(transition->getOutScene(), old);
  EXPECT_EQ(transition->getInScene(), incoming);
  director->replaceScene(transition.get());
  advance(1.0 / 60);
  double t0 = now() - 1.0 / 60;  // the tick that made the transition run
  ASSERT_EQ(director->getRunningScene(), transition.get());
  auto* iris = dynamic_cast<Sprite*>(transition->getChildByTag(TransitionRoundFade::kIrisTag));
  ASSERT_NE(iris, nullptr);
  EXPECT_EQ(iris->getLocalZOrder(), 2);
  EXPECT_EQ(iris->getPosition(), Vec2(320, 568));
  // The iris goes from 17 to 1 in 0.3 s, half of 0.6. One frame in, 17 - 16 * 0.0556 is about
  // 16.11.
  EXPECT_FLOAT_EQ(iris->getScale(), 17 - 16 * (1.0f / 60) / 0.3f) << "one frame into the closing";
  EXPECT_FALSE(incoming->isVisible());
  EXPECT_TRUE(old->isVisible());

  for (double at : {0.1, 0.29}) {
    advanceTo(t0 + at);
    touch();
    EXPECT_FALSE(incoming->isVisible());
  }
  // At half time the iris is at its smallest, and this is when the two scenes trade visibility.
  advanceTo(t0 + 0.3);
  EXPECT_NEAR(iris->getScale(), 1, 1e-4);
  EXPECT_TRUE(incoming->isVisible());
  EXPECT_FALSE(old->isVisible());
  advanceTo(t0 + 0.59);
  touch();
  EXPECT_EQ(director->getRunningScene(), transition.get());
  advanceTo(t0 + 0.6);
  EXPECT_EQ(director->getRunningScene(), incoming);
  EXPECT_EQ(transition->getChildByTag(TransitionRoundFade::kIrisTag), nullptr);
  EXPECT_EQ(oldTouches, 0);
  EXPECT_EQ(newTouches, 0);
  EXPECT_TRUE(director->isInputEnabled());
  // The counters stayed at 0 through the transition; this touch proves that input is back and
  // reaches the new scene.
  touch();
  EXPECT_EQ(newTouches, 1);
}

// The iris closes from 17 to 1 over the first half and opens back to 17 over the second, evenly.
TEST_F(TransitionTest, TheIrisScaleFollowsItsTimeline) {
  Director* director = Director::getInstance();
  director->replaceScene(Scene::create());
  advance(1.0 / 60);
  Ref<TransitionRoundFade> transition(TransitionRoundFade::create(1.0f, Scene::create()));
  director->replaceScene(transition.get());
  advance(1.0 / 60);
  // The transition began one frame earlier, on the tick that made it run, so its clock starts
  // there.
  const double t0 = now() - 1.0 / 60;
  auto* iris = dynamic_cast<Sprite*>(transition->getChildByTag(TransitionRoundFade::kIrisTag));
  ASSERT_NE(iris, nullptr);
  EXPECT_EQ(iris->getPictureName(), TransitionRoundFade::kIrisPicture);
  struct Row {
    double at;
    float scale;
  };
  // Worked from the line between 17 and 1 over 0.5 s: at 0.4, 17 - 16 * 0.8 = 4.2; at 0.9, 1 + 16
  // * 0.8 = 13.8.
  const Row rows[] = {{0.25, 9}, {0.4, 4.2f}, {0.5, 1}, {0.75, 9}, {0.9, 13.8f}};
  for (const Row& r : rows) {
    advanceTo(t0 + r.at);
    SCOPED_TRACE(r.at);
    ASSERT_EQ(transition->getChildByTag(TransitionRoundFade::kIrisTag), iris);
    // One frame changes the scale by about 0.53, so a timeline that is a frame late fails this
    // tolerance.
    EXPECT_NEAR(iris->getScaleX(), r.scale, 0.02);
    EXPECT_FLOAT_EQ(iris->getScaleY(), iris->getScaleX());
  }
}

TEST_F(TransitionTest, WithoutARunningSceneTheOutgoingSceneIsEmpty) {
  // Throws away the director with the fixture's scene, leaving none running. The instance is
  // fetched anew below, since an older pointer would not be valid.
  Director::reset();
  Scene* incoming = Scene::create();
  TransitionRoundFade* transition = TransitionRoundFade::create(0.5f, incoming, Color3B::WHITE);
  ASSERT_NE(transition, nullptr);
  ASSERT_NE(transition->getOutScene(), nullptr);
  // With nothing to fade from, create() supplies a separate empty scene and does not reuse the
  // incoming one.
  EXPECT_NE(transition->getOutScene(), incoming);
  EXPECT_EQ(transition->getOutScene()->getChildrenCount(), 0u);
  Director::getInstance()->runWithScene(transition);
  // Forty frames of 1/60 s make about 0.67 s, past the 0.5 s of the transition.
  for (int i = 0; i < 40; ++i) Director::getInstance()->tick();
  EXPECT_EQ(Director::getInstance()->getRunningScene(), incoming);
}

TEST_F(TransitionTest, IrisLeavesWithTheTransition) {
  Scene* incoming = Scene::create();
  Ref<TransitionRoundFade> transition(TransitionRoundFade::create(1.0f, incoming));
  Director::getInstance()->replaceScene(transition.get());
  double t0 = now();
  // The extra 0.1 s leaves room for the tick that starts the 1 s transition.
  advanceTo(t0 + 1.1);
  EXPECT_EQ(Director::getInstance()->getRunningScene(), incoming);
  EXPECT_EQ(transition->getChildByTag(TransitionRoundFade::kIrisTag), nullptr);
}

}  // namespace
