// The balance table: first install, a second launch, the sale, and kills in the middle of writing.
#include <map>
#include <set>

#include "core/balance_table.h"
#include "core/economy.h"
#include "core/saved_game.h"
#include "core/set_common_value.h"
#include "engine/director.h"
#include "javapart/java.h"
#include "state_test.h"

namespace {

using savestore::key;
using Snapshot = std::map<std::string, std::string>;  // key -> "type value"

// The largest 32-bit draw, which pushes each drawn factor to its upper end: about 1.7 for an honor
// row and 16 for a country.
constexpr uint32_t kMaxDraw = 0xFFFFFFFFu;

class BalanceTableTest : public state_test::StateTest {
 protected:
  // Copies the store into plain strings, so the result outlives a later freshStore() or reopen.
  // The type is part of the text, so comparing two snapshots catches a key stored with another
  // type as well as a changed, absent or extra one.
  Snapshot snapshot() {
    Snapshot s;
    for (const auto& e : store().entries()) s[e.key] = e.type + " " + e.value;
    return s;
  }

  // The table a clean first install writes with the current script.
  Snapshot referenceTable(const std::string& name) {
    // This switches the current store, so a test calls the helper before it opens the store it
    // works on. The table holds drawn prices, so it matches another install only when both get the
    // same draws.
    freshStore(name);
    SetCommonValue::Create_PlayArea();
    return snapshot();
  }
};

TEST_F(BalanceTableTest, FirstInstallWritesTheTable) {
  // The one scripted 0 serves for all 18 draws and gives the lowest factors: 1.3 from one honor
  // row to the next and 13 from one drawn country to the next.
  script({0});
  EXPECT_FALSE(store().getBoolForKey("isFistTimeSetAllValue"));
  stage::Ref<SetCommonValue> holder(SetCommonValue::create());
  ASSERT_TRUE(holder);
  EXPECT_TRUE(store().getBoolForKey("isFistTimeSetAllValue"));
  // Nine draws price honor rows 1 to 9 and nine price countries 6 to 14. Honor row 0 and countries
  // 0 to 5 have fixed prices and take none.
  EXPECT_EQ(random().drawsMade(), 18u);

  // These stay float on purpose: the exact cost checks below depend on the small error a float
  // growth carries into the double product.
  const float growth[10] = {1.07f, 1.15f, 1.14f, 1.13f, 1.12f, 1.11f, 1.10f, 1.09f, 1.08f, 1.07f};
  const double shutter[10] = {0, 65, 725, 8650, 103680, 1244160, 14929920, 179159040, 2156570000, 25799050000};
  const double reward[10] = {2, 60, 540, 4320, 51840, 622080, 7464960, 268738560, 1075285000, 89006000000};
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(getMultiplyValue(i), growth[i]);
    EXPECT_EQ(getLockShuttorPrize(i), shutter[i]);
    EXPECT_EQ(getPerItemFloorRewardPrize(i), reward[i]);
    EXPECT_EQ(getPerItemRewardINCVALUE(i), reward[i]);
    EXPECT_EQ(store().getDoubleForKey(key("setDurationToMakeOneItem%d", i)), 9.0);
    EXPECT_EQ(getHowManyTimeUpgrade_Floor(i), 0);
    EXPECT_EQ(getProfiteMuliValue(i), 0);
    EXPECT_FALSE(isAutoCollectFactory(i));
    // Floor 0 is left out because its shutter price is 0: the product would be 0, while its first
    // upgrade costs 4.
    if (i > 0) {
      EXPECT_EQ(getHowManyCoinToUpgrade_Floor(i, true), shutter[i] * static_cast<double>(growth[i]));
    }
  }
  EXPECT_EQ(getHowManyUnlockFactoryShuttor(), 0);
  EXPECT_EQ(getHowManyCoinToUpgrade_Floor(0, true), 4);
  // The float nearest 1.13, widened: a little below 8650 x 1.13 in double.
  EXPECT_EQ(getHowManyCoinToUpgrade_Floor(3, true), 9774.499958753586);
  EXPECT_LT(getHowManyCoinToUpgrade_Floor(3, true), 8650 * 1.13);
  // 65 x 1.15 is 74.75, but the float nearest 1.15 lies a little lower, so the stored cost must
  // fall short of it.
  EXPECT_LT(getHowManyCoinToUpgrade_Floor(1, true), 74.75);

  EXPECT_EQ(getHowManyTimeUpgrade_Truck(), 1);
  EXPECT_EQ(getHowManyCoinToUpgrade_Truck(), 200);
  EXPECT_EQ(getTruckSpeed(), 10);
  EXPECT_EQ(getTruckMovementSpeed(), 0);
  EXPECT_EQ(getGiftMovementSpeed(), 0);
  // Checks the raw key too, so the 1 is known to be stored and not just supplied by the getter.
  EXPECT_EQ(store().getIntegerForKey("setHowManyTimeUpgrade_Truck"), 1);

  const double chef[10] = {96, 102, 110, 115, 120, 136, 142, 148, 156, 162};
  double honor = 500;
  // The prices run 500, 650, 845 and so on. Rounding builds up over the products, hence the
  // comparison with a small tolerance.
  for (int k = 0; k < 10; ++k, honor *= 1.3) {
    SCOPED_TRACE(k);
    EXPECT_DOUBLE_EQ(getHonorPrize(k), honor);
    EXPECT_EQ(getMasterChefPrize(k), chef[k]);
    EXPECT_EQ(getHonorTag(k), k);
    EXPECT_EQ(getMasterChefTag(k), k);
    EXPECT_EQ(getHonorLevel(k), 1);
    EXPECT_EQ(getMasterChefLevel(k), 1);
    // Rows are 119 apart and counted from the bottom: row 9 sits at 58 and row 0 at 58 + 119 x 9 =
    // 1129.
    EXPECT_EQ(getHonorPosY(k), 58 + 119 * (9 - k));
    // Only the honor rows store a position, so this key must be absent rather than zero.
    EXPECT_FALSE(store().hasKey(key("MasterChef%dPosY", k)));
  }
  EXPECT_EQ(getHonorPosY(0), 1129);
  EXPECT_EQ(getTopHonor(), 0);
  EXPECT_EQ(getBottomHonor(), 9);

  const double country[6] = {2000000, 650000000000000, 823231000000000, 990000000000000, 2500000000000000,
                             3900000000000000};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(getCountryPrize(k), country[k]);
  double drawn = country[5];
  // Each drawn price builds on the country before it, starting from country 5. The macro evaluates
  // its arguments once, so the multiplication inside it runs once per country.
  for (int k = 6; k < 15; ++k) EXPECT_EQ(getCountryPrize(k), drawn *= 13);

  const double goal[18] = {500000,         4000000,         8000000,          34000000,        620000000,
                           2560000000,     5120000000,      20480000000,      40960000000,     163960000000,
                           1310000000000,  5240000000000,   41940000000000,   10480000000000,  83880000000000,
                           167770000000000, 1340000000000000, 5360000000000000};
  for (int n = 0; n < 18; ++n) EXPECT_EQ(store().getDoubleForKey(key("setAchieventCoinProgressValue%d", n)), goal[n]);

  const double manager[11] = {350,     590,      15000,     100000,     250000,     500000,
                              4000000, 64000000, 330000000, 5000000000, 35799050000};
  for (int k = 0; k < 11; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(getManagerPrize(k), manager[k]);
    EXPECT_EQ(getManagerTag(k), k);
    EXPECT_EQ(getManagerLevel(k), 1);
    EXPECT_EQ(getManagerPosY(k), 70 + 139 * (10 - k));
  }
  EXPECT_EQ(getManagerPosY(0), 1460);
  EXPECT_EQ(getTopManager(), 0);
  EXPECT_EQ(getBottomManager(), 10);

  // Every write is on disk.
  const Snapshot written = snapshot();
  // Reopening drops whatever was held only in memory, so equal snapshots show that create()
  // flushed its writes.
  store().reopenFromDisk();
  EXPECT_EQ(snapshot(), written);
}

TEST_F(BalanceTableTest, DrawsGoToHonorRowsFirstThenCountries) {
  const struct {
    const char* what;
    std::vector<uint32_t> draws;
    // 1.3 plus the draw's share of 0.4; the middle draw gives about 1.5.
    double honorFactor;
    // 13 plus the draw's share of 3, as a float; the middle draw gives 14.5.
    double countryFactor;
  } cases[] = {
      {"lowest draws", {0}, 1.3, 13},
      {"highest draws: the float of the draw is 2^32", {kMaxDraw}, 1.3 + 4294967296.0 * 0.3999999999999999 / 4294967295,
       16},
      {"middle draws", {0x80000000u}, 1.3 + 2147483648.0 * 0.3999999999999999 / 4294967295, 14.5},
      // 0x12345679 has no float of its own: it becomes 305419904, and the country factor is rounded
      // to float (13.213333129882812, not 13.2133333336).
      {"a draw that rounds on its way to float", {0x12345679u}, 1.3 + 305419904.0 * 0.3999999999999999 / 4294967295,
       13.213333129882812},
      {"nine low honor draws, then nine high country draws",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, kMaxDraw, kMaxDraw, kMaxDraw, kMaxDraw, kMaxDraw, kMaxDraw, kMaxDraw, kMaxDraw,
        kMaxDraw},
       1.3, 16},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own store, so prices left by the case before cannot satisfy the checks.
    freshStore("draws" + std::to_string(n++));
    script(c.draws);
    SetCommonValue::Create_PlayArea();
    double honor = 500, country = 3900000000000000;
    for (int k = 1; k < 10; ++k) {
      honor *= c.honorFactor;
      EXPECT_DOUBLE_EQ(getHonorPrize(k), honor);
    }
    for (int k = 6; k < 15; ++k) EXPECT_EQ(getCountryPrize(k), country *= c.countryFactor);
    EXPECT_EQ(getHonorPrize(0), 500);
    EXPECT_GE(getHonorPrize(1), 650);
    // The upper end is 500 x 1.7 = 850. The slack is needed because the highest draw becomes 2^32
    // as a float and is divided by 2^32 - 1, which ends about 0.00000005 above 850.
    EXPECT_LE(getHonorPrize(1), 850.0000001);
    EXPECT_EQ(getCountryPrize(5), 3900000000000000);
  }
}

TEST_F(BalanceTableTest, RewardsScaleByTheProfitFactorOfAtLeastOne) {
  const struct {
    float profit;
    double factor;
  } cases[] = {{0, 1}, {0.5f, 1}, {1, 1}, {2.5f, 2.5}, {4, 4}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profit);
    freshStore("profit" + std::to_string(n++));
    // Must be stored before the table is written, because the rewards are scaled while they are
    // being written. With 2.5, floor 3 gets 4320 x 2.5 = 10800.
    store().setFloatForKey("setProfit", c.profit);
    SetCommonValue::Create_PlayArea();
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(getPerItemFloorRewardPrize(i), c.factor * kFloorBalance[i].baseReward);
      EXPECT_EQ(getPerItemRewardINCVALUE(i), c.factor * kFloorBalance[i].baseReward);
    }
    EXPECT_EQ(getProfit(), static_cast<double>(c.profit));  // read, never written
  }
}

TEST_F(BalanceTableTest, CreateSetsUpAnInertLayerAndASecondCreateWritesNothing) {
  // Forgets earlier calls, so a sendScreen found below can only come from this create().
  javapart::JavaRegistry::instance().clearCalls();
  stage::EventDispatcher* events = stage::Director::getInstance()->getEventDispatcher();
  // Other listeners may already be registered, so the check is on the increase, not on the total.
  const size_t listeners = events->getListenerCount();

  stage::Ref<SetCommonValue> first(SetCommonValue::create());
  ASSERT_TRUE(first);
  EXPECT_TRUE(store().getBoolForKey("isFistTimeSetAllValue"));
  EXPECT_EQ(events->getListenerCount(), listeners + 2);
  ASSERT_EQ(first->getChildrenCount(), 1u);
  EXPECT_EQ(first->getChildren()[0]->getPosition().x, 320);
  EXPECT_EQ(first->getChildren()[0]->getPosition().y, 568);
  bool screenSent = false;
  for (const auto& call : javapart::JavaRegistry::instance().calls()) {
    if (call.name == "sendScreen" && !call.args.empty() && call.args[0].asString() == "Munchmlil : SetCommonValue") {
      screenSent = true;
    }
  }
  EXPECT_TRUE(screenSent);
  stage::Touch touch;
  // The event is null, so the handler has to claim the touch without reading it.
  EXPECT_TRUE(first->onTouchBegan(&touch, nullptr));

  const Snapshot table = snapshot();
  const uint64_t flushed = flushes();
  // Restarts the count after the first create(), so the 0 expected below speaks for the second one
  // alone.
  savestore::clearOperationCount();
  stage::Ref<SetCommonValue> second(SetCommonValue::create());
  ASSERT_TRUE(second);
  EXPECT_EQ(savestore::operationCount(), 0);
  EXPECT_EQ(flushes(), flushed);
  EXPECT_EQ(snapshot(), table);
}

// Makes every value of the table differ, keeping each key's type.
void dirty(stage::Settings& s, const Snapshot& table) {
  // Walks the snapshot, not the store's own entries, since the store is changed inside the loop.
  for (const auto& [k, tv] : table) {
    const std::string type = tv.substr(0, tv.find(' '));
    // A bool is flipped and numbers are shifted. The + 1 for doubles matters where the value is 0,
    // which a product alone would leave unchanged.
    if (type == "bool") s.setBoolForKey(k, !s.getBoolForKey(k));
    else if (type == "int") s.setIntegerForKey(k, s.getIntegerForKey(k) + 3);
    else if (type == "float") s.setFloatForKey(k, s.getFloatForKey(k) + 0.5f);
    else if (type == "double") s.setDoubleForKey(k, s.getDoubleForKey(k) * 7 + 1);
  }
}

TEST_F(BalanceTableTest, ASaleRewritesTheTableAndKeepsTheRest) {
  // What the sale must rewrite: the table a first install with profit 2 writes.
  freshStore("reference");
  store().setFloatForKey("setProfit", 2);
  SetCommonValue::Create_PlayArea();
  Snapshot reference = snapshot();
  // The profit factor is an input of the table, not a row of it. The sale sets it, and it is
  // checked on its own below.
  reference.erase("setProfit");

  freshStore("played");
  SetCommonValue::Create_PlayArea();
  dirty(store(), reference);
  // dirty() flips the bools it is given, while a game in progress has this flag set.
  store().setBoolForKey("isFistTimeSetAllValue", true);
  // A run in progress: what a sale keeps.
  store().setDoubleForKey("GameTotalCoin", 5e6);
  store().setDoubleForKey("GameTotalDiamond", 55);
  store().setDoubleForKey("GameTotalCupan", 12);
  // With 840 received below, the factor is 840 / (2 x 420) + 1 = 2, the same profit the reference
  // table was written with.
  store().setDoubleForKey("GameTotalCurrentHonor", 420);
  store().setDoubleForKey("GameTotalReceiveHonor", 840);
  store().setIntegerForKey("setBuyMaxReachNOINC", 3);
  store().setIntegerForKey("setMaxMultiplyValue2", 4);
  store().setDoubleForKey("setMaxMultiplyCoin2", 999);
  store().setBoolForKey("IsCountry0OpenORClose", true);
  store().setIntegerForKey("CurrentCountry", 1);
  store().setIntegerForKey("setCounterIncreaseOneFame", 77);
  store().setIntegerForKey("HowManyTimesContractSigned", 3);
  store().setBoolForKey("setTemporaryBooster0", true);
  store().setIntegerForKey("Booster4StoreInStorage", 2);
  store().setFloatForKey("addAchivementProgress12", 40);
  store().setIntegerForKey("Achiv_RiseToHonor", 4);
  store().setIntegerForKey("setMissionCurrent", 5);
  store().setFloatForKey("addMissionProgress5", 66);
  store().setIntegerForKey("SaveTimerSavedHour99", 11);
  store().setBoolForKey("isTimerShow_99", true);
  store().setIntegerForKey("Current_ContestRoundNumber", 3);
  store().setIntegerForKey("setCommentRightANS", 6);
  store().setIntegerForKey("StarComeFirstTime3", 2);
  store().setIntegerForKey("StarComeFirstTimeTruck", 1);
  store().setBoolForKey("isFirstTimeBoosterHint", true);
  // setProfit() adds to the stored value, so starting from 0 makes the sale end at exactly 2.
  store().setFloatForKey("setProfit", 0);
  store().flush();
  const Snapshot before = snapshot();

  // The sale scene: record the profit factor, then reset.
  setProfit(getIncreaseProfit());
  // The order matters: the reset sets received honor to 0, after which the factor would come out
  // as 1, and it scales the new rewards by the profit just recorded.
  SetCommonValue::ResetAllData();

  const Snapshot after = snapshot();
  for (const auto& [k, v] : reference) {
    SCOPED_TRACE(k);
    // at() throws on an absent key, so a row the sale dropped fails the test.
    EXPECT_EQ(after.at(k), v);
  }
  // Keys outside the table that a sale does change. The loop skips them, and their new values are
  // checked one by one below.
  const std::set<std::string> moved = {"GameTotalCoin", "GameTotalCurrentHonor", "GameTotalReceiveHonor", "setProfit"};
  for (const auto& [k, v] : before) {
    if (reference.count(k) || moved.count(k)) continue;
    SCOPED_TRACE(k);
    EXPECT_EQ(after.at(k), v);
  }
  // The loops above look only for known keys; the equal count rules out new ones.
  EXPECT_EQ(after.size(), before.size());
  EXPECT_EQ(getTotalCoin(), 100);
  // The received honor is banked: 420 + 840.
  EXPECT_EQ(getTotalCurrentHonor(), 1260);
  EXPECT_EQ(getTotalReceiveHonor(), 0);
  EXPECT_EQ(getProfit(), 2);
  EXPECT_EQ(getPerItemFloorRewardPrize(3), 8640);

  // Nothing of it is left to a later flush.
  store().reopenFromDisk();
  EXPECT_EQ(snapshot(), after);
}

TEST_F(BalanceTableTest, TheTableReachesTheDiskInOneFlushWholeOrNotAtAll) {
  const Snapshot reference = referenceTable("reference");
  freshStore("count");
  std::vector<long> flushedAt;
  // Cleared after freshStore(), so the count covers the install alone.
  savestore::clearOperationCount();
  savestore::setFlushObserver([&flushedAt] { flushedAt.push_back(savestore::operationCount()); });
  SetCommonValue::Create_PlayArea();
  // The observer holds a reference to a local vector, so it must be removed before the test ends.
  savestore::setFlushObserver(nullptr);
  const long total = savestore::operationCount();
  // An assertion, because the loop below relies on it: exactly one flush, with no operation after
  // it.
  ASSERT_EQ(flushedAt, std::vector<long>{total}) << "one flush, the last operation";

  for (long n = 0; n <= total; n += n < 4 || n > total - 4 ? 1 : 7) {
    SCOPED_TRACE(n);
    freshStore("kill" + std::to_string(n));
    // Armed after freshStore(), so that the limit strikes the install and not the setup.
    savestore::killAfterOperations(n);
    SetCommonValue::Create_PlayArea();
    // Lifts the limit, so that reopening works normally.
    savestore::killAfterOperations(-1);
    store().reopenFromDisk();
    // Below the total, the closing flush was never reached, so the disk must hold nothing at all,
    // however many values were already set in memory.
    if (n < total) {
      ASSERT_EQ(snapshot(), Snapshot{});
    } else {
      ASSERT_EQ(snapshot(), reference);
    }
  }
}

}  // namespace
