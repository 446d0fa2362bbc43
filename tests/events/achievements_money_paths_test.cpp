// The achievements' money paths: a claim's diamonds and its flag move together and once, whatever
// ends the popup after the claim, and a kill at any of the claim's writes leaves both or neither.
#include <string>

#include "tests/events/goals_fixture.h"

namespace {

class AchievementsMoneyTest : public GoalsTest {
 protected:
  // Row 6 done (7 diamonds), the popup open on the floor.
  AchievementPopup* openWithRowDone() {
    clearAchievements();
    setProgress(6, 100);
    setBalances(0, 0);
    savestore::flush();
    openFloor();
    return openAchievements();
  }
  void TearDown() override {
    savestore::killAfterOperations(-1);
    GoalsTest::TearDown();
  }
};

TEST_F(AchievementsMoneyTest, AClaimThenEveryFastExitPaysItsDiamondsOnce) {
  for (const Exit& exit : exits()) {
    SCOPED_TRACE(exit.name);
    relaunch();
    AchievementPopup* p = openWithRowDone();
    ASSERT_NE(p, nullptr);
    pressClaim(p, 6);
    exit.run(*this, p, p->CloseButton);
    wait(3);
    EXPECT_EQ(getTotalDiamond(), 7) << "in memory";
    relaunch();
    EXPECT_EQ(getTotalDiamond(), 7) << "on disk";
    EXPECT_TRUE(claimed(6));
    // Opened again, the row is claimed and pays nothing.
    openFloor();
    p = openAchievements();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->StateOf(6), RowState::Claimed);
    pressClaim(p, 6);
    wait(2);
    EXPECT_EQ(getTotalDiamond(), 7);
  }
}

TEST_F(AchievementsMoneyTest, AKillAtAnyWriteOfAClaimLeavesTheFlagAndItsDiamondsTogether) {
  for (long writes = 0; writes < 6; ++writes) {
    SCOPED_TRACE(writes);
    relaunch();
    AchievementPopup* p = openWithRowDone();
    ASSERT_NE(p, nullptr);
    savestore::killAfterOperations(writes);
    pressClaim(p, 6);
    relaunch();
    EXPECT_EQ(getTotalDiamond(), claimed(6) ? 7 : 0);
    // Whatever reached the disk, claiming again ends with the diamonds paid once.
    openFloor();
    p = openAchievements();
    ASSERT_NE(p, nullptr);
    pressClaim(p, 6);
    wait(2);
    EXPECT_EQ(getTotalDiamond(), 7);
    EXPECT_TRUE(claimed(6));
  }
}

}  // namespace
