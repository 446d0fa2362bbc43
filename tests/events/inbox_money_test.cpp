// The comment reward's money paths: twenty right judgements always pay, once. The reward popup
// comes 0.5 s after the twentieth, or at the inbox's next opening when the inbox went first (a
// replacing opener, a kill); "HURRAY" credits the badges and restarts the count in one flush, so
// no exit after it, fast or not, loses them or pays them again.
#include <functional>
#include <string>
#include <vector>

#include "tests/events/inbox_fixture.h"

namespace {

// The tests run its steps in order: nineteenOnTheFloor, twentieth, then hurray. The members are
// public because the lambdas in the exit tables call them through a reference from outside the
// class.
class InboxMoneyTest : public InboxTest {
 public:
  // A fresh floor with 19 right judgements stored and set 0 on show, no badges.
  void nineteenOnTheFloor() {
    // The saved state is written after the new launch and before the floor opens, so each case
    // starts from the same count, set and balances whatever the one before it left.
    relaunch();
    setRandomDraws({1});  // 3 badges
    setSet(0);
    setCount(19);
    setBalances(0, 0);
    pastTheWait();
    openFloor();
  }
  // The twentieth right judgement, made `after` seconds ago.
  void twentieth(double after) {
    ASSERT_NE(openInbox(), nullptr);
    // The wait decides what the caller finds: under 0.5 s the inbox is still open, while 0.6 s is
    // past the hand-over and the reward popup is up.
    judge(0, true, after);
    EXPECT_EQ(getCommentRightANS(), 20) << "stored with the judgement";
  }
  // The reward popup once it is there, "HURRAY" tapped; the badges it showed.
  double hurray() {
    CommentSectionCollect* r = reward();
    EXPECT_NE(r, nullptr) << "no reward popup";
    // A function that returns a value cannot use ASSERT_NE, so a missing popup is reported above
    // and -1 returned, an amount that no balance in these tests matches.
    if (!r) return -1;
    const double shown = r->Reward;
    EXPECT_EQ(r->AmountLabel->getString(), std::to_string(static_cast<int>(shown)));
    tapHurray();
    return shown;
  }
};

// The reward is 2 plus the remainder of the draw by 3: draw 1 gives 3, draw 3 wraps back to 2, and
// the largest draw, 4294967295, divides evenly and gives 2 as well.
TEST_F(InboxMoneyTest, TheRewardIsTwoToFourBadgesDrawnAtCreation) {
  struct Case {
    uint32_t draw;
    double badges;
  };
  for (const Case& c : std::vector<Case>{{0, 2}, {1, 3}, {2, 4}, {3, 2}, {4294967295u, 2}}) {
    setRandomDraws({c.draw});
    CommentSectionCollect* r = CommentSectionCollect::create();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Reward, c.badges) << c.draw;
  }
}

TEST_F(InboxMoneyTest, TwentyRightJudgementsPayOnceWhateverRemovesTheInboxFirst) {
  struct Case {
    const char* name;
    std::function<void(InboxMoneyTest&)> after;  // right after the twentieth judgement
    bool rewardAtOnce;                            // the reward popup follows without a reopening
  };
  const std::vector<Case> cases = {
      {"the inbox stays", [](InboxMoneyTest& t) { t.wait(0.5); }, true},
      {"a panel thumb 0.2 s later", [](InboxMoneyTest& t) { t.wait(0.2), t.pressThumb(); }, false},
      {"a replacing opener 0.2 s later",
       [](InboxMoneyTest& t) { t.wait(0.2), t.removeFloorPopup(); }, false},
      {"the background 0.2 s later", [](InboxMoneyTest& t) { t.wait(0.2), t.toBackgroundAndBack(60); }, true},
      {"a kill 0.2 s later and a relaunch",
       [](InboxMoneyTest& t) {
         t.wait(0.2);
         // The kill comes before any further store operation, so the 20 found after the relaunch
         // must have been stored with the judgement itself.
         savestore::killAfterOperations(0);
         t.relaunch();
         t.openFloor();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nineteenOnTheFloor();
    // No wait here, so each case's own 0.2 s counts from the tap and falls inside the 0.5 s before
    // the hand-over.
    twentieth(0);
    c.after(*this);
    EXPECT_EQ(commentfeed::StoredOffsets()[0], commentfeed::kHidden) << "the judged row went with its judgement";
    // Takes each case past the hand-over time, so a reward popup absent below is really not coming
    // and not just late.
    wait(0.5);
    if (c.rewardAtOnce) {
      ASSERT_NE(reward(), nullptr);
      EXPECT_EQ(reward()->getLocalZOrder(), CommentSection::kRewardZ);
    } else {
      EXPECT_EQ(reward(), nullptr);
      EXPECT_EQ(getCommentRightANS(), 20) << "still owed";
      // The inbox's next opening hands over at once.
      clearFloorPopup();
      // With 20 stored this opens the reward popup instead of the inbox, so the returned pointer
      // is null and is not used.
      openInbox();
    }
    EXPECT_EQ(getTotalCupan(), 0) << "nothing paid before HURRAY";
    const double shown = hurray();
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(getTotalCupan(), shown) << "paid at the tap";
    EXPECT_EQ(getCommentRightANS(), 0);
    wait(3);
    EXPECT_EQ(reward(), nullptr) << "the reward closes itself";
    EXPECT_EQ(floor_->TopThumb[1]->getOpacity(), 255) << "the floor's panels re-armed";
    // Opened again: the count restarted, nothing owed.
    CommentSection* p = openInbox();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->CounterLabel->getString(), "0/20");
    // Longer than the hand-over delay: a reward still owed would have replaced the inbox by now.
    wait(1);
    EXPECT_NE(inbox(), nullptr);
    relaunch();
    EXPECT_EQ(getTotalCupan(), shown) << "on disk";
    EXPECT_EQ(getCommentRightANS(), 0) << "on disk";
  }
}

// HURRAY sets the count to 0 and does not subtract 20, so a stored 37 pays one reward and leaves
// no 17 behind.
TEST_F(InboxMoneyTest, ACountStoredAboveTwentyIsOwedOnceToo) {
  for (int stored : {20, 21, 37}) {
    SCOPED_TRACE(stored);
    nineteenOnTheFloor();
    setCount(stored);
    openInbox();
    const double shown = hurray();
    wait(3);
    EXPECT_EQ(getTotalCupan(), shown);
    EXPECT_EQ(getCommentRightANS(), 0);
    openInbox();
    wait(1);
    EXPECT_NE(inbox(), nullptr) << "nothing owed any more";
  }
}

// At 0.3 s the inbox is still open with 20/20 on its counter and its guard busy. At 0.3 + 0.25 =
// 0.55 s the reward popup has taken its place.
TEST_F(InboxMoneyTest, TheInboxShowsZeroOfTwentyAsItHandsOver) {
  nineteenOnTheFloor();
  twentieth(0.3);
  CommentSection* p = inbox();
  ASSERT_NE(p, nullptr) << "the hand-over waits 0.5 s";
  EXPECT_EQ(p->CounterLabel->getString(), "20/20");
  ASSERT_TRUE(p->Guard()->getNumberOfRunningActions() > 0) << "no judging meanwhile";
  wait(0.25);
  EXPECT_EQ(inbox(), nullptr);
  ASSERT_NE(reward(), nullptr);
  EXPECT_EQ(floor_->TopThumb[1]->getOpacity(), 254) << "the thumb stays selected while the reward shows";
}

struct HurrayExit {
  const char* name;
  std::function<void(InboxMoneyTest&)> run;
};

const std::vector<HurrayExit>& hurrayExits() {
  static const std::vector<HurrayExit> all = {
      {"its own close", [](InboxMoneyTest& t) { t.wait(CommentSectionCollect::kPayingLock + 0.5); }},
      {"a second HURRAY, then its own close",
       [](InboxMoneyTest& t) {
         t.wait(0.5);
         // tapHurray uses the popup without a check, so it is called just while the popup is still
         // there.
         if (t.reward()) t.tapHurray();
         t.wait(CommentSectionCollect::kPayingLock);
       }},
      {"a panel thumb at +0.1 s", [](InboxMoneyTest& t) { t.wait(0.1), t.pressThumb(); }},
      {"a panel thumb at +1.0 s", [](InboxMoneyTest& t) { t.wait(1.0), t.pressThumb(); }},
      {"a panel thumb at +2.0 s", [](InboxMoneyTest& t) { t.wait(2.0), t.pressThumb(); }},
      {"the background and back", [](InboxMoneyTest& t) { t.toBackgroundAndBack(60); }},
      {"a kill and a relaunch",
       [](InboxMoneyTest& t) {
         savestore::killAfterOperations(0);
         t.relaunch();
         t.openFloor();
       }},
  };
  return all;
}

TEST_F(InboxMoneyTest, HurrayThenEveryFastExitKeepsTheBadgesPaidOnce) {
  for (const HurrayExit& exit : hurrayExits()) {
    SCOPED_TRACE(exit.name);
    nineteenOnTheFloor();
    // Past the 0.5 s hand-over, so hurray finds the reward popup already open.
    twentieth(0.6);
    const double shown = hurray();
    exit.run(*this);
    wait(3);
    EXPECT_EQ(getTotalCupan(), shown) << "in memory";
    EXPECT_EQ(getCommentRightANS(), 0);
    // Memory was checked first; the new launch then shows whether the badges and the restarted
    // count reached the disk together.
    relaunch();
    EXPECT_EQ(getTotalCupan(), shown) << "on disk";
    EXPECT_EQ(getCommentRightANS(), 0) << "on disk";
    // Nothing left behind pays again.
    openFloor();
    openInbox();
    wait(1);
    EXPECT_EQ(reward(), nullptr);
    EXPECT_EQ(getTotalCupan(), shown);
  }
}

// The same kind of exits, run while the reward popup is open but before its button is tapped. The
// count has to stay at 20, as it is what makes the next opening offer the reward again.
TEST_F(InboxMoneyTest, AnExitBeforeHurrayPaysNothingAndLeavesTheRewardOwed) {
  const std::vector<HurrayExit> exits = {
      {"a panel thumb", [](InboxMoneyTest& t) { t.pressThumb(); }},
      {"a kill and a relaunch",
       [](InboxMoneyTest& t) {
         savestore::killAfterOperations(0);
         t.relaunch();
         t.openFloor();
       }},
  };
  for (const HurrayExit& exit : exits) {
    SCOPED_TRACE(exit.name);
    nineteenOnTheFloor();
    twentieth(0.6);
    ASSERT_NE(reward(), nullptr);
    exit.run(*this);
    wait(1);
    EXPECT_EQ(getTotalCupan(), 0);
    EXPECT_EQ(getCommentRightANS(), 20);
    // The thumb may have left another popup open, so it is removed and the panels re-armed before
    // the inbox thumb is pressed.
    clearFloorPopup();
    openInbox();
    const double shown = hurray();
    wait(3);
    EXPECT_EQ(getTotalCupan(), shown);
    relaunch();
    EXPECT_EQ(getTotalCupan(), shown) << "on disk";
  }
}

}  // namespace
