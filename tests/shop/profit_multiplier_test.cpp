// The profit multiplier on the real floor: its video switches the tripled income on for exactly
// 20 minutes counted from the stamp (across the year's end too), and the popup shows what is left.
#include <string>

#include "bridge/natives.h"
#include "core/saved_game.h"
#include "core/time_stamps.h"
#include "engine/settings.h"
#include "shop/profit_multiplier_popup.h"
#include "tests/shop/shop_fixture.h"

namespace {

class ProfitMultiplierTest : public ShopTest {
 public:
  MultiplyProfitePopup* multiplier() const { return dynamic_cast<MultiplyProfitePopup*>(popup()); }
  MultiplyProfitePopup* openMultiplier() {
    tapNode(floor_->ProfitX3Button);
    frame();
    return multiplier();
  }
  // Opened from the floor, its video asked for and completed.
  void switchOn() {
    MultiplyProfitePopup* p = openMultiplier();
    ASSERT_NE(p, nullptr);
    wait(0.5);
    tapNode(p->VideoButton);
    javanatives::getReward();
    step();
  }
  static bool on() { return getTemporaryBooster(0); }
  static double creditOf100() {
    const double before = getTotalCoin();
    INCTotalCoin(100);
    return getTotalCoin() - before;
  }
};

TEST_F(ProfitMultiplierTest, TheVideoTriplesCoinCreditsUntilTwentyMinutesHavePassed) {
  EXPECT_EQ(creditOf100(), 100);
  MultiplyProfitePopup* p = openMultiplier();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getLocalZOrder(), 26626);
  EXPECT_FALSE(p->CountdownShown());
  switchOn();
  EXPECT_TRUE(on());
  EXPECT_TRUE(savestore::getBool("isTimerShow_5659"));
  EXPECT_EQ(getSavedTimeINTotalSecForBooster(PROFITVIDEONO), 0);
  EXPECT_EQ(creditOf100(), 300);
  // It leaves by itself, the banner on the floor.
  wait(0.3);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_TRUE(floor_->CoinDoubleParticle->isActive());

  // The floor's one-second refresh: on at 1199 s, off at 1200 s.
  clock().advance(1199);
  wait(1.1);
  EXPECT_TRUE(on());
  EXPECT_EQ(creditOf100(), 300);
  clock().advance(1);
  wait(1.1);
  EXPECT_FALSE(on());
  EXPECT_FALSE(savestore::getBool("isTimerShow_5659"));
  EXPECT_EQ(creditOf100(), 100);
  // And the offer is back.
  p = openMultiplier();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->CountdownShown());
}

TEST_F(ProfitMultiplierTest, ReopenedMidRunItCountsDownWhatIsLeftAndItsButtonIsInert) {
  struct Case {
    const char* name;
    std::time_t startedBefore;  // seconds before the opening the video completed
    const char* shown;
  };
  // The stamp is from 23:50 on 31 December; the popup opens in the new year.
  const Case cases[] = {
      {"at once", 0, "Come Back In 20:00"},
      {"5 minutes in", 300, "Come Back In 15:00"},
      {"one second left, across the year's end", 1199, "Come Back In 00:01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openFloor();
    clock().set(kStartTime - 600);
    SaveTimeForBooster(PROFITVIDEONO);
    setTemporaryBooster(0, true);
    clock().advance(c.startedBefore);
    MultiplyProfitePopup* p = openMultiplier();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->CountdownShown());
    EXPECT_EQ(p->CountdownLabel->getString(), c.shown);
    // Taps during the countdown ask for no video.
    const size_t asked = javaCalls("showVideoAd");
    wait(0.5);
    tapNode(p->VideoButton);
    EXPECT_EQ(javaCalls("showVideoAd"), asked);
    EXPECT_TRUE(on());
    floor_->removeChildByTag(PopupBase::kChildPopupTag);
  }
  // The last case's second runs out with the popup open: the offer is back and the income is not
  // tripled any more.
  MultiplyProfitePopup* p = openMultiplier();
  ASSERT_NE(p, nullptr);
  clock().advance(1);
  wait(1.1);
  EXPECT_FALSE(p->CountdownShown());
  EXPECT_FALSE(on());
  EXPECT_EQ(creditOf100(), 100);
}

TEST_F(ProfitMultiplierTest, TimeAwayCountsAndTheCountdownNeverRunsPastTheStamp) {
  // Opened at 19:59 left, then two minutes pass on the wall clock between two frames (the app
  // was away): the countdown shows 17:58 left, not 19:58.
  switchOn();
  wait(0.3);
  clock().advance(1);
  MultiplyProfitePopup* p = openMultiplier();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->CountdownLabel->getString(), "Come Back In 19:59");
  clock().advance(120);
  wait(1.05);
  EXPECT_EQ(p->CountdownLabel->getString(), "Come Back In 17:59");
  // A stamp from a clock set ahead reads as 0 s passed: never more than 20:00.
  clock().advance(-7200);
  SaveTimeForBooster(PROFITVIDEONO);
  clock().advance(-60);
  wait(1.05);
  EXPECT_EQ(p->CountdownLabel->getString(), "Come Back In 20:00");
}

TEST_F(ProfitMultiplierTest, AStaleFlagSwitchesNothingOnUntilItsOwnVideoCompletes) {
  savestore::setBool(MultiplyProfitePopup::kVideoFlag, true);
  savestore::flush();
  MultiplyProfitePopup* p = openMultiplier();
  ASSERT_NE(p, nullptr);
  wait(0.5);
  tapNode(p->VideoButton);
  wait(1);
  EXPECT_FALSE(on());
  EXPECT_EQ(multiplier(), p);
  javanatives::getReward();
  step();
  EXPECT_TRUE(on());
  // One video, one switch-on: a second answer leaves the stamp as it was.
  clock().advance(60);
  javanatives::getReward();
  wait(1);
  EXPECT_EQ(getSavedTimeINTotalSecForBooster(PROFITVIDEONO), 60);
}

}  // namespace
