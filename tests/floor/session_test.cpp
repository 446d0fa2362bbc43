// A new player's first minute: from the launch through the title to the floor, floor 0 started by
// a tap and started again each time it idles; every box the truck takes adds its reward to the
// coins, and nothing else does.
#include "core/saved_game.h"
#include "tests/floor/building_fixture.h"
#include "ui/number_format.h"

class SessionTest : public gametest::GameTest {};

TEST_F(SessionTest, TheCoinsRiseByTheRewardOfEachDeliveredBox) {
  launch();
  installJava("CheckInstalledAppVersion", "()Z", javapart::JValue(false));
  // Floor 0 is opened in the saved game; its plate's unlock is not part of the game yet.
  savestore::setInt("setHowManyUnlockFactoryShuttor", 1);
  // The walk-through, which holds the floor until its upgrade, has a session of its own.
  savestore::setBool("isPlayareaWalkThroughHintRunning", false);
  savestore::flush();

  // The splash, the title and its play button, the cover and the iris.
  advanceTo(4.5);
  tapPoint(216, 365);
  Playarea* f = runUntilLayer<Playarea>(6);
  ASSERT_NE(f, nullptr);
  advanceTo(now() + 1);
  const double startCoins = getTotalCoin();

  // Where the walk-through's first hole lies: floor 0's wall.
  ASSERT_TRUE(f->TapToStartCover[0]->isVisible());
  tapPoint(383, 764);
  ASSERT_FALSE(f->TapToStartCover[0]->isVisible());

  double stored = 0, collected = 0;
  int delivered = 0, taken = 0;
  double lastCount = 0;
  for (int k = 0; k < framesFor(60); ++k) {
    frame();
    if (f->StorageBoxCount > lastCount) {
      // A box reached storage: its reward is the floor's at that moment.
      delivered += static_cast<int>(f->StorageBoxCount - lastCount);
      stored += (f->StorageBoxCount - lastCount) * getPerItemFloorRewardPrize(0);
    } else if (f->StorageBoxCount < lastCount) {
      taken += static_cast<int>(lastCount);
      collected += stored;
      stored = 0;
      EXPECT_EQ(getTotalCoin(), startCoins + collected) << "at " << now();
    }
    lastCount = f->StorageBoxCount;
    EXPECT_EQ(f->StorageProfit, stored);
    if (f->TapToStartCover[0]->isVisible()) tapPoint(383, 764);
  }
  EXPECT_GT(delivered, 3);
  EXPECT_GT(taken, 0);
  EXPECT_EQ(getTotalCoin(), startCoins + collected);
  // The counter shows them after its next refresh.
  advanceTo(now() + 1.05);
  EXPECT_EQ(f->CoinAmountLabel->getString(), valueConverterDifferent(getTotalCoin(), true, false));
}
