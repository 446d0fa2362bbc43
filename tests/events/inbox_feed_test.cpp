// The fan comment inbox's feed as the player meets it: the 960 s wait between sets, the rows'
// places kept across openings, the sets' rotation, the count of right judgements with its floor
// at 0, the judgement's lock, and the daily mission's comments kind.
#include <vector>

#include "tests/events/inbox_fixture.h"
#include "ui/olvek_hint.h"

namespace {

using commentfeed::kHidden;
using commentfeed::Offsets;

// True when the empty label shows and each row layer has a y of kHidden or more. One row still in
// place, at 0 or moved up, makes it false, so a half-judged set does not count as waiting.
bool waitingShown(CommentSection* p) {
  for (stage::Node* layer : p->RowLayers)
    if (layer->getPositionY() < kHidden) return false;
  return p->EmptyLabel->isVisible();
}

// The wait ends strictly after 960 s: at 960 the empty label still shows, at 961 the rows do. With
// both sides in the table, a change from more-than to at-least fails here.
TEST_F(InboxTest, EachSetShowsOnlyOnceMoreThan960SecondsHavePassed) {
  struct Case {
    long elapsed;
    bool waiting;
  };
  const std::vector<Case> cases = {{0, true}, {600, true}, {960, true}, {961, false}, {5000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    // Stamps the wait afresh, so the advance that follows is the whole time elapsed for this case
    // and the cases' times do not add up.
    SaveTimeForBooster(COMMENTSECTIONNO);
    clock().advance(c.elapsed);
    openFloor();
    CommentSection* p = openInbox();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(waitingShown(p), c.waiting);
    EXPECT_EQ(p->Showing(), !c.waiting);
    if (!c.waiting) {
      for (stage::Node* layer : p->RowLayers) EXPECT_EQ(layer->getPositionY(), 0);
      EXPECT_FALSE(p->EmptyLabel->isVisible());
    }
    // Waiting rows are out of sight for this opening only.
    EXPECT_EQ(commentfeed::StoredOffsets(), Offsets{});
  }
}

TEST_F(InboxTest, TheFirstOpeningPastTheWaitShowsHintFiveOnce) {
  // SetUp marks this hint as seen for the other tests, so it has to be made unseen before the
  // inbox opens.
  savestore::setBool("isFirstTimeCommentSectionHint", false);
  savestore::flush();
  // A new install waits first, without the hint.
  CommentSection* p = openInbox();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(childOf<OlvekHint>(p), nullptr);
  EXPECT_FALSE(savestore::getBool("isFirstTimeCommentSectionHint"));
  closeInbox();

  pastTheWait();
  p = openInbox();
  ASSERT_NE(p, nullptr);
  OlvekHint* hint = childOf<OlvekHint>(p);
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->getHintNumber(), CommentSection::kHintText);
  EXPECT_EQ(hint->getLocalZOrder(), 300);
  EXPECT_TRUE(savestore::getBool("isFirstTimeCommentSectionHint"));
  // The hint takes the first tap, so it has to be gone before closeInbox can reach the close
  // button.
  wait(3.5);
  tapPoint(320, 568);  // the hint goes
  wait(1);
  closeInbox();

  p = openInbox();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(childOf<OlvekHint>(p), nullptr);
}

// A judged row goes to kHidden and each unjudged row below it moves up 130. For {1, 3}, row 1 goes
// and rows 2, 3 and 4 stand at 130, then row 3 goes and row 4 reaches 260. {3, 1} ends the same,
// as a hidden row keeps kHidden when one above it goes.
TEST_F(InboxTest, JudgedRowsStayGoneAndTheRestMovedUpAcrossOpenings) {
  const float H = kHidden;
  struct Case {
    std::vector<int> judged;  // in this order
    Offsets offsets;
  };
  const std::vector<Case> cases = {
      {{}, {0, 0, 0, 0, 0}},
      {{1, 3}, {0, H, 130, H, 260}},
      {{3, 1}, {0, H, 130, H, 260}},
      {{0}, {H, 130, 130, 130, 130}},
      {{4, 0}, {H, 130, 130, 130, H}},
      {{0, 1, 2, 3}, {H, H, H, H, 520}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.judged));
    relaunch();
    setSet(2);
    pastTheWait();
    openFloor();
    ASSERT_NE(openInbox(), nullptr);
    for (int row : c.judged) judge(row, true);
    EXPECT_EQ(commentfeed::StoredOffsets(), c.offsets) << "stored";
    closeInbox();
    // Reopened, and after a new launch.
    for (int round = 0; round < 2; ++round) {
      // The second round runs in a new process, so its offsets have to come from the disk.
      if (round == 1) relaunch(), openFloor();
      CommentSection* p = openInbox();
      ASSERT_NE(p, nullptr);
      for (size_t k = 0; k < c.offsets.size(); ++k) EXPECT_EQ(p->RowLayers[k]->getPositionY(), c.offsets[k]) << "row " << k;
      EXPECT_FALSE(p->EmptyLabel->isVisible());
      // The list holds still once one row is gone.
      EXPECT_EQ(p->List->isTouchEnabled(), commentfeed::HiddenCount(c.offsets) != 1);
      closeInbox();
    }
  }
}

TEST_F(InboxTest, AFinishedSetWaitsAndTheNextOneFollowsFiveAfterFourComesZero) {
  struct Case {
    int set, next;
  };
  for (const Case& c : std::vector<Case>{{0, 1}, {4, 5}, {5, 0}}) {
    SCOPED_TRACE(c.set);
    relaunch();
    setSet(c.set);
    pastTheWait();
    openFloor();
    CommentSection* p = openInbox();
    ASSERT_NE(p, nullptr);
    // judgeRightly looks up the comment before it taps, so the fifth row is still judged by the
    // old set although that tap moves the set on. Three cases of five add 15 to the count, short
    // of the 20 that would bring the reward popup.
    for (int row = 0; row < commentfeed::kRows; ++row) judgeRightly(row);
    EXPECT_TRUE(waitingShown(p));
    EXPECT_EQ(GetWhichCommentShow(), c.next);
    EXPECT_EQ(commentfeed::StoredOffsets(), Offsets{});
    EXPECT_TRUE(savestore::getBool("isTimerShow_22"));
    closeInbox();

    clock().advance(960);
    p = openInbox();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(waitingShown(p));
    closeInbox();

    clock().advance(1);
    p = openInbox();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(waitingShown(p));
    for (int row = 0; row < commentfeed::kRows; ++row) {
      const size_t k = static_cast<size_t>(row);
      EXPECT_EQ(p->RowLayers[k]->getPositionY(), 0);
      EXPECT_EQ(p->Sentences[k]->getString(), commentfeed::CommentAt(c.next, row).sentence);
      EXPECT_EQ(p->Sentences[k]->getTag(), commentfeed::CommentAt(c.next, row).kind);
    }
    closeInbox();
  }
}

TEST_F(InboxTest, ASaveWithAllFiveRowsJudgedButNoNextSetMovesOnAndWaits) {
  setSet(3);
  for (int r = 0; r < commentfeed::kRows; ++r) setCommentLayerPosiY(r, kHidden);
  // The old wait is over by now, so the waiting seen below begins with this opening. Another full
  // wait then brings set 4.
  pastTheWait();
  CommentSection* p = openInbox();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(waitingShown(p));
  EXPECT_EQ(GetWhichCommentShow(), 4);
  EXPECT_EQ(commentfeed::StoredOffsets(), Offsets{});
  closeInbox();
  pastTheWait();
  p = openInbox();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(waitingShown(p));
}

TEST_F(InboxTest, ARightJudgementAddsOneAMistakenOneTakesOneButNotBelowZero) {
  struct Case {
    int before;
    bool rightly;
    int after;
  };
  const std::vector<Case> cases = {{0, true, 1}, {7, true, 8}, {3, false, 2}, {1, false, 0}, {0, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.before << (c.rightly ? " right" : " wrong"));
    relaunch();
    setSet(0);
    setCount(c.before);
    pastTheWait();
    openFloor();
    CommentSection* p = openInbox();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->CounterLabel->getString(), std::to_string(c.before) + "/20");
    // Row 2 is a complaint: right is a mistake there, wrong is right.
    judge(2, !c.rightly);
    EXPECT_EQ(getCommentRightANS(), c.after);
    EXPECT_EQ(p->CounterLabel->getString(), std::to_string(c.after) + "/20");
    // Twenty judgements fill the bar, so each is worth 5 percent: a count of 8 shows 40.
    EXPECT_FLOAT_EQ(p->Bar->getPercentage(), c.after * 5.0f);
    EXPECT_EQ(p->Sentences[2]->getTextColor(), c.rightly ? stage::Color4B::GREEN : stage::Color4B::RED);
    closeInbox();
  }
}

TEST_F(InboxTest, ASecondJudgementWithinHalfASecondAndAJudgedRowAreIgnored) {
  setSet(1);  // rows 0..2 are praise
  pastTheWait();
  CommentSection* p = openInbox();
  ASSERT_NE(p, nullptr);
  judge(0, true, 0.3);
  judge(1, true, 0.25);  // 0.3 s after the first
  EXPECT_EQ(getCommentRightANS(), 1);
  EXPECT_EQ(commentfeed::StoredOffsets(), (Offsets{kHidden, 130, 130, 130, 130}));
  // The lock runs from the first judgement. This tap comes 0.3 + 0.25 = 0.55 s after it and
  // counts, though the ignored tap was just 0.25 s ago: an ignored tap does not renew the lock.
  judge(1, true);
  EXPECT_EQ(getCommentRightANS(), 2);

  // The judged row's buttons, pressed however they are reached, judge nothing again.
  for (stage::ui::Button* b : {p->RightButtons[0], p->WrongButtons[0]}) {
    // The judged row is out of sight, so the press goes straight to the handler instead of through
    // a tap.
    p->ButtonPressed(b, stage::ui::Widget::TouchEventType::BEGAN);
    p->ButtonPressed(b, stage::ui::Widget::TouchEventType::ENDED);
    // Outlasts the lock, so the second button is refused because its row is judged and not because
    // it came too soon.
    wait(0.6);
  }
  EXPECT_EQ(getCommentRightANS(), 2);
  EXPECT_EQ(commentfeed::StoredOffsets(), (Offsets{kHidden, kHidden, 260, 260, 260}));
}

TEST_F(InboxTest, TheBackKeyLeavesTheInboxOpenItsCloseRemovesIt) {
  pastTheWait();
  ASSERT_NE(openInbox(), nullptr);
  EXPECT_EQ(floor_->TopThumb[1]->getOpacity(), 254);
  wait(1.5);
  pressBack();
  wait(1);
  ASSERT_NE(inbox(), nullptr);
  tap(inbox()->CloseButton);
  wait(0.3);
  EXPECT_NE(inbox(), nullptr) << "it goes 0.4 s after the tap";
  wait(0.2);
  EXPECT_EQ(inbox(), nullptr);
  EXPECT_EQ(floor_->TopThumb[1]->getOpacity(), 255) << "the floor's panels re-armed";
}

// One judgement of the eight needed is 100 / 8 = 12.5 percent. With mission 5 current, a right
// judgement leaves kind 4 at 0.
TEST_F(InboxTest, EachRightJudgementIsAStepOfTheCommentsMission) {
  struct Case {
    int mission;
    bool rightly;
    float progress;  // of kind 4 after one judgement
  };
  const std::vector<Case> cases = {{4, true, 12.5f}, {4, false, 0}, {5, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mission " << c.mission << (c.rightly ? " right" : " wrong"));
    relaunch();
    setSet(0);
    setCount(5);
    CreateMission(c.mission, true);
    pastTheWait();
    openFloor();
    ASSERT_NE(openInbox(), nullptr);
    if (c.rightly) judgeRightly(0);
    else judgeWrongly(0);
    EXPECT_FLOAT_EQ(getMissionProgress(4), c.progress);
    closeInbox();
  }
  // Eight right judgements complete it ("Attend 8 Comments Correctly").
  relaunch();
  setSet(0);
  CreateMission(4, true);
  pastTheWait();
  openFloor();
  // Counts over both rounds: a set has five rows, so the first round gives five and the second
  // stops after three. Added to the 6 left by the last case, the count reaches 14, still short of
  // the reward.
  int right = 0;
  for (int round = 0; round < 2; ++round) {
    ASSERT_NE(openInbox(), nullptr);
    for (int row = 0; row < commentfeed::kRows && right < 8; ++row, ++right) judgeRightly(row);
    closeInbox();
    pastTheWait();
  }
  EXPECT_FLOAT_EQ(getMissionProgress(4), 100);
}

}  // namespace
