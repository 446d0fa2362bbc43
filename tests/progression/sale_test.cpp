// The sale: its three ways with their results on the saved game, the sale scene's timeline on the
// virtual clock, one sale per decision, the video flag, and kills at every moment of it.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/balance_table.h"
#include "core/set_common_value.h"
#include "progression/congo_popup.h"
#include "tests/progression/sale_fixture.h"

namespace {

enum class Way { Free, Video, ResetNow };
const char* nameOf(Way w) { return w == Way::Free ? "free" : w == Way::Video ? "rewarded video" : "Reset Now"; }

class SaleTest : public EvolutionTest {
 protected:
  // A run with received 1000 and current 500, and 150 diamonds.
  static void prepare() {
    honor(500, 1000);
    diamonds(150);
  }
  // Signs the contract the chosen way.
  void sign(Way way) {
    open();
    wait(0.5);
    if (way == Way::Free) {
      AgreementPopup* sheet = contract();
      ASSERT_NE(sheet, nullptr);
      tapNode(sheet->FreeButton);
      return;
    }
    RFD_Popup* fame = riseToFame();
    ASSERT_NE(fame, nullptr);
    if (way == Way::ResetNow) {
      tapNode(fame->ResetButton);
      return;
    }
    tapNode(fame->VideoButton);
    wait(0.5);
    videoRewarded();
    frame();
  }
  // Runs through the sale scene to the fresh floor.
  Playarea* toFreshFloor() {
    if (untilSaleScene(5) < 0) return nullptr;
    return until<Playarea>(SoldOutPopup::kResetAt + 2);
  }
};

TEST_F(SaleTest, EachWayEndsTheRunWithItsHonorAndTheTableForTheNewFactor) {
  struct Case {
    Way way;
    double profitGain;
    double current, diamonds;
  };
  const std::vector<Case> cases = {
      {Way::Free, 2.0, 1500, 150}, {Way::Video, 2.2, 1700, 50}, {Way::ResetNow, 2.0, 1500, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(nameOf(c.way));
    // A run under way: floors open and upgraded, coins on hand.
    savestore::setInt("setHowManyUnlockFactoryShuttor", 4);
    savestore::setInt("setHowManyTimeUpgrade_Store2", 37);
    savestore::setDouble("GameTotalCoin", 123456789);
    savestore::flush();
    plainScene();
    prepare();
    const float profitBefore = savestore::getFloat("setProfit");
    const int contractsBefore = getContractSignNumber();
    sign(c.way);
    ASSERT_NE(toFreshFloor(), nullptr);
    EXPECT_EQ(savestore::getFloat("setProfit"), static_cast<float>(profitBefore + c.profitGain));
    EXPECT_EQ(getContractSignNumber(), contractsBefore + 1);
    EXPECT_EQ(getTotalCurrentHonor(), c.current);
    EXPECT_EQ(getTotalReceiveHonor(), 0);
    EXPECT_EQ(getTotalCoin(), kCoinsAfterSale);
    EXPECT_EQ(getTotalDiamond(), c.diamonds);
    // The factory is the balance table's for the new factor.
    const double p = std::max(1.0, getProfit());
    EXPECT_EQ(savestore::getInt("setHowManyUnlockFactoryShuttor"), 0);
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(getPerItemFloorRewardPrize(i), p * kFloorBalance[i].baseReward);
      EXPECT_EQ(savestore::getInt(savestore::key("setHowManyTimeUpgrade_Store%d", i)), 0);
      EXPECT_EQ(getDurationToMakeOneItem(i), kFloorDuration);
    }
    EXPECT_EQ(savestore::getInt("setHowManyTimeUpgrade_Truck"), kTruckStartLevel);
    EXPECT_EQ(getHonorPrize(0), kFirstHonorPrice);
    EXPECT_FALSE(sale::UnderWay());
  }
}

TEST_F(SaleTest, TheSaleSceneKeepsItsTimelineAndTakesNoInput) {
  honor(500, 1000);
  const stage::Vec2 taps[] = {{320, 568}, {320, 180}, {446, 351}, {600, 1100}, {20, 20}};
  ASSERT_TRUE(sale::Begin({}, 0));
  const double t0 = untilSaleScene(1);
  ASSERT_GE(t0, 0);
  SoldOutPopup* sold = until<SoldOutPopup>(1);
  ASSERT_NE(sold, nullptr);
  const size_t sounds = stage::Audio::getInstance()->playedEffects().size();
  const double strike = t0 + 2.9, cover = t0 + SoldOutPopup::kCoverAt, reset = t0 + SoldOutPopup::kResetAt;
  const Snapshot before = snapshot();

  auto pokeEverything = [&] {
    for (const stage::Vec2& p : taps) tapPoint(p);
    pressBack();
  };
  advanceTo(t0 + 1.45);
  pokeEverything();
  EXPECT_NE(sold->Hand->getPosition(), stage::Vec2(320, 180));
  advanceTo(t0 + 1.55);
  EXPECT_EQ(sold->Hand->getPosition(), stage::Vec2(320, 180));
  EXPECT_EQ(sold->Stamp->getPosition(), stage::Vec2(907, 369));
  advanceTo(t0 + 1.75);
  EXPECT_LT(sold->Stamp->getPositionX(), 907);
  advanceTo(strike - 0.05);
  EXPECT_FALSE(effectPlayed("stamp.mp3"));
  advanceTo(strike + 0.05);
  EXPECT_TRUE(effectPlayed("stamp.mp3"));
  EXPECT_FALSE(sold->SoldOutText->isVisible());
  advanceTo(t0 + 3.25);
  EXPECT_TRUE(sold->SoldOutText->isVisible());
  pokeEverything();
  advanceTo(cover - 0.05);
  EXPECT_FALSE(effectPlayed("shutter open_main screen.mp3"));
  advanceTo(cover + 0.05);
  EXPECT_TRUE(effectPlayed("shutter open_main screen.mp3"));
  EXPECT_EQ(sold->getChildrenCount(), 5u) << "the loading cover over the four pictures";
  pokeEverything();
  advanceTo(reset - 0.05);
  EXPECT_EQ(snapshot(), before) << "the sale is written at its reset, not before";
  const size_t soundsBeforeReset = stage::Audio::getInstance()->playedEffects().size();
  EXPECT_EQ(getTotalReceiveHonor(), 1000);
  advanceTo(reset + 0.05);
  EXPECT_EQ(getTotalReceiveHonor(), 0);
  EXPECT_EQ(getTotalCurrentHonor(), 1500);
  // The fresh floor after the 1 s iris.
  EXPECT_EQ(runningLayer<Playarea>(), nullptr);
  advanceTo(reset + SoldOutPopup::kFloorIrisSeconds + 0.1);
  EXPECT_NE(runningLayer<Playarea>(), nullptr);
  // The taps and back keys made no sound and changed nothing: the two sounds are the sale's own.
  const std::vector<std::string>& played = stage::Audio::getInstance()->playedEffects();
  const std::vector<std::string> during(played.begin() + static_cast<long>(sounds),
                                       played.begin() + static_cast<long>(soundsBeforeReset));
  EXPECT_EQ(during, (std::vector<std::string>{"stamp.mp3", "shutter open_main screen.mp3"}));
}

TEST_F(SaleTest, EveryWayActsOnceAndAPaidSaleCannotBeTakenAway) {
  for (Way way : {Way::Free, Way::ResetNow, Way::Video}) {
    SCOPED_TRACE(nameOf(way));
    plainScene();
    honor(500, 1000);
    diamonds(250);
    open();
    wait(0.5);
    if (way == Way::Free) {
      AgreementPopup* sheet = contract();
      ASSERT_NE(sheet, nullptr);
      tapNode(sheet->FreeButton);
      wait(0.2);
      tapNode(sheet->FreeButton);
      wait(0.3);
      tapNode(sheet->FreeButton);
    } else {
      RFD_Popup* fame = riseToFame();
      ASSERT_NE(fame, nullptr);
      if (way == Way::ResetNow) {
        tapNode(fame->ResetButton);
        tapNode(fame->ResetButton);
        wait(0.5);
        tapNode(fame->ResetButton);
      } else {
        tapNode(fame->VideoButton);
        wait(0.2);
        tapNode(fame->VideoButton);
        wait(0.5);
        EXPECT_EQ(javaCount("showVideoAd"), 0u) << "the video is asked of the ads class";
        videoRewarded();
        frame();
        videoRewarded();  // a second reward before the sale pays nothing more
        frame();
        EXPECT_FALSE(fame->Polling());
        tapNode(fame->ResetButton);
      }
      // Paid: the close button is off from then on.
      EXPECT_TRUE(fame->Paid());
      fame->retain();
      tapNode(fame->CloseButton);
      wait(0.6);
      EXPECT_NE(fame->getParent(), nullptr);
      fame->release();
      // A panel thumb replaces the Evolution screen: the sale still comes.
      screen->removeFromParent();
    }
    ASSERT_GE(untilSaleScene(4), 0);
    wait(1);
    int saleScenes = 0;
    for (const gametest::Event& e : timeline()) saleScenes += e.what.find("Munchmill : SoldOutPopup") != std::string::npos;
    EXPECT_EQ(saleScenes, 1);
    EXPECT_FALSE(sale::Begin({}, 0)) << "a second sale while one is under way";
    ASSERT_NE(until<Playarea>(SoldOutPopup::kResetAt + 2), nullptr);
    EXPECT_EQ(getTotalDiamond(), way == Way::Free ? 250 : 150);
    EXPECT_EQ(getTotalCurrentHonor(), way == Way::Video ? 1700 : 1500);
  }
}

TEST_F(SaleTest, TheVideoFlagIsClearedWhenAskedAndALateRewardPaysNothingLater) {
  honor(500, 1000);
  diamonds(250);
  // The reward of an earlier video, never collected.
  videoRewarded();
  open();
  wait(0.5);
  RFD_Popup* fame = riseToFame();
  ASSERT_NE(fame, nullptr);
  tapNode(fame->VideoButton);
  wait(0.5);
  stage::Settings::getInstance()->reopenFromDisk();
  EXPECT_FALSE(savestore::getBool(RFD_Popup::kVideoFlag)) << "cleared on disk before the video was asked";
  EXPECT_EQ(savestore::getString("TempItem"), RFD_Popup::kVideoFlag);
  wait(3);
  EXPECT_TRUE(fame->Polling());
  EXPECT_FALSE(fame->Paid());
  // The player gives up; the reward comes after the popup is gone.
  screen->removeFromParent();
  frame();
  videoRewarded();
  wait(1);
  EXPECT_EQ(getTotalDiamond(), 250);
  EXPECT_EQ(getTotalReceiveHonor(), 1000);
  EXPECT_FALSE(sale::UnderWay());
  // The next request clears it again: only a new reward pays.
  open();
  wait(0.5);
  fame = riseToFame();
  ASSERT_NE(fame, nullptr);
  tapNode(fame->VideoButton);
  wait(2);
  EXPECT_FALSE(fame->Paid());
  videoRewarded();
  frame();
  EXPECT_TRUE(fame->Paid());
  EXPECT_FALSE(savestore::getBool(RFD_Popup::kVideoFlag));
}

// Kills: anywhere in the sale scene's 8 s the run stays as it was; inside the reset step the sale
// is on disk whole or not at all.
TEST_F(SaleTest, AKillLeavesTheRunAsItWasOrTheSaleComplete) {
  const std::vector<double> moments = {0.1, 1.6, 2.9, 4.0, 7.9};
  for (Way way : {Way::Free, Way::ResetNow, Way::Video}) {
    for (double at : moments) {
      SCOPED_TRACE(std::string(nameOf(way)) + ", killed at " + std::to_string(at) + " s");
      plainScene();
      prepare();
      const Snapshot before = snapshot();
      sign(way);
      const double t0 = untilSaleScene(4);
      ASSERT_GE(t0, 0);
      advanceTo(t0 + at);
      savestore::killAfterOperations(0);
      advanceTo(t0 + SoldOutPopup::kResetAt + 2);
      savestore::killAfterOperations(-1);
      stage::Settings::getInstance()->reopenFromDisk();
      // The video's request and its taken flag are the video's own writes; the sale wrote nothing.
      Snapshot now = snapshot();
      Snapshot then = before;
      for (const char* k : {"TempItem", RFD_Popup::kVideoFlag}) now.erase(k), then.erase(k);
      EXPECT_EQ(now, then);
    }
  }
}

TEST_F(SaleTest, AKillInsideTheResetStepLeavesAllOfTheSaleOrNone) {
  // A first sale, so that every key a sale writes exists before the next.
  honor(500, 1000);
  ASSERT_TRUE(sale::Begin({}, 0));
  ASSERT_NE(until<Playarea>(SoldOutPopup::kResetAt + 2), nullptr);
  plainScene();
  honor(1500, 4000);
  // The reference: the state before, the one just after the sale's flush, and its operations.
  const Snapshot before = snapshot();
  setRandomDraws({0x9E3779B9u, 7u});
  ASSERT_TRUE(sale::Begin({}, 0));
  const double made = untilSaleScene(1);
  ASSERT_GE(made, 0);
  advanceTo(made + SoldOutPopup::kResetAt - 0.2);
  Snapshot written;
  savestore::setFlushObserver([&written] {
    if (written.empty()) written = snapshot();
  });
  savestore::clearOperationCount();
  wait(0.3);
  savestore::setFlushObserver(nullptr);
  const long total = savestore::operationCount();
  ASSERT_GT(total, 100);
  ASSERT_FALSE(written.empty());
  std::vector<std::string> saleKeys;
  for (const auto& [k, v] : written)
    if (!before.count(k) || before.at(k) != v) saleKeys.push_back(k);
  ASSERT_GT(saleKeys.size(), 20u);

  for (long n = 0; n <= total; n += (n < 4 || n > total - 4) ? 1 : std::max(1L, total / 40)) {
    SCOPED_TRACE("killed after " + std::to_string(n) + " of " + std::to_string(total) + " operations");
    // The same saved game again, as a relaunch on it.
    for (const auto& [k, v] : before) {
      const std::string type = v.substr(0, v.find(':'));
      const std::string value = v.substr(v.find(':') + 1);
      stage::Settings* s = stage::Settings::getInstance();
      if (type == "double") s->setDoubleForKey(k, std::stod(value));
      else if (type == "float") s->setFloatForKey(k, std::stof(value));
      else if (type == "int") s->setIntegerForKey(k, std::stoi(value));
      else if (type == "bool") s->setBoolForKey(k, value == "true");
      else s->setStringForKey(k, value);
    }
    stage::Settings::getInstance()->flush();
    plainScene();
    setRandomDraws({0x9E3779B9u, 7u});
    ASSERT_TRUE(sale::Begin({}, 0));
    const double t0 = untilSaleScene(1);
    ASSERT_GE(t0, 0);
    advanceTo(t0 + SoldOutPopup::kResetAt - 0.2);
    savestore::clearOperationCount();
    savestore::killAfterOperations(n);
    wait(0.3);
    savestore::killAfterOperations(-1);
    stage::Settings::getInstance()->reopenFromDisk();
    const Snapshot now = snapshot();
    size_t asBefore = 0, asWritten = 0;
    for (const std::string& k : saleKeys) {
      auto it = now.find(k);
      const std::string v = it == now.end() ? "" : it->second;
      asBefore += v == (before.count(k) ? before.at(k) : "");
      asWritten += v == written.at(k);
    }
    EXPECT_TRUE(asBefore == saleKeys.size() || asWritten == saleKeys.size())
        << asBefore << " keys as before and " << asWritten << " as sold, of " << saleKeys.size();
  }
}

// The diamonds are checked again when they are debited, at the reset: spent meanwhile (a panel
// thumb opened a shop in the seconds before the sale), the sale still comes, with neither charge
// nor bonus, and no balance goes below zero.
TEST_F(SaleTest, DiamondsSpentBeforeTheResetAreNotDebitedAgainNorIsTheBonusPaid) {
  for (Way way : {Way::ResetNow, Way::Video}) {
    SCOPED_TRACE(nameOf(way));
    plainScene();
    prepare();
    const int contracts = getContractSignNumber();
    sign(way);
    diamonds(60);
    ASSERT_NE(toFreshFloor(), nullptr);
    EXPECT_EQ(getTotalDiamond(), 60);
    EXPECT_EQ(getTotalCurrentHonor(), 1500);
    EXPECT_EQ(getContractSignNumber(), contracts + 1);
  }
}

// Every picture of these screens has its placeholder.
TEST_F(SaleTest, EveryPictureOfTheRunsEndIsThere) {
  prepare();
  sign(Way::Video);
  Congo_Popup* congo = Congo_Popup::create();
  scene()->addChild(congo);
  ASSERT_NE(toFreshFloor(), nullptr);
  std::string missing;
  for (const std::string& p : stage::missingPictures()) missing += " " + p;
  EXPECT_EQ(missing, "");
}
}  // namespace
