#pragma once
// The fan comment inbox ("Inbox"): five comments of the current set, each judged with the right or
// the wrong button; a right judgement fills the bar out of 20, a mistaken one takes one away. The
// judged row leaves the list; a finished set leaves the feed empty for 960 s. Twenty right
// judgements hand the inbox over to the reward popup, at once or at the next opening.
#include <array>

#include "engine/label.h"
#include "engine/progress_timer.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_scroll_view.h"
#include "events/comment_feed.h"
#include "ui/popup.h"

class CommentSection : public PopupBase {
 public:
  static constexpr int kRightTag = 10000;  // + row
  static constexpr int kWrongTag = 20000;  // + row
  static constexpr int kHintText = 5;
  static constexpr int kRewardZ = 1001;
  // From a judgement to the next one, and to the hand-over of the twentieth.
  static constexpr float kJudgeLock = 0.5f;
  // From a judgement to its row leaving the list.
  static constexpr float kRowLeaves = 0.4f;

  static CommentSection* create();
  bool init() override;

  // Counter, bar, list and the current set's rows in their stored places.
  void Create_PlayArea();
  // Touch handler of every right and wrong button.
  void ButtonPressed(stage::Object* sender, stage::ui::Widget::TouchEventType type);
  // Shows a judgement's count on the counter and the bar; hands over once the reward is owed.
  void ProgressBarAction(bool correct, int count);
  // The judged row leaves the list 0.4 s later and the rows below it move up (to `to`).
  void LayerPositionUpMove(int row, const commentfeed::Offsets& to);
  // Puts the reward popup in the inbox's place on its parent.
  void HandOver();

  bool Showing() const { return showing_; }

  stage::Sprite* Dimmer = nullptr;
  stage::Sprite* Background = nullptr;
  stage::Sprite* CloseButton = nullptr;
  stage::Label* EmptyLabel = nullptr;
  stage::ProgressTimer* Bar = nullptr;
  stage::Label* CounterLabel = nullptr;
  stage::ui::ScrollView* List = nullptr;
  std::array<stage::Node*, commentfeed::kRows> RowLayers{};
  std::array<stage::Label*, commentfeed::kRows> Sentences{};
  std::array<stage::ui::Button*, commentfeed::kRows> RightButtons{};
  std::array<stage::ui::Button*, commentfeed::kRows> WrongButtons{};

 private:
  void BuildRow(int row, const commentfeed::Comment& comment);
  // Places the rows and shows what their hidden count calls for (scroll over `scroll` seconds).
  void PlaceRows(const commentfeed::Offsets& offsets, float scroll);
  void ShowCount(int count, float over);
  bool showing_ = false;  // the current set's rows are on show (not the waiting state)
  bool handedOver_ = false;
};
