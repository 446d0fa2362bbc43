// The race: the rival's time by round, counted taps, the fever, giving up and the one result.
#include <vector>

#include "core/economy.h"

#include "tests/events/contest_fixture.h"

namespace {

class ContestRaceTest : public ContestTest {
 protected:
  // A race of round r on the floor, as the next-round path would make it.
  ContestArea* raceOfRound(int r) {
    setContestRound(r);
    setContestReward(0, 5.0 * r);
    setContestReward(1, r);
    ContestArea* race = ContestArea::OpenOn(floor_, floor_);
    frame();
    return race;
  }
};

TEST_F(ContestRaceTest, TheRivalsTimeByRoundAndRoundsFromTwelveLostAsTheyStart) {
  const float times[14] = {10, 8, 6, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0, -1};
  for (int r = 1; r <= 14; ++r) {
    SCOPED_TRACE(r);
    const float x = times[r - 1];
    EXPECT_EQ(ContestArea::RivalTime(r), x);
    setBalances(0, 0);
    openFloor();
    ContestArea* race = raceOfRound(r);
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->RoundLabel->getString(), "Round " + std::to_string(r));
    wait(ContestArea::kStartAfter - 0.1);
    EXPECT_FALSE(race->Running);
    wait(0.15);
    if (x <= 0) {
      // Over as it starts, with nothing left ticking on the rival's side.
      ASSERT_NE(resultOf(race), nullptr);
      EXPECT_FALSE(resultOf(race)->Won);
      EXPECT_EQ(race->RivalNumber, 0);
      EXPECT_EQ(race->RivalNumberLabel->getNumberOfRunningActions(), 0u);
      EXPECT_EQ(race->RivalBar->getNumberOfRunningActions(), 0u);
      continue;
    }
    EXPECT_TRUE(race->Running);
    EXPECT_LT(race->RivalNumber, race->R) << "the rival's number ticks from the start";
    wait(x - 0.15);
    EXPECT_EQ(resultOf(race), nullptr) << "ended before its time";
    wait(0.2);
    ASSERT_NE(resultOf(race), nullptr);
    EXPECT_FALSE(resultOf(race)->Won);
    wait(1);
    EXPECT_EQ(race->RivalNumber, 0) << "the rival's number runs down to 0";
    EXPECT_EQ(getTotalDiamond(), 0);
  }
}

TEST_F(ContestRaceTest, SixtySevenCountedTapsWinRoundOneInsideItsTenSeconds) {
  struct Case {
    int taps;
    bool won;
  };
  for (const Case& c : {Case{67, true}, Case{66, false}, Case{0, false}}) {
    SCOPED_TRACE(c.taps);
    openFloor();
    ContestArea* race = raceOfRound(1);
    toStart();
    const float start = race->PlayerBar->getPercentage();
    tapRace(c.taps);
    if (c.won) {
      ASSERT_NE(resultOf(race), nullptr) << "the 67th tap empties the player's bar";
      EXPECT_TRUE(resultOf(race)->Won);
      EXPECT_EQ(race->PlayerNumber, 0);
      continue;
    }
    EXPECT_EQ(resultOf(race), nullptr);
    if (c.taps > 0) {
      EXPECT_NEAR(race->PlayerBar->getPercentage(), start - 1.5 * c.taps, 1e-3);
    }
    wait(ContestArea::RivalTime(1));
    ASSERT_NE(resultOf(race), nullptr);
    EXPECT_FALSE(resultOf(race)->Won);
  }
}

TEST_F(ContestRaceTest, TapsCountOnlyWhileTheRaceRunsWithoutTheGiveUpQuestion) {
  ContestArea* race = raceOfRound(1);
  // Before the start: nothing counts, and the give-up button is off.
  tapRace(30);
  tap(race->GiveUpButton);
  wait(ContestArea::kStartAfter - 30.0 / 60);
  EXPECT_FALSE(race->GiveUpShown);
  EXPECT_EQ(race->PlayerNumber, race->R);
  EXPECT_EQ(race->FeverBar->getPercentage(), 0);
  ASSERT_TRUE(race->Running);
  // The player's bar runs down by itself until the first counted tap, which stops it.
  wait(1.5);
  const float before = race->PlayerBar->getPercentage();
  EXPECT_NEAR(before, 100 - 100 * 1.5 / ContestArea::kPlayerBarSeconds, 0.5);
  tapRace(1);
  EXPECT_FLOAT_EQ(race->PlayerBar->getPercentage(), before - 1.5f);
  wait(1);
  EXPECT_FLOAT_EQ(race->PlayerBar->getPercentage(), before - 1.5f);
  // The give-up button's own tap does not count; with its question up no tap counts.
  tap(race->GiveUpButton);
  wait(0.8);
  ASSERT_TRUE(race->GiveUpShown);
  const double number = race->PlayerNumber;
  tapRace(80);
  EXPECT_EQ(race->PlayerNumber, number);
  // Meanwhile the rival finishes: a loss, nothing paid.
  wait(ContestArea::RivalTime(1));
  ASSERT_NE(resultOf(race), nullptr);
  EXPECT_FALSE(resultOf(race)->Won);
  EXPECT_EQ(getTotalDiamond(), 0);
}

TEST_F(ContestRaceTest, TheFeverFillsWithThirtySixQuickTapsAndDrainsHalfASecondAfterTheLast) {
  ContestArea* race = raceOfRound(1);
  toStart();
  tapRace(35);
  EXPECT_LT(race->FeverBar->getPercentage(), 100);
  tapRace(1);
  EXPECT_EQ(race->FeverBar->getPercentage(), 100);
  wait(0.45);
  EXPECT_EQ(race->FeverBar->getPercentage(), 100) << "drained before half a second";
  wait(2.6);
  EXPECT_NEAR(race->FeverBar->getPercentage(), 50, 3);
  wait(2.6);
  EXPECT_EQ(race->FeverBar->getPercentage(), 0);
}

TEST_F(ContestRaceTest, BothEndsAtOnceGiveOneResultAndOnePayment) {
  // The 67th tap lands in the frame in which the rival's bar ends.
  ContestArea* race = raceOfRound(1);
  toStart();
  tapRace(66);
  // Up to the last frame of the rival's run.
  while (race->RivalBar->getPercentage() > 100.0f / (60 * ContestArea::RivalTime(1)) + 0.01f) frame();
  ASSERT_EQ(resultOf(race), nullptr);
  tapPoint(320, 600);
  frame();
  race->TimeToResult(false);
  frame();
  int results = 0;
  for (stage::Node* child : race->getChildren()) results += dynamic_cast<ContestResult*>(child) != nullptr;
  EXPECT_EQ(results, 1);
  ASSERT_NE(resultOf(race), nullptr);
  EXPECT_TRUE(resultOf(race)->Won);
  wait(1);
  EXPECT_EQ(getTotalDiamond(), 5);
  EXPECT_EQ(getTotalCupan(), 1);
}

TEST_F(ContestRaceTest, GivingUpLeavesWithoutAResultAndKeepsTheEntrySpent) {
  ContestArea* race = enter(openEntry());
  ASSERT_NE(race, nullptr);
  EXPECT_EQ(getContestRemainingEntry(), 2);
  toStart();
  tapRace(10);
  const float bar = race->PlayerBar->getPercentage();
  tap(race->GiveUpButton);
  wait(0.8);
  // Carry On goes back to the race.
  tap(race->CarryOnButton);
  wait(0.8);
  EXPECT_FALSE(race->GiveUpShown);
  tapRace(1);
  EXPECT_NEAR(race->PlayerBar->getPercentage(), bar - 1.5, 1e-3);
  tap(race->GiveUpButton);
  wait(0.8);
  tap(race->SureButton);
  wait(0.5);
  EXPECT_EQ(races(), 0);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(getContestRemainingEntry(), 2);
  EXPECT_EQ(getTotalDiamond(), 0);
  // The panels are back.
  EXPECT_EQ(floor_->BottomThumb[5]->getOpacity(), 255);
}

}  // namespace
