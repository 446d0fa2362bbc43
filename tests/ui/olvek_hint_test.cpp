// The hint character overlay: texts, the closing guard and the swallowed touches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/label.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "javapart/java.h"
#include "tests/ui/ui_test.h"
#include "ui/olvek_hint.h"

using namespace stage;

namespace {

// Drives the hint overlay on a test clock and checks its text, the guard against early taps, the
// closing and the entrance of its widgets. SetUp lays a touch-counting node under the overlay, so
// touchesBelow_ tells whether a tap got through. Times are given from t0_, taken just before the
// overlay is created, and advanceTo moves the clock to them. Most tests call ShowHint, tap at
// chosen moments, then read closing() and the overlay's parent.
class OlvekHintTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // A button under the overlay that counts the touches it gets.
    below_ = Node::create();
    below_->setContentSize(Director::getInstance()->getWinSize());
    scene()->addChild(below_);
    // This listener tests no position, so it counts whatever touch is passed down to it, and
    // returning true claims that touch.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch*, Event*) {
      ++touchesBelow_;
      return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below_);
    t0_ = now();
    // Must come before create(): SetUpNamesTheScreenAndHidesTheCrossPromotion reads the calls made
    // from here on, and clearing later would wipe them.
    javapart::JavaRegistry::instance().clearCalls();
    // The Ref keeps the overlay alive after it takes itself off the scene, so the tests can still
    // ask it for a null parent.
    hint_ = Ref<OlvekHint>(OlvekHint::create());
    // Z order 300 puts the overlay above below_, so scene graph priority offers it each touch
    // first.
    scene()->addChild(hint_.get(), 300);
  }

  void tapScreen() {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->touchBegan(1, Vec2(320, 568));
    events->touchEnded(1, Vec2(320, 568));
  }
  // Looks at actions on the overlay itself. The guard's wait is read through getGuard() and does
  // not count here, which is why a tap during the guard leaves this false.
  bool closing() const { return hint_->getNumberOfRunningActions() > 0; }

  Node* below_ = nullptr;
  int touchesBelow_ = 0;
  double t0_ = 0;
  Ref<OlvekHint> hint_;
};

// Scans the recorded calls for the three it needs, so their order and other calls between them do
// not matter. The args are checked for being empty before args[0] is read.
TEST_F(OlvekHintTest, SetUpNamesTheScreenAndHidesTheCrossPromotion) {
  bool screenSent = false, buttonHidden = false, popupHidden = false;
  for (const javapart::JCall& call : javapart::JavaRegistry::instance().calls()) {
    if (call.name == "sendScreen" && !call.args.empty() && call.args[0].asString() == "Frostlantern : OlvekHint") {
      screenSent = true;
    }
    if (call.name == "hideMore") buttonHidden = true;
    if (call.name == "mainScreenFalse") popupHidden = true;
  }
  EXPECT_TRUE(screenSent);
  EXPECT_TRUE(buttonHidden);
  EXPECT_TRUE(popupHidden);
}

// The index in the array is the hint number. Texts are compared exactly, spelling and line break
// included, and no time passes between calls, so ShowHint must change the label at once.
TEST_F(OlvekHintTest, HintTexts) {
  const char* const texts[9] = {
      "This flying reward will collect coins or diamonds for you.",
      "Here's the showcase of the factories.\n Buy new factory to become more famous.",
      "Hey, Events Will Trace The Progress Of Your Munchmill",
      "ATM Will Give You Frequent Rewards. Get Them Regularly.",
      "You're Daily Missions Are On The Go. Let's See What's The Current Mission.",
      "Appreciate The Good Reviews & Block The Bad Reviews",
      "Hey, There'a Cooking Contest Going On! Participate To Earn Amazing Rewards.",
      "Here, You Will Find Some Awesome Permanent Boosters",
      "Hey, You Got Enough Honor Points Now. Time To Sign Agreement For More Profit.",
  };
  EXPECT_EQ(hint_->getLabel()->getString(), "Check Hint Text For Horizontaly Flip");
  for (int n = 0; n < 9; ++n) {
    hint_->ShowHint(n, 0);
    EXPECT_EQ(hint_->getLabel()->getString(), texts[n]);
    EXPECT_EQ(hint_->getHintNumber(), n);
  }
}

TEST_F(OlvekHintTest, TapDuringTheGuardDoesNothingAndLaterCloses) {
  hint_->ShowHint(3, 0);
  advanceTo(t0_ + 2.0);
  // Drops sounds recorded so far, so an empty list after the tap means that the tap itself was
  // silent.
  Audio::getInstance()->clearRecord();
  tapScreen();
  EXPECT_FALSE(closing());
  EXPECT_TRUE(effectsPlayed().empty());
  advanceTo(t0_ + 3.0);
  tapScreen();
  EXPECT_TRUE(closing());
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sub common tap.mp3"});
  tapScreen();  // the closing runs once
  EXPECT_EQ(effectsPlayed().size(), 1u);
  advanceTo(t0_ + 3.24);
  EXPECT_EQ(hint_->getParent(), scene());
  advanceTo(t0_ + 3.26);
  EXPECT_EQ(hint_->getParent(), nullptr);
  EXPECT_EQ(touchesBelow_, 0);
}

// The known hints end at 8. Number 9 leaves the label alone and starts no guard, so a tap closes
// without any waiting.
TEST_F(OlvekHintTest, UnknownHintKeepsTheTextAndTheFirstTapCloses) {
  hint_->ShowHint(9, 0);
  EXPECT_EQ(hint_->getLabel()->getString(), "Check Hint Text For Horizontaly Flip");
  EXPECT_EQ(hint_->getGuard()->getNumberOfRunningActions(), 0u);
  tapScreen();
  EXPECT_TRUE(closing());
  EXPECT_EQ(touchesBelow_, 0);
}

// The second hint is shown at 2.0. At 4.5 its guard has run 2.5 s and still blocks; at 4.85 it has
// run 2.85 s and is over.
TEST_F(OlvekHintTest, SecondShowHintRestartsTheGuard) {
  hint_->ShowHint(3, 0);
  advanceTo(t0_ + 2.0);
  hint_->ShowHint(4, 0);
  advanceTo(t0_ + 4.5);  // past the first guard, inside the second
  tapScreen();
  EXPECT_FALSE(closing());
  advanceTo(t0_ + 4.85);
  tapScreen();
  EXPECT_TRUE(closing());
  EXPECT_EQ(touchesBelow_, 0);
}

TEST_F(OlvekHintTest, NoTouchReachesTheScreenBelow) {
  hint_->ShowHint(7);
  for (double at : {0.5, 1.5, 2.5}) {
    advanceTo(t0_ + at);
    tapScreen();
  }
  EXPECT_EQ(touchesBelow_, 0);
  advanceTo(t0_ + 4);
  tapScreen();
  // Half a second covers the closing of about 0.25 s.
  advance(0.5);
  EXPECT_EQ(hint_->getParent(), nullptr);
  tapScreen();
  // The total of 1 also shows that the closing tap at 4 s was swallowed.
  EXPECT_EQ(touchesBelow_, 1);  // once the overlay is gone the screen gets its touches again
}

// ShowHint is not called here, so the entrance has to run by itself from the overlay's creation.
TEST_F(OlvekHintTest, WidgetsComeInOnTime) {
  Sprite* dimmer = hint_->getDimmer();
  Sprite* bubble = hint_->getBubble();
  SkeletonNode* character = hint_->getCharacter();
  EXPECT_EQ(dimmer->getPictureName(), "Complete_PopupBgBlack.png");
  EXPECT_EQ(dimmer->getPosition(), Vec2(320, 568));
  EXPECT_EQ(dimmer->getScale(), 1.5f);
  EXPECT_EQ(bubble->getPictureName(), "HIntPopupBG11.png");
  EXPECT_EQ(bubble->getPosition(), Vec2(320, 418));
  EXPECT_EQ(bubble->getAnchorPoint(), Vec2(0.5f, 0));
  EXPECT_EQ(character->getPosition(), Vec2(82, 0));
  // The negative x scale mirrors the character while keeping its size equal on both axes.
  EXPECT_EQ(character->getScaleX(), -0.64f);
  EXPECT_EQ(character->getScaleY(), 0.64f);
  // As a child of the bubble, the character is placed in the bubble's space and grows in with it.
  EXPECT_EQ(character->getParent(), bubble);
  for (Node* n : std::vector<Node*>{dimmer, bubble, hint_->getLabel(), character}) {
    EXPECT_EQ(n->getGlobalZOrder(), 10);
  }

  // Read before the clock moves: the dimmer starts transparent and the bubble at zero size.
  EXPECT_EQ(dimmer->getOpacity(), 0);
  EXPECT_EQ(bubble->getScale(), 0);
  EXPECT_EQ(character->getCurrentAnimationName(1), "Idle_EB");
  advanceTo(t0_ + 1.5);
  EXPECT_EQ(dimmer->getOpacity(), 190);
  advanceTo(t0_ + 2.0);
  EXPECT_EQ(character->getCurrentAnimationName(1), "Random_1");
  // Something must be queued behind Random_1, so the track does not end with it.
  EXPECT_TRUE(character->hasQueued(1));
  // The bubble has not begun to grow at 2.19 and has reached full size by 2.5.
  advanceTo(t0_ + 2.19);
  EXPECT_EQ(bubble->getScale(), 0);
  advanceTo(t0_ + 2.5);
  EXPECT_EQ(bubble->getScale(), 1);
}

}  // namespace
