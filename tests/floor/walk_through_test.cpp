// The first-run walk-through on the virtual clock, from a new install's first floor: its steps
// through their holes up to the truck popup's close, the taps it lets through and those it takes,
// the bubble beside each hole, and the building held still while a hole shows.
#include "core/economy.h"
#include "core/process_values.h"
#include "floor/playarea_hint.h"
#include "floor/truck_upgrade_popup.h"
#include "tests/floor/building_fixture.h"

namespace {

using stage::Vec2;

class WalkThroughTest : public BuildingTest {
 protected:
  void SetUp() override {
    BuildingTest::SetUp();
    // The new install as its launch left it.
    savestore::setBool("isPlayareaWalkThroughHintRunning", true);
    savestore::setBool("isAutoCollectHintRunning", true);
    savestore::flush();
    isHintPlayareaRunning = true;
  }
  void wait(double s) { advanceTo(now() + s); }
  PlayareaHint* hint() const { return floor_ ? WalkThroughOn(floor_) : nullptr; }
  int step() const { return hint() ? hint()->HintStep : -1; }
  bool shown() const { return hint() && hint()->isVisible(); }
  // Runs until the overlay shows the step (at most the given seconds); false when it does not.
  bool waitForStep(int s, double seconds, bool guardOver = true) {
    for (int k = 0; k <= framesFor(seconds); ++k) {
      if (step() == s && shown() && hint()->getScale() == 1 && !(guardOver && hint()->TapGuardBusy())) return true;
      frame();
    }
    return false;
  }
  static Vec2 at(const stage::Node* n) { return worldCentre(n); }
};

TEST_F(WalkThroughTest, ANewInstallIsLedFromTheFirstWordsToTheTrucksCloseOnce) {
  openFloor();
  ASSERT_NE(hint(), nullptr);
  EXPECT_EQ(floor_->WalkThroughHint, hint());
  EXPECT_EQ(hint()->getLocalZOrder(), 100);
  EXPECT_FALSE(savestore::getBool("isPlayareaWalkThroughHintRunning")) << "offered once, from its start";
  EXPECT_FALSE(shown());

  // The building is shown from its roof, then scrolls down to the ground floor.
  stage::Node* inner = floor_->FloorScrollView->getInnerContainer();
  EXPECT_LT(inner->getPositionY(), -1000);
  wait(5.2);
  EXPECT_EQ(inner->getPosition(), Vec2(0, 0));

  // Steps 0 and 1 are read and tapped away, anywhere.
  ASSERT_TRUE(waitForStep(0, 1));
  EXPECT_EQ(hint()->HintText->getString(), "Hey, Let's Run A Munchmill Together To Earn Lots Of Money & Become Famous.");
  EXPECT_EQ(hint()->HintGuide->getCurrentAnimationName(1), "Random_1");
  tapPoint(100, 100);
  ASSERT_TRUE(waitForStep(1, 2));
  tapPoint(600, 1000);
  ASSERT_TRUE(waitForStep(2, 2));

  // Step 2: the hole over floor 0 reaches what the floor shows there, the "FREE" plate of a new
  // install, whose unlock opens the floor and starts its first cycle.
  ASSERT_TRUE(hint()->HintHole->getBoundingBox().containsPoint(at(floor_->UnlockButton[0])));
  tapNode(floor_->UnlockButton[0]);
  EXPECT_EQ(getHowManyUnlockFactoryShuttor(), 1);
  EXPECT_FALSE(shown());
  EXPECT_EQ(step(), 3);

  // Step 3 comes 8 s later over the upgrade button.
  wait(7.9);
  EXPECT_FALSE(shown());
  ASSERT_TRUE(waitForStep(3, 0.3));
  ASSERT_TRUE(hint()->HintHole->getBoundingBox().containsPoint(at(floor_->UpgradeButton[0])));
  const int level = getHowManyTimeUpgrade_Floor(0);
  tapNode(floor_->UpgradeButton[0]);
  EXPECT_EQ(getHowManyTimeUpgrade_Floor(0), level + 1);

  // Step 4 over the floor, without a finger: the restart once its cycle is over.
  ASSERT_TRUE(waitForStep(4, 1.2));
  EXPECT_EQ(hint()->HintFinger->getPosition(), Vec2(100000, 100000));
  for (int k = 0; k < framesFor(30) && !floor_->TapToStartCover[0]->isVisible(); ++k) frame();
  ASSERT_TRUE(floor_->TapToStartCover[0]->isVisible());
  ASSERT_TRUE(hint()->HintHole->getBoundingBox().containsPoint(at(floor_->FloorTapArea[0])));
  tapNode(floor_->FloorTapArea[0]);
  EXPECT_FALSE(floor_->TapToStartCover[0]->isVisible());

  // Step 5 over the truck button, which is tapped once the truck upgrade is affordable.
  ASSERT_TRUE(waitForStep(5, 1.7));
  ASSERT_TRUE(hint()->HintHole->getBoundingBox().containsPoint(at(floor_->TruckButton)));
  for (int k = 0; k < framesFor(120) && floor_->TruckButton->getOpacity() != 255; ++k) {
    frame();
    // The floor goes on only through the overlay's hole, which is over the truck now.
    if (floor_->TapToStartCover[0]->isVisible()) tapNode(floor_->FloorTapArea[0]);
  }
  ASSERT_EQ(floor_->TruckButton->getOpacity(), 255) << "coins " << getTotalCoin();
  tapNode(floor_->TruckButton);
  auto* truck = dynamic_cast<TruckUpgradePopup*>(floor_->getChildByTag(Playarea::kPopupTag));
  ASSERT_NE(truck, nullptr);
  EXPECT_FALSE(shown()) << "the floor's overlay is hidden while the popup holds the last steps";

  // The popup's own overlay: step 7 over buy, 8 over close; the close ends the walk-through.
  PlayareaHint* own = WalkThroughOn(truck);
  ASSERT_NE(own, nullptr);
  for (int k = 0; k < framesFor(2) && !(own->isVisible() && own->HintStep == 7); ++k) frame();
  ASSERT_EQ(own->HintStep, 7);
  ASSERT_TRUE(own->HintHole->getBoundingBox().containsPoint(at(truck->TruckBuyButton)));
  const int truckLevel = getHowManyTimeUpgrade_Truck();
  tapNode(truck->TruckBuyButton);
  EXPECT_EQ(getHowManyTimeUpgrade_Truck(), truckLevel + 1);
  for (int k = 0; k < framesFor(2) && !(own->isVisible() && own->HintStep == 8); ++k) frame();
  ASSERT_EQ(own->HintStep, 8);
  ASSERT_TRUE(own->HintHole->getBoundingBox().containsPoint(at(truck->TruckPopupClose)));
  tapNode(truck->TruckPopupClose);
  wait(1);
  EXPECT_EQ(floor_->getChildByTag(Playarea::kPopupTag), nullptr);
  EXPECT_EQ(hint(), nullptr);
  EXPECT_FALSE(isHintPlayareaRunning);
  EXPECT_EQ(floor_->FloorScrollView->getDirection(), stage::ui::ScrollView::Direction::VERTICAL);

  // A second entry starts none.
  openFloor();
  EXPECT_EQ(hint(), nullptr);
  EXPECT_EQ(floor_->WalkThroughHint, nullptr);
}

TEST_F(WalkThroughTest, SpeechStepsTakeOneTapAfterTheirGuardAndHoleStepsOnlyTheirHole) {
  openFloor();
  ASSERT_TRUE(waitForStep(0, 7));
  // Two taps within 0.3 s advance one step.
  tapPoint(300, 300);
  wait(0.1);
  tapPoint(300, 300);
  wait(0.2);
  tapPoint(300, 300);
  ASSERT_TRUE(waitForStep(1, 2, false));
  // Step 1's guard of 1 s started with the step, 0.5 s before it showed: a tap at once does nothing.
  EXPECT_TRUE(hint()->TapGuardBusy());
  tapPoint(300, 300);
  wait(0.3);
  EXPECT_EQ(step(), 1);
  EXPECT_EQ(hint()->getScale(), 1);
  wait(1);
  tapPoint(300, 300);
  ASSERT_TRUE(waitForStep(2, 2));

  // Outside the hole nothing happens, above or below the overlay: no popup opens from the panels.
  installTestPopups();
  const Vec2 buyQuantity = at(floor_->TopThumb[0]);
  tapPoint(buyQuantity);
  tapPoint(100, 100);
  wait(1);
  EXPECT_EQ(step(), 2);
  EXPECT_TRUE(shown());
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(getHowManyUnlockFactoryShuttor(), 0);

  // Taken through the hole, then hidden for 8 s: hidden, it still takes every touch.
  tapNode(floor_->UnlockButton[0]);
  ASSERT_FALSE(shown());
  wait(2);
  const int made = static_cast<int>(made_.size());
  tapPoint(buyQuantity);
  tapNode(floor_->TruckButton);
  wait(1);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(static_cast<int>(made_.size()), made);
}

TEST_F(WalkThroughTest, WithTooFewCoinsStep3LetsTheTapThroughAndStays) {
  openFloors(1);
  openFloor();
  wait(5.2);  // down to the ground floor
  hint()->ShowHint(3, 0);
  frame();
  ASSERT_TRUE(shown());
  ASSERT_TRUE(hint()->HintHole->getBoundingBox().containsPoint(at(floor_->UpgradeButton[0])));
  setCoins(getHowManyCoinToUpgrade_Floor(0, false) - 0.5);
  const int level = getHowManyTimeUpgrade_Floor(0);
  tapNode(floor_->UpgradeButton[0]);
  wait(2);
  EXPECT_EQ(getHowManyTimeUpgrade_Floor(0), level);
  EXPECT_EQ(step(), 3);
  EXPECT_TRUE(shown());
  EXPECT_GE(getTotalCoin(), 0);
  // The coins come: the next tap through the hole upgrades and leads on.
  setCoins(getHowManyCoinToUpgrade_Floor(0, false));
  wait(1);
  tapNode(floor_->UpgradeButton[0]);
  EXPECT_EQ(getHowManyTimeUpgrade_Floor(0), level + 1);
  EXPECT_FALSE(shown());
  EXPECT_EQ(step(), 4);
}

TEST_F(WalkThroughTest, TheBubbleStandsBesideTheHole) {
  openFloor();
  PlayareaHint* h = hint();
  struct Case {
    const char* name;
    Vec2 hole;
    Vec2 anchor;
    Vec2 position;  // from the hole's box of 214 x 200 at scale 0.5
  };
  const Case cases[] = {
      {"left edge: to the right", {100, 500}, {0, 0.5f}, {100 + 53.5f + 20, 500}},
      {"right edge: to the left", {540, 500}, {1, 0.5f}, {540 - 53.5f - 20, 500}},
      {"high: below it", {300, 500}, {0.5f, 1}, {300, 500 - 50 - 40}},
      {"x 121 is not the left edge", {121, 500}, {0.5f, 1}, {121, 500 - 50 - 40}},
      {"x 529 is not the right edge", {529, 500}, {0.5f, 1}, {529, 500 - 50 - 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h->ShowSingleHint(0.5f, 0.5f, "text", c.hole);
    EXPECT_EQ(h->HintBubble->getAnchorPoint(), c.anchor);
    EXPECT_NEAR(h->HintBubble->getPositionX(), c.position.x, 0.01);
    EXPECT_NEAR(h->HintBubble->getPositionY(), c.position.y, 0.01);
  }
  // Low and in the middle: it stays where it was.
  const Vec2 before = h->HintBubble->getPosition();
  h->ShowSingleHint(0.5f, 0.5f, "text", Vec2(300, 221));
  EXPECT_EQ(h->HintBubble->getPosition(), before);
  EXPECT_EQ(h->HintText->getString(), "text");
}

TEST_F(WalkThroughTest, TheBuildingHoldsStillWhileAHoleShowsAndItsTapsStillWork) {
  openFloors(1);
  openFloor();
  wait(5.2);
  stage::ui::ScrollView* view = floor_->FloorScrollView;
  hint()->ShowHint(2, 0);
  frame();
  ASSERT_TRUE(hint()->HoleShown());
  EXPECT_TRUE(view->isEnabled()) << "the view stays enabled, so the widgets in it take their taps";
  const Vec2 start = view->getInnerContainer()->getPosition();

  // A drag that starts in the hole moves nothing.
  touchDown(Vec2(383, 764));
  for (int k = 1; k <= 10; ++k) {
    touchMove(Vec2(383, 764 - 30 * k));
    frame();
  }
  touchUp(Vec2(383, 464));
  wait(0.5);
  EXPECT_EQ(view->getInnerContainer()->getPosition(), start);

  // The hole's tap reaches the floor.
  wait(1);
  tapNode(floor_->FloorTapArea[0]);
  EXPECT_FALSE(floor_->TapToStartCover[0]->isVisible());
  EXPECT_EQ(step(), 3);

  // Gone, the overlay gives the scrolling back.
  hint()->RemoveAllHint();
  EXPECT_FALSE(isHintPlayareaRunning);
  EXPECT_EQ(view->getDirection(), stage::ui::ScrollView::Direction::VERTICAL);
  EXPECT_EQ(floor_->WalkThroughHint->getParent(), nullptr) << "held, the floor's pointer stays good";
  touchDown(Vec2(383, 764));
  for (int k = 1; k <= 10; ++k) {
    touchMove(Vec2(383, 764 - 30 * k));
    frame();
  }
  touchUp(Vec2(383, 464));
  EXPECT_NE(view->getInnerContainer()->getPosition(), start);
}

TEST_F(WalkThroughTest, TheLastSpeechStepEndsTheWalkThroughAndTheOverlayGoes) {
  openFloor();
  hint()->ShowHint(9, 0);
  wait(1.1);
  tapPoint(300, 300);
  ASSERT_TRUE(waitForStep(10, 2));
  wait(1.1);
  tapPoint(300, 300);
  ASSERT_TRUE(waitForStep(11, 2));
  EXPECT_EQ(hint()->HintText->getString(), "I'll Come Back Whenever You Need Me. All The Best.");
  wait(1.1);
  tapPoint(300, 300);
  wait(0.3);
  EXPECT_FALSE(isHintPlayareaRunning);
  wait(0.5);
  EXPECT_EQ(hint(), nullptr);
  EXPECT_EQ(floor_->WalkThroughHint->getParent(), nullptr) << "held, the floor's pointer stays good";
}

}  // namespace
