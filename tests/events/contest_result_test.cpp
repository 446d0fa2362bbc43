// The result: a win pays its round at once and leads to the next round; a loss pays nothing.
#include <string>

#include "tests/events/contest_fixture.h"
#include "tests/support/label_find.h"

namespace {

using testsupport::findLabel;

class ContestResultTest : public ContestTest {};

TEST_F(ContestResultTest, ARoundOneWinPaysFiveAndOneAtOnceAndOffersRoundTwo) {
  ContestArea* r = winRound1();
  ContestResult* res = resultOf(r);
  ASSERT_NE(res, nullptr);
  ASSERT_TRUE(res->Won);
  // Paid before any button is touched, and on disk.
  EXPECT_EQ(getTotalDiamond(), 5);
  EXPECT_EQ(getTotalCupan(), 1);
  stage::Settings::getInstance()->reopenFromDisk();
  EXPECT_EQ(getTotalDiamond(), 5);
  EXPECT_EQ(getTotalCupan(), 1);
  EXPECT_FALSE(findLabel(res->NextButton, "Round 2").empty());
  // Taps in its first 0.8 s do nothing.
  tap(res->NextButton);
  wait(0.6);
  EXPECT_EQ(race(), r);
  // The next round: a new race of round 2 for 10 diamonds and 2 badges, no entry spent.
  tapWhenIdle(res->NextButton);
  ContestArea* next = race();
  ASSERT_NE(next, nullptr);
  ASSERT_NE(next, r);
  EXPECT_EQ(races(), 1);
  EXPECT_EQ(next->Round, 2);
  EXPECT_EQ(getContestReward(0), 10);
  EXPECT_EQ(getContestReward(1), 2);
  EXPECT_FALSE(findLabel(next, "10").empty());
  EXPECT_EQ(getContestRemainingEntry(), 2);
  // Won too: 10 and 2 more, once.
  toStart();
  tapRace(67);
  ASSERT_NE(resultOf(next), nullptr);
  EXPECT_TRUE(resultOf(next)->Won);
  wait(2);
  EXPECT_EQ(getTotalDiamond(), 15);
  EXPECT_EQ(getTotalCupan(), 3);
  // Quit keeps it all and leaves the floor as it was.
  tapWhenIdle(resultOf(next)->LeftButton);
  EXPECT_EQ(races(), 0);
  EXPECT_EQ(getTotalDiamond(), 15);
  EXPECT_EQ(floor_->BottomThumb[5]->getOpacity(), 255);
  // The next opening plays round 1 again.
  openEntry();
  EXPECT_EQ(getContestRound(), 1);
  EXPECT_EQ(getContestReward(0), 5);
}

TEST_F(ContestResultTest, ALossOffersOnlyExitAndPaysNothing) {
  ContestArea* r = enter(openEntry());
  toStart();
  tapRace(20);
  wait(ContestArea::RivalTime(1));
  ContestResult* res = resultOf(r);
  ASSERT_NE(res, nullptr);
  EXPECT_FALSE(res->Won);
  EXPECT_EQ(res->NextButton, nullptr);
  EXPECT_FALSE(findLabel(res, "Exit").empty());
  EXPECT_TRUE(findLabel(res, "Quit").empty());
  tapWhenIdle(res->LeftButton);
  EXPECT_EQ(races(), 0);
  EXPECT_EQ(getTotalDiamond(), 0);
  EXPECT_EQ(getTotalCupan(), 0);
}

}  // namespace
