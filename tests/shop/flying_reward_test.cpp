// The flying board's reward: its offer by kind and income, what closes it without pay, and the
// video that doubles it, pays it and steps the flying-reward mission.
#include "bridge/natives.h"
#include "core/achievements.h"
#include "ui/number_format.h"
#include "tests/shop/reward_fixture.h"

namespace {

class FlyingRewardTest : public RewardTest {};

TEST_F(FlyingRewardTest, TheOfferFollowsTheKindAndTheIncome) {
  struct Case {
    int kind;
    double pps;
    uint32_t draw;  // every draw
    double offer;
  };
  const Case cases[] = {
      {1, 5, 0, 500},    {1, 5, 7, 507},     {1, 5, 200, 500 + 200 % 201},  // always under 1000: 500 to 700
      {1, 99, 0, 500},                                                    // 990 is under 1000, so 500 to 700
      {1, 99, 1, 1089},  {1, 99, 10, 1980},                               // 11 and 20 seconds of income
      {2, 5, 0, 3},      {2, 5, 2, 5},       {2, 99, 4, 4},
      {7, 5, 1, 4},                                                       // any other kind is diamonds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " at " + std::to_string(c.pps) + ", draw " + std::to_string(c.draw));
    setIncome(c.pps);
    openFloor();
    setRandomDraws({c.draw});
    FlyingReward* p = openFlying(c.kind);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Value(), c.offer);
    EXPECT_EQ(p->AmountLabel->getString(), valueConverter(c.offer, false));
    EXPECT_FALSE(spritesShowing(p, c.kind == 1 ? "INSU_BIG_Coin.png" : "INSU_BIG_Diamond.png").empty());
  }
}

TEST_F(FlyingRewardTest, OnlyItsVideoPaysAndItPaysTheDoubleOnce) {
  setIncome(5);
  setRandomDraws({0});
  setCoins(0);
  openFloor();
  for (bool close : {true, false}) {
    SCOPED_TRACE(close ? "close" : "No Thanks");
    FlyingReward* p = openFlying(1);
    ASSERT_NE(p, nullptr);
    tap(close ? p->CloseButton : static_cast<stage::Node*>(p->NoThanksButton));
    wait(1);
    EXPECT_EQ(flying(), nullptr);
    EXPECT_EQ(getTotalCoin(), 0);
  }

  setMissionCurrent(2);
  const float progress = getMissionProgress(2);
  FlyingReward* p = openFlying(1);
  tap(p->VideoButton);
  wait(1);
  EXPECT_EQ(getTotalCoin(), 0);
  tap(p->VideoButton);  // a second request while the first is unanswered
  wait(1);
  javanatives::getReward();
  frame();
  EXPECT_EQ(p->AmountLabel->getString(), valueConverter(1000, false)) << "the doubled value is shown";
  EXPECT_EQ(getTotalCoin(), 1000);
  EXPECT_GT(getMissionProgress(2), progress);
  // Nothing on it takes a tap until it has left, 3.6 s later.
  tap(p->VideoButton);
  tap(p->NoThanksButton);
  wait(3);
  EXPECT_EQ(flying(), p);
  wait(1.5);
  EXPECT_EQ(flying(), nullptr);
  javanatives::getReward();
  wait(1);
  EXPECT_EQ(getTotalCoin(), 1000);
}

}  // namespace
