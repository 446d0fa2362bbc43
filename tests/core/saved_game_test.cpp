// The accessor families of the saved game: key, type, replace or add, read clamps and flushes.
#include <functional>

#include "core/achievements.h"
#include "core/economy.h"
#include "core/saved_game.h"
#include "state_test.h"

namespace {

using state_test::StateTest;

// Value type a key is stored under. It picks the store call in put and get, and typeName turns it
// into the text that typeOf is compared with.
enum class Type { Bool, Int, Float, Double };

// These texts have to match the type names that the store's entries carry, since the table test
// compares the two as strings.
const char* typeName(Type t) {
  switch (t) {
    case Type::Bool: return "bool";
    case Type::Int: return "int";
    case Type::Float: return "float";
    case Type::Double: return "double";
  }
  return "";
}

// One table row: seed the key with before, run call, then compare the raw stored value, the flush
// count and, where there is a getter, what it returns. Numbers are held as double whatever the
// key's type, so a bool is 0 or 1 and a float is its widened value.
struct Family {
  const char* key;
  Type type;
  double before;  // stored and flushed before the call
  std::function<void()> call;
  // Checked through the raw key, apart from readValue, because a getter may clamp: a duration of
  // 2.0 is stored as 2.0 but reads as 2.5.
  double stored;  // what the key holds afterwards
  int flushes;    // flush calls the call makes
  // May be empty. The getter check is then skipped and readValue is ignored.
  std::function<double()> read;
  double readValue;
};

// Fills readValue in rows without a getter check; it is not compared with anything.
constexpr double kNoRead = 0;
// An empty std::function tests as false, which is how the table test knows to skip the read. Rows
// use it where another row for the same key already covers the getter, or where only the stored
// value matters.
const std::function<double()> none;

double f(float v) { return static_cast<double>(v); }

// Row order matters, because all rows run against one store and leave their keys behind. The
// reward row for floor 3 reads 4320 only while setProfiteMuliValue3 is unwritten; placed after the
// row that leaves 4 there, it would read four times as much. Likewise the floor upgrade row gets 4
// + 1 = 5 because the buy mode is still 0 at that point.
std::vector<Family> families() {
  // Several rows for one key pin its edge cases. Currency debits have no floor at zero: 10 - 25
  // gives -15. Wrong answers do: 1 - 3 is stored as 0. That case and the two wraps (3 + 1 and 5 +
  // 1, both to 0) expect two flushes instead of one. A negative profit leaves 1.5 unchanged yet
  // still flushes once.
  return {
      // currencies and run totals
      {"GameTotalCoin", Type::Double, 10, [] { INCTotalCoin(5); }, 15, 1, [] { return getTotalCoin(); }, 15},
      {"GameTotalCoin", Type::Double, 10, [] { DECTotalCoin(25); }, -15, 1, none, kNoRead},
      {"GameTotalDiamond", Type::Double, 10, [] { INCTotalDiamond(5); }, 15, 1, [] { return getTotalDiamond(); }, 15},
      {"GameTotalDiamond", Type::Double, 10, [] { DECTotalDiamond(3); }, 7, 1, none, kNoRead},
      {"GameTotalCupan", Type::Double, 10, [] { INCTotalCupan(5); }, 15, 1, [] { return getTotalCupan(); }, 15},
      {"GameTotalCupan", Type::Double, 10, [] { DECTotalCupan(30); }, -20, 1, none, kNoRead},
      {"GameTotalCurrentHonor", Type::Double, 420, [] { INCTotalCurrentHonor(80); }, 500, 1,
       [] { return getTotalCurrentHonor(); }, 500},
      {"GameTotalCurrentHonor", Type::Double, 420, [] { DECTotalCurrentHonor(20); }, 400, 1, none, kNoRead},
      {"GameTotalReceiveHonor", Type::Double, 7, [] { INCTotalReceiveHonor(3); }, 10, 1,
       [] { return getTotalReceiveHonor(); }, 10},
      {"GameTotalReceiveHonor", Type::Double, 7, [] { DECTotalReceiveHonor(3); }, 4, 1, none, kNoRead},
      {"setLeaderBoardScoreSubmit_Honor", Type::Double, 7, [] { setLeaderBoardScoreSubmit_Honor(3); }, 10, 1,
       [] { return getLeaderBoardScoreSubmit_Honor(); }, 10},
      {"setTotalGameTime", Type::Double, 60, [] { setTotalGameTime(1); }, 61, 1, [] { return getTotalGameTime(); }, 61},
      // floors
      {"setHowManyUnlockFactoryShuttor", Type::Int, 2, [] { setHowManyUnlockFactoryShuttor(1); }, 3, 1,
       [] { return getHowManyUnlockFactoryShuttor(); }, 3},
      {"setLockShuttorPrize3", Type::Double, 7, [] { setLockShuttorPrize(3, 8650); }, 8650, 1,
       [] { return getLockShuttorPrize(3); }, 8650},
      {"setAutoCollectFactory3", Type::Bool, 0, [] { setAutoCollectFactory(3, true); }, 1, 1,
       [] { return isAutoCollectFactory(3) ? 1.0 : 0.0; }, 1},
      {"setPerItemFloorRewardPrize3", Type::Double, 7, [] { setPerItemFloorRewardPrize(3, 4320); }, 4320, 1,
       [] { return getPerItemFloorRewardPrize(3); }, 4320},
      {"setPerFloorRewardINCVALUE3", Type::Double, 7, [] { setPerItemRewardINCVALUE(3, 4320); }, 4320, 1,
       [] { return getPerItemRewardINCVALUE(3); }, 4320},
      {"setProfiteMuliValue3", Type::Int, 2, [] { setProfiteMuliValue(3, 2); }, 4, 1,
       [] { return getProfiteMuliValue(3); }, 4},
      {"setDurationToMakeOneItem3", Type::Double, 9, [] { setDurationToMakeOneItem(3, 2.0); }, 2.0, 1,
       [] { return getDurationToMakeOneItem(3); }, 2.5},
      {"setMultiplyValue3", Type::Float, 1.5, [] { setMultiplyValue(3, 1.13f); }, f(1.13f), 1,
       [] { return f(getMultiplyValue(3)); }, f(1.13f)},
      {"setHowManyCoinToUpgrade_Store3", Type::Double, 7, [] { setHowManyCoinToUpgrade_Floor(3, 9774.5); }, 9774.5, 1,
       [] { return getHowManyCoinToUpgrade_Floor(3, true); }, 9774.5},
      {"setHowManyTimeUpgrade_Store3", Type::Int, 4, [] { setHowManyTimeUpgrade_Floor(3, 1); }, 5, 1,
       [] { return getHowManyTimeUpgrade_Floor(3); }, 5},
      {"setMaxMultiplyValue3", Type::Int, 5, [] { setMaxMultiplyValue(3, -3); }, -3, 1,
       [] { return getMaxMultiplyValue(3); }, 1},
      {"setMaxMultiplyValue3", Type::Int, 5, [] { setMaxMultiplyValue(3, 0); }, 0, 1,
       [] { return getMaxMultiplyValue(3); }, 1},
      {"setMaxMultiplyValue3", Type::Int, 5, [] { setMaxMultiplyValue(3, 7); }, 7, 1,
       [] { return getMaxMultiplyValue(3); }, 7},
      {"setMaxMultiplyCoin3", Type::Double, 5, [] { setMaxMultiplyCoin(3, 250); }, 250, 1,
       [] { return getMaxMultiplyCoin(3); }, 250},
      {"setBuyMaxReachNOINC", Type::Int, 2, [] { setBuyMaxReachNOINC(1); }, 3, 1, [] { return getBuyMaxReachNo(); }, 3},
      {"setBuyMaxReachNOINC", Type::Int, 3, [] { setBuyMaxReachNOINC(1); }, 0, 2, [] { return getBuyMaxReachNo(); }, 0},
      // truck, gifts and boosters
      {"setHowManyTimeUpgrade_Truck", Type::Int, 1, [] { setHowManyTimeUpgrade_Truck(5); }, 6, 1,
       [] { return getHowManyTimeUpgrade_Truck(); }, 6},
      {"setHowManyCoinToUpgrade_Truck", Type::Double, 200, [] { setHowManyCoinToUpgrade_Truck(260); }, 260, 1,
       [] { return getHowManyCoinToUpgrade_Truck(); }, 260},
      {"setTruckSpeed", Type::Double, 10, [] { setTruckSpeed(12); }, 12, 1, [] { return getTruckSpeed(); }, 12},
      // summed in float: not 0.30000000000000004
      {"setTruckMovementSpeed", Type::Double, 0.1, [] { setTruckMovementSpeed(0.2f); }, f(0.1f + 0.2f), 1,
       [] { return f(getTruckMovementSpeed()); }, f(0.1f + 0.2f)},
      {"setGiftMovementSpeed", Type::Double, 0.1, [] { setGiftMovementSpeed(0.2f); }, f(0.1f + 0.2f), 1,
       [] { return f(getGiftMovementSpeed()); }, f(0.1f + 0.2f)},
      {"setTemporaryBooster2", Type::Bool, 1, [] { setTemporaryBooster(2, false); }, 0, 1,
       [] { return getTemporaryBooster(2) ? 1.0 : 0.0; }, 0},
      {"Booster5StoreInStorage", Type::Int, 3, [] { setBoosterCounterInStorage(5, 1); }, 1, 1,
       [] { return getBoosterCounterInStorage(5); }, 1},
      // honor rows, master chefs, managers
      {"Honor4Prize", Type::Double, 1, [] { setHonorPrize(4, 1428.5); }, 1428.5, 1, [] { return getHonorPrize(4); }, 1428.5},
      {"Honor4Level", Type::Int, 1, [] { setHonorLevel(4, 3); }, 3, 1, [] { return getHonorLevel(4); }, 3},
      {"Honor4Tag", Type::Int, 1, [] { setHonorTag(4, 6); }, 6, 1, [] { return getHonorTag(4); }, 6},
      {"Honor4PosY", Type::Float, 1, [] { setHonorPosY(4, 653.5f); }, 653.5, 1, [] { return f(getHonorPosY(4)); }, 653.5},
      {"TopHonor", Type::Int, 1, [] { setTopHonor(2); }, 2, 1, [] { return getTopHonor(); }, 2},
      {"BottomHonor", Type::Int, 1, [] { setBottomHonor(8); }, 8, 1, [] { return getBottomHonor(); }, 8},
      {"MasterChef4Prize", Type::Double, 1, [] { setMasterChefPrize(4, 120); }, 120, 1,
       [] { return getMasterChefPrize(4); }, 120},
      {"MasterChef4Level", Type::Int, 1, [] { setMasterChefLevel(4, 2); }, 2, 1, [] { return getMasterChefLevel(4); }, 2},
      {"MasterChef4Tag", Type::Int, 1, [] { setMasterChefTag(4, 7); }, 7, 1, [] { return getMasterChefTag(4); }, 7},
      {"Manager4Prize", Type::Double, 1, [] { setManagerPrize(4, 250000); }, 250000, 1,
       [] { return getManagerPrize(4); }, 250000},
      {"Manager4Level", Type::Int, 1, [] { setManagerLevel(4, 2); }, 2, 1, [] { return getManagerLevel(4); }, 2},
      {"Manager4Tag", Type::Int, 1, [] { setManagerTag(4, 9); }, 9, 1, [] { return getManagerTag(4); }, 9},
      {"Manager4Position", Type::Float, 1, [] { setManagerPosY(4, 904.5f); }, 904.5, 1,
       [] { return f(getManagerPosY(4)); }, 904.5},
      {"TopManager", Type::Int, 1, [] { setTopManager(3); }, 3, 1, [] { return getTopManager(); }, 3},
      {"BottomManager", Type::Int, 1, [] { setBottomManager(9); }, 9, 1, [] { return getBottomManager(); }, 9},
      // countries, contracts, fame
      {"CurrentCountry", Type::Int, 1, [] { setWhichCountry(4); }, 4, 1, [] { return getWhichCountry(); }, 4},
      {"Country7PrizeForPurcchase", Type::Double, 1, [] { setCountryPrize(7, 6.5e17); }, 6.5e17, 1,
       [] { return getCountryPrize(7); }, 6.5e17},
      {"IsCountry7OpenORClose", Type::Bool, 0, [] { setCountryStatus(7, true); }, 1, 1,
       [] { return getCountryStatus(7) ? 1.0 : 0.0; }, 1},
      // left to the next flush of another setter
      {"HowManyTimesContractSigned", Type::Int, 2, [] { setContractSignNumber(1); }, 3, 0,
       [] { return getContractSignNumber(); }, 3},
      {"setCounterIncreaseOneFame", Type::Int, 40, [] { setCounterIncreaseOneFame(5); }, 45, 1,
       [] { return getCounterIncreaseOneFame(); }, 45},
      {"setProfit", Type::Float, 1.5, [] { setProfit(0.3); }, f(1.8f), 1, [] { return getProfit(); }, f(1.8f)},
      {"setProfit", Type::Float, 1.5, [] { setProfit(-2); }, 1.5, 1, [] { return getProfit(); }, 1.5},
      // contest and comments
      {"Current_ContestRoundNumber", Type::Int, 1, [] { setContestRound(2); }, 2, 1, [] { return getContestRound(); }, 2},
      {"ContestReward_1_Prize", Type::Double, 1, [] { setContestReward(1, 25); }, 25, 1,
       [] { return getContestReward(1); }, 25},
      {"ContestRemainingEntry", Type::Int, 5, [] { setContestRemainingEntry(4); }, 4, 1,
       [] { return getContestRemainingEntry(); }, 4},
      {"setCommentRightANS", Type::Int, 1, [] { setCommentRightANS(2); }, 3, 1, [] { return getCommentRightANS(); }, 3},
      {"setCommentRightANS", Type::Int, 3, [] { setCommentWrongANS(1); }, 2, 1, none, kNoRead},
      {"setCommentRightANS", Type::Int, 1, [] { setCommentWrongANS(3); }, 0, 2, none, kNoRead},
      {"setCommentRightANS", Type::Int, 4, [] { ResetCommentRightAns(); }, 0, 1, none, kNoRead},
      {"setCommentLayerPosiY2", Type::Float, 1, [] { setCommentLayerPosiY(2, 310.25f); }, 310.25, 1,
       [] { return f(getCommentLayerPosiY(2)); }, 310.25},
      {"WhichCommentShow", Type::Int, 4, [] { WhichCommentShow(1); }, 5, 1, [] { return GetWhichCommentShow(); }, 5},
      {"WhichCommentShow", Type::Int, 5, [] { WhichCommentShow(1); }, 0, 2, [] { return GetWhichCommentShow(); }, 0},
      // achievements and mission
      {"addAchivementProgress7", Type::Float, 50, [] { addAchivementProgress(7, 30); }, 30, 1,
       [] { return f(getAchivementProgress(7)); }, 30},
      {"setMissionCurrent", Type::Int, 1, [] { setMissionCurrent(5); }, 5, 1, [] { return getMissionCurrent(); }, 5},
      {"CurrentMissionTarget", Type::Double, 1, [] { setCurrentMissionTarget(8); }, 8, 1,
       [] { return getCurrentMissionTarget(); }, 8},
      {"ForUpgradeDailyMissionFloor", Type::Int, 1, [] { setUpgradeMissionDetail(6); }, 6, 1,
       [] { return getUpgradeMissionDetail(); }, 6},
  };
}

// Helpers that reach the store by raw key and type, bypassing the accessors. A setter and getter
// that agreed on a wrong key would pass a round trip, but not a check made through these.
class SavedGameTest : public StateTest {
 protected:
  // Writes without flushing, so a caller that needs the value on disk must flush afterwards. The
  // double is narrowed to the key's type: an int loses its fraction and a float is rounded.
  void put(const std::string& k, Type t, double v) {
    switch (t) {
      // Any nonzero value counts as true.
      case Type::Bool: store().setBoolForKey(k, v != 0); break;
      case Type::Int: store().setIntegerForKey(k, static_cast<int>(v)); break;
      case Type::Float: store().setFloatForKey(k, static_cast<float>(v)); break;
      case Type::Double: store().setDoubleForKey(k, v); break;
    }
  }
  // The counterpart of put. Ints and floats widen to double without loss, so results can be
  // compared exactly with the table's columns.
  double get(const std::string& k, Type t) {
    switch (t) {
      case Type::Bool: return store().getBoolForKey(k) ? 1 : 0;
      case Type::Int: return store().getIntegerForKey(k);
      case Type::Float: return store().getFloatForKey(k);
      case Type::Double: return store().getDoubleForKey(k);
    }
    // Reached only by a value outside the enumerators; each of the four returns in its own case.
    return 0;
  }
  // Searches the entries from the start, so its cost grows with the store. An absent key gives a
  // text that typeName never returns, so the comparison fails instead of passing by accident.
  std::string typeOf(const std::string& k) {
    for (const auto& e : store().entries()) {
      if (e.key == k) return e.type;
    }
    return "missing";
  }
};

// Runs each row in turn and names its key in any failure. Rows that share a key are told apart
// only by the values in the message.
TEST_F(SavedGameTest, EveryFamilyWritesItsKeyWithItsTypeAndFlushRule) {
  for (const Family& c : families()) {
    SCOPED_TRACE(c.key);
    // Seeding each row overwrites what an earlier row left under the same key, so a row's own
    // starting value does not depend on its neighbours.
    put(c.key, c.type, c.before);
    // Puts the starting value on disk, which the final check needs for a setter that does not
    // flush. It has to come before the counter is read, or it would be counted as the setter's own
    // flush.
    store().flush();
    // The counter keeps running over all rows, so only the difference across the call says
    // anything about this setter.
    const uint64_t before = flushes();
    c.call();
    EXPECT_EQ(flushes() - before, static_cast<uint64_t>(c.flushes));
    EXPECT_EQ(get(c.key, c.type), c.stored);
    EXPECT_EQ(typeOf(c.key), typeName(c.type));
    if (c.read) {
      EXPECT_EQ(c.read(), c.readValue);
    }
    // What a new launch sees.
    store().reopenFromDisk();
    // An unflushed change must be lost on reopening: the contract count goes from 2 to 3 in memory
    // but is 2 again here. The other rows must keep their new value.
    EXPECT_EQ(get(c.key, c.type), c.flushes > 0 ? c.stored : c.before);
  }
}

// Relies on the fresh store that SetUp opens for each test, so no earlier test's keys are present.
TEST_F(SavedGameTest, UnwrittenKeysReadAsZero) {
  EXPECT_EQ(getTotalCoin(), 0);
  EXPECT_EQ(getHonorLevel(3), 0);
  EXPECT_FALSE(isAutoCollectFactory(9));
  EXPECT_EQ(getProfit(), 0);
  EXPECT_EQ(getCountryPrize(15), 0);  // outside the range: never written
  EXPECT_EQ(GetMissionTextDesc(), "");
  // Comes after the reads on purpose: it shows that reading an absent key does not create an entry
  // for it.
  EXPECT_TRUE(store().entries().empty());
}

// The first setter only changes memory. The second one's flush covers the whole store, not just
// its own key, so the count of 0 + 1 survives the reopening.
TEST_F(SavedGameTest, ContractCountReachesDiskWithTheNextFlushOfAnotherSetter) {
  setContractSignNumber(1);
  setTotalGameTime(1);
  store().reopenFromDisk();
  EXPECT_EQ(getContractSignNumber(), 1);
}

TEST_F(SavedGameTest, CoinCreditsCountThreeTimesWhileBoosterZeroIsOn) {
  setTemporaryBooster(1, true);  // other boosters do not count
  INCTotalCoin(100);
  EXPECT_EQ(getTotalCoin(), 100);
  setTemporaryBooster(0, true);
  // Adds 3 x 100 to the 100 already there. The earlier credit keeps its single value; the booster
  // counts only at the moment of the credit.
  INCTotalCoin(100);
  EXPECT_EQ(getTotalCoin(), 400);
  DECTotalCoin(100);  // debits are not tripled
  EXPECT_EQ(getTotalCoin(), 300);
}

// Multipliers below two, negative ones included, leave the value as it is: -2 reads 4320, while 3
// reads 3 x 4320 = 12960.
TEST_F(SavedGameTest, RewardIncreaseReadsTimesTheMultiplierFromTwoOn) {
  const struct {
    int multiplier;
    double reads;
  } cases[] = {{0, 4320}, {1, 4320}, {2, 8640}, {3, 12960}, {-2, 4320}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.multiplier);
    // Written by key because setProfiteMuliValue adds to the stored number, which would carry one
    // case's multiplier into the next.
    store().setIntegerForKey("setProfiteMuliValue3", c.multiplier);
    setPerItemRewardINCVALUE(3, 4320);
    EXPECT_EQ(getPerItemRewardINCVALUE(3), c.reads);
    // Floor 4 has no reward stored, so floor 3's value and multiplier must not show up there.
    EXPECT_EQ(getPerItemRewardINCVALUE(4), 0);
  }
}

// The cases sit on both sides of the limit: 2.4999 is raised to 2.5, 2.5 stays, and 2.6 comes back
// untouched.
TEST_F(SavedGameTest, DurationNeverReadsBelowTwoAndAHalf) {
  const struct {
    double stored, reads;
  } cases[] = {{2.0, 2.5}, {2.4999, 2.5}, {2.5, 2.5}, {-1, 2.5}, {2.6, 2.6}, {9, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    setDurationToMakeOneItem(0, c.stored);
    EXPECT_EQ(getDurationToMakeOneItem(0), c.reads);
  }
  // An absent key would be 0, but the lower limit applies to it as well, unlike the getters that
  // read zero when unwritten.
  EXPECT_EQ(getDurationToMakeOneItem(7), 2.5);  // never written
}

// The buy mode sets the quantity: 1, 5 or 10 levels for modes 0 to 2, and the floor's own maximum
// count for mode 3. A maximum of 0 still buys one level, and the argument multiplies the quantity,
// so mode 2 with 2 adds 20.
TEST_F(SavedGameTest, LevelsAddTheBuyQuantityTimesTheArgument) {
  const struct {
    int mode, maxCount, add, levels;
  } cases[] = {{0, 0, 1, 1}, {1, 0, 1, 5}, {2, 0, 1, 10}, {3, 7, 1, 7}, {3, 0, 1, 1}, {2, 0, 2, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // Set by key, since setBuyMaxReachNOINC adds to the mode and wraps at 4 and so could not
    // select a given mode directly.
    store().setIntegerForKey("setBuyMaxReachNOINC", c.mode);
    store().setIntegerForKey("setMaxMultiplyValue6", c.maxCount);
    // The setter adds to the stored level. Without this reset the second case would end at 1 + 5 =
    // 6 instead of 5.
    store().setIntegerForKey("setHowManyTimeUpgrade_Store6", 0);
    setHowManyTimeUpgrade_Floor(6, c.add);
    EXPECT_EQ(getHowManyTimeUpgrade_Floor(6), c.levels);
  }
}

// The run has to start at country 0 and ends at the first closed one: {0, 1, 5} gives 1 because 2
// is closed, and {1, 2, 3} gives -1 because 0 is.
TEST_F(SavedGameTest, LastOpenCountryOfTheRunFromCountryZero) {
  const struct {
    std::vector<int> open;
    int last;
  } cases[] = {
      {{}, -1}, {{0}, 0}, {{0, 1, 5}, 1}, {{1, 2, 3}, -1},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 13},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 14},  // stops after country 14
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    // Closes what the previous case opened. Key 15 is included so that the last case starts from
    // the same state as the others.
    for (int k = 0; k <= 15; ++k) store().setBoolForKey(savestore::key("IsCountry%dOpenORClose", k), false);
    for (int k : c.open) setCountryStatus(k, true);
    EXPECT_EQ(WhichCountryOpen(), c.last);
  }
}

// The limits are 4 for the buy mode and 6 for the comment. Starting from 3, adding 2 skips 4 and
// is kept as 5.
TEST_F(SavedGameTest, WrapSettersWrapOnlyAtTheirExactLimit) {
  // A jump past the limit is stored as it comes; only the exact limit wraps.
  store().setIntegerForKey("setBuyMaxReachNOINC", 3);
  setBuyMaxReachNOINC(2);
  EXPECT_EQ(getBuyMaxReachNo(), 5);
  // From 4, adding 2 lands exactly on 6 and wraps to 0; the next call adds 7 to that 0, passes
  // over 6 and is kept as 7.
  store().setIntegerForKey("WhichCommentShow", 4);
  WhichCommentShow(2);
  EXPECT_EQ(GetWhichCommentShow(), 0);
  WhichCommentShow(7);
  EXPECT_EQ(GetWhichCommentShow(), 7);
}

}  // namespace
