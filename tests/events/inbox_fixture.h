#pragma once
// The fan comment inbox on the real floor: the feed opened past its wait, the inbox opened by its
// top thumb, judgements made by real taps on the row buttons, and the reward popup it hands to.
#include <string>

#include "events/comment_feed.h"
#include "events/comment_section.h"
#include "events/comment_section_collect.h"
#include "tests/shop/reward_fixture.h"

class InboxTest : public RewardTest {
 protected:
  void SetUp() override {
    RewardTest::SetUp();
    // The hint is tested on its own; elsewhere it would take the first tap.
    savestore::setBool("isFirstTimeCommentSectionHint", true);
    savestore::flush();
  }

 public:
  // The wall clock past the feed's wait since its last stamp.
  void pastTheWait() { clock().advance(static_cast<std::time_t>(commentfeed::kCooldown) + 1); }
  static void setCount(int n) {
    savestore::setInt("setCommentRightANS", n);
    savestore::flush();
  }
  // Set `set` current with none of its rows judged.
  static void setSet(int set) {
    savestore::setInt("WhichCommentShow", set);
    for (int r = 0; r < commentfeed::kRows; ++r) savestore::setFloat(savestore::key("setCommentLayerPosiY%d", r), 0);
    savestore::flush();
  }

  CommentSection* inbox() const { return dynamic_cast<CommentSection*>(popup()); }
  CommentSectionCollect* reward() const { return dynamic_cast<CommentSectionCollect*>(popup()); }
  // The comments thumb tapped; the inbox once it has slid in.
  CommentSection* openInbox() {
    floor_->TopSideButtonPressed(floor_->TopThumb[1], TouchType::ENDED);
    wait(0.5);
    return inbox();
  }
  // Row's right (true) or wrong button tapped where it shows, then the judgement's lock waited out.
  void judge(int row, bool right, double then = CommentSection::kJudgeLock + 0.05) {
    CommentSection* p = inbox();
    ASSERT_NE(p, nullptr) << "no inbox to judge in";
    const size_t k = static_cast<size_t>(row);
    tapNode(right ? p->RightButtons[k] : p->WrongButtons[k]);
    wait(then);
  }
  // Judged as its kind asks.
  void judgeRightly(int row) { judge(row, commentfeed::CommentAt(commentfeed::CurrentSet(), row).kind == commentfeed::kPraise); }
  void judgeWrongly(int row) { judge(row, commentfeed::CommentAt(commentfeed::CurrentSet(), row).kind != commentfeed::kPraise); }
  // The first row of the current set whose kind is praise (every set has one).
  static int praiseRow() {
    for (int r = 0; r < commentfeed::kRows; ++r)
      if (commentfeed::CommentAt(commentfeed::CurrentSet(), r).kind == commentfeed::kPraise) return r;
    return -1;
  }
  // What a replacing opener does to the open popup.
  void removeFloorPopup() { floor_->removeChildByTag(PopupBase::kChildPopupTag); }
  // The open popup removed and the panels re-armed, as before the player opens another.
  void clearFloorPopup() {
    removeFloorPopup();
    floor_->PopupCloseCallBack();
  }
  void tapHurray() { tap(reward()->HurrayButton); }
  void closeInbox() {
    tap(inbox()->CloseButton);
    wait(0.5);
  }
};
