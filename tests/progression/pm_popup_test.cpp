// The promotion popup: its shell and tabs, the manager, honor and chef purchases through their
// buttons, "Take All" and "One Tap Buy" on the virtual clock, and what reaches the floor.
#include <cstdint>
#include <string>
#include <vector>

#include "core/achievements.h"
#include "progression/promotion_rules.h"
#include "shop/insufficent_screen.h"
#include "tests/progression/promotion_fixture.h"
#include "ui/number_format.h"

using stage::Vec2;
using Strings = std::vector<std::string>;

namespace {

const Vec2 kParkedAt(100000, 100000);

TEST_F(PromotionTest, OpensOnTheManagerTabAndSwitchesTabsByTapOrByNumber) {
  PM_Popup* p = open();
  EXPECT_EQ(p->ManagerLayer->getPosition(), Vec2(0, 0));
  EXPECT_EQ(p->HonorLayer->getPosition(), kParkedAt);
  EXPECT_EQ(p->ChefLayer->getPosition(), kParkedAt);
  EXPECT_EQ(p->TabButton[0]->getName(), "YELLOW");
  EXPECT_EQ(p->TabButton[0]->getPictureName(), "PM_MainBTN_Selected.png");

  struct Case {
    int tab;
    int shown;
  };
  const Case cases[] = {{1, 1}, {2, 2}, {0, 0}, {7, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    p->ResetLayer(c.tab);
    stage::Node* pages[] = {p->ManagerLayer, p->HonorLayer, p->ChefLayer};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(pages[i]->getPosition(), i == c.shown ? Vec2(0, 0) : kParkedAt);
      EXPECT_EQ(p->TabButton[i]->getName(), i == c.shown ? "YELLOW" : "BLUE");
      EXPECT_EQ(p->TabLabel[i]->getTextColor(), i == c.shown ? stage::Color4B(132, 43, 2, 255) : stage::Color4B(2, 51, 82, 255));
    }
  }
  // A tap on a blue tab shows it; the plus button is only there on the chef tab and leads to the
  // shop's exchange page through the floor 0.4 s later.
  tapNode(p->TabButton[2]);
  EXPECT_EQ(p->ChefLayer->getPosition(), Vec2(0, 0));
  wait(0.5);
  tapNode(p->PlusButton);
  wait(0.3);
  EXPECT_TRUE(takeCalls().empty());
  wait(0.2);
  EXPECT_EQ(takeCalls(), Strings{"OpenPurchaseShop 2"});
}

TEST_F(PromotionTest, TabBadgesFollowTheBalancesEveryTwoSeconds) {
  setBalance("GameTotalCoin", 0);
  setBalance("GameTotalCurrentHonor", 0);
  setBalance("GameTotalCupan", 0);
  PM_Popup* p = open();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(p->TabBadge[i]->isVisible());
  setBalance("GameTotalCoin", 350);         // the Top manager's price
  setBalance("GameTotalCurrentHonor", 499);  // one short of the Top honor row
  setBalance("GameTotalCupan", 162);         // the dearest chef only
  wait(1.9);
  EXPECT_FALSE(p->TabBadge[0]->isVisible());
  wait(0.2);
  EXPECT_TRUE(p->TabBadge[0]->isVisible());
  EXPECT_FALSE(p->TabBadge[1]->isVisible());
  EXPECT_TRUE(p->TabBadge[2]->isVisible());
  // The check also armed the row the coins reach now.
  EXPECT_EQ(p->ManagerBuyButton[0]->getActionTag(), getManagerTag(0));
  EXPECT_EQ(p->ManagerBuyButton[1]->getActionTag(), -1);
}

TEST_F(PromotionTest, AManagerBoughtByItsButtonIsPaidOnceAndReachesTheFloor) {
  setBalance("GameTotalCoin", 1000);
  PM_Popup* p = open();
  ASSERT_EQ(p->ManagerBuyButton[1]->getActionTag(), getManagerTag(1));
  const double price = getManagerPrize(1), bottomPrice = getManagerPrize(10);
  // A real tap on row 1 (second from the top), then a second tap before the rows are redrawn.
  tapNode(p->ManagerBuyButton[1]);
  EXPECT_EQ(getTotalCoin(), 1000 - price);
  EXPECT_EQ(getManagerLevel(1), 2);
  EXPECT_EQ(getManagerPrize(1), bottomPrice * 2.0);
  EXPECT_EQ(getManagerPosY(1), 70);
  EXPECT_EQ(getTopManager(), 0);
  EXPECT_EQ(takeCalls(), (Strings{"AutoCollectCallBack 0", "ManagerShow 0 1"}));
  tapNode(p->ManagerBuyButton[1]);
  tapNode(p->CloseButton);
  tapNode(p->TabButton[1]);
  EXPECT_EQ(getTotalCoin(), 1000 - price);
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_EQ(p->HonorLayer->getPosition(), kParkedAt);

  // 0.1 s later the rows stand where the store says and the description names the next profit.
  wait(0.12);
  EXPECT_FLOAT_EQ(p->ManagerBuyButton[1]->getPositionY(), 70);
  EXPECT_FLOAT_EQ(p->ManagerHolder[2]->getPositionY(), getManagerPosY(2));
  EXPECT_EQ(p->ManagerDescription[1]->getString(), "2X Profit Of Cup Cake Floor");
  EXPECT_EQ(p->ManagerBuyButton[1]->getActionTag(), -1);

  // A later manager of the same floor multiplies its profit by the level shown.
  setBalance("GameTotalCoin", 1e12);
  p->CheckManagerValue();
  press(&PM_Popup::ManagerBTNPressed, p, p->ManagerBuyButton[1]);
  EXPECT_EQ(takeCalls(), (Strings{"ProfitMultiPly 0 2", "ManagerShow 0 2"}));
  wait(0.12);
  // The store manager at level 1 only shows; later it hands the floor index -1.
  press(&PM_Popup::ManagerBTNPressed, p, p->ManagerBuyButton[0]);
  EXPECT_EQ(takeCalls(), (Strings{"ManagerShow -1 1"}));
  wait(0.12);
  press(&PM_Popup::ManagerBTNPressed, p, p->ManagerBuyButton[0]);
  EXPECT_EQ(takeCalls(), (Strings{"ProfitMultiPly -1 2", "ManagerShow -1 2"}));

  // A reopened popup shows the stored order.
  wait(0.5);
  PM_Popup* again = open();
  for (int k = 0; k < PM_Popup::kManagerRows; ++k) {
    EXPECT_FLOAT_EQ(again->ManagerHolder[k]->getPositionY(), getManagerPosY(k)) << k;
    EXPECT_FLOAT_EQ(again->ManagerBuyButton[k]->getPositionY(), getManagerPosY(k)) << k;
  }
}

TEST_F(PromotionTest, ARowArmedAtTheLastRefreshButNoLongerAffordableChargesNothing) {
  setBalance("GameTotalCoin", 400);
  PM_Popup* p = open();
  ASSERT_EQ(p->ManagerBuyButton[0]->getActionTag(), getManagerTag(0));
  setBalance("GameTotalCoin", 349);  // spent elsewhere within the 2 s
  press(&PM_Popup::ManagerBTNPressed, p, p->ManagerBuyButton[0]);
  EXPECT_EQ(getTotalCoin(), 349);
  EXPECT_EQ(getManagerLevel(0), 1);
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_EQ(p->ManagerBuyButton[0]->getActionTag(), -1);
}

TEST_F(PromotionTest, TakeAllBuysTopRowsFifthsOfASecondApartUntilOneIsOutOfReach) {
  struct Case {
    const char* name;
    double coins;
    int top;           // Top before the press
    int bought;        // purchases expected
    double spendAt;    // seconds after the press when coins are spent elsewhere (0: never)
  };
  const double first3 = 350 + 590 + 15000;
  const Case cases[] = {
      {"coins for exactly three Top rows", first3, 0, 3, 0},
      {"plenty", 1e15, 0, 11, 0},
      {"Top out of reach, another row armed", 20000, 3, 0, 0},
      {"coins spent between two steps", first3, 0, 1, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetTable();
    setTopManager(c.top);
    setBalance("GameTotalCoin", c.coins);
    PM_Popup* p = open();
    ASSERT_EQ(p->TakeAllButton->getActionTag(), PM_Popup::kTakeAllTag);
    const double start = now();
    std::vector<double> purchaseTimes;
    double coins = getTotalCoin();
    press(&PM_Popup::ManagerTakeAllPressed, p, p->TakeAllButton);
    press(&PM_Popup::ManagerTakeAllPressed, p, p->TakeAllButton);  // a double tap starts one chain
    bool spent = false;
    while (now() - start < 4.0) {
      frame();
      if (c.spendAt > 0 && !spent && now() - start >= c.spendAt) {
        setBalance("GameTotalCoin", 500);  // too little for the next Top row
        spent = true;
        coins = getTotalCoin();
      }
      if (getTotalCoin() < coins) purchaseTimes.push_back(now() - start);
      coins = getTotalCoin();
      EXPECT_GE(coins, 0);
    }
    ASSERT_EQ(static_cast<int>(purchaseTimes.size()), c.bought);
    for (size_t j = 0; j < purchaseTimes.size(); ++j) EXPECT_NEAR(purchaseTimes[j], 0.1 + 0.2 * j, 0.02) << j;
    p->removeFromParent();
  }
}

TEST_F(PromotionTest, AStepThatBuysNothingStillHoldsThePopupForOneAndAHalfSeconds) {
  setTopManager(3);
  setBalance("GameTotalCoin", 20000);
  PM_Popup* p = open();
  press(&PM_Popup::ManagerTakeAllPressed, p, p->TakeAllButton);
  wait(0.15);
  EXPECT_EQ(getTotalCoin(), 20000);
  wait(1.3);
  tapNode(p->TabButton[1]);
  EXPECT_EQ(p->HonorLayer->getPosition(), kParkedAt);
  wait(0.2);
  tapNode(p->TabButton[1]);
  EXPECT_EQ(p->HonorLayer->getPosition(), Vec2(0, 0));
}

TEST_F(PromotionTest, HonorPurchasesAndOneTapBuy) {
  setBalance("GameTotalCurrentHonor", 600);
  PM_Popup* p = open();
  p->ResetLayer(1);
  const double bottomPrice = getHonorPrize(9);
  press(&PM_Popup::HonorPurchaseBTNPressed, p, p->HonorBuyButton[0]);
  EXPECT_EQ(getTotalCurrentHonor(), 100);
  EXPECT_EQ(getHonorLevel(0), 2);
  EXPECT_EQ(getHonorPrize(0), bottomPrice * 1.5);
  EXPECT_EQ(getHonorPosY(0), 58);
  EXPECT_EQ(getHonorPosY(1), 58 + 119 * 9);
  EXPECT_EQ(getTopHonor(), 1);
  EXPECT_EQ(takeCalls(), Strings{"ProfitMultiPly 0 2"});
  wait(0.12);
  EXPECT_EQ(p->HonorEarnings[0]->getString(), "Cup Cake Floor \nEarnings X3");
  EXPECT_FLOAT_EQ(p->HonorHolder[0]->getPositionY(), 58);
  // A reopened popup shows the moved rows where they were left.
  PM_Popup* again = open();
  for (int i = 0; i < PM_Popup::kFloorRows; ++i) {
    EXPECT_FLOAT_EQ(again->HonorHolder[i]->getPositionY(), getHonorPosY(i)) << i;
    EXPECT_FLOAT_EQ(again->HonorBuyButton[i]->getPositionY(), getHonorPosY(i) + 5) << i;
  }
  again->removeFromParent();

  // One Tap Buy: the sum is taken in row order; the run buys Top rows, at most ten.
  for (int i = 0; i < 10; ++i) setHonorPrize(i, 10.0 * (i + 1));
  setBalance("GameTotalCurrentHonor", 1e9);
  p->ResetHonorValue();
  EXPECT_EQ(p->OneTapSumLabel->getString(), valueConverter(550, false));
  const double honor = getTotalCurrentHonor();
  press(&PM_Popup::HonorQuickBTNPressed, p, p->OneTapButton);
  wait(4);
  int bought = 0;
  for (int i = 0; i < 10; ++i) bought += getHonorLevel(i) - (i == 0 ? 2 : 1);
  EXPECT_EQ(bought, 10);
  EXPECT_LT(getTotalCurrentHonor(), honor);
  EXPECT_EQ(takeCalls().size(), 10u);
}

TEST_F(PromotionTest, OneTapBuyStopsAtTheFirstTopRowOutOfReachAndNeverOverdraws) {
  for (int i = 0; i < 10; ++i) setHonorPrize(i, 100);
  setBalance("GameTotalCurrentHonor", 250);
  PM_Popup* p = open();
  p->ResetLayer(1);
  EXPECT_EQ(p->OneTapSumLabel->getString(), valueConverter(200, false));
  press(&PM_Popup::HonorQuickBTNPressed, p, p->OneTapButton);
  // Honor spent elsewhere between the first and the second step.
  wait(0.25);
  EXPECT_EQ(getTotalCurrentHonor(), 150);
  setBalance("GameTotalCurrentHonor", 60);
  wait(3);
  EXPECT_EQ(getTotalCurrentHonor(), 60);
  EXPECT_EQ(getHonorLevel(0), 2);
  EXPECT_EQ(getHonorLevel(1), 1);
}

TEST_F(PromotionTest, MasterChefsDoubleTheirLevelAndTooFewBadgesOpenTheNotice) {
  setBalance("GameTotalCupan", 1000);
  CreateMission(6, true);
  const float mission = getMissionProgress(6);
  PM_Popup* p = open();
  p->ResetLayer(2);
  const double price = getMasterChefPrize(3);
  press(&PM_Popup::MentorPurchaseBTNPressed, p, p->ChefBuyButton[3]);
  EXPECT_EQ(getTotalCupan(), 1000 - price);
  EXPECT_EQ(getMasterChefLevel(3), 2);
  EXPECT_EQ(getMasterChefPrize(3), price + 5);
  EXPECT_GT(getMissionProgress(6), mission);
  EXPECT_EQ(takeCalls(), Strings{"ProfitMultiPly 3 2 chef"});

  // Pictures and shadows by level.
  struct Case {
    int level;
    const char* picture;
    const char* shadow;
    bool shadowShown;
    const char* next;
  };
  const Case cases[] = {
      {1, "PM_MentorIMG_1.png", "PM_MentorShadow_2.png", false, "Next Profit Speed 2X"},
      {2, "PM_MentorIMG_2.png", "PM_MentorShadow_2.png", true, "Next Profit Speed 4X"},
      {4, "PM_MentorIMG_4.png", "PM_MentorShadow_4.png", true, "Next Profit Speed 8X"},
      {8, "PM_MentorIMG_5.png", "PM_MentorShadow_5.png", true, "Next Profit Speed 16X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    setMasterChefLevel(5, c.level);
    p->ResetMasterChefValue();
    EXPECT_EQ(p->ChefPicture[5]->getPictureName(), c.picture);
    EXPECT_EQ(p->ChefShadow[5]->getPictureName(), c.shadow);
    EXPECT_EQ(p->ChefShadow[5]->isVisible(), c.shadowShown);
    EXPECT_EQ(p->ChefNextSpeed[5]->getString(), c.next);
    EXPECT_EQ(p->ChefLevelLabel[5]->getString(), std::to_string(c.level) + "X");
  }

  // Too few badges: nothing is charged and the badge notice opens over the popup.
  wait(0.2);
  setBalance("GameTotalCupan", 10);
  press(&PM_Popup::MentorPurchaseBTNPressed, p, p->ChefBuyButton[0]);
  EXPECT_EQ(getTotalCupan(), 10);
  EXPECT_EQ(getMasterChefLevel(0), 1);
  auto* notice = dynamic_cast<InsufficentScreen*>(p->getChildByTag(2121));
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->getLocalZOrder(), 19);
  EXPECT_EQ(notice->kind(), 2);
  EXPECT_EQ(notice->TitleLabel->getString(), "Insufficient Badge");
  // While it is open the popup takes no tap, not even where the notice does not cover it.
  wait(0.5);
  setBalance("GameTotalCupan", 1000);
  press(&PM_Popup::MentorPurchaseBTNPressed, p, p->ChefBuyButton[0]);
  tapNode(p->TabButton[0]);
  EXPECT_EQ(getMasterChefLevel(0), 1);
  EXPECT_EQ(p->ChefLayer->getPosition(), Vec2(0, 0));
  // Cancel: the notice shrinks away and the popup takes taps again.
  tapNode(notice->CancelButton);
  wait(0.4);
  EXPECT_EQ(p->getChildByTag(2121), nullptr);
  tapNode(p->TabButton[0]);
  EXPECT_EQ(p->ManagerLayer->getPosition(), Vec2(0, 0));
}

TEST_F(PromotionTest, OpenedByAnythingButTheFloorItChangesTheSavedGameOnly) {
  setBalance("GameTotalCoin", 1e6);
  setBalance("GameTotalCupan", 1000);
  PM_Popup* p = open(false);
  press(&PM_Popup::ManagerBTNPressed, p, p->ManagerBuyButton[1]);
  EXPECT_EQ(getManagerLevel(1), 2);
  wait(0.2);
  press(&PM_Popup::MentorPurchaseBTNPressed, p, p->ChefBuyButton[0]);
  EXPECT_EQ(getMasterChefLevel(0), 2);
  wait(0.2);
  p->ResetLayer(2);
  tapNode(p->PlusButton);
  wait(0.5);
  p->retain();
  tapNode(p->CloseButton);
  wait(1);
  EXPECT_EQ(p->getParent(), nullptr);
  p->release();
  EXPECT_TRUE(hub.calls.empty());
}

TEST_F(PromotionTest, TheCloseButtonCallsTheFloorBackOnceThenSlidesAway) {
  PM_Popup* p = open();
  p->retain();
  tapNode(p->CloseButton);
  tapNode(p->CloseButton);
  wait(0.35);
  EXPECT_TRUE(hub.calls.empty());
  wait(0.1);
  EXPECT_EQ(takeCalls(), Strings{"closed"});
  wait(0.4);
  EXPECT_EQ(p->getParent(), nullptr);
  p->release();
}

}  // namespace
