// The daily mission popup: a mission not done shows a dimmed claim that does nothing; a done one
// pays its prize once, shows "Completed" and the next mission; the first opening's hint.
#include <string>

#include "engine/sprite.h"
#include "tests/events/goals_fixture.h"
#include "ui/number_format.h"
#include "ui/olvek_hint.h"

namespace {

class DailyMissionTest : public GoalsTest {
 protected:
  void SetUp() override {
    GoalsTest::SetUp();
    savestore::setBool("isFirstTimeDailyMission", true);
    setIncome(5);
    setCoins(0);
  }
};

TEST_F(DailyMissionTest, AMissionNotDoneShowsADimmedStillClaimThatDoesNothing) {
  setMission(5, 66.7f);
  openFloor();
  DailyMissionPopup* p = openMission();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->MissionLabel->getString(), "Collect Coins From The ATM For 3 Times");
  EXPECT_FLOAT_EQ(p->ProgressBar->getPercentage(), 66.7f);
  EXPECT_EQ(p->PrizeLabel->getString(), valueConverter(savestore::getDouble("MissionPrizeAmount"), false));
  EXPECT_EQ(p->ClaimButton->getOpacity(), 150);
  EXPECT_EQ(p->ClaimButton->getPictureName(), "DailyMissionClaimBTN_Disable.png");
  EXPECT_EQ(p->ClaimLabel->getTextColor(), stage::Color4B::WHITE);
  EXPECT_EQ(p->ClaimButton->getNumberOfRunningActions(), 0u) << "no pulse";
  wait(1);
  tapNode(p->ClaimButton);
  wait(5);
  EXPECT_EQ(getTotalCoin(), 0);
  EXPECT_EQ(getMissionCurrent(), 5);
  EXPECT_FLOAT_EQ(getMissionProgress(5), 66.7f);
  EXPECT_EQ(mission(), p);
  // The back key does nothing either.
  pressBack();
  wait(1);
  EXPECT_EQ(mission(), p);
  EXPECT_TRUE(stage::missingPictures().empty()) << *stage::missingPictures().begin();
}

TEST_F(DailyMissionTest, AClaimPaysOnceShowsCompletedThenTheNextMission) {
  setMission(3, 100);
  const double prize = savestore::getDouble("MissionPrizeAmount");
  ASSERT_GT(prize, 0);
  openFloor();
  DailyMissionPopup* p = openMission();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->MissionLabel->getString(), "Rise Your Honor");
  EXPECT_EQ(p->ClaimButton->getOpacity(), 255);
  EXPECT_GT(p->ClaimButton->getNumberOfRunningActions(), 0u) << "the pulse waits, then runs";
  // The next draw gives kind 2 and its prize draw 1: 10500 at an income of 5.
  setRandomDraws({2, 1});
  tapNode(p->ClaimButton);
  EXPECT_EQ(getTotalCoin(), prize) << "paid at once";
  EXPECT_EQ(getMissionCurrent(), 2) << "the next mission drawn in the same step";
  EXPECT_FLOAT_EQ(getMissionProgress(3), 0);
  stage::Settings::getInstance()->reopenFromDisk();
  EXPECT_EQ(getTotalCoin(), prize);
  EXPECT_EQ(getMissionCurrent(), 2);
  // The popup still shows the claimed mission; a second tap in the next 4.3 s does nothing.
  wait(1);
  tapNode(p->ClaimButton);
  EXPECT_EQ(p->MissionLabel->getString(), "Rise Your Honor");
  wait(1.2);
  EXPECT_EQ(p->MissionLabel->getString(), "Completed");
  wait(2.0);
  EXPECT_EQ(p->MissionLabel->getString(), "Completed");
  tapNode(p->ClaimButton);
  wait(0.2);
  EXPECT_EQ(p->MissionLabel->getString(), "Collect 4 Flying Rewards");
  EXPECT_FLOAT_EQ(p->ProgressBar->getPercentage(), 0);
  EXPECT_EQ(p->ClaimButton->getOpacity(), 150);
  EXPECT_EQ(p->ClaimButton->getPictureName(), "DailyMissionClaimBTN_Disable.png");
  EXPECT_EQ(p->PrizeLabel->getString(), valueConverter(prize, false)) << "the new prize 0.5 s later";
  wait(0.5);
  EXPECT_EQ(p->PrizeLabel->getString(), valueConverter(10500, false));
  // Dimmed for the rest of this opening, even once the new mission is done.
  stage::Settings::getInstance()->setFloatForKey("addMissionProgress2", 100);
  tapNode(p->ClaimButton);
  wait(5);
  EXPECT_EQ(getTotalCoin(), prize);
  EXPECT_EQ(getMissionCurrent(), 2);
}

TEST_F(DailyMissionTest, TheFirstOpeningShowsItsHintAndLaterOnesDoNot) {
  savestore::setBool("isFirstTimeDailyMission", false);
  setMission(1, 0);
  openFloor();
  DailyMissionPopup* p = openMission();
  ASSERT_NE(p, nullptr);
  auto hints = findAll<OlvekHint>(p);
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0]->getHintNumber(), 4);
  EXPECT_EQ(hints[0]->getLocalZOrder(), 300);
  EXPECT_EQ(hints[0]->getLabel()->getString(), OlvekHint::kHintTexts[4]);
  stage::Settings::getInstance()->reopenFromDisk();
  EXPECT_TRUE(savestore::getBool("isFirstTimeDailyMission"));
  wait(3.5);
  tapNode(p->CloseButton);
  wait(1);
  EXPECT_EQ(mission(), p) << "the hint took the tap";
  tapNode(p->CloseButton);
  wait(1);
  ASSERT_EQ(mission(), nullptr);
  p = openMission();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(findAll<OlvekHint>(p).empty());
}

}  // namespace
