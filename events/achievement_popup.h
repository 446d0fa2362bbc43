#pragma once
// The achievements popup: the 43 achievements with their progress rings and diamond prizes; a row
// at 100 % is claimed once, its flag and diamonds written together, and sinks to the bottom.
#include <array>

#include "engine/label.h"
#include "engine/progress_timer.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_scroll_view.h"
#include "events/achievement_rows.h"
#include "ui/popup.h"

class AchievementPopup : public PopupBase {
 public:
  using TouchType = stage::ui::Widget::TouchEventType;
  static constexpr int kClaimTagBase = 10000;
  // List geometry: the slot height and the view.
  static constexpr float kSlot = 143;

  static AchievementPopup* create();
  bool init() override;

  // Builds the row table and the list, then evaluates it.
  void Create_PlayArea();
  // Re-evaluates every row's state from the store and re-stacks the list.
  void AchievementDoneAction();
  // Touch handler of every claim button.
  void PurchaseButtonPressed(stage::Object* sender, TouchType type);

  // The row a slot of the list shows now (0 the top), and a row's state as its tab carries it.
  int RowInSlot(int slot) const;
  RowState StateOf(int row) const;

  stage::Sprite* Dimmer = nullptr;
  stage::Sprite* Background = nullptr;
  stage::Sprite* CloseButton = nullptr;
  stage::ui::ScrollView* List = nullptr;

  template <class T>
  using PerRow = std::array<T*, kAchievementRows>;
  PerRow<stage::Sprite> RowTab{};
  PerRow<stage::Label> TitleLabel{};
  PerRow<stage::Label> DescriptionLabel{};
  PerRow<stage::Sprite> RingBack{};
  PerRow<stage::ProgressTimer> RadialProgress{};
  PerRow<stage::Label> PercentLabel{};
  PerRow<stage::ui::Button> ClaimButton{};
  PerRow<stage::Label> ClaimLabel{};
  PerRow<stage::Sprite> CheckMark{};
  PerRow<stage::Sprite> DiamondIcon{};
  PerRow<stage::Label> PrizeLabel{};

 private:
  void BuildRow(int row);
  void Claim(int row);
  // The claimed look: at once (at opening), or with the check mark growing (after a claim).
  void ShowClaimed(int row, bool grow);
  void ReleaseClaimButton(int row);
  float SlotY(int slot) const;
};
