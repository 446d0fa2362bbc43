// Floor upgrades: what a purchase costs and buys at each buy quantity, with the single-precision
// factors the game computes; the milestones a purchase passes, paid once whatever follows; the
// "Buy 10 More" bubble; a purchase refused when the coins fall short, whatever the button shows.
#include <map>
#include <string>
#include <vector>

#include "core/economy.h"
#include "floor/upgrades.h"
#include "tests/floor/upgrades_fixture.h"

namespace {

// One row of the purchase table: the save to start from and what a single press must leave behind.
// The debit is the quantity's price, and in each row the next base is that debit times the growth
// factor, so X5 at base 100 pays 5 x 100 x 1.07 = 535 and leaves a base of about 572.45.
struct Purchase {
  const char* what;
  UpgradesTest::FloorSave save;
  double debit;
  double nextBase;
  int nextLevel;
  double reward;
  int milestones;  // multiplier up by 2 each, duration down by a fifth each
  int sounds;
  bool bubble;
};

}  // namespace

TEST_F(UpgradesTest, APurchaseDebitsItsCostAndBuysItsLevelsAtEachQuantity) {
  const float g107 = 1.07f, g114 = 1.14f;
  // Levels bought in one purchase all grow the reward by the plain 2, even those beyond a
  // milestone it passes: 45 -> 105 gives 2 + 60 x 2 = 122. MAX adds up the rising single costs
  // instead of multiplying one: 60 steps from 100 come to about 81352, and the 61st would cost
  // about 5795 more, which 84249.55 coins do not cover.
  const Purchase rows[] = {
      {"X1 39 -> 40 shows the bubble", {0, 100, g107, 1000, 39}, 100, 107.00000524520874, 40, 4, 0, 0, true},
      {"X5 38 -> 43: five times the float product, no bubble", {1, 100, g107, 1000, 38}, 535.0000381469727,
       572.4500688791295, 43, 12, 0, 0, false},
      {"X5 at base 1000, growth 1.14", {1, 1000, g114, 6000, 0}, 5699.999809265137, 6497.9997010231045, 5, 12, 0, 0, false},
      {"X10 45 -> 55: one milestone", {2, 100, g107, 2000, 45}, 1070.0000762939453, 1144.900137758259, 55, 22, 1, 1, false},
      {"MAX 45 -> 105: two milestones, one sound", {3, 100, g107, 84249.55071788961, 45}, 81352.22085443739,
       87046.8805813418, 105, 122, 2, 1, false},
      {"MAX 195 -> 255: 200 and 250", {3, 100, g107, 84249.55071788961, 195}, 81352.22085443739, 87046.8805813418,
       255, 122, 2, 1, false},
      {"MAX 30 -> 250: five", {3, 100, g107, 4308019155.972584, 30}, 4162337194.986419, 4453701016.958743, 250, 442, 5,
       1, false},
      {"exactly the cost affords it", {0, 100, g107, 100, 0}, 100, 107.00000524520874, 1, 4, 0, 0, false},
      {"X1 at 549 -> 550", {0, 100, g107, 100, 549}, 100, 107.00000524520874, 550, 4, 1, 1, false},
      {"past the last milestone", {2, 100, g107, 2000, 4995}, 1070.0000762939453, 1144.900137758259, 5005, 22, 1, 1,
       false},
  };
  for (const Purchase& row : rows) {
    SCOPED_TRACE(row.what);
    openWith(row.save);
    // Sounds are counted from here, so whatever played while the building was made does not count.
    stage::Audio::getInstance()->clearRecord();
    ASSERT_EQ(floor_->UpgradeButton[0]->getOpacity(), 255);
    pressUpgrade(0);
    EXPECT_EQ(bubbles(0), row.bubble ? 1 : 0);
    // Everything is written at the tap; the banners and their sound follow the level bar.
    EXPECT_DOUBLE_EQ(row.save.coins - getTotalCoin(), row.debit);
    EXPECT_DOUBLE_EQ(base(0), row.nextBase);
    EXPECT_EQ(level(0), row.nextLevel);
    EXPECT_DOUBLE_EQ(getPerItemFloorRewardPrize(0), row.reward);
    EXPECT_EQ(multiplier(0), 2 * row.milestones);
    double duration = 9;
    // The fifths compound, each taken from the duration already shortened: 9 becomes 7.2, then
    // 5.76.
    for (int k = 0; k < row.milestones; ++k) duration -= duration * 20 / 100;
    EXPECT_DOUBLE_EQ(savestore::getDouble("setDurationToMakeOneItem0"), duration);
    // The marker holds the level reached, not the milestone passed: 45 -> 55 writes 55.
    EXPECT_EQ(marker(0), row.milestones > 0 ? row.nextLevel : 0);
    EXPECT_EQ(banners(), 0);
    wait(0.25);
    EXPECT_EQ(banners(), row.milestones);
    // Banners come one per milestone, but their sound plays once per purchase, however many it
    // passed.
    EXPECT_EQ(effectCount("slide sparkle.mp3"), row.sounds);
    EXPECT_EQ(effectCount("shop upgrade sparkle.mp3"), 1);
    wait(3);
    EXPECT_EQ(banners(), 0);
    EXPECT_EQ(bubbles(0), 0);
    EXPECT_EQ(multiplier(0), 2 * row.milestones) << "paid once";
    // The streamed message is evaluated only when the check fails, so begin() is not dereferenced
    // on an empty set.
    EXPECT_TRUE(stage::missingPictures().empty()) << *stage::missingPictures().begin();
  }
}

TEST_F(UpgradesTest, DurationsFallByAFifthPerMilestoneAndLaterRewardsGrowByTheMultiplier) {
  openWith({2, 100, 1.07f, 1e12, 40});
  pressUpgrade(0);  // 40 -> 50
  EXPECT_DOUBLE_EQ(getDurationToMakeOneItem(0), 7.2);
  wait(0.5);
  pressUpgrade(0);  // 50 -> 60: the reward grows by 2 x 2 a level now
  // The first ten levels were bought at multiplier 0, which counts as the plain 2 a level; the
  // milestone at 50 raised it to 2 for the next ten. That makes 2 + 20 + 40 = 62.
  EXPECT_DOUBLE_EQ(getPerItemFloorRewardPrize(0), 2 + 2 * 10 + 2 * 2 * 10);
  wait(0.5);
  // The comma keeps the wait inside the loop: four presses of ten levels each, 60 -> 100, passing
  // one more milestone.
  for (int k = 0; k < 4; ++k) pressUpgrade(0), wait(0.5);  // -> 100
  EXPECT_EQ(level(0), 100);
  EXPECT_DOUBLE_EQ(getDurationToMakeOneItem(0), 5.76);
  EXPECT_EQ(multiplier(0), 4);
}

TEST_F(UpgradesTest, TheStarsShowTheBlockOf250ThePurchaseReached) {
  struct Row {
    int from, mode;
    double coins;
    int lit;
  };
  // The lit count is the level within its block of 250, divided by 50 and rounded down: 55 lights
  // 1 and 240 lights 4, while 250 and 255 start a new block with 0.
  const Row rows[] = {{45, 2, 2000, 1}, {195, 3, 84249.55071788961, 0}, {240, 2, 2000, 0}, {230, 2, 2000, 4}, {90, 2, 2000, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.from);
    openWith({row.mode, 100, 1.07f, row.coins, row.from});
    pressUpgrade(0);
    wait(0.6);
    for (int j = 0; j < 5; ++j) {
      stage::Sprite* star = floor_->LevelStar[0][static_cast<size_t>(j)];
      EXPECT_EQ(star->getOpacity(), j < row.lit ? 255 : 254) << "star " << j;
      EXPECT_EQ(star->getPictureName(), j < row.lit ? "LU_Star_2.png" : "LU_Star_1.png") << "star " << j;
    }
    // The bar fills over 50 levels at 2 percent each: level 55 shows 10, level 240 shows 80, and a
    // multiple of 50 shows 0.
    EXPECT_FLOAT_EQ(floor_->LevelBar[0]->getPercentage(), static_cast<float>(level(0) % 50 * 2));
  }
}

TEST_F(UpgradesTest, MilestonesAreNeitherRepeatedByABuildNorLostToASale) {
  // A floor at 550 built twice: nothing is paid or written.
  openWith({0, 100, 1.07f, 1000, 550});
  // Set after openWith, which writes 0 to this marker itself.
  setInt("StarComeFirstTime0", 550);
  // Takes a copy of the settings as type and value together, so a change of either shows up in the
  // comparison.
  const auto stored = [] {
    std::map<std::string, std::string> out;
    for (const auto& e : stage::Settings::getInstance()->entries()) out[e.key] = e.type + ":" + e.value;
    return out;
  };
  const auto before = stored();
  openFloor();
  openFloor();
  wait(1);
  EXPECT_EQ(banners(), 0);
  const auto after = stored();
  for (const char* key : {"setProfiteMuliValue0", "setDurationToMakeOneItem0", "StarComeFirstTime0", "GameTotalCoin",
                          "setHowManyTimeUpgrade_Store0", "Achiv_EventCounter_0"}) {
    const auto b = before.find(key), a = after.find(key);
    // A missing key compares as an empty string: absent both times passes, while a key that a
    // build newly wrote fails.
    EXPECT_EQ(a == after.end() ? "" : a->second, b == before.end() ? "" : b->second) << key;
  }

  // A save whose marker the first milestone wrote below 250: the next ones still come, once.
  openWith({0, 100, 1.07f, 1000, 149});
  setInt("StarComeFirstTime0", 55);
  pressUpgrade(0);
  EXPECT_EQ(multiplier(0), 2);
  wait(0.5);
  // 150 -> 151 passes no multiple of 50, so the multiplier stays at 2.
  pressUpgrade(0);
  EXPECT_EQ(multiplier(0), 2);

  // After a sale the levels start again from 0 and the marker stays: the new run's milestones come.
  openWith({2, 100, 1.07f, 2000, 45});
  // The marker is far above the levels being bought, so this fails if milestones are paid only
  // beyond the marker. The purchase also lowers it to 55.
  setInt("StarComeFirstTime0", 2400);
  pressUpgrade(0);
  EXPECT_EQ(multiplier(0), 2);
  EXPECT_EQ(marker(0), 55);
}

TEST_F(UpgradesTest, AKillInsideAPurchaseLeavesAllOfItOrNoneAndTheNextStartPaysEachMilestoneOnce) {
  const FloorSave save{3, 100, 1.07f, 84249.55071788961, 195};  // MAX 195 -> 255: two milestones
  openWith(save);
  savestore::clearOperationCount();
  pressUpgrade(0);
  // A complete purchase gives the number of storage operations; the loop then cuts the same
  // purchase after each possible count, from 0 up to all of them.
  const long total = savestore::operationCount();
  ASSERT_GT(total, 5);
  int none = 0, all = 0;
  for (long n = 0; n <= total; ++n) {
    SCOPED_TRACE("killed after " + std::to_string(n) + " of " + std::to_string(total) + " operations");
    relaunch();
    openWith(save);
    // Armed after the save is set up, so the count covers the purchase alone.
    savestore::killAfterOperations(n);
    pressUpgrade(0);
    relaunch();
    // The level decides which outcome this was; every other value must then agree with it, so a
    // half-written purchase fails in either branch.
    const bool bought = level(0) == 255;
    ++(bought ? all : none);
    if (!bought) {
      EXPECT_EQ(level(0), 195);
      EXPECT_DOUBLE_EQ(getTotalCoin(), save.coins);
      EXPECT_EQ(multiplier(0), 0);
      EXPECT_DOUBLE_EQ(savestore::getDouble("setDurationToMakeOneItem0"), 9);
      EXPECT_EQ(marker(0), 0);
    } else {
      EXPECT_DOUBLE_EQ(save.coins - getTotalCoin(), 81352.22085443739);
      EXPECT_EQ(multiplier(0), 4);
      EXPECT_DOUBLE_EQ(savestore::getDouble("setDurationToMakeOneItem0"), 5.76);
      EXPECT_EQ(marker(0), 255);
      EXPECT_DOUBLE_EQ(getPerItemFloorRewardPrize(0), 122);
    }
    // Playing on: whichever it was, the two milestones are paid exactly once in all.
    if (!bought) {
      // Built with openFloor, not openWith, which would overwrite what the kill left on the disk.
      openFloor();
      pressUpgrade(0);  // the same purchase again
      EXPECT_EQ(level(0), 255);
    } else {
      setInt("setBuyMaxReachNOINC", 2);
      // The purchase left about 2897 coins, while X10 now costs 10 x 87046.88 x 1.07, about
      // 931402.
      setCoins(1e12);
      openFloor();
      // No milestone lies between 255 and 265, so a multiplier above 4 afterwards would mean 200
      // or 250 was paid a second time.
      pressUpgrade(0);  // 255 -> 265
      EXPECT_EQ(level(0), 265);
    }
    EXPECT_EQ(multiplier(0), 4);
  }
  // Both outcomes must occur, or the loop would have checked just one of the two branches.
  EXPECT_GT(none, 0);
  EXPECT_GT(all, 0);
}

TEST_F(UpgradesTest, ATapIsRefusedWhenTheCoinsFallShortWhateverTheButtonShows) {
  struct Row {
    const char* what;
    FloorSave save;
    void (*before)(Playarea*);
  };
  // The X5 row tells the float factor from a double one: 535.00003 coins would cover exactly 535
  // but not the float product 535.0000381. The popup row has coins enough, so there the open popup
  // alone must stop the purchase.
  const Row rows[] = {
      {"X1 just short", {0, 100, 1.07f, 99.99, 10}, nullptr},
      {"X5 just short of the float product", {1, 100, 1.07f, 535.00003, 10}, nullptr},
      {"MAX after the coins fell", {3, 100, 1.07f, 1000, 10}, [](Playarea*) { setCoins(50); }},
      {"a popup is open", {0, 100, 1.07f, 1000, 10},
       [](Playarea* f) { f->addChild(TestPopup::make("popup", -1), 19, Playarea::kPopupTag); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    openWith(row.save);
    if (row.before) row.before(floor_);
    // Read after the row's own step, which may have changed the coins.
    const double coins = getTotalCoin();
    // The look is refreshed only once a second: the button may say it is affordable.
    floor_->UpgradeButton[0]->setOpacity(255);
    pressUpgrade(0);
    wait(0.5);
    EXPECT_EQ(getTotalCoin(), coins);
    EXPECT_EQ(level(0), row.save.level);
    EXPECT_GE(getTotalCoin(), 0);
  }
}

TEST_F(UpgradesTest, ThePlayersTapBuysOnceAndTheButtonsFollowTheCoinsAtOnce) {
  openWith({0, 100, 1.07f, 150, 0});
  ASSERT_EQ(floor_->UpgradeButton[0]->getOpacity(), 255);
  // Goes through the button itself, where pressUpgrade calls the handler directly.
  tapNode(floor_->UpgradeButton[0]);
  EXPECT_EQ(level(0), 1);
  EXPECT_DOUBLE_EQ(getTotalCoin(), 50);
  // 50 coins left for a cost of 107: the button shows it before the next second.
  EXPECT_EQ(floor_->UpgradeButton[0]->getOpacity(), 254);
  EXPECT_EQ(floor_->UpgradeButton[0]->getCurrentPictureName(), "PA_UpgradeButtonDisable.png");
  EXPECT_FALSE(floor_->UpgradeGlow[0]->isVisible());
  EXPECT_EQ(floor_->UpgradeCostLabel[0]->getString(), "107");
  tapNode(floor_->UpgradeButton[0]);
  EXPECT_EQ(level(0), 1);
}

TEST(Milestones, EveryMultipleOf50UpTo5000ThatAPurchasePasses) {
  struct Row {
    int from, to;
    std::vector<int> crossed;
  };
  // The starting level is excluded and the level reached included: 49 -> 50 passes 50, 50 -> 99
  // passes nothing. Milestones come in ascending order, and a range that runs downwards gives
  // none.
  const Row rows[] = {
      {39, 40, {}},         {45, 55, {50}},           {50, 99, {}},     {49, 50, {50}},
      {195, 255, {200, 250}}, {30, 250, {50, 100, 150, 200, 250}}, {499, 501, {500}},
      {4990, 5100, {5000}}, {5000, 6000, {}},        {10, 5, {}},
  };
  for (const Row& row : rows) EXPECT_EQ(upgrades::MilestonesCrossed(row.from, row.to), row.crossed) << row.from << " -> " << row.to;
}

TEST_F(UpgradesTest, APromotionPurchaseRaisesItsFloorsMultiplierAndShowsTheChefsLevel) {
  openWith({0, 100, 1.07f, 1000, 10});
  floor_->ProfitMultiPly(-1, 5, false);  // the store manager has no floor
  for (int i = 0; i < 10; ++i) EXPECT_EQ(multiplier(i), 0) << "floor " << i;
  floor_->ProfitMultiPly(0, 3, false);
  EXPECT_EQ(multiplier(0), 3);
  // The multiplier leaves the current reward alone; it acts on what later upgrades add.
  EXPECT_EQ(floor_->RewardLabel[0]->getString(), "$2");
  EXPECT_FALSE(floor_->ChefLevelLabel[0]->isVisible());
  // Set before the call, whose last argument makes the label appear with this level.
  setMasterChefLevel(0, 4);
  floor_->ProfitMultiPly(0, 2, true);
  EXPECT_EQ(multiplier(0), 5);
  EXPECT_TRUE(floor_->ChefLevelLabel[0]->isVisible());
  EXPECT_EQ(floor_->ChefLevelLabel[0]->getString(), "4x");
  // The next upgrade's reward grows by the multiplier.
  pressUpgrade(0);
  // Multipliers add up, 3 + 2 = 5, so the one level from 10 to 11 adds 2 x 5 and the reward
  // becomes 12.
  EXPECT_DOUBLE_EQ(getPerItemFloorRewardPrize(0), 2 + 2 * 5);
}
