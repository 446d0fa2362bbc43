// Achievement rows from their counters, peak-only gains, mission progress and mission creation.
#include <functional>

#include "core/achievements.h"
#include "core/saved_game.h"
#include "state_test.h"

namespace {

using savestore::key;

// Adds nothing to StateTest; it gives these tests their group and MissionTest its base.
class AchievementTest : public state_test::StateTest {};

TEST_F(AchievementTest, CounterEventsStoreTheirRows) {
  // Progress is a percentage of the row's goal and is not capped. One rise is 100 in row 10, 20 in
  // row 11 and 10 in row 12, and five rises make that 500, 100 and 50. Rows expected at 0 show
  // that the neighbours of a floor stay untouched.
  const struct {
    const char* what;
    std::function<void()> events;
    std::vector<std::pair<int, float>> rows;  // row, progress
  } cases[] = {
      {"shutter of floor 3", [] { Achiv_StartFoodProduction(3); }, {{3, 100}, {2, 0}, {4, 0}}},
      {"shutter of floor 3 twice: above 100 is kept",
       [] { Achiv_StartFoodProduction(3); Achiv_StartFoodProduction(3); }, {{3, 200}}},
      {"one rise", [] { Achiv_RiseToHonorCounter(); }, {{10, 100}, {11, 20}, {12, 10}}},
      {"five rises", [] { for (int k = 0; k < 5; ++k) Achiv_RiseToHonorCounter(); }, {{10, 500}, {11, 100}, {12, 50}}},
      {"milestones: three on floor 2, one on floor 5",
       [] { Achiv_EventCmpltFloor(2); Achiv_EventCmpltFloor(2); Achiv_EventCmpltFloor(2); Achiv_EventCmpltFloor(5); },
       {{13, 400}, {14, 20}, {15, 20}, {16, 8}}},
      {"two permanent power-ups", [] { Achiv_PrementPowerUpCounter(); Achiv_PrementPowerUpCounter(); },
       {{17, 200}, {18, 40}}},
      {"managers: twice floor 1, once floor 4",
       [] { Achiv_ManagerAssignAtFoor(1); Achiv_ManagerAssignAtFoor(1); Achiv_ManagerAssignAtFoor(4); }, {{20, 20}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A store for each case, because the counters add up and would carry over into the next one.
    freshStore("rows" + std::to_string(n++));
    c.events();
    for (const auto& [row, progress] : c.rows) EXPECT_FLOAT_EQ(getAchivementProgress(row), progress) << "row " << row;
  }
}

TEST_F(AchievementTest, CountersAreOnDiskAndCompletedRowsCounted) {
  Achiv_StartFoodProduction(3);
  // Keeps only what was flushed, so the event itself must have put its counter on disk.
  store().reopenFromDisk();
  EXPECT_EQ(store().getIntegerForKey("Achiv_StartFoodProduction_3"), 1);
  EXPECT_EQ(getAchivementProgress(3), 100);
  EXPECT_EQ(getTotalAchievementCompleted(), 1);
  // Just short of 100 is not complete, so the total stays at 1.
  addAchivementProgress(42, 99.99f);
  EXPECT_EQ(getTotalAchievementCompleted(), 1);
  addAchivementProgress(42, 100);
  addAchivementProgress(43, 100);  // not a row
  EXPECT_EQ(getTotalAchievementCompleted(), 2);
}

TEST_F(AchievementTest, TemporaryPowerUpsCountInWholeThrees) {
  // Entry k is the progress after call k + 1. The third and the sixth call each add a full 100,
  // and the calls between them add nothing.
  const float after[] = {0, 0, 100, 100, 100, 200, 200};
  for (float progress : after) {
    Achiv_TemporaryPowerUpCounter();
    EXPECT_EQ(getAchivementProgress(19), progress);
  }
}

TEST_F(AchievementTest, HonorGainedCountsOnlyRisesAboveThePeak) {
  // gained follows the highest value banked so far. Falling to 400 and climbing back to 1000 earns
  // nothing, and 1100 then adds only the 100 above the old peak.
  const struct {
    double banked, gained;
  } steps[] = {{1000, 1000}, {400, 1000}, {900, 1000}, {1000, 1000}, {1100, 1100}, {1100, 1100}, {5000, 5000}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.banked);
    store().setDoubleForKey("GameTotalCurrentHonor", s.banked);
    Achiv_HonorPoints();
    EXPECT_EQ(store().getDoubleForKey("AchivmentAddGainPrestigePoints"), s.gained);
  }
  // This key holds the peak and the one checked in the loop holds the sum of the gains. Starting
  // from nothing, both end at 5000.
  EXPECT_EQ(store().getDoubleForKey("AchivmentAddGainPrestigePointsValue"), 5000);
  // 5000 gained against goals of 1000, 10000, 1000000 and 100000000.
  EXPECT_FLOAT_EQ(getAchivementProgress(21), 500);
  EXPECT_FLOAT_EQ(getAchivementProgress(22), 50);
  EXPECT_FLOAT_EQ(getAchivementProgress(23), 0.5f);
  EXPECT_FLOAT_EQ(getAchivementProgress(24), 0.005f);
}

TEST_F(AchievementTest, ASpendWritesNothing) {
  store().setDoubleForKey("GameTotalCurrentHonor", 1000);
  Achiv_HonorPoints();
  store().setDoubleForKey("GameTotalCurrentHonor", 400);
  // A negative balance is below the starting peak of 0, so Achiv_Coins has no gain to record
  // either.
  store().setDoubleForKey("GameTotalCoin", -5);
  // Flushes are counted instead of comparing values, since writing the same values again would go
  // unnoticed otherwise.
  const uint64_t before = flushes();
  Achiv_HonorPoints();
  Achiv_Coins();
  EXPECT_EQ(flushes(), before);
}

TEST_F(AchievementTest, CoinsMadeAgainstTheCoinGoals) {
  // Row 25 + n is measured against goal n, from 500000 for row 25 up to 9000000 for row 42. With
  // 400000 coins made, row 25 stands at 80 and row 26 at 40.
  for (int n = 0; n < 18; ++n) store().setDoubleForKey(key("setAchieventCoinProgressValue%d", n), 500000.0 * (n + 1));
  // The drop to 100000 is a spend and takes nothing away; the climb to 400000 then adds only the
  // 150000 above the old peak.
  const struct {
    double coins, made;
  } steps[] = {{250000, 250000}, {100000, 250000}, {400000, 400000}};
  for (const auto& s : steps) {
    store().setDoubleForKey("GameTotalCoin", s.coins);
    Achiv_Coins();
    EXPECT_EQ(store().getDoubleForKey("AchivmentAddMakeCoins"), s.made);
  }
  EXPECT_FLOAT_EQ(getAchivementProgress(25), 80);
  EXPECT_FLOAT_EQ(getAchivementProgress(26), 40);
  EXPECT_FLOAT_EQ(getAchivementProgress(42), 400000.0f / 9000000.0f * 100);
  EXPECT_EQ(store().getDoubleForKey("AchivmentAddMakeCoinsLastValue"), 400000);
  EXPECT_EQ(getAchivementProgress(24), 0);  // honor rows untouched
}

TEST_F(AchievementTest, MissionProgressOfTheCurrentKindOnly) {
  // An event adds amount / target * 100 to its kind: 500 of 100000 coins is 0.5, so 10 becomes
  // 10.5. An amount of 0 or less adds nothing, and neither does an event of a kind other than the
  // current one. A target of 0 sets the progress to 100 whatever the amount, because there is
  // nothing left to reach.
  const struct {
    const char* what;
    int current;
    double target;
    int kind, amount;
    float before, after;
  } cases[] = {
      {"one of three ATM collections", 5, 3, 5, 1, 0, 100.0f / 3},
      {"adds to what is there", 5, 3, 5, 1, 100.0f / 3, 100.0f / 3 * 2},
      {"another kind", 5, 3, 1, 500, 0, 0},
      {"coins earned", 1, 100000, 1, 500, 10, 10.5f},
      {"nothing earned", 1, 100000, 1, 0, 10, 10},
      {"negative amount", 1, 100000, 1, -5, 10, 10},
      {"clamped large amount", 1, 1e12, 1, 2147483647, 0, 2147483647.0f / 1e12f * 100},
      {"nothing to reach is done", 1, 0, 1, 7, 0, 100},
      {"nothing to reach is done, even with nothing earned", 1, 0, 1, 0, 20, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    setMissionCurrent(c.current);
    setCurrentMissionTarget(c.target);
    store().setFloatForKey(key("addMissionProgress%d", c.kind), c.before);
    addMissionProgress(c.kind, c.amount);
    EXPECT_FLOAT_EQ(getMissionProgress(c.kind), c.after);
  }
}

// Starts each test with a progress of 40 for kinds 0 to 6, so that a test can see which of them
// CreateMission puts back to 0 and which it leaves alone.
class MissionTest : public AchievementTest {
 protected:
  void SetUp() override {
    AchievementTest::SetUp();
    for (int k = 0; k <= 6; ++k) store().setFloatForKey(key("addMissionProgress%d", k), 40);
  }
  // Income per second of one automated floor 0.
  void income(double perSecond) {
    store().setIntegerForKey("setHowManyUnlockFactoryShuttor", 1);
    setAutoCollectFactory(0, true);
    setDurationToMakeOneItem(0, 10);
    // One item takes 10 seconds, so a price of perSecond * 10 comes to perSecond for each second.
    setPerItemFloorRewardPrize(0, perSecond * 10);
  }
};

TEST_F(MissionTest, FirstInstallMissionEarnsCoins) {
  store().setDoubleForKey("GameTotalCoin", 2000);
  // Prize draw 2 gives 10000 + 2 * 500 = 11000. Target draw 5 gives 55 times the 2000 coins on
  // hand, 110000.
  script({2, 5});  // prize, then target
  CreateMission(1, true);
  EXPECT_EQ(getMissionCurrent(), 1);
  EXPECT_EQ(store().getDoubleForKey("MissionPrizeAmount"), 11000);
  EXPECT_EQ(getCurrentMissionTarget(), 110000);
  EXPECT_EQ(store().getDoubleForKey("MissionLastMonearn"), 2000);
  EXPECT_EQ(GetMissionTextDesc(), "Earn 110.0K Coins");
  for (int k = 0; k <= 5; ++k) EXPECT_EQ(getMissionProgress(k), 0) << k;
  EXPECT_EQ(getMissionProgress(6), 40);
  // One draw for the prize and one for the target; a kind that is asked for with true needs no
  // draw.
  EXPECT_EQ(random().drawsMade(), 2u);
  // The text must come out the same from flushed values alone, as after a restart.
  store().reopenFromDisk();
  EXPECT_EQ(GetMissionTextDesc(), "Earn 110.0K Coins");
}

TEST_F(MissionTest, EarnTargetFromTheCoinsOnHand) {
  // Draws wrap at 6: 11 acts as 5 and gives 110000, 6 acts as 0 and gives 100000. Without coins
  // the target is 0, and such a mission starts out complete at 100.
  const struct {
    double coins;
    uint32_t draw;
    double target;
    float progress;
  } cases[] = {{2000, 0, 100000, 0}, {2000, 11, 110000, 0}, {2000, 6, 100000, 0}, {0, 3, 0, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    store().setDoubleForKey("GameTotalCoin", c.coins);
    script({0, c.draw});
    CreateMission(1, true);
    EXPECT_EQ(getCurrentMissionTarget(), c.target);
    EXPECT_EQ(getMissionProgress(1), c.progress);
  }
}

TEST_F(MissionTest, PrizeByIncome) {
  // Up to an income of 10 per second the prize is 10000 plus 500 for each step of the draw, and a
  // draw of 6 wraps to 0. Above 10 it follows the income: 11 * 20 = 220 for draw 0 and 11 * 25 =
  // 275 for draw 5.
  const struct {
    double perSecond;
    uint32_t draw;
    double prize;
  } cases[] = {
      {5, 0, 10000}, {5, 1, 10500}, {5, 2, 11000}, {5, 3, 11500}, {5, 4, 12000}, {5, 5, 12500}, {5, 6, 10000},
      {10, 5, 12500},  // not above 10
      {11, 0, 220},    {11, 5, 275},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.perSecond << " " << c.draw);
    // The rows of 5 run without a floor set up. What income() stores stays for later rows, so
    // these rows have to come first.
    if (c.perSecond > 5) income(c.perSecond);
    script({c.draw});
    CreateMission(3, true);
    EXPECT_DOUBLE_EQ(store().getDoubleForKey("MissionPrizeAmount"), c.prize);
  }
}

TEST_F(MissionTest, FixedKinds) {
  // Kind 6 can only be asked for: a random kind is a draw % 6, which ends at 5.
  const struct {
    int kind;
    double target;
    const char* text;
  } cases[] = {
      {2, 4, "Collect 4 Flying Rewards"},
      {3, 1, "Rise Your Honor"},
      {4, 8, "Attend 8 Comments Correctly"},
      {5, 3, "Collect Coins From The ATM For 3 Times"},
      {6, 1, "Put A Master Chef On A Cooking Floor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    CreateMission(c.kind, true);
    EXPECT_EQ(getMissionCurrent(), c.kind);
    EXPECT_EQ(getCurrentMissionTarget(), c.target);
    EXPECT_EQ(GetMissionTextDesc(), c.text);
  }
}

TEST_F(MissionTest, UpgradeMissionOnARandomUnlockedFloor) {
  store().setIntegerForKey("setHowManyUnlockFactoryShuttor", 3);
  store().setIntegerForKey("setHowManyTimeUpgrade_Store2", 7);
  // A current kind other than 0, or the draw of kind 0 would be rejected as a repeat.
  setMissionCurrent(4);
  script({6, 0, 5});  // kind 6 % 6 = 0, prize, floor 5 % 3 = 2
  CreateMission(0, false);
  EXPECT_EQ(getMissionCurrent(), 0);
  EXPECT_EQ(getUpgradeMissionDetail(), 2);
  // The floor already has 7 upgrades, and the target lies 50 above that.
  EXPECT_EQ(getCurrentMissionTarget(), 57);
  EXPECT_EQ(GetMissionTextDesc(), "Upgrade The Cookies Floor For 57 Times");
}

TEST_F(MissionTest, ADrawOfTheCurrentKindDrawsAgain) {
  setMissionCurrent(3);
  script({3, 9, 5, 0});  // kind 3 again; then kind 3 (9 % 6) again; then kind 5, prize 10000
  CreateMission(0, false);
  EXPECT_EQ(getMissionCurrent(), 5);
  EXPECT_EQ(getCurrentMissionTarget(), 3);
  EXPECT_EQ(store().getDoubleForKey("MissionPrizeAmount"), 10000);
  // Two rejected kinds, the accepted kind and its prize. The target of kind 5 is fixed and takes
  // no draw.
  EXPECT_EQ(random().drawsMade(), 4u);
  EXPECT_EQ(getMissionProgress(6), 40);
}

TEST_F(MissionTest, UpgradeKindWithoutAnOpenFloorDrawsAgain) {
  setMissionCurrent(4);
  // The 1 is used up by the rejected try and does not become a kind. The prize comes from the last
  // draw: 10000 + 3 * 500 = 11500.
  script({0, 1, 2, 3});  // kind 0 without a floor; then kind 2, prize 11500
  CreateMission(0, false);
  EXPECT_EQ(getMissionCurrent(), 2);
  EXPECT_EQ(getCurrentMissionTarget(), 4);
  EXPECT_EQ(store().getDoubleForKey("MissionPrizeAmount"), 11500);
  EXPECT_EQ(GetMissionTextDesc(), "Collect 4 Flying Rewards");
  // A forced upgrade mission without a floor draws too.
  script({1, 0, 0});
  CreateMission(0, true);
  EXPECT_EQ(getMissionCurrent(), 1);
}

}  // namespace

namespace {

// A kill after any write or flush of an update leaves either all of it on disk or none of it.
class KillMidUpdateTest : public state_test::StateTest {
 protected:
  // Every operation count at which a kill can land during run (0 = before its first write).
  long operationsOf(const std::function<void()>& run) {
    savestore::clearOperationCount();
    run();
    return savestore::operationCount();
  }
};

TEST_F(KillMidUpdateTest, AnHonorRiseIsCountedOnceWhateverTheKill) {
  // 1000 is already counted and 1500 is banked, so a rise of 500 is waiting. The flush puts this
  // state on disk before any kill is armed.
  auto prepare = [this] {
    store().setDoubleForKey("AchivmentAddGainPrestigePointsValue", 1000);
    store().setDoubleForKey("AchivmentAddGainPrestigePoints", 1000);
    store().setDoubleForKey("GameTotalCurrentHonor", 1500);
    store().flush();
  };
  prepare();
  const long total = operationsOf([] { Achiv_HonorPoints(); });
  // The update must take several operations, or the loop would have no kill point in the middle of
  // it.
  ASSERT_GT(total, 2);
  // Both ends are included; at n == total the whole update gets through.
  for (long n = 0; n <= total; ++n) {
    SCOPED_TRACE(n);
    freshStore("honor" + std::to_string(n));
    prepare();
    savestore::killAfterOperations(n);
    Achiv_HonorPoints();
    // Lifts the limit, so that the launch simulated next can write again.
    savestore::killAfterOperations(-1);
    store().reopenFromDisk();
    Achiv_HonorPoints();  // the next launch's check
    // A gain on disk without its new peak would be counted again and give 2000. A peak without its
    // gain would leave 1000 for good.
    EXPECT_EQ(store().getDoubleForKey("AchivmentAddGainPrestigePoints"), 1500);
  }
}

TEST_F(KillMidUpdateTest, ANewMissionReachesTheDiskWhole) {
  auto prepare = [this] {
    store().setDoubleForKey("GameTotalCoin", 2000);
    CreateMission(1, true);  // earn coins: target from the coins on hand
  };
  script({2, 5});
  prepare();
  const double oldTarget = getCurrentMissionTarget();
  const long total = operationsOf([] { CreateMission(5, true); });  // ATM collections, a fixed target
  const double newTarget = getCurrentMissionTarget();
  // The old target is 110000 and the new one 3; were they equal, the final check could not notice
  // a mixed mission.
  ASSERT_NE(oldTarget, newTarget);
  for (long n = 0; n <= total; ++n) {
    SCOPED_TRACE(n);
    freshStore("mission" + std::to_string(n));
    // The same draws as before the loop, so that the old mission again has the target stored in
    // oldTarget.
    script({2, 5});
    prepare();
    savestore::killAfterOperations(n);
    CreateMission(5, true);
    savestore::killAfterOperations(-1);
    store().reopenFromDisk();
    const int kind = getMissionCurrent();
    // Either mission may survive, but only with its own target. The new kind with the old target
    // would ask for 110000 ATM collections.
    ASSERT_TRUE(kind == 1 || kind == 5);
    EXPECT_EQ(getCurrentMissionTarget(), kind == 1 ? oldTarget : newTarget);
  }
}

}  // namespace
