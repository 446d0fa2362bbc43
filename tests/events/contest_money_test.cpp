// The contest's money: a round's win is paid once whatever ends the result after it, and
// nothing else in the contest pays.
#include <functional>
#include <string>
#include <vector>

#include "tests/events/contest_fixture.h"

namespace {

// Plays the contest through the floor's own buttons and checks diamonds, badges and coins
// afterwards. The tests win or lose a race by counted taps, then leave it in some way or cut off
// the store's writes. Where the saved balance matters, relaunch() comes before the last reads, so
// those see what reached the disk.
class ContestMoneyTest : public ContestTest {};

// One way of leaving a won result; run gets the fixture while that result is still up, and name
// labels a failure.
struct Exit {
  const char* name;
  std::function<void(ContestMoneyTest&)> run;
};

TEST_F(ContestMoneyTest, ARoundsWinIsPaidOnceWhateverEndsTheResult) {
  const std::vector<Exit> exits = {
      {"its Quit", [](ContestMoneyTest& t) { t.tapWhenIdle(t.result()->LeftButton); }},
      {"its next round, given up", [](ContestMoneyTest& t) {
         t.tapWhenIdle(t.result()->NextButton);
         // Give Up is off until the race starts, and race() is asked again because round 2 is a
         // new ContestArea. Round 2 would add 10 diamonds and 2 badges, so a total still at 5 and
         // 1 shows it paid nothing.
         t.toStart();
         t.tap(t.race()->GiveUpButton);
         t.wait(0.8);
         t.tap(t.race()->SureButton);
       }},
      {"a panel thumb at +0.1 s", [](ContestMoneyTest& t) { t.wait(0.1), t.pressThumb(); }},
      {"a panel thumb at +1.0 s", [](ContestMoneyTest& t) { t.wait(1.0), t.pressThumb(); }},
      {"a panel thumb at +2.0 s", [](ContestMoneyTest& t) { t.wait(2.0), t.pressThumb(); }},
      {"the back key", [](ContestMoneyTest& t) { t.wait(1.0), t.back(); }},
      {"the background and back", [](ContestMoneyTest& t) { t.toBackgroundAndBack(60); }},
      {"a new floor scene", [](ContestMoneyTest& t) { t.openFloor(); }},
      {"a kill and a relaunch", [](ContestMoneyTest& t) {
         // With no further writes allowed, the win must already be on disk.
         savestore::killAfterOperations(0);
         t.relaunch();
         t.openFloor();
       }},
  };
  for (const Exit& exit : exits) {
    SCOPED_TRACE(exit.name);
    relaunch();
    prepare();
    ContestArea* r = winRound1();
    ASSERT_NE(resultOf(r), nullptr);
    ASSERT_TRUE(resultOf(r)->Won);
    exit.run(*this);
    // Leaves time for a late second payment to show.
    wait(3);
    EXPECT_EQ(getTotalDiamond(), 5) << "in memory";
    EXPECT_EQ(getTotalCupan(), 1) << "in memory";
    relaunch();
    EXPECT_EQ(getTotalDiamond(), 5) << "on disk";
    EXPECT_EQ(getTotalCupan(), 1) << "on disk";
  }
}

TEST_F(ContestMoneyTest, TheWinsCreditIsOneCommit) {
  // A kill at any write of the result's payment leaves both currencies paid or neither.
  for (long writes = 0; writes < 4; ++writes) {
    SCOPED_TRACE(writes);
    relaunch();
    prepare();
    ContestArea* r = enter(openEntry());
    toStart();
    tapRace(66);
    // Set after 66 taps, which take 99 percent of the bar, so the count starts with the winning
    // tap's writes.
    savestore::killAfterOperations(writes);
    tapRace(1);
    ASSERT_NE(resultOf(r), nullptr);
    relaunch();
    const double d = getTotalDiamond(), b = getTotalCupan();
    EXPECT_TRUE((d == 0 && b == 0) || (d == 5 && b == 1)) << d << " diamonds, " << b << " badges";
  }
}

TEST_F(ContestMoneyTest, TheFloatingAmountsLossesAndGivingUpPayNothing) {
  const double coins = getTotalCoin();
  ContestArea* r = enter(openEntry());
  toStart();
  // Full fever and many floating amounts, then the rival wins.
  tapRace(60);
  wait(ContestArea::RivalTime(1));
  ASSERT_NE(resultOf(r), nullptr);
  EXPECT_FALSE(resultOf(r)->Won);
  tapWhenIdle(resultOf(r)->LeftButton);
  // Given up halfway.
  r = enter(openEntry());
  toStart();
  tapRace(40);
  tap(r->GiveUpButton);
  wait(0.8);
  tap(r->SureButton);
  wait(3);
  EXPECT_EQ(races(), 0);
  EXPECT_EQ(getTotalCoin(), coins);
  EXPECT_EQ(getTotalDiamond(), 0);
  EXPECT_EQ(getTotalCupan(), 0);
  // Three entries less the two races entered; neither a loss nor giving up returns one.
  EXPECT_EQ(getContestRemainingEntry(), 1);
}

}  // namespace
