// The truck upgrade popup: its price and quantity with the single-precision factor, the purchase
// and what follows it on the floor, one action per tap, its 4 s lock on closing, the stars, and
// the truck's shorter trips from the next one on.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "floor/playarea_hint.h"
#include "floor/truck_upgrade_popup.h"
#include "tests/floor/upgrades_fixture.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class TruckPopupTest : public UpgradesTest {
 protected:
  // The floor with one floor open and the truck as given, its popup opened by the truck button.
  TruckUpgradePopup* openTruck(int mode, double base, double coins, int level = 1) {
    openFloors(1);
    setInt("setBuyMaxReachNOINC", mode);
    setStored("setHowManyCoinToUpgrade_Truck", base);
    setInt("setHowManyTimeUpgrade_Truck", level);
    setStored("setTruckSpeed", 10);
    setCoins(coins);
    openFloor();
    tapNode(floor_->TruckButton);
    wait(0.4);  // the entry effect
    return dynamic_cast<TruckUpgradePopup*>(popup());
  }
  int litStars(const TruckUpgradePopup* p) const {
    int n = 0;
    for (const stage::Sprite* s : p->TruckPopupStars) n += s->getOpacity() == 255;
    return n;
  }
};

}  // namespace

TEST(TruckPrice, TheQuantityAndPriceOfEachModeWithTheSinglePrecisionFactor) {
  struct Row {
    const char* what;
    int mode;
    double base, coins;
    int quantity;
    double price;
  };
  const Row rows[] = {
      {"X1", 0, 1000, 0, 1, 1000},
      {"X5: 5 x 1.14 in float", 1, 1000, 0, 5, 5699.999809265137},
      {"X10", 2, 1000, 0, 10, 11399.999618530273},
      {"MAX short of the base", 3, 1000, 999, 1, 1000},
      {"MAX exactly the base", 3, 1000, 1000, 1, 1000},
      // 1000 + 1000 x 1.14f is 2139.99998569...: the float factor affords the second step.
      {"MAX two steps", 3, 1000, 2139.99999, 2, 2139.9999856948853},
      {"MAX base 0", 3, 0, 500, 1, 0},
      {"MAX negative base", 3, -5, 500, 1, -5},
      {"MAX infinite base", 3, kInf, 500, 1, kInf},
  };
  for (const Row& row : rows) {
    const truck::Offer o = truck::PriceFor(row.mode, row.base, row.coins);
    EXPECT_EQ(o.quantity, row.quantity) << row.what;
    EXPECT_DOUBLE_EQ(o.price, row.price) << row.what;
  }
  const truck::Offer nan = truck::PriceFor(3, kNaN, 500);
  EXPECT_EQ(nan.quantity, 1);
  EXPECT_TRUE(std::isnan(nan.price));
}

TEST_F(TruckPopupTest, AnX5PurchaseAtBase1000PaysTheFloatPriceAndUpdatesTheFloorAtOnce) {
  TruckUpgradePopup* p = openTruck(1, 1000, 6000);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getLocalZOrder(), 100);
  EXPECT_EQ(p->TruckQuantityLabel->getString(), "X5");
  EXPECT_DOUBLE_EQ(p->TruckPrice, 5699.999809265137);
  EXPECT_EQ(p->TruckSpeedLabel->getString(), "10.00");
  EXPECT_EQ(p->TruckNextSpeedLabel->getString(), "9.99");
  EXPECT_EQ(p->TruckPopupLevelLabel->getString(), "Level 1");
  ASSERT_EQ(p->TruckBuyButton->getOpacity(), 255);

  tapNode(p->TruckBuyButton);
  EXPECT_DOUBLE_EQ(getTotalCoin(), 6000 - 5699.999809265137);
  EXPECT_DOUBLE_EQ(getHowManyCoinToUpgrade_Truck(), 6725.999774932861);
  EXPECT_EQ(getHowManyTimeUpgrade_Truck(), 6);
  EXPECT_FLOAT_EQ(getTruckMovementSpeed(), 0.05f);
  EXPECT_DOUBLE_EQ(getTruckSpeed(), 10 - 5 * 0.01);
  EXPECT_EQ(p->TruckSpeedLabel->getString(), "9.95");
  EXPECT_EQ(p->TruckNextSpeedLabel->getString(), "9.94");
  EXPECT_EQ(floor_->TruckLevelLabel->getString(), "Level\n6");
  // Too few coins now, here and on the floor, before any refresh.
  EXPECT_EQ(p->TruckBuyButton->getOpacity(), 254);
  EXPECT_EQ(p->TruckBuyButton->getPictureName(), "TU_BuyButtonDisable.png");
  EXPECT_EQ(floor_->TruckButton->getOpacity(), 254);
  EXPECT_EQ(floor_->UpgradeButton[1]->getOpacity(), 254);
  wait(0.3);
  EXPECT_TRUE(stage::missingPictures().empty()) << *stage::missingPictures().begin();
  EXPECT_EQ(p->TruckPopupLevelLabel->getString(), "Level 6");
  EXPECT_FLOAT_EQ(p->TruckPopupLevelBar->getPercentage(), 12);
}

TEST_F(TruckPopupTest, MaxWithTooFewCoinsOffersOneLevelAndCannotBuy) {
  openFloors(1);
  setInt("setBuyMaxReachNOINC", 3);
  setStored("setHowManyCoinToUpgrade_Truck", 1000);
  setCoins(999);
  openFloor();
  // The truck button cannot open it then; made directly, it still refuses.
  EXPECT_EQ(floor_->TruckButton->getOpacity(), 254);
  TruckUpgradePopup* p = TruckUpgradePopup::create();
  floor_->addChild(p, 100, Playarea::kPopupTag);
  wait(0.1);
  EXPECT_EQ(p->TruckQuantityLabel->getString(), "X1");
  EXPECT_EQ(p->TruckBuyButton->getOpacity(), 254);
  EXPECT_EQ(p->TruckBuyButton->getPictureName(), "TU_BuyButtonDisable.png");
  tapNode(p->TruckBuyButton);
  p->TruckBuyButton->setOpacity(255);  // a look not refreshed must not overdraw either
  tapNode(p->TruckBuyButton);
  EXPECT_DOUBLE_EQ(getTotalCoin(), 999);
  EXPECT_EQ(getHowManyTimeUpgrade_Truck(), 1);
}

TEST_F(TruckPopupTest, ADoubleTapOnBuyBuysOnceAndALaterTapBuysAgain) {
  TruckUpgradePopup* p = openTruck(0, 200, 1000);
  ASSERT_NE(p, nullptr);
  tapNode(p->TruckBuyButton);
  tapNode(p->TruckBuyButton);
  EXPECT_EQ(getHowManyTimeUpgrade_Truck(), 2);
  EXPECT_DOUBLE_EQ(getTotalCoin(), 800);
  wait(0.5);
  tapNode(p->TruckBuyButton);
  EXPECT_EQ(getHowManyTimeUpgrade_Truck(), 3);
  EXPECT_DOUBLE_EQ(getTotalCoin(), 800 - 236);
}

TEST_F(TruckPopupTest, CloseActsOnceLocksTheBuyAndRefreshesTheFloorsMaxFigures) {
  TruckUpgradePopup* p = openTruck(3, 200, 1000);
  ASSERT_NE(p, nullptr);
  p->retain();
  stage::Audio::getInstance()->clearRecord();
  floor_->TopThumb[0]->setOpacity(254);  // the floor's popup-close hook would reset it
  EXPECT_EQ(p->TruckQuantity, 4);  // 200, 228, 259.92 and 296.31 of 1000 coins
  const double price = p->TruckPrice;
  tapNode(p->TruckBuyButton);
  const double afterBuy = getTotalCoin();
  EXPECT_DOUBLE_EQ(afterBuy, 1000 - price);
  EXPECT_NEAR(price, 984.23, 0.01);
  const int staleMax = getMaxMultiplyValue(0);
  wait(0.5);
  tapNode(p->TruckPopupClose);
  wait(0.1);
  tapNode(p->TruckPopupClose);
  tapNode(p->TruckBuyButton);
  EXPECT_EQ(effectCount("close tap.mp3"), 1);
  EXPECT_DOUBLE_EQ(getTotalCoin(), afterBuy);
  // The floors' MAX figures follow the coins left: 4, 4.28 and 4.58 of 15.77.
  EXPECT_GT(staleMax, 3);
  EXPECT_EQ(getMaxMultiplyValue(0), 3);
  EXPECT_EQ(floor_->BuyQuantityLabel[0]->getString(), "X3");
  wait(0.8);
  EXPECT_EQ(p->getParent(), nullptr);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(floor_->TopThumb[0]->getOpacity(), 254);
  p->release();
}

TEST_F(TruckPopupTest, TheStarsFollowTheTrucksLevelAndItsMarkerIsWrittenWithThePurchase) {
  struct Row {
    int level, mode;
    int lit, marker;
  };
  const Row rows[] = {{45, 1, 1, 50}, {248, 1, 0, 253}, {10, 0, 0, 0}, {199, 0, 4, 200}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.level);
    setInt("StarComeFirstTimeTruck", 0);
    TruckUpgradePopup* p = openTruck(row.mode, 100, 1e9, row.level);
    ASSERT_NE(p, nullptr);
    tapNode(p->TruckBuyButton);
    EXPECT_EQ(savestore::getInt("StarComeFirstTimeTruck"), row.marker);
    wait(0.6);
    EXPECT_EQ(litStars(p), row.lit);
  }
}

TEST_F(TruckPopupTest, TheShownSpeedStopsAt0) {
  openFloors(1);
  TruckUpgradePopup* p = openTruck(0, 200, 1000);
  ASSERT_NE(p, nullptr);
  setStored("setTruckSpeed", 0.005);
  tapNode(p->TruckBuyButton);
  EXPECT_EQ(p->TruckSpeedLabel->getString(), "0.00");
  EXPECT_EQ(p->TruckNextSpeedLabel->getString(), "0.00");
}

TEST_F(TruckPopupTest, TheTripShortensFromTheNextTripOn) {
  openFloors(1);
  setInt("setBuyMaxReachNOINC", 2);
  setStored("setHowManyCoinToUpgrade_Truck", 1);
  setCoins(1e6);
  openFloor();
  const double t0 = now();
  auto collections = [this] {
    std::vector<double> at;
    for (const gametest::Event& e : timeline())
      if (e.what == "audio playEffect car coin collect.mp3") at.push_back(e.time);
    return at;
  };
  advanceTo(t0 + 6);  // the first trip collected at 5.5 s and is on its way back
  ASSERT_EQ(collections().size(), 1u);
  tapNode(floor_->TruckButton);
  wait(0.4);
  auto* p = dynamic_cast<TruckUpgradePopup*>(popup());
  ASSERT_NE(p, nullptr);
  tapNode(p->TruckBuyButton);  // ten levels: 0.1 faster
  ASSERT_FLOAT_EQ(getTruckMovementSpeed(), 0.1f);
  advanceTo(t0 + 23);
  const std::vector<double> at = collections();
  ASSERT_GE(at.size(), 3u);
  // The trip under way keeps its legs of 2.5 s; the next ones take 2.4 s each.
  EXPECT_NEAR(at[1] - at[0], 0.65 + 2.5 + 2.5 + 0.25 + 2.4, 0.05);
  EXPECT_NEAR(at[2] - at[1], 3 * 2.4 + 0.9, 0.05);
}

TEST_F(TruckPopupTest, DuringTheWalkThroughThePopupHoldsItsOwnOverlayAndClosesWithOrWithoutTheFloors) {
  for (bool floorOverlay : {false, true}) {
    SCOPED_TRACE(floorOverlay ? "the floor's overlay is there" : "the floor's overlay is gone");
    openFloors(1);
    setCoins(1000);
    openFloor();
    if (floorOverlay) {
      // The floor's overlay shows its truck step: the tap reaches the truck button through its hole.
      PlayareaHint* onFloor = PlayareaHint::create();
      floor_->addChild(onFloor, 100, Playarea::kWalkThroughTag);
      onFloor->ShowHint(5, 0);
      frame();
    }
    isHintPlayareaRunning = true;
    tapNode(floor_->TruckButton);
    wait(0.4);
    auto* p = dynamic_cast<TruckUpgradePopup*>(popup());
    ASSERT_NE(p, nullptr);
    EXPECT_NE(dynamic_cast<PlayareaHint*>(p->getChildByTag(Playarea::kWalkThroughTag)), nullptr);
    EXPECT_EQ(p->TruckPopupHint, p->getChildByTag(Playarea::kWalkThroughTag));
    // Its steps: buy through the hole once it shows, then close through the next one.
    wait(0.7);
    tapNode(p->TruckBuyButton);
    wait(1.2);
    tapNode(p->TruckPopupClose);
    wait(1);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(floor_->getChildByTag(Playarea::kWalkThroughTag), nullptr);
    EXPECT_FALSE(isHintPlayareaRunning);
    isHintPlayareaRunning = false;
  }
}
