// The daily mission's money path: a claim's prize and the next mission move together and once,
// whatever ends the popup in the 4.3 s before the next mission shows, and a kill at any of the
// claim's writes leaves both or neither.
#include <string>

#include "tests/events/goals_fixture.h"

namespace {

class DailyMissionMoneyTest : public GoalsTest {
 protected:
  // A done mission of kind 5 whose claim draws kind 2 next; the popup open on the floor.
  DailyMissionPopup* openWithMissionDone() {
    savestore::setBool("isFirstTimeDailyMission", true);
    setIncome(5);
    setCoins(0);
    setRandomDraws({0});
    setMission(5, 100);
    prize_ = savestore::getDouble("MissionPrizeAmount");
    openFloor();
    DailyMissionPopup* p = openMission();
    setRandomDraws({2});
    return p;
  }
  void TearDown() override {
    savestore::killAfterOperations(-1);
    GoalsTest::TearDown();
  }
  double prize_ = 0;
};

TEST_F(DailyMissionMoneyTest, AClaimThenEveryFastExitPaysThePrizeOnce) {
  for (const Exit& exit : exits()) {
    SCOPED_TRACE(exit.name);
    relaunch();
    DailyMissionPopup* p = openWithMissionDone();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(prize_, 10000);
    tapNode(p->ClaimButton);
    exit.run(*this, p, p->CloseButton);
    wait(5);
    EXPECT_EQ(getTotalCoin(), prize_) << "in memory";
    relaunch();
    EXPECT_EQ(getTotalCoin(), prize_) << "on disk";
    EXPECT_EQ(getMissionCurrent(), 2);
    EXPECT_FLOAT_EQ(getMissionProgress(5), 0);
    // Opened again, the new mission is not done: nothing to claim.
    openFloor();
    p = openMission();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ClaimButton->getOpacity(), 150);
    tapNode(p->ClaimButton);
    wait(5);
    EXPECT_EQ(getTotalCoin(), prize_);
    EXPECT_EQ(getMissionCurrent(), 2);
  }
}

TEST_F(DailyMissionMoneyTest, AKillAtAnyWriteOfAClaimLeavesThePrizeAndTheNextMissionTogether) {
  for (long writes = 0; writes < 12; ++writes) {
    SCOPED_TRACE(writes);
    relaunch();
    DailyMissionPopup* p = openWithMissionDone();
    ASSERT_NE(p, nullptr);
    savestore::killAfterOperations(writes);
    tapNode(p->ClaimButton);
    relaunch();
    const bool replaced = getMissionCurrent() != 5;
    EXPECT_EQ(getTotalCoin(), replaced ? prize_ : 0);
    EXPECT_FLOAT_EQ(getMissionProgress(5), replaced ? 0 : 100);
    // An old mission left on disk is still there to claim, once.
    openFloor();
    p = openMission();
    ASSERT_NE(p, nullptr);
    setRandomDraws({2});
    tapNode(p->ClaimButton);
    wait(5);
    EXPECT_EQ(getTotalCoin(), prize_);
    EXPECT_EQ(getMissionCurrent(), 2);
  }
}

}  // namespace
