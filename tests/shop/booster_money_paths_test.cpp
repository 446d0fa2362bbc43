// The boosters' money paths on the real floor: the price against the balance at the tap, the
// answers of the confirmation with what each charges and stores, USE NOW surviving its popup,
// every effect of a booster on the floor, and the warehouse's rows, USE and layout rule.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/economy.h"
#include "engine/settings.h"
#include "floor/building_tables.h"
#include "shop/insufficent_screen.h"
#include "ui/olvek_hint.h"
#include "tests/shop/booster_fixture.h"

namespace {

// The case tables below take this type as a parameter, so a row's lambda can drive the running
// test with its own taps and waits.
class BoosterMoneyTest : public BoosterTest {};

TEST_F(BoosterMoneyTest, TheFirstOpeningEverShowsTheHintAndNoLaterOne) {
  // SetUp stores this key as true to keep the hint out of the other tests, so it has to be put
  // back to false here before the shop opens.
  savestore::setBool(BoosterPurchase::kHintKey, false);
  savestore::flush();
  for (bool first : {true, false}) {
    BoosterPurchase* s = openShop();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(childOf<OlvekHint>(s) != nullptr, first);
    // A fresh floor starts the second pass without the first shop. onFloor returns the first match
    // among the floor's children, so a leftover shop could be taken for the new one.
    openFloor();
  }
}

TEST_F(BoosterMoneyTest, ExactlyThePriceOpensTheConfirmationOneLessTheNotice) {
  // Each booster is tried on both sides of the limit: a balance equal to the price must open the
  // confirmation, and one diamond less must bring the notice instead.
  for (int booster : {0, 6, 7}) {
    for (double less : {0.0, 1.0}) {
      SCOPED_TRACE("booster " + std::to_string(booster) + " with " + std::to_string(less) + " short");
      setDiamonds(price(booster) - less);
      BoosterPurchase* s = openShop();
      ASSERT_NE(s, nullptr);
      buy(s, booster);
      frame();
      // The notice is a child of the shop, not of the floor, so onFloor and popupsOnFloor do not
      // see it.
      auto* notice = dynamic_cast<InsufficentScreen*>(s->getChildByTag(PopupBase::kChildPopupTag));
      EXPECT_EQ(s->ConfirmOpen, less == 0);
      EXPECT_EQ(notice != nullptr, less > 0);
      if (notice) {
        EXPECT_EQ(notice->kind(), 1);
      }
      EXPECT_EQ(getTotalDiamond(), price(booster) - less) << "nothing is taken at the buy tap";
      openFloor();
    }
  }
}

TEST_F(BoosterMoneyTest, TheNoticesStoreReplacesTheBoosterShopByThePurchaseShop) {
  BoosterPurchase* s = openShop();
  ASSERT_NE(s, nullptr);
  // The balance is still 0 from the fixture, so this buy tap leads to the notice and not to the
  // confirmation.
  buy(s, 3);
  wait(0.5);
  auto* notice = dynamic_cast<InsufficentScreen*>(s->getChildByTag(PopupBase::kChildPopupTag));
  ASSERT_NE(notice, nullptr);
  tap(s->CloseButton);  // the notice shields the shop
  wait(0.5);
  ASSERT_EQ(onFloor<BoosterPurchase>(), s);
  tap(notice->StoreButton);
  wait(1);
  EXPECT_EQ(onFloor<BoosterPurchase>(), nullptr);
  EXPECT_NE(onFloor<DPE_Shop>(), nullptr);
  // A count of one shows that the purchase shop took the booster shop's place and was not stacked
  // on top of it.
  EXPECT_EQ(popupsOnFloor(), 1);
}

struct AnswerCase {
  const char* name;
  int booster;
  std::function<void(BoosterMoneyTest&, BoosterPurchase*)> answer;
  // The whole drop from the starting 1000, including what the answer itself takes away by setting
  // the balance. A row that sets 299 and buys nothing has 1000 - 299 = 701 here, which leaves the
  // expected 299.
  double spent;
  // The count in the warehouse once the effect has had time to run. A USE NOW row ends at 0
  // although the booster is stored for a while in between.
  int stored;
  double reward;  // floor 0's reward afterwards, from 100
};

TEST_F(BoosterMoneyTest, EachAnswerChargesWithWhatItBuysOnce) {
  auto tapNow = [](BoosterMoneyTest& t, BoosterPurchase* s) { t.tap(s->UseNowButton); };
  const std::vector<AnswerCase> cases = {
      {"the confirmation's close", 7, [](BoosterMoneyTest& t, BoosterPurchase* s) { t.tap(s->ConfirmCloseButton); }, 0, 0, 100},
      {"USE LATER", 7, [](BoosterMoneyTest& t, BoosterPurchase* s) { t.tap(s->UseLaterButton); }, 300, 1, 100},
      {"USE LATER tapped twice", 7,
       [](BoosterMoneyTest& t, BoosterPurchase* s) {
         t.tap(s->UseLaterButton);
         t.tap(s->UseLaterButton);
       },
       300, 1, 100},
      {"USE NOW", 7, tapNow, 300, 0, 110},
      {"USE NOW tapped twice", 7,
       [](BoosterMoneyTest& t, BoosterPurchase* s) {
         t.tap(s->UseNowButton);
         t.tap(s->UseNowButton);
       },
       300, 0, 110},
      {"USE NOW, then a thumb at +0.2 s", 7,
       [](BoosterMoneyTest& t, BoosterPurchase* s) {
         // The effect comes later than the tap, so pressing a bottom thumb in between must not
         // lose it: the reward still reaches 110.
         t.tap(s->UseNowButton);
         t.wait(0.2);
         t.pressThumb(0);
       },
       300, 0, 110},
      {"USE NOW after the diamonds went below the price", 7,
       [](BoosterMoneyTest& t, BoosterPurchase* s) {
         // The confirmation opened with 1000 diamonds, and 299 is one below the price of 300. The
         // price must therefore be compared with the balance again at this tap, or the booster
         // would be given without being paid for.
         setDiamonds(299);
         t.tap(s->UseNowButton);
       },
       1000 - 299, 0, 100},
      {"USE LATER after the diamonds went below the price", 7,
       [](BoosterMoneyTest& t, BoosterPurchase* s) {
         setDiamonds(299);
         t.tap(s->UseLaterButton);
       },
       1000 - 299, 0, 100},
      {"USE NOW, then the shop's close at +0.1 s", 7,
       [](BoosterMoneyTest& t, BoosterPurchase* s) {
         t.tap(s->UseNowButton);
         t.wait(0.1);
         t.tap(s->CloseButton);
       },
       300, 0, 110},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    setDiamonds(1000);
    setReward(0, 100);
    store(c.booster, 0);
    // This counter carries over from one row to the next, so it is compared with its value before
    // the purchase and not with a fixed number.
    const int powerUps = savestore::getInt("Achiv_PrementPowerUp");
    BoosterPurchase* s = openShop();
    ASSERT_NE(s, nullptr);
    buy(s, c.booster);
    wait(0.5);
    ASSERT_TRUE(s->ConfirmOpen);
    c.answer(*this, s);
    frame();
    // A changed reward marks the rows where USE NOW was paid. Only there does the stored count
    // pass through 1 before it ends at 0; the other rows are checked after the wait alone.
    if (c.reward != 100) {
      // Paid and stored in one commit at the tap, so a kill before the effect keeps it stored.
      EXPECT_EQ(getTotalDiamond(), 1000 - c.spent);
      EXPECT_EQ(getBoosterCounterInStorage(c.booster), 1);
      EXPECT_EQ(savestore::getInt("Achiv_PrementPowerUp"), powerUps + 1);
    }
    // Three seconds outlast the delayed effect, which the kill test below places between 2.3 and
    // 2.6 s after USE NOW.
    wait(3);
    EXPECT_EQ(getTotalDiamond(), 1000 - c.spent);
    EXPECT_EQ(getBoosterCounterInStorage(c.booster), c.stored);
    EXPECT_NEAR(getPerItemFloorRewardPrize(0), c.reward, 1e-9);
    openFloor();
  }
}

struct EffectCase {
  const char* name;
  // Runs after the floor has opened and before the boosters start, so it can set up values and
  // labels on the floor that is being tested.
  std::function<void(BoosterMoneyTest&)> before;
  std::vector<int> boosters;
  double wait;
  std::function<void(BoosterMoneyTest&)> check;
};

TEST_F(BoosterMoneyTest, EachBoosterActsOnTheFloorAsItsTableSays) {
  auto single = [](int floor, double c) { setHowManyCoinToUpgrade_Floor(floor, c); };
  // The mode is reached by stepping, so m must be a mode that stepping arrives at, or the loop
  // does not end.
  auto mode = [](int m) {
    while (getBuyMaxReachNo() != m) setBuyMaxReachNOINC(1);
  };
  const std::vector<EffectCase> cases = {
      {"Speed UP: 9.0 s gives 8.1 s", [](BoosterMoneyTest&) { setDuration(0, 9.0); }, {3}, 0,
       [](BoosterMoneyTest&) { EXPECT_NEAR(getDurationToMakeOneItem(0), 8.1, 1e-9); }},
      {"Discount ON at X1: 1000 gives 900", [&](BoosterMoneyTest&) { mode(0); single(0, 1000); }, {4}, 0,
       [](BoosterMoneyTest& t) {
         EXPECT_NEAR(getHowManyCoinToUpgrade_Floor(0, false), 900, 1e-9);
         EXPECT_EQ(t.floor()->UpgradeCostLabel[0]->getString(), valueConverterDifferent(900, true, false));
       }},
      {"Discount ON at X5: ten percent off the single level and the five", [&](BoosterMoneyTest&) {
         mode(1);
         single(0, 1000);
         setMultiplyValue(0, 1.07f);
       }, {4}, 0,
       [](BoosterMoneyTest&) {
         // Passing true asks for the single level whatever the buy mode is; false gives the price
         // for the mode, here five levels.
         EXPECT_NEAR(getHowManyCoinToUpgrade_Floor(0, true), 900, 1e-9);
         // The factor is multiplied in float before it is widened, as the tolerance is tight: a
         // double 5.35 would be off by about 0.0003, far more than 1e-6. The result is about 4815.
         EXPECT_NEAR(getHowManyCoinToUpgrade_Floor(0, false), 900 * static_cast<double>(1.07f * 5.0f), 1e-6);
       }},
      {"Discount ON at MAX: the single level, then the MAX figures", [&](BoosterMoneyTest& t) {
         mode(3);
         single(0, 1000);
         setMultiplyValue(0, 2.0f);
         setCoins(3000);
         // The MAX figures have to be worked out before the booster starts. With a factor of 2 the
         // levels cost 1000 and 2000, which uses up exactly the 3000 coins.
         t.floor()->BuyNextValueChange();
         ASSERT_EQ(getMaxMultiplyCoin(0), 3000);
       }, {4}, 0,
       [](BoosterMoneyTest& t) {
         // 900 + 1800 of the 3000; a base of 90 % of the MAX total would be 2700.
         EXPECT_NEAR(getHowManyCoinToUpgrade_Floor(0, true), 900, 1e-9);
         // The discount does not buy a third level: it would cost 3600, and only 300 of the 3000
         // coins are left after 2700.
         EXPECT_EQ(getMaxMultiplyValue(0), 2);
         EXPECT_NEAR(getMaxMultiplyCoin(0), 2700, 1e-9);
         EXPECT_EQ(t.floor()->UpgradeCostLabel[0]->getString(), valueConverterDifferent(2700, true, false));
       }},
      {"Profit Plus twice: 100, 110, 121", [](BoosterMoneyTest&) { setReward(0, 100); }, {7, 7}, 0,
       [](BoosterMoneyTest& t) {
         // The second use builds on the first, 110 * 1.1 = 121; adding ten percent of the original
         // reward twice would give 120.
         EXPECT_NEAR(getPerItemFloorRewardPrize(0), 121, 1e-9);
         EXPECT_EQ(t.floor()->RewardLabel[0]->getString(), "$" + valueConverter(getPerItemFloorRewardPrize(0), false));
       }},
      {"Line UP twice: gift speed 0.15, lift factor 0.5", [](BoosterMoneyTest&) {}, {5, 5}, 0,
       [](BoosterMoneyTest&) {
         EXPECT_NEAR(getGiftMovementSpeed(), 0.15, 1e-6);
         // The lift factor is the maximum minus the gift speed, so a faster gift line means a
         // smaller factor: 0.65 - 0.15 = 0.5.
         EXPECT_NEAR(building::kLiftFactorMax - getGiftMovementSpeed(), 0.5, 1e-6);
       }},
      {"Coins Multiplier with a popup open: doubled after 2.0 s", [](BoosterMoneyTest& t) {
         setCoins(1234);
         t.openShop();
       }, {6}, 1.9,
       [](BoosterMoneyTest& t) {
         EXPECT_EQ(getTotalCoin(), 1234) << "not before 2 s";
         t.wait(0.15);
         EXPECT_EQ(getTotalCoin(), 2468);
         // The longer wait shows that the doubling happens once; a repeat would give 4936.
         t.wait(3);
         EXPECT_EQ(getTotalCoin(), 2468);
       }},
      {"an unknown booster does nothing", [](BoosterMoneyTest&) { setCoins(50); }, {8, -1}, 3,
       [](BoosterMoneyTest&) { EXPECT_EQ(getTotalCoin(), 50); }},
  };
  for (const EffectCase& c : cases) {
    SCOPED_TRACE(c.name);
    openFloor();
    c.before(*this);
    // The floor's callback is called directly, without a purchase, so these rows test the effect
    // apart from any charge. Repeated boosters start back to back with no wait between them.
    for (int b : c.boosters) floor_->PermenantBoosterStartCallBack(b);
    wait(c.wait);
    c.check(*this);
  }
}

// A kill between the charge and a delayed effect: the booster waits in the warehouse, stored
// with its charge; one used from the warehouse is still stored until the step that applies it.
TEST_F(BoosterMoneyTest, AKillBeforeTheEffectLeavesTheBoosterStoredWithItsCharge) {
  struct Case {
    const char* name;
    bool fromWarehouse;
    // Seconds from the tap that uses the booster, not from the opening of the popup. The
    // warehouse's effect comes sooner than USE NOW's, so its last row needs only 2.2 s.
    double killAt;
    double diamonds;
    int stored;
  } const cases[] = {
      {"USE NOW, a kill at +1.0 s", false, 1.0, 1000 - price(1), 1},
      {"USE NOW, a kill at +2.3 s", false, 2.3, 1000 - price(1), 1},
      {"USE NOW, a kill after the effect", false, 2.6, 1000 - price(1), 0},
      {"the warehouse's USE, a kill at +1.0 s", true, 1.0, 1000, 1},
      {"the warehouse's USE, a kill after the effect", true, 2.2, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setDiamonds(1000);
    store(1, c.fromWarehouse ? 1 : 0);
    openFloor();
    if (c.fromWarehouse) {
      BoosterStorage* w = openWarehouse();
      ASSERT_NE(w, nullptr);
      use(w, 1);
    } else {
      BoosterPurchase* s = openShop();
      ASSERT_NE(s, nullptr);
      buy(s, 1);
      wait(0.5);
      tap(s->UseNowButton);
    }
    wait(c.killAt);
    // The kill is set before the settings are reopened and lifted afterwards, so the checks below
    // read what had reached the disk and not values still held in memory.
    savestore::killAfterOperations(0);
    stage::Settings::getInstance()->reopenFromDisk();
    savestore::killAfterOperations(-1);
    // The charge stays whether or not the effect has run, and a booster from the warehouse costs
    // nothing more. Together with the stored count this shows that a paid booster is either still
    // stored or already used.
    EXPECT_EQ(getTotalDiamond(), c.diamonds);
    EXPECT_EQ(getBoosterCounterInStorage(1), c.stored);
  }
}

}  // namespace
