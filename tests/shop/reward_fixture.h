#pragma once
// The floor's reward popups on the real floor: the income they are drawn from, their openers and
// a new process on the same save.
#include "app/app_delegate.h"
#include "app/entry.h"
#include "shop/atm_popup.h"
#include "shop/flying_reward.h"
#include "shop/well_come_boss.h"
#include "tests/shop/shop_fixture.h"

class RewardTest : public ShopTest {
 public:
  using ShopTest::openFloor;
  using ShopTest::relaunch;
  // getPerSecondCoin() reads exactly pps (5 when below 4: no floor collecting).
  static void setIncome(double pps) {
    if (pps <= 5) {
      openFloors(1);
      return;
    }
    openFloors(1, {0});
    setDuration(0, 2.5);  // the shortest a floor takes
    setReward(0, pps * 2.5);
  }
  static void setCoins(double x) {
    savestore::setDouble("GameTotalCoin", x);
    savestore::flush();
  }
  ATMPopup* atm() const { return dynamic_cast<ATMPopup*>(popup()); }
  ATMPopup* openATM() {
    floor_->ATM_MissionButtonPressed(floor_->ATMButton, TouchType::ENDED);
    frame();
    return atm();
  }
  FlyingReward* flying() const { return dynamic_cast<FlyingReward*>(popup()); }
  FlyingReward* openFlying(int kind) {
    floor_->OpenFlyingReward(kind);
    frame();
    return flying();
  }
  WellComeBoss* welcome() const {
    return floor_ ? dynamic_cast<WellComeBoss*>(floor_->getChildByTag(Playarea::kWelcomeBackTag)) : nullptr;
  }
  // Away for that long, then back on the floor: the welcome back, when the floor opens one.
  WellComeBoss* comeBackAfter(double seconds) {
    toBackgroundAndBack(seconds);
    frame();
    return welcome();
  }
  void toBackgroundAndBack(double seconds) {
    appDelegate()->applicationDidEnterBackground();
    clock().advance(static_cast<std::time_t>(seconds));
    appDelegate()->applicationWillEnterForeground();
    frame();
  }
  void TearDown() override {
    savestore::killAfterOperations(-1);
    ShopTest::TearDown();
  }
};
