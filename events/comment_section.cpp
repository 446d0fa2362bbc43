/*
 * Shows the current comment set as five rows with a right and a wrong button, under a counter and
 * bar of right judgements. init builds the frame, then the list, and then chooses between the
 * first-time hint, the waiting text and plain play. Releasing a button calls commentfeed::Judge,
 * and the offsets it returns move the rows after a short delay, so the screen follows the store.
 * At twenty right judgements HandOver swaps this popup for the reward popup. Presses count only
 * while showing_ is set and handedOver_ is not.
 */
#include "events/comment_section.h"

#include <string>
#include <vector>

#include "core/saved_game.h"
#include "core/store_io.h"
#include "core/text_format.h"
#include "engine/actions.h"
#include "events/comment_section_collect.h"
#include "ui/effects.h"
#include "ui/floor_hub.h"
#include "ui/layout.h"
#include "ui/olvek_hint.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;
using layout::H;
using layout::W;
using TouchType = stage::ui::Widget::TouchEventType;

namespace {

constexpr char kFirstTimeKey[] = "isFirstTimeCommentSectionHint";
constexpr char kRight[] = "CommentRightSign.png";
constexpr char kWrong[] = "CommentWrongSign.png";
constexpr auto kFrame = ui::Widget::TextureResType::PLIST;
// Five rows of 130 make 650, which just fits this height.
constexpr float kListWidth = 580, kListHeight = 652;
constexpr int kHintZ = 300;
const Color4B kGreenText(6, 86, 18, 255);

const std::vector<layout::Row>& FrameRows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Picture("background", "Common_BigPopupBG.png").At(317, 546),
      layout::Picture("close", "Common_PopupCloseBTN_Small.png").At(585, 923).Z(100),
      layout::Label("title", "Inbox").In("background").At(300, 776).Style(Text(50, 200, 55).Bold()),
      layout::Label("empty", "No Comment Available").At(W(0.5f), H(0.5f, -80)).Style(Text(45).Bold()).Hidden(),
      layout::Picture("topPanel", "CmntTopPanel.png").At(318, 852),
      layout::Picture("barBack", "CommentSection_ProgressBack.png").At(326, 832),
      layout::Label("caption", "COMMENTS ").In("barBack").At(95, 44)
          .Style(Text(50, 186, 38).Align(TextHAlignment::LEFT).Colour(kGreenText).Bold()),
      layout::Label("counter", "").In("caption").At(425, H(0.5f)).Anchor(0, 0.5f)
          .Style(Text(50, 90, 35).Align(TextHAlignment::LEFT).Colour(kGreenText)),
  };
  return rows;
}

// Row i of the list: its separator, sentence (tagged with its kind) and the two buttons.
std::vector<layout::Row> RowRows(int i, const commentfeed::Comment& c) {
  // Each row sits in a layer of its own, so moving the layer moves line, sentence and buttons
  // together. An offset of 130 puts a row exactly where the one above it was built: row 3's line
  // at 525 - 390 = 135 rises to 265, the place of row 2's line.
  const float down = 130.0f * static_cast<float>(i);
  return {
      layout::Layer("row"),
      layout::Picture("line", "PopupWhiteLine.png").In("row").At(kListWidth / 2, 525 - down),
      layout::Label("sentence", c.sentence).In("row").At(25, 600 - down).Anchor(0, 0.5f).Tag(c.kind)
          .Style(Text(29, 305, 87).Align(TextHAlignment::LEFT).Bold()),
      layout::Button("right", kRight).In("row").At(385, 585 - down).Tag(CommentSection::kRightTag + i),
      layout::Button("wrong", kWrong).In("row").At(515, 585 - down).Tag(CommentSection::kWrongTag + i),
  };
}

void ShowSign(ui::Button* button, const std::string& picture) { button->loadTextures(picture, picture, picture, kFrame); }

}  // namespace

CommentSection* CommentSection::create() { return CreateInitialised<CommentSection>(); }

bool CommentSection::init() {
  if (!initPopup({"Glimmerfest : CommentSection", false, 1.0f})) return false;
  layout::Widgets w = layout::Build(this, FrameRows());
  Dimmer = w.sprite("dimmer");
  Background = w.sprite("background");
  CloseButton = w.sprite("close");
  EmptyLabel = w.label("empty");
  CounterLabel = w.label("counter");
  SetGuard(Dimmer);

  Sprite* barBack = w.sprite("barBack");
  Bar = ProgressTimer::create(TPSprite::create("CommentSection_ProgressFront.png"));
  Bar->setType(ProgressTimer::Type::BAR);
  // The bar changes in width only and, with its midpoint at x 0, fills from the left edge.
  Bar->setBarChangeRate(Vec2(1, 0));
  Bar->setMidpoint(Vec2(0, 1));
  Bar->setPosition(barBack->getContentSize().width / 2, barBack->getContentSize().height / 2);
  barBack->addChild(Bar);

  OnTap(CloseButton, Tap::Do([this] { ClosePopup(Exit::AtOnce); }).Sound(CloseTapSound).Busy(10));

  // Has to follow the widgets above: it fills CounterLabel and Bar and reads Background's size. It
  // also sets showing_, which the waiting branch below takes back, so that branch must come later.
  Create_PlayArea();

  if (savestore::getBool("IsCommentSectionAvailable")) {
    if (!commentfeed::Waiting()) {
      if (!savestore::getBool(kFirstTimeKey)) {
        // Stored before the hint is made, so a saved game sees the hint no more than once.
        savestore::setBool(kFirstTimeKey, true);
        savestore::flush();
        if (OlvekHint* hint = OlvekHint::create()) {
          addChild(hint, kHintZ);
          hint->ShowHint(kHintText, 0);
        }
      }
    } else {
      // The finished set's rows wait out of sight; nothing of it is stored.
      for (Node* layer : RowLayers) layer->setPosition(0, commentfeed::kHidden);
      EmptyLabel->setVisible(true);
      // With this off, ButtonPressed ignores the rows, although the store already holds the next
      // set's places for them.
      showing_ = false;
    }
  }
  // Twenty right judgements not yet paid: the reward comes now.
  if (commentfeed::RewardOwed()) AfterOnGuard(0, [this] { HandOver(); });
  return true;
}

void CommentSection::Create_PlayArea() {
  // Without a duration the bar stands at the stored count at once.
  ShowCount(getCommentRightANS(), 0);

  List = ui::ScrollView::create();
  List->setDirection(ui::ScrollView::Direction::VERTICAL);
  List->setContentSize(Size(kListWidth, kListHeight));
  List->setBounceEnabled(true);
  List->setScrollBarEnabled(false);
  List->setPosition(29, 155);
  addChild(List);
  List->setInnerContainerSize(Size(Background->getContentSize().width - 20, commentfeed::kRows * 130.0f));

  // A save whose set was judged through but never moved on moves on now, and waits.
  commentfeed::FinishStuckSet();
  // Read after the step above, which may have advanced the set; read earlier, it would fill the
  // list with the finished set's sentences.
  const int set = commentfeed::CurrentSet();
  for (int i = 0; i < commentfeed::kRows; ++i) BuildRow(i, commentfeed::CommentAt(set, i));
  List->jumpToBottom();
  List->scrollToTop(2, true);
  showing_ = true;
  // Brings back the state of an earlier visit: judged rows go out of sight and the rest stand
  // closed up.
  PlaceRows(commentfeed::StoredOffsets(), 2);
}

void CommentSection::BuildRow(int i, const commentfeed::Comment& comment) {
  layout::Widgets row = layout::Build(List, RowRows(i, comment));
  const size_t k = static_cast<size_t>(i);
  RowLayers[k] = row.node("row");
  Sentences[k] = row.label("sentence");
  RightButtons[k] = row.button("right");
  WrongButtons[k] = row.button("wrong");
  for (ui::Button* b : {RightButtons[k], WrongButtons[k]})
    b->addTouchEventListener([this](Object* sender, TouchType type) { ButtonPressed(sender, type); });
}

// Offsets count from the place where a row was built, not from where it is now, so placing the
// same offsets twice gives the same list.
void CommentSection::PlaceRows(const commentfeed::Offsets& offsets, float scroll) {
  for (size_t k = 0; k < RowLayers.size(); ++k) RowLayers[k]->setPosition(0, offsets[k]);
  const int hidden = commentfeed::HiddenCount(offsets);
  if (hidden == 1) {
    List->scrollToTop(scroll, true);
    List->setTouchEnabled(false);
  }
  // This relies on being given the finished set's own offsets; the stored ones are all zero by
  // then.
  if (hidden == commentfeed::kRows) EmptyLabel->setVisible(true);
}

// A positive duration animates the bar from where it stands, otherwise it is set directly. A count
// of 5 gives 5 * 100 / 20 = 25 percent.
void CommentSection::ShowCount(int count, float over) {
  SetTextAndRefit(CounterLabel, format("%d/20", count));
  const float to = static_cast<float>(count) * 100.0f / commentfeed::kRewardCount;
  // An animation still running from an earlier judgement would go on writing its own percentage
  // over the new one.
  Bar->stopAllActions();
  if (over > 0) Bar->runAction(ProgressFromTo::create(over, Bar->getPercentage(), to));
  else Bar->setPercentage(to);
}

void CommentSection::ButtonPressed(Object* sender, TouchType type) {
  auto* button = dynamic_cast<ui::Button*>(sender);
  if (!button || handedOver_ || !showing_) return;
  // Right tags lie below kWrongTag and wrong tags start at it; taking off the side's base leaves
  // the row. The two tag ranges must therefore not overlap.
  const bool right = button->getTag() < kWrongTag;
  const int row = button->getTag() - (right ? kRightTag : kWrongTag);
  if (row < 0 || row >= commentfeed::kRows) return;
  const size_t k = static_cast<size_t>(row);
  // The right button stands for the whole row: a judgement makes only that one unavailable, and
  // this test then shuts the wrong one too.
  if (TapsBlocked() || !IsAvailable(RightButtons[k])) return;
  const char* normal = right ? kRight : kWrong;
  switch (type) {
    case TouchType::BEGAN:
      ShowSign(button, PressedPicture(normal));
      break;
    case TouchType::CANCELED:
      ShowSign(button, normal);
      break;
    case TouchType::ENDED: {
      CommonUITap();
      // Keeps other rows from being judged during the lock, as TapsBlocked above turns their
      // presses away.
      BusyFor(kJudgeLock);
      ShowSign(button, normal);
      // The judgement and the row's leaving are stored together: the row cannot be judged again.
      const std::optional<commentfeed::Judgement> j = commentfeed::Judge(row, right);
      // Empty when the store already has this row as judged. The sign is back to normal by now,
      // and count, colours and rows stay as they are.
      if (!j) return;
      SetAvailable(RightButtons[k], false);
      LayerPositionUpMove(row, j->offsets);
      Sentences[k]->setTextColor(j->correct ? Color4B::GREEN : Color4B::RED);
      ProgressBarAction(j->correct, j->count);
      if (!j->correct) VibrateImage(button, 4, 4);
      break;
    }
    default:
      break;
  }
}

void CommentSection::ProgressBarAction(bool /*correct*/, int count) {
  // The bar takes 0.4 s to reach the new count; a hand-over waits as long as the buttons are
  // locked.
  ShowCount(count, 0.4f);
  if (count >= commentfeed::kRewardCount) AfterOnGuard(kJudgeLock, [this] { HandOver(); });
}

void CommentSection::LayerPositionUpMove(int /*row*/, const commentfeed::Offsets& to) {
  // The offsets are captured by value because the judgement is gone when this runs. Reading the
  // store here instead would go wrong after a set's fifth row: it then holds the next set's zeros,
  // which would bring the finished rows back into view.
  After(kRowLeaves, [this, to] { PlaceRows(to, 3); });
}

void CommentSection::HandOver() {
  // Both init and a later judgement can schedule this call; the first one to run wins, and from
  // then on button presses are ignored too.
  if (handedOver_) return;
  handedOver_ = true;
  // Changes the display only. The stored count is not touched here, so if no reward popup can be
  // made, this popup stays open and the stored judgements are kept.
  ShowCount(0, 0);
  // A popup still inside init has no parent yet, which is why init only schedules this call and
  // does not make it directly.
  Node* parent = getParent();
  CommentSectionCollect* reward = parent ? CommentSectionCollect::create() : nullptr;
  if (!reward) return;
  if (FloorHub* floor = Floor()) floor->AdoptPopup(reward);
  parent->addChild(reward, kRewardZ, kChildPopupTag);
  // In its place: the floor's panels stay as they are until the reward closes.
  removeFromParent();
}
