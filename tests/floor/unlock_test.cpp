// Floor unlocks: the next floor's plate only, at exactly its price, once per plate however often
// it is tapped while it shakes; the first open floor starts the one truck; the coins and buttons
// after an unlock.
#include <string>

#include "tests/floor/upgrades_fixture.h"

namespace {

const stage::Vec2 kParkedAt{100000, 100000};

}  // namespace

TEST_F(UpgradesTest, TheNextPlateIsAvailableAtTheNextRefreshWithExactlyItsPrice) {
  openFloors(1);
  setCoins(64.99);
  openFloor();
  EXPECT_EQ(floor_->UnlockButton[1]->getOpacity(), 254);
  setCoins(65);
  wait(1.05);
  EXPECT_EQ(floor_->UnlockButton[1]->getOpacity(), 255);
  EXPECT_EQ(floor_->UnlockButton[1]->getCurrentPictureName(), "PA_LockShuttor_Button2.png");
  // Only the next floor's plate: the one after it stays unavailable whatever the coins.
  setCoins(1e12);
  wait(1);
  EXPECT_EQ(floor_->UnlockButton[2]->getOpacity(), 254);
  setCoins(64.99);
  wait(1);
  EXPECT_EQ(floor_->UnlockButton[1]->getOpacity(), 254);
  EXPECT_EQ(floor_->UnlockButton[1]->getCurrentPictureName(), "PA_LockShuttor_Button1.png");
}

TEST_F(UpgradesTest, FloorsOpenInOrderAndAPlateTappedDuringItsShakeUnlocksOnce) {
  openFloors(1);
  setCoins(1000);
  openFloor();
  stage::Audio::getInstance()->clearRecord();
  // A plate further up does nothing, even when it looks available.
  floor_->UnlockButton[2]->setOpacity(255);
  pressUnlock(2);
  EXPECT_EQ(getHowManyUnlockFactoryShuttor(), 1);
  EXPECT_DOUBLE_EQ(getTotalCoin(), 1000);

  pressUnlock(1);
  pressUnlock(1);
  wait(0.3);
  pressUnlock(1);
  EXPECT_EQ(getHowManyUnlockFactoryShuttor(), 2);
  EXPECT_DOUBLE_EQ(getTotalCoin(), 1000 - 65);
  EXPECT_EQ(effectCount("shop upgrade sparkle.mp3"), 1);
  // The first cycle runs at once; the shutter rolls up and the blocker goes.
  EXPECT_TRUE(running(1));
  EXPECT_FALSE(coverShown(1));
  wait(0.8);
  EXPECT_EQ(effectCount("shutter open_play area_2.mp3"), 0);
  wait(1.0);
  EXPECT_EQ(effectCount("shutter open_play area_2.mp3"), 1);
  EXPECT_FLOAT_EQ(floor_->Shutter[1]->getScaleY(), 0);
  EXPECT_EQ(floor_->PanelBlocker[1]->getPosition(), kParkedAt);
  EXPECT_EQ(floor_->UnlockButton[1]->getPosition(), kParkedAt);
  pressUnlock(1);
  EXPECT_EQ(getHowManyUnlockFactoryShuttor(), 2);
  EXPECT_DOUBLE_EQ(getTotalCoin(), 1000 - 65);
}

TEST_F(UpgradesTest, TheFirstUnlockStartsTheOneTruck) {
  openFloors(0);
  setCoins(300);
  openFloor();
  ASSERT_EQ(floor_->UnlockButton[0]->getOpacity(), 255);  // "FREE"
  EXPECT_EQ(floor_->TruckSkeleton->getNumberOfRunningActions(), 0u);
  stage::Audio::getInstance()->clearRecord();
  pressUnlock(0);
  EXPECT_DOUBLE_EQ(getTotalCoin(), 300);
  EXPECT_EQ(floor_->TruckSkeleton->getNumberOfRunningActions(), 1u);
  // Three trips of 8.4 s reach storage in 20 s: one truck.
  for (int k = 0; k < 20; ++k) {
    wait(1);
    EXPECT_LE(floor_->TruckSkeleton->getNumberOfRunningActions(), 1u);
  }
  EXPECT_EQ(collectSounds(), 3);
  setCoins(1000);
  floor_->UpdateButtonValue();
  pressUnlock(1);
  ASSERT_EQ(getHowManyUnlockFactoryShuttor(), 2);
  for (int k = 0; k < 17; ++k) {
    wait(1);
    EXPECT_LE(floor_->TruckSkeleton->getNumberOfRunningActions(), 1u);
  }
  EXPECT_EQ(collectSounds(), 5);
}

TEST_F(UpgradesTest, AfterAnUnlockTheButtonsShowTheCoinsLeftAndATapJustShortDoesNothing) {
  openWith({0, 4, 1.07f, 65 + 3.99, 0});
  ASSERT_EQ(floor_->UpgradeButton[0]->getOpacity(), 255);
  pressUnlock(1);
  EXPECT_DOUBLE_EQ(getTotalCoin(), 65 + 3.99 - 65);
  // Within the same second: the refresh ran with the debit.
  EXPECT_EQ(floor_->UpgradeButton[0]->getOpacity(), 254);
  floor_->UpgradeButton[0]->setOpacity(255);
  pressUpgrade(0);
  EXPECT_EQ(level(0), 0);
  EXPECT_DOUBLE_EQ(getTotalCoin(), 65 + 3.99 - 65);

  // A plate whose look was not refreshed yet refuses too.
  setCoins(700);
  floor_->UnlockButton[2]->setOpacity(255);
  pressUnlock(2);
  EXPECT_EQ(getHowManyUnlockFactoryShuttor(), 2);
  EXPECT_DOUBLE_EQ(getTotalCoin(), 700);
}

TEST_F(UpgradesTest, TheFourthUnlockPreparesAFlyingObject) {
  openFloors(2);
  setCoins(1e6);
  openFloor();
  pressUnlock(2);
  EXPECT_EQ(floor_->FlyingObject, nullptr);  // three floors open
  wait(2);
  floor_->UpdateButtonValue();
  pressUnlock(3);
  ASSERT_EQ(getHowManyUnlockFactoryShuttor(), 4);
  EXPECT_NE(floor_->FlyingObject, nullptr);
}
