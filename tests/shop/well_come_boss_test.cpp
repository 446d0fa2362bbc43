// The welcome back: its amount by the time away, the close that pays nothing, the doubling video,
// the tripling for diamonds with its confirmation, and the insufficient-funds notice's way to the
// shop.
#include "bridge/natives.h"
#include "shop/insufficent_screen.h"
#include "ui/number_format.h"
#include "tests/shop/reward_fixture.h"

namespace {

class WelcomeBackTest : public RewardTest {
 protected:
  void SetUp() override {
    RewardTest::SetUp();
    setIncome(5);
    setCoins(0);
    setRandomDraws({0});
    openFloor();
  }
  // Taps until the tap takes (the popup ignores taps for a moment after one).
  void tapConfirm(stage::Node* n) {
    wait(0.9);
    tap(n);
  }
};

TEST_F(WelcomeBackTest, TheAmountFollowsTheTimeAway) {
  struct Case {
    double away;
    uint32_t draw;
    double amount;  // -1: no popup
  };
  const Case cases[] = {
      {30, 0, -1},  {31, 0, 500},        {100, 0, 500}, {100, 4294967295u, 1000},  // below 1000: 500 to 1000
      {600, 0, 3000}, {601, 0, 3600}, {720, 0, 3600}, {3600, 0, 3600},            // past 600 s, 720 s of it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.away);
    openFloor();
    setRandomDraws({c.draw});
    WellComeBoss* p = comeBackAfter(c.away);
    if (c.amount < 0) {
      EXPECT_EQ(p, nullptr);
      continue;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_DOUBLE_EQ(p->Amount, c.amount);
    EXPECT_EQ(p->AmountLabel->getString(), valueConverter(c.amount, false));
  }
  // The walk-through keeps it away.
  openFloor();
  isHintPlayareaRunning = true;
  EXPECT_EQ(comeBackAfter(3600), nullptr);
  isHintPlayareaRunning = false;
}

TEST_F(WelcomeBackTest, ItsCloseTakesNothingAndItsVideoPaysTwiceOnce) {
  WellComeBoss* p = comeBackAfter(3600);
  ASSERT_NE(p, nullptr);
  wait(0.5);
  tap(p->CloseButton);
  wait(2);
  EXPECT_EQ(welcome(), nullptr);
  EXPECT_EQ(getTotalCoin(), 0);

  p = comeBackAfter(3600);
  wait(0.5);
  tap(p->VideoButton);
  wait(1);
  EXPECT_EQ(getTotalCoin(), 0);
  javanatives::getReward();
  frame();
  EXPECT_EQ(getTotalCoin(), 7200);
  tap(p->TripleButton);  // nothing more to buy
  wait(1);
  EXPECT_EQ(welcome(), nullptr);
  EXPECT_EQ(getTotalCoin(), 7200);
}

TEST_F(WelcomeBackTest, ThreeTimesForTenDiamondsInOneStep) {
  setBalances(25, 0);
  WellComeBoss* p = comeBackAfter(3600);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->PriceLabel->getString(), "10");
  wait(0.5);
  tap(p->TripleButton);
  wait(0.5);
  ASSERT_TRUE(p->ConfirmOpen);
  EXPECT_EQ(p->SentenceLabel->getString(), "Use 10 Diamonds To\nGet " + valueConverter(3 * 3600, false));
  // Sorry closes the confirmation; a Sure within 0.8 s of it is ignored.
  tapConfirm(p->SorryButton);
  tap(p->SureButton);
  wait(1);
  EXPECT_FALSE(p->ConfirmOpen);
  EXPECT_EQ(getTotalDiamond(), 25);
  EXPECT_EQ(getTotalCoin(), 0);

  tap(p->TripleButton);
  wait(0.5);
  tapConfirm(p->SureButton);
  EXPECT_EQ(getTotalDiamond(), 15) << "charged at once";
  EXPECT_EQ(getTotalCoin(), 3 * 3600) << "with its tripled coins";
  tap(p->TripleButton);
  tap(p->CloseButton);
  wait(4);
  EXPECT_EQ(welcome(), nullptr);
  EXPECT_EQ(getTotalDiamond(), 15);
  EXPECT_EQ(getTotalCoin(), 3 * 3600);
  relaunch();
  EXPECT_EQ(getTotalDiamond(), 15);
  EXPECT_EQ(getTotalCoin(), 3 * 3600);
}

TEST_F(WelcomeBackTest, ShortOfDiamondsItsNoticeLeadsToAUsableShop) {
  setBalances(9, 0);
  WellComeBoss* p = comeBackAfter(3600);
  wait(0.5);
  tap(p->TripleButton);
  wait(0.5);
  auto notices = findAll<InsufficentScreen>(p);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0]->kind(), 1);
  EXPECT_FALSE(p->ConfirmOpen);
  // The welcome back takes no taps under it.
  tap(p->VideoButton);
  wait(1);
  EXPECT_FALSE(p->AwaitsVideo());
  // STORE: the welcome back leaves unpaid and the shop opens on the floor, on top.
  tap(notices[0]->StoreButton);
  wait(2);
  EXPECT_EQ(welcome(), nullptr);
  DPE_Shop* s = shop();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(getTotalCoin(), 0);
  EXPECT_EQ(getTotalDiamond(), 9);
  // Usable: its close takes a tap.
  closeShop(s);
  wait(2);
  EXPECT_EQ(shop(), nullptr);
}

TEST_F(WelcomeBackTest, AVideoThatSendsTheAppAwayKeepsItsPopupAndPaysOnce) {
  WellComeBoss* p = comeBackAfter(3600);
  wait(0.5);
  tap(p->VideoButton);
  wait(1);
  // The video's own trip to the background, long enough for a welcome back of its own.
  WellComeBoss* after = comeBackAfter(40);
  EXPECT_EQ(after, p);
  javanatives::getReward();
  frame();
  EXPECT_EQ(getTotalCoin(), 7200);
  wait(2);
  EXPECT_EQ(welcome(), nullptr);
  EXPECT_EQ(getTotalCoin(), 7200);
  // Without a video pending, coming back replaces it as before.
  p = comeBackAfter(3600);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(comeBackAfter(3600), nullptr);
  EXPECT_EQ(findAll<WellComeBoss>(floor_).size(), 1u);
}

}  // namespace
