// Every kind of daily mission that can be drawn, drawn in turn by the claim of the one before and
// completed through play on the floor: earning coins, upgrading a floor, the flying rewards, the
// ATM, the comment inbox and a sale. Kind 6 is never drawn.
#include <functional>
#include <string>
#include <vector>

#include "bridge/natives.h"
#include "events/comment_feed.h"
#include "events/comment_section.h"
#include "progression/agreement_popup.h"
#include "progression/country_upgrade.h"
#include "progression/sold_out_popup.h"
#include "tests/events/goals_fixture.h"

namespace {

class MissionKindsTest : public GoalsTest {
 public:
  // Floor 0 managed, at 1000 a box.
  void runAManagedFloor() {
    openFloors(1, {0});
    setReward(0, 1000);
    openFloor();
  }
  // Floor 0's upgrade button, pressed as often as given at X1.
  void upgradeFloor0(int times) {
    for (int i = 0; i < times; ++i) {
      floor_->StorePurchasePressed(floor_->UpgradeButton[0], TouchType::ENDED);
      frame();
    }
  }
  // Runs until the mission is done (at most the given seconds of play).
  bool playUntilDone(double seconds) {
    for (double t = 0; t < seconds && getMissionProgress(getMissionCurrent()) < 100; t += 0.5) wait(0.5);
    return getMissionProgress(getMissionCurrent()) >= 100;
  }
  // The floor's ATM button once its cooldown is over (five minutes later, on a floor made then),
  // and its video.
  void collectFromTheATM() {
    if (floor_->ATMButton->getOpacity() != 255) {
      clock().advance(301);
      openFloor();
    }
    ASSERT_EQ(floor_->ATMButton->getOpacity(), 255);
    tapNode(floor_->ATMButton);
    wait(0.5);
    ASSERT_NE(atm(), nullptr);
    tap(atm()->VideoButton);
    javanatives::getReward();
    wait(5);
    ASSERT_EQ(atm(), nullptr);
  }
  // A flying reward taken with its video.
  void collectAFlyingReward() {
    ASSERT_NE(openFlying(2), nullptr);
    wait(0.5);
    tap(flying()->VideoButton);
    javanatives::getReward();
    wait(5);
    ASSERT_EQ(flying(), nullptr);
  }
  // Comments judged as their kind asks in the inbox, set after set, each set past the feed's wait.
  void judgeCommentsRightly(int n) {
    savestore::setBool("isFirstTimeCommentSectionHint", true);
    savestore::flush();
    for (int judged = 0; judged < n;) {
      clock().advance(static_cast<std::time_t>(commentfeed::kCooldown) + 1);
      tapNode(floor_->TopThumb[1]);
      wait(0.5);
      auto* inbox = dynamic_cast<CommentSection*>(popup());
      ASSERT_NE(inbox, nullptr);
      wait(2);  // its list scrolls up into place
      for (int row = 0; row < commentfeed::kRows && judged < n; ++row, ++judged) {
        EXPECT_LT(getMissionProgress(4), 100) << "after " << judged;
        const bool praise = commentfeed::CommentAt(commentfeed::CurrentSet(), row).kind == commentfeed::kPraise;
        const size_t k = static_cast<size_t>(row);
        tapNode(praise ? inbox->RightButtons[k] : inbox->WrongButtons[k]);
        wait(CommentSection::kJudgeLock + 0.1);
      }
      tap(inbox->CloseButton);
      wait(1);
      ASSERT_EQ(popup(), nullptr);
    }
  }
  // The contract's free sale from the floor's AGREEMENT thumb, then the fresh floor.
  void sellTheFactory() {
    savestore::setDouble("GameTotalCurrentHonor", 500);
    savestore::setDouble("GameTotalReceiveHonor", 1000);
    savestore::setBool("isFirstTimeContractSignHint", true);  // its hint would take the taps
    savestore::flush();
    touchDown(worldCentre(floor_->BottomThumb[3]));
    touchUp(worldCentre(floor_->BottomThumb[3]));
    wait(1);
    auto* evolution = dynamic_cast<CountryUpgrade*>(popup());
    ASSERT_NE(evolution, nullptr);
    tapNode(evolution->RiseButton);
    wait(0.5);
    auto* contract = dynamic_cast<AgreementPopup*>(evolution->getChildByTag(PopupBase::kChildPopupTag));
    ASSERT_NE(contract, nullptr);
    tapNode(contract->FreeButton);
    ASSERT_NE(runUntilLayer<SoldOutPopup>(5), nullptr);
    ASSERT_NE(runUntilLayer<Playarea>(SoldOutPopup::kResetAt + 2), nullptr);
    savestore::setBool("isAutoCollectHintRunning", false);
    savestore::setBool("isPlayareaWalkThroughHintRunning", false);
    savestore::flush();
    openFloor();
  }
};

TEST_F(MissionKindsTest, EachKindIsDrawnInTurnAndCompletedThroughPlay) {
  struct Kind {
    int kind;
    const char* sentence;
    std::function<void(MissionKindsTest&)> play;
  };
  const std::vector<Kind> kinds = {
      {1, "Earn 5.0K Coins",
       [](MissionKindsTest& t) {
         // A managed floor of 1000 a box; the truck brings it in.
         t.runAManagedFloor();
         EXPECT_TRUE(t.playUntilDone(120));
       }},
      {0, "Upgrade The Cup Cake Floor For 50 Times",
       [](MissionKindsTest& t) {
         t.setCoins(1e12);
         t.upgradeFloor0(50);
         EXPECT_TRUE(t.playUntilDone(3));
       }},
      {2, "Collect 4 Flying Rewards",
       [](MissionKindsTest& t) {
         for (int i = 0; i < 4; ++i) {
           EXPECT_LT(getMissionProgress(2), 100) << "after " << i;
           t.collectAFlyingReward();
         }
         EXPECT_TRUE(t.playUntilDone(1));
       }},
      {5, "Collect Coins From The ATM For 3 Times",
       [](MissionKindsTest& t) {
         for (int i = 0; i < 3; ++i) {
           EXPECT_LT(getMissionProgress(5), 100) << "after " << i;
           t.collectFromTheATM();
         }
         EXPECT_TRUE(t.playUntilDone(1));
       }},
      {4, "Attend 8 Comments Correctly",
       [](MissionKindsTest& t) {
         t.judgeCommentsRightly(8);
         EXPECT_TRUE(t.playUntilDone(1));
       }},
      {3, "Rise Your Honor",
       [](MissionKindsTest& t) {
         t.sellTheFactory();
         EXPECT_TRUE(t.playUntilDone(1));
       }},
  };

  savestore::setBool("isFirstTimeDailyMission", true);
  savestore::setBool("isFirstTimeATM", true);
  savestore::setBool("isTimerShow_10020", false);
  savestore::setInt("setBuyMaxReachNOINC", 0);
  setCoins(100);
  setRandomDraws({0});
  CreateMission(1, true);  // as a new install starts
  openFloor();
  for (size_t k = 0; k < kinds.size(); ++k) {
    const Kind& row = kinds[k];
    SCOPED_TRACE("kind " + std::to_string(row.kind));
    ASSERT_EQ(getMissionCurrent(), row.kind);
    EXPECT_EQ(GetMissionTextDesc(), row.sentence);
    EXPECT_LT(getMissionProgress(row.kind), 100);
    DailyMissionPopup* p = openMission();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ClaimButton->getOpacity(), 150) << "not done yet";
    closeWith(p, p->CloseButton);

    row.play(*this);

    // Claimed: the prize paid, and the next kind of the table drawn.
    p = openMission();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->ClaimButton->getOpacity(), 255);
    const double coins = getTotalCoin(), prize = p->Prize;
    const int next = k + 1 < kinds.size() ? kinds[k + 1].kind : 1;
    setRandomDraws({static_cast<uint32_t>(next)});
    tapNode(p->ClaimButton);
    EXPECT_EQ(getTotalCoin(), coins + prize);
    EXPECT_EQ(getMissionCurrent(), next);
    closeWith(p, p->CloseButton);
  }
}

}  // namespace
