#pragma once
// The floor with saved games shaped for purchases: a floor's buy mode, base, growth, level and
// reward, the coins, the handlers pressed as the buttons call them, and a new process on the
// same device for what a kill leaves on the disk.
#include <string>

#include "engine/audio.h"
#include "engine/settings.h"
#include "tests/floor/building_fixture.h"

class UpgradesTest : public BuildingTest {
 public:
  struct FloorSave {
    int mode;       // 0 X1, 1 X5, 2 X10, 3 MAX
    double base;    // the single-upgrade cost
    float growth;
    double coins;
    int level;
  };

 protected:
  // Floor 0 (open) as given, with a reward of 2 a box growing by 2 a level, no multiplier and 9 s
  // a box; the building made from it.
  Playarea* openWith(const FloorSave& s, int open = 1) {
    openFloors(open);
    setInt("setBuyMaxReachNOINC", s.mode);
    setStored("setHowManyCoinToUpgrade_Store0", s.base);
    savestore::setFloat("setMultiplyValue0", s.growth);
    setLevel(0, s.level);
    setReward(0, 2);
    setStored("setPerItemRewardINCVALUE0", 2);
    setInt("setProfiteMuliValue0", 0);
    setDuration(0, 9);
    setInt("StarComeFirstTime0", 0);
    setCoins(s.coins);
    return openFloor();
  }
  static void setInt(const std::string& key, int v) {
    savestore::setInt(key, v);
    savestore::flush();
  }

  // The handlers, called as the buttons call them on a touch's end.
  void pressUpgrade(int i) { floor_->StorePurchasePressed(floor_->UpgradeButton[static_cast<size_t>(i)], TouchType::ENDED); }
  void pressUnlock(int i) { floor_->LockShuttorButtonPressed(floor_->UnlockButton[static_cast<size_t>(i)], TouchType::ENDED); }
  void wait(double s) { advanceTo(now() + s); }

  static int effectCount(const std::string& file) {
    int n = 0;
    for (const std::string& f : stage::Audio::getInstance()->playedEffects()) n += f == file;
    return n;
  }
  static int level(int i) { return getHowManyTimeUpgrade_Floor(i); }
  static int multiplier(int i) { return getProfiteMuliValue(i); }
  static double base(int i) { return savestore::getDouble(savestore::key("setHowManyCoinToUpgrade_Store%d", i)); }
  static int marker(int i) { return savestore::getInt(savestore::key("StarComeFirstTime%d", i)); }
  int banners() const { return static_cast<int>(spritesShowing(floor_, "PA_MilestonePopup_2.png").size()); }
  int bubbles(int i) const {
    return static_cast<int>(spritesShowing(floor_->UpgradeButton[static_cast<size_t>(i)], "PA_MilestonePopup_1.png").size());
  }

  void TearDown() override {
    savestore::killAfterOperations(-1);
    BuildingTest::TearDown();
  }
};
