// The box's way from the packing machine down the lift into storage, and the truck that turns
// storage into coins.
#include <cmath>
#include <limits>

#include "tests/floor/building_fixture.h"

namespace {
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
const stage::Vec2 kHandOver{132, 60};
}  // namespace

class StorageTest : public BuildingTest {
 protected:
  // Seconds from the hand-over to storage for floor i at lift factor f.
  double rideTime(int i, double f) const {
    const float y = floor_->LiftArrow[static_cast<size_t>(i)]->getPositionY() + 2;
    return 0.3 + 1.0 + 0.4 + (y - 446) * f / 100;
  }
  // Frames until storage holds n boxes, at most the given seconds; the time it took.
  double waitForBoxes(double n, double seconds) {
    const double t0 = now();
    for (int k = 0; k < framesFor(seconds) && floor_->StorageBoxCount < n; ++k) frame();
    return now() - t0;
  }
  static int storedPictures(Playarea* f) {
    int n = 0;
    for (stage::Sprite* b : f->StorageBoxes) n += b->getOpacity() == 254;
    return n;
  }
};

TEST_F(StorageTest, ABoxRidesTheLiftIntoStorageWithTheRewardOfItsArrival) {
  // The truck stays away: no floor is open, so it never starts.
  openFloor();
  setReward(3, 40);
  floor_->GiftCreateFromMachine(3, kHandOver);
  const double half = rideTime(3, 0.65) / 2;
  advanceTo(now() + half);
  EXPECT_EQ(floor_->StorageBoxCount, 0);
  // An upgrade bought while the box travels counts already.
  setReward(3, 55);
  const double took = half + waitForBoxes(1, 30);
  EXPECT_NEAR(took, rideTime(3, 0.65), 0.05);
  EXPECT_EQ(floor_->StorageBoxCount, 1);
  EXPECT_EQ(floor_->StorageProfit, 55);
  EXPECT_EQ(floor_->BoxCountLabel->getString(), "1");
  EXPECT_EQ(floor_->StorageProfitLabel->getString(), "55");
  // Exactly one box and one reward: nothing more arrives later, and no box is left on the way.
  advanceTo(now() + 20);
  EXPECT_EQ(floor_->StorageBoxCount, 1);
  EXPECT_EQ(floor_->StorageProfit, 55);
  EXPECT_TRUE(spritesShowing(floor_, "PAF_PackingMachine_Box.png").empty());
  // The first storage picture went to its slot and is marked as stored.
  EXPECT_EQ(floor_->StorageBoxes[0]->getPosition(), floor_->StorageBoxSlots[0]);
  EXPECT_EQ(floor_->StorageBoxes[0]->getOpacity(), 254);
}

TEST_F(StorageTest, TheLiftRideFollowsTheGiftSpeedWithinItsLimits) {
  struct Row {
    float giftSpeed;
    double factor;
  };
  const Row rows[] = {{0, 0.65}, {0.3f, 0.35}, {0.45f, 0.2}, {0.5f, 0.2}, {-0.1f, 0.2}, {kNaNf, 0.2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.giftSpeed);
    stage::Settings::getInstance()->setDoubleForKey("setGiftMovementSpeed", row.giftSpeed);
    openFloor();
    floor_->GiftCreateFromMachine(9, kHandOver);
    EXPECT_NEAR(waitForBoxes(1, 40), rideTime(9, row.factor), 0.05);
  }
}

TEST_F(StorageTest, TwelveBoxesCountTwelveAndShowEleven) {
  openFloor();
  setReward(0, 7);
  for (int k = 0; k < 12; ++k) {
    floor_->GiftCreateFromMachine(0, kHandOver);
    advanceTo(now() + 0.2);
  }
  waitForBoxes(12, 10);
  advanceTo(now() + 0.5);
  EXPECT_EQ(floor_->BoxCountLabel->getString(), "12");
  EXPECT_EQ(floor_->StorageProfit, 84);
  EXPECT_EQ(storedPictures(floor_), 11);
  for (size_t k = 0; k < 11; ++k) EXPECT_EQ(floor_->StorageBoxes[k]->getPosition(), floor_->StorageBoxSlots[k]) << k;
  EXPECT_EQ(floor_->StorageBoxes[11]->getPosition(), stage::Vec2(48.5f, 237));
}

TEST_F(StorageTest, TheTruckTripLastsThreeLegsAndItsStops) {
  struct Row {
    float speed;
    double leg;
  };
  const Row rows[] = {{0, 2.5}, {1.0f, 1.5}, {1.7f, 0.8}, {1.75f, 0.8}, {3.0f, 0.8}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.speed);
    stage::Settings::getInstance()->setDoubleForKey("setTruckMovementSpeed", row.speed);
    openFloors(1);
    openFloor();
    stage::Audio::getInstance()->clearRecord();
    std::vector<double> collections;
    const double end = now() + 3 + 2 * (3 * row.leg + 0.9) + 1;
    while (now() < end) {
      const int before = collectSounds();
      frame();
      if (collectSounds() > before) collections.push_back(now());
    }
    ASSERT_GE(collections.size(), 2u);
    // The first trip starts 3 s after the building; the truck needs one leg to the storage.
    EXPECT_NEAR(collections[0], end - 1 - 2 * (3 * row.leg + 0.9) + row.leg, 0.1);
    EXPECT_NEAR(collections[1] - collections[0], 3 * row.leg + 0.9, 0.05);
  }
}

TEST_F(StorageTest, TheTruckCollectsStorageIntoTheCoinsOnce) {
  struct Row {
    const char* what;
    double profit;
    bool tripled;
    double credited;
    const char* bubble;
  };
  const Row rows[] = {
      {"a full storage", 150, false, 150, "+150"},
      {"with the profit multiplier on", 150, true, 450, "+150"},
      {"an empty storage", 0, false, 0, "+0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    openFloors(1);
    setCoins(1000);
    savestore::setBool("setTemporaryBooster0", row.tripled);
    openFloor();
    stage::Audio::getInstance()->clearRecord();
    floor_->StorageProfit = row.profit;
    floor_->StorageBoxCount = row.profit > 0 ? 3 : 0;
    // The first trip reaches storage 3 s plus one leg (2.5 s) after the building.
    advanceTo(now() + 5.6);
    EXPECT_EQ(collectSounds(), 1);
    EXPECT_EQ(getTotalCoin(), 1000 + row.credited);
    EXPECT_EQ(floor_->StorageProfit, 0);
    EXPECT_EQ(floor_->StorageBoxCount, 0);
    EXPECT_EQ(floor_->TruckCoinLabel->getString(), row.bubble);
    EXPECT_TRUE(floor_->TruckCoinBubble->isVisible());
    EXPECT_EQ(floor_->BoxCountLabel->getString(), "0");
    EXPECT_EQ(floor_->StorageProfitLabel->getString(), "0");
    // The counter pulses only when something came in.
    EXPECT_EQ(floor_->CoinAmountLabel->getNumberOfRunningActions() > 0, row.profit > 0);
    // The next trip finds storage empty and adds nothing more.
    advanceTo(now() + 8.4);
    EXPECT_EQ(collectSounds(), 2);
    EXPECT_EQ(getTotalCoin(), 1000 + row.credited);
  }
}

TEST_F(StorageTest, TheTruckComesOnlyWhenAFloorIsOpen) {
  openFloor();
  advanceTo(now() + 12);
  EXPECT_EQ(floor_->TruckSkeleton->getPosition(), stage::Vec2(-400, 76));
  EXPECT_EQ(collectSounds(), 0);

  openFloors(1);
  openFloor();
  advanceTo(now() + 2.9);
  EXPECT_EQ(floor_->TruckSkeleton->getPosition(), stage::Vec2(-400, 76));
  advanceTo(now() + 0.5);
  EXPECT_GT(floor_->TruckSkeleton->getPositionX(), -400);
}

TEST_F(StorageTest, ACollectionTakesEveryBoxPictureBackIncludingOneStillMoving) {
  openFloors(1);
  openFloor();
  const double built = now();
  floor_->GiftCreateFromMachine(0, kHandOver);
  // A second box reaches storage just before the truck: its picture is still on its way to its slot.
  const double collection = built + 3 + 2.5;
  advanceTo(collection - 0.15 - rideTime(0, 0.65));
  floor_->GiftCreateFromMachine(0, kHandOver);
  advanceTo(collection - 0.1);
  ASSERT_EQ(floor_->StorageBoxCount, 2);
  advanceTo(collection + 1);
  ASSERT_EQ(collectSounds(), 1);
  EXPECT_EQ(floor_->StorageBoxCount, 0);
  for (stage::Sprite* box : floor_->StorageBoxes) {
    EXPECT_EQ(box->getPosition(), stage::Vec2(48.5f, 237));
    EXPECT_EQ(box->getOpacity(), 255);
    EXPECT_EQ(box->getScale(), 1);
  }
}
