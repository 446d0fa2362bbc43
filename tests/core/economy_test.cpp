// Income per second, upgrade costs, the MAX walk, the fame logic and the profit factor.
#include <cmath>
#include <limits>

#include "core/economy.h"
#include "core/saved_game.h"
#include "state_test.h"

namespace {

using savestore::key;

class EconomyTest : public state_test::StateTest {
 protected:
  // Writes the three raw keys that the income is computed from. Inside the fixture the name hides
  // the math function floor().
  void floor(int i, double reward, double duration, bool manager) {
    store().setDoubleForKey(key("setPerItemFloorRewardPrize%d", i), reward);
    store().setDoubleForKey(key("setDurationToMakeOneItem%d", i), duration);
    store().setBoolForKey(key("setAutoCollectFactory%d", i), manager);
  }
};

// Income adds reward / duration over floors that have a manager and lie below the unlocked count.
// Two floors give (2 + 60) / 9, about 6.89. Small sums read 5 instead: 2 / 9 and 9.99 / 2.5 =
// 3.996 both do, and so does having no manager.
TEST_F(EconomyTest, IncomePerSecondOfTheAutomatedUnlockedFloors) {
  const struct {
    const char* what;
    int unlocked;
    std::vector<std::tuple<double, double, bool>> floors;  // reward, duration, manager
    double income;
  } cases[] = {
      {"no manager", 3, {{2, 9, false}, {60, 9, false}}, 5},
      {"floor 0 alone: 0.222 still reads 5", 1, {{2, 9, true}}, 5},
      {"manager on a floor still locked", 1, {{2, 9, true}, {600, 9, true}}, 5},
      {"two floors", 2, {{2, 9, true}, {60, 9, true}}, 62.0 / 9},
      {"duration read with its floor: exactly 4", 1, {{10, 1, true}}, 4},
      {"just below 4", 1, {{9.99, 2.5, true}}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the floors first, so that a manager from the case before adds nothing to this one.
    for (int i = 0; i < 10; ++i) floor(i, 0, 0, false);
    store().setIntegerForKey("setHowManyUnlockFactoryShuttor", c.unlocked);
    for (size_t i = 0; i < c.floors.size(); ++i) {
      floor(static_cast<int>(i), std::get<0>(c.floors[i]), std::get<1>(c.floors[i]), std::get<2>(c.floors[i]));
    }
    EXPECT_DOUBLE_EQ(getPerSecondCoin(), c.income);
  }
  EXPECT_TRUE(logged("Per Second Coin 5.000000"));
}

TEST_F(EconomyTest, UpgradeCostOfTheCurrentQuantity) {
  const struct {
    const char* what;
    int mode;
    // When true, the cost of one level is asked for, whatever the quantity mode says.
    bool single;
    double cost;
  } cases[] = {
      {"X1", 0, false, 100},
      {"X5: 100 times the float product 5 x 1.07f", 1, false, 535.0000381469727},
      {"X5 single", 1, true, 100},
      {"X10", 2, false, 1070.0000762939453},
      {"MAX: the stored MAX cost", 3, false, 321},
      {"MAX single", 3, true, 100},
      {"unknown mode buys one", 7, false, 100},
      {"negative mode buys one", -1, false, 100},
  };
  setMultiplyValue(0, 1.07f);
  setHowManyCoinToUpgrade_Floor(0, 100);
  // 321 is unrelated to the cost and growth above, so reading it back proves that MAX mode returns
  // the stored cost instead of working one out.
  setMaxMultiplyCoin(0, 321);
  setMaxMultiplyValue(0, 4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store().setIntegerForKey("setBuyMaxReachNOINC", c.mode);
    EXPECT_EQ(getHowManyCoinToUpgrade_Floor(0, c.single), c.cost);
  }
  // Five levels cost growth times five, not the geometric sum of five costs (about 575.07), and
  // ten not that of ten (about 1381.64), for any first cost.
  setHowManyCoinToUpgrade_Floor(0, 250);
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    store().setIntegerForKey("setBuyMaxReachNOINC", mode);
    const int n = mode == 1 ? 5 : 10;
    const double geometric = 250 * (1 - std::pow(1.07, n)) / (1 - 1.07);
    // The growth is multiplied by the count in float and only then widened. Doing it in double
    // would miss the expected value by more than the comparison allows.
    EXPECT_DOUBLE_EQ(getHowManyCoinToUpgrade_Floor(0, false), 250 * static_cast<double>(1.07f * static_cast<float>(n)));
    // Guards against a change to the geometric sum: the simple product is about 7% lower for five
    // levels and about 23% lower for ten.
    EXPECT_GT(geometric - getHowManyCoinToUpgrade_Floor(0, false), 0.05 * geometric);
  }
}

// Modes 0, 1 and 2 buy 1, 5 and 10. Mode 3 buys the stored MAX count but at least 1, so 0 and -4
// both read as 1, and an unknown mode buys 1.
TEST_F(EconomyTest, BuyQuantityOfEachMode) {
  const struct {
    int mode, maxCount, quantity;
  } cases[] = {{0, 9, 1}, {1, 9, 5}, {2, 9, 10}, {3, 9, 9}, {3, 0, 1}, {3, -4, 1}, {4, 9, 1}, {-1, 9, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    store().setIntegerForKey("setBuyMaxReachNOINC", c.mode);
    store().setIntegerForKey("setMaxMultiplyValue2", c.maxCount);
    EXPECT_EQ(getBuyMaxMultiplyValue(2), c.quantity);
  }
}

TEST_F(EconomyTest, MaxWalkBuysWhatTheCoinsAfford) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    double coins, cost;
    float growth;
    // The count as written and as the getter returns it differ when nothing is affordable: 0 is
    // stored, but 1 is read.
    int stored, reads;
    // The sum of the levels bought. When none can be bought it is the cost of a single level, so
    // 50 coins against a cost of 100 still store 100.
    double maxCost;
  } cases[] = {
      {"two: 100 then 150", 250, 100, 1.5f, 2, 2, 250},
      {"one short of two", 249, 100, 1.5f, 1, 1, 100},
      {"exact equality affords it", 100, 100, 1.5f, 1, 1, 100},
      {"not even one", 50, 100, 1.5f, 0, 1, 100},
      {"many", 1000, 100, 1.07f, 7, 7, 0},  // cost checked below as the sum of the seven
      {"zero cost of a partial table", 1e6, 0, 1.07f, 0, 1, 0},
      {"negative cost", 1e6, -5, 1.07f, 0, 1, -5},
      {"infinite cost", 1e6, inf, 1.07f, 0, 1, inf},
      {"zero growth of a partial table", 1e6, 4, 0.0f, 0, 1, 4},
      {"a cost that does not grow", 1e6, 4, 1.0f, 0, 1, 4},
  };
  // The walk does its work only in this mode.
  store().setIntegerForKey("setBuyMaxReachNOINC", 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store().setDoubleForKey("GameTotalCoin", c.coins);
    setMultiplyValue(0, c.growth);
    setHowManyCoinToUpgrade_Floor(0, c.cost);
    // Floors 1..9 never written: cost 0 and growth 0, which must not hang the walk either.
    saveBuyMaxMultiplyNumber();
    EXPECT_EQ(store().getIntegerForKey("setMaxMultiplyValue0"), c.stored);
    EXPECT_EQ(getMaxMultiplyValue(0), c.reads);
    // Picks out the 1.07 row. Its seven costs add up to about 865, and the eighth, about 161, does
    // not fit into the 135 coins left.
    if (c.stored == 7) {
      double sum = 0, step = 100;
      for (int k = 0; k < 7; ++k, step *= static_cast<double>(1.07f)) sum += step;
      EXPECT_DOUBLE_EQ(getMaxMultiplyCoin(0), sum);
      EXPECT_LT(1000 - sum, step);  // the eighth is not affordable
    } else {
      EXPECT_EQ(getMaxMultiplyCoin(0), c.maxCost);
    }
    // Floor 9 has no cost or growth, so its walk stops at once: it reads as one level at cost 0.
    EXPECT_EQ(getMaxMultiplyValue(9), 1);
    EXPECT_EQ(getMaxMultiplyCoin(9), 0);
  }
  // A cost that is not a number stores count 0 and that cost.
  setHowManyCoinToUpgrade_Floor(0, nan);
  saveBuyMaxMultiplyNumber();
  EXPECT_EQ(getMaxMultiplyValue(0), 1);
  EXPECT_TRUE(std::isnan(getMaxMultiplyCoin(0)));
}

TEST_F(EconomyTest, MaxWalkOnlyInMaxMode) {
  store().setDoubleForKey("GameTotalCoin", 1000);
  setMultiplyValue(0, 1.5f);
  setHowManyCoinToUpgrade_Floor(0, 100);
  for (int mode : {0, 1, 2}) {
    store().setIntegerForKey("setBuyMaxReachNOINC", mode);
    const uint64_t before = flushes();
    saveBuyMaxMultiplyNumber();
    // Outside MAX mode the call must return without flushing, and the checks after the loop show
    // that it left no keys behind either.
    EXPECT_EQ(flushes(), before);
  }
  EXPECT_FALSE(store().hasKey("setMaxMultiplyValue0"));
  EXPECT_FALSE(store().hasKey("setMaxMultiplyCoin0"));
}

// Country 0 is open at 1000 and country 1 costs 9400. With 420 honor banked, the coin step is
// (9400 - 1000) / (2 x 420) = 10, the D used in the fame tests below.
class FameTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    setCountryStatus(0, true);
    setCountryPrize(0, 1000);
    setCountryPrize(1, 9400);
    store().setDoubleForKey("GameTotalCurrentHonor", 420);
  }
};

// The step is the price gap to the next country divided by twice the banked honor, where 0 or less
// counts as 1. For 1e-320 the quotient would overflow to infinity, so it is held at the largest
// double.
TEST_F(FameTest, CoinStepPerFamePoint) {
  const struct {
    const char* what;
    std::vector<int> open;
    double honor, step;
  } cases[] = {
      {"country 0 current", {0}, 420, (9400.0 - 1000) / 840},
      {"no country open: country 0 against nothing", {}, 420, 1000.0 / 840},
      {"banked honor 0 divides by 1", {0}, 0, (9400.0 - 1000) / 2},
      {"negative banked honor divides by 1", {0}, -50, (9400.0 - 1000) / 2},
      {"banked honor below 1 divides by itself", {0}, 0.5, 9400.0 - 1000},
      {"a tiny banked honor keeps the step finite", {0}, 1e-320, std::numeric_limits<double>::max()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp() opened country 0, so the flags are cleared before the case opens its own.
    for (int k = 0; k < 15; ++k) store().setBoolForKey(key("IsCountry%dOpenORClose", k), false);
    for (int k : c.open) setCountryStatus(k, true);
    store().setDoubleForKey("GameTotalCurrentHonor", c.honor);
    const uint64_t before = flushes();
    setCoinDifferenceToIncreaseOneFame();
    EXPECT_EQ(flushes() - before, 1u);
    EXPECT_DOUBLE_EQ(getCoinDifferenceToIncreaseOneFame(), c.step);
    EXPECT_TRUE(std::isfinite(getCoinDifferenceToIncreaseOneFame()));
  }
  EXPECT_TRUE(logged("setCoinDifferenceToIncreaseOneFame =>10.000000"));
}

TEST_F(FameTest, AllCountriesOpenStepAgainstAnUnpricedSixteenth) {
  for (int k = 0; k < 15; ++k) setCountryStatus(k, true);
  // The next price is absent and reads 0, so the step is (0 - 840) / 840 = -1: a negative step is
  // passed on, not clamped.
  setCountryPrize(14, 840);
  setCoinDifferenceToIncreaseOneFame();
  EXPECT_DOUBLE_EQ(getCoinDifferenceToIncreaseOneFame(), -1.0);
}

// A call grants one tier: the largest of 1000, 250, 50, 5 and 3 for which the coins exceed P + D x
// (n + tier), or else 1 if they exceed P + D x n. With n = 0, 1051 coins pass 1000 + 10 x 5 and
// grant 5.
TEST_F(FameTest, OneGrantOfTheFirstTierThatHolds) {
  // P = 1000, D = 10.
  const struct {
    int counter;
    double coins;
    int grant;
  } cases[] = {
      {0, 1000, 0},    // not above the country price
      {0, 999, 0},     {0, 1000.5, 1},  // tier 1 compares with P + D x n itself
      {0, 1030, 1},    {0, 1031, 3},    {0, 1051, 5},  {0, 1501, 50},  {0, 3501, 250},
      {0, 11000, 250}, {0, 11001, 1000},
      {100, 2000, 0},  // counter 100: nothing up to P + 1000
      {100, 2001, 1},  {100, 2031, 3},  {100, 2051, 5}, {100, 2501, 50}, {100, 4501, 250},
      {100, 12001, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "n=" << c.counter << " coins=" << c.coins);
    // The inputs are stored anew for each case, since a grant changes the counter and both honor
    // totals. These two start at 7 and 70, so mixing them up would show.
    store().setDoubleForKey("setCoinDifferenceToIncreaseOneFame", 10);
    store().setIntegerForKey("setCounterIncreaseOneFame", c.counter);
    store().setDoubleForKey("GameTotalReceiveHonor", 7);
    store().setDoubleForKey("setLeaderBoardScoreSubmit_Honor", 70);
    store().setDoubleForKey("GameTotalCoin", c.coins);
    setTotalReceivedFame2Logic();
    EXPECT_EQ(getCounterIncreaseOneFame(), c.counter + c.grant);
    EXPECT_EQ(getTotalReceiveHonor(), 7 + c.grant);
    EXPECT_EQ(getLeaderBoardScoreSubmit_Honor(), 70 + c.grant);
    EXPECT_EQ(getTotalCoin(), c.coins);  // coins are not spent
  }
}

// The counter is an int that no sale resets: near its top the tiers are compared in double,
// a grant takes only the room left, and at the top no more fame is granted.
TEST_F(FameTest, TheCounterStopsAtItsTopWithoutOverflowing) {
  const int top = std::numeric_limits<int>::max();
  const struct {
    int counter;
    double coinsAboveTheCounter;  // in steps of D beyond P + D x n
    int grant;
  } cases[] = {
      {top - 10, 4, 3},        // tier 1000 must not wrap round to a negative count
      {top - 10, 2000, 10},    // 1000 due, 10 left
      {top - 1, 0.5, 1},
      {top, 2000, 0},
      {top, 0.5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "n=" << c.counter << " coins=" << c.coinsAboveTheCounter);
    store().setDoubleForKey("setCoinDifferenceToIncreaseOneFame", 10);
    store().setIntegerForKey("setCounterIncreaseOneFame", c.counter);
    store().setDoubleForKey("GameTotalReceiveHonor", 7);
    store().setDoubleForKey("setLeaderBoardScoreSubmit_Honor", 70);
    // The counter is widened before the addition, so the test's own sum cannot overflow an int. At
    // top - 10 with 4 steps extra, tier 3 holds and tier 5 does not.
    store().setDoubleForKey("GameTotalCoin", 1000 + 10 * (static_cast<double>(c.counter) + c.coinsAboveTheCounter));
    setTotalReceivedFame2Logic();
    EXPECT_EQ(getCounterIncreaseOneFame(), c.counter + c.grant);
    EXPECT_EQ(getTotalReceiveHonor(), 7 + c.grant);
    EXPECT_EQ(getLeaderBoardScoreSubmit_Honor(), 70 + c.grant);
  }
  // Adding to the counter stops at its top, and at its bottom.
  store().setIntegerForKey("setCounterIncreaseOneFame", top - 1);
  // The setter adds to the stored counter instead of replacing it: top - 1 plus 1000 must stop at
  // top.
  setCounterIncreaseOneFame(1000);
  EXPECT_EQ(getCounterIncreaseOneFame(), top);
  store().setIntegerForKey("setCounterIncreaseOneFame", std::numeric_limits<int>::min() + 1);
  setCounterIncreaseOneFame(-5);
  EXPECT_EQ(getCounterIncreaseOneFame(), std::numeric_limits<int>::min());
}

// The factor is received / (2 x banked) + 1, capped at 4. Against 420 banked, 1260 gives 2.5, 2520
// reaches the cap exactly, and 2519 stays just under it, which shows that the cap does not set in
// early.
TEST_F(FameTest, ProfitFactorOfASale) {
  const struct {
    double received, banked, factor;
  } cases[] = {
      {840, 420, 2}, {8400, 420, 4}, {0, 420, 1}, {1260, 420, 2.5}, {2520, 420, 4}, {2519, 420, 2519.0 / 840 + 1},
      {1, 0, 1.5},  // banked honor 0 divides by 1
      {100, 0, 4},
      {1, 0.5, 2},  // a banked honor between 0 and 1 divides by itself
      {0.25, 0.5, 1.25},
      {1, -2, 1.5},
      {1, 1e-320, 4},
      {0, 1e-320, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.received);
    store().setDoubleForKey("GameTotalReceiveHonor", c.received);
    store().setDoubleForKey("GameTotalCurrentHonor", c.banked);
    EXPECT_DOUBLE_EQ(getIncreaseProfit(), c.factor);
  }
  EXPECT_TRUE(logged("Total Received Fame = 840.000000"));
}

TEST_F(FameTest, ASaleAddsItsFactorRoundedToFloat) {
  setProfit(getIncreaseProfit());  // received 0: factor 1
  // The first sale stored 1. This one adds 1000 / 840 + 1, about 2.19, so the total is about 3.19.
  store().setDoubleForKey("GameTotalReceiveHonor", 1000);
  setProfit(getIncreaseProfit());  // 1000 / 840 + 1
  // The sum is formed in double and rounded to float once, so the expected value has to take the
  // same path to match exactly.
  EXPECT_EQ(getProfit(), static_cast<double>(static_cast<float>(1 + (1000.0 / 840 + 1))));
}

}  // namespace
