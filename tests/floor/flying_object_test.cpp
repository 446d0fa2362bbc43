// The flying bonus object: it comes only with four floors open, crosses, is missed or tapped; the
// streak makes every fourth in a row a board whose popup waits for the floor to have none open;
// each tapped object pays what it shows, once.
#include "core/economy.h"
#include "engine/label.h"
#include "tests/floor/flying_object_fixture.h"
#include "ui/number_format.h"

namespace {

using stage::Vec2;

bool labelShown(stage::Node* root, const std::string& text) {
  bool found = false;
  root->enumerate([&](stage::Node* n) {
    auto* l = dynamic_cast<stage::Label*>(n);
    found = found || (l && l->getString() == text && l->isVisible());
  });
  return found;
}

TEST_F(FlyingObjectTest, ItComesWithFourFloorsOpenCrossesAndComesAgain) {
  openFloors(3);
  openFloor();
  EXPECT_EQ(flyer(), nullptr);
  floor_->FlyingObjectCome();
  EXPECT_EQ(flyer(), nullptr) << "three floors open: none comes";

  openFloors(4);
  openFloor();
  const double t0 = now();
  stage::ui::Button* first = flyer();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getParent(), floor_);
  EXPECT_EQ(first->getLocalZOrder(), Playarea::kFlyingObjectZ);
  EXPECT_EQ(first->getCurrentPictureName(), "FR_PA_Obj_0.png");
  floor_->FlyingObjectCome();
  EXPECT_EQ(flyer(), first) << "one at a time";

  advanceTo(t0 + 9.9);
  EXPECT_EQ(first->getPosition(), Vec2(100000, 100000));
  advanceTo(t0 + 10.02);
  EXPECT_TRUE(flying());
  EXPECT_NEAR(first->getPositionX(), 640 + 400, 2);
  EXPECT_FLOAT_EQ(first->getPositionY(), 400);
  EXPECT_FALSE(labelShown(first, "2X"));

  // 25 s across, missed (the streak grows from 0), 20 s more, gone, and 1 s later the next.
  advanceTo(t0 + 35.05);
  EXPECT_EQ(first->getPosition(), Vec2(-400, 400));
  EXPECT_EQ(floor_->FlyingObjectCount, 1);
  advanceTo(t0 + 54.9);
  EXPECT_EQ(flyer(), first);
  advanceTo(t0 + 55.05);
  EXPECT_EQ(flyer(), nullptr);
  advanceTo(t0 + 56.1);
  ASSERT_NE(flyer(), nullptr);
  EXPECT_EQ(flyer()->getPosition(), Vec2(100000, 100000));
}

TEST_F(FlyingObjectTest, TheStreakGrowsWithTapsAndEarlyMissesAndTheFourthIsABoard) {
  installTestPopups();
  struct Case {
    const char* name;
    int count;  // the streak when the object comes in
    bool tap;
    int after;
    bool board;
  };
  const Case cases[] = {
      {"a tap at 0", 0, true, 1, false},     {"a tap at 2", 2, true, 3, false},
      {"the board tapped", 3, true, 0, true}, {"a miss at 0", 0, false, 1, false},
      {"a miss at 1", 1, false, 2, false},   {"a miss at 2", 2, false, 0, false},
      {"the board missed", 3, false, 0, true},
  };
  openFloors(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    made_.clear();
    openFloor();
    floor_->FlyingObjectCount = c.count;
    ASSERT_NE(waitUntilOnScreen(), nullptr);
    EXPECT_EQ(flyer()->getCurrentPictureName(), c.board ? "FR_PA_Obj_0_Board.png" : "FR_PA_Obj_0.png");
    EXPECT_EQ(labelShown(flyer(), "2X"), c.board);
    const double coins = getTotalCoin(), diamonds = getTotalDiamond();
    if (c.tap) {
      tapFlyer();
      EXPECT_EQ(floor_->FlyingObjectCount, c.after);
      wait(0.95);
    } else {
      wait(30);
      EXPECT_EQ(floor_->FlyingObjectCount, c.after);
    }
    wait(2);
    // A tapped object pays; a board opens the flying reward popup instead, coins burst (kind 1).
    const bool paid = c.tap && !c.board;
    EXPECT_EQ(getTotalCoin(), coins + (paid ? 500 : 0));
    EXPECT_EQ(getTotalDiamond(), diamonds);
    EXPECT_EQ(made(Playarea::Opener::FlyingReward), c.tap && c.board ? 1 : 0);
    if (c.tap && c.board) {
      ASSERT_NE(popup(), nullptr);
      EXPECT_EQ(popup()->getName(), rowName(Playarea::Opener::FlyingReward));
      EXPECT_EQ(popup()->getLocalZOrder(), Playarea::kFlyingRewardZ);
      EXPECT_EQ(static_cast<TestPopup*>(popup())->tab, 1);
    }
  }
}

TEST_F(FlyingObjectTest, ThreeTapsInARowMakeTheFourthABoard) {
  openFloors(4);
  openFloor();
  for (int k = 0; k < 3; ++k) {
    ASSERT_NE(waitUntilOnScreen(), nullptr) << k;
    EXPECT_EQ(flyer()->getCurrentPictureName(), "FR_PA_Obj_0.png");
    tapFlyer();
    EXPECT_EQ(flyer()->getOpacity(), 0);
  }
  ASSERT_NE(waitUntilOnScreen(), nullptr);
  EXPECT_EQ(flyer()->getCurrentPictureName(), "FR_PA_Obj_0_Board.png");
  EXPECT_TRUE(labelShown(flyer(), "2X"));
}

TEST_F(FlyingObjectTest, ATapUnderAnOpenPopupDoesNothing) {
  openFloors(4);
  openFloor();
  ASSERT_NE(waitUntilOnScreen(), nullptr);
  floor_->addChild(TestPopup::make("other", -1), Playarea::kPopupZ, Playarea::kPopupTag);
  const double coins = getTotalCoin();
  const float x = flyer()->getPositionX();
  floor_->FlyingObjectButtonPressed(flyer(), stage::ui::Widget::TouchEventType::ENDED);
  wait(2);
  EXPECT_EQ(floor_->FlyingObjectCount, 0);
  EXPECT_EQ(flyer()->getOpacity(), 255);
  EXPECT_LT(flyer()->getPositionX(), x - 100) << "it flies on";
  EXPECT_EQ(getTotalCoin(), coins);
}

TEST_F(FlyingObjectTest, WhatATappedObjectPaysFollowsThePerSecondCoins) {
  struct Case {
    const char* name;
    double perSecond;  // 5 when no floor is managed
    std::vector<uint32_t> draws;  // kind (odd: diamonds), then the amount's draws
    bool diamonds;
    double amount;
  };
  const Case cases[] = {
      {"5 a second: 50 is below 1000, the least", 5, {0, 0, 0}, false, 500},
      {"5 a second: the most", 5, {0, 10, 200}, false, 700},
      {"40 a second gives 400..800: still 500..700", 40, {0, 10, 123}, false, 623},
      {"200 a second, x 15", 200, {0, 5, 0}, false, 3000},
      {"diamonds, the least", 5, {1, 0}, true, 3},
      {"diamonds, the most", 5, {1, 2}, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A managed floor whose cycle outlasts the test sets the coins per second.
    openFloors(4, c.perSecond > 5 ? std::initializer_list<int>{3} : std::initializer_list<int>{});
    setDuration(3, 5000);
    setReward(3, c.perSecond * 5000);
    setRandomDraws({0});
    openFloor();
    // The truck stays away, so the managed floor's boxes bring no coins.
    floor_->TruckSkeleton->stopAllActions();
    floor_->unschedule("TruckMovement");
    ASSERT_EQ(getPerSecondCoin(), c.perSecond);
    ASSERT_NE(waitUntilOnScreen(), nullptr);
    const double coins = getTotalCoin(), diamonds = getTotalDiamond();
    setRandomDraws(c.draws);
    tapFlyer();
    setRandomDraws({0});
    frame();
    EXPECT_TRUE(labelShown(floor_, "+" + valueConverter(c.amount, false)));
    wait(1.6);
    EXPECT_EQ(getTotalCoin(), coins);
    EXPECT_EQ(getTotalDiamond(), diamonds);
    wait(0.1);
    EXPECT_EQ(getTotalCoin(), coins + (c.diamonds ? 0 : c.amount));
    EXPECT_EQ(getTotalDiamond(), diamonds + (c.diamonds ? c.amount : 0));
    wait(3);
    EXPECT_EQ(getTotalCoin(), coins + (c.diamonds ? 0 : c.amount));
    EXPECT_EQ(getTotalDiamond(), diamonds + (c.diamonds ? c.amount : 0));
  }
}

TEST_F(FlyingObjectTest, TheBoardsPopupWaitsForTheOpenPopupAndNeverStacksOnIt) {
  installTestPopups();
  openFloors(4);
  openFloor();
  floor_->FlyingObjectCount = 3;
  ASSERT_NE(waitUntilOnScreen(), nullptr);
  tapFlyer();
  EXPECT_EQ(flyer()->getOpacity(), 254);
  EXPECT_TRUE(effectPlayed("shop upgrade sparkle.mp3"));
  tapFlyer();  // a second tap while it bursts does nothing
  EXPECT_EQ(floor_->FlyingObjectCount, 0);

  // Another popup opens before the board's 0.9 s are out.
  wait(0.5);
  auto* other = TestPopup::make("other", -1);
  floor_->addChild(other, Playarea::kPopupZ, Playarea::kPopupTag);
  wait(0.5);
  EXPECT_EQ(flyer()->getOpacity(), 0);
  EXPECT_EQ(made(Playarea::Opener::FlyingReward), 0);
  EXPECT_EQ(popup(), other);
  wait(10);
  EXPECT_EQ(made(Playarea::Opener::FlyingReward), 0);

  // Once it is closed, the board's popup opens, alone.
  other->removeFromParent();
  frame();
  EXPECT_EQ(made(Playarea::Opener::FlyingReward), 1);
  ASSERT_NE(popup(), nullptr);
  EXPECT_EQ(popup()->getName(), rowName(Playarea::Opener::FlyingReward));
  int popups = 0;
  for (stage::Node* n : floor_->getChildren()) popups += n->getTag() == Playarea::kPopupTag;
  EXPECT_EQ(popups, 1);
  wait(5);
  EXPECT_EQ(made(Playarea::Opener::FlyingReward), 1) << "once";
}

}  // namespace
