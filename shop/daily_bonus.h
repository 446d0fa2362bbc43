#pragma once
// The daily bonus: a calendar of day boxes, today's claimable once for a few diamonds (even
// boxes) or coins (odd boxes). The streak counts consecutive calendar days of opening; a claim's
// flag and its credit reach the disk together, so whatever ends the popup, it pays once.
#include <vector>

#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_scroll_view.h"
#include "ui/popup.h"

class DailyBonusPopup : public PopupBase {
 public:
  using TouchType = stage::ui::Widget::TouchEventType;
  static constexpr int kRewardCount = 14;
  static constexpr int kCheckZ = 1001;

  static DailyBonusPopup* create();
  static stage::Scene* createScene();
  ~DailyBonusPopup() override;
  bool init() override;
  void update(float) override {}

  // What box pays: its amount (the fourteen rewards repeating) and its CurrencyKind.
  static double Reward(int box);
  static int RewardKind(int box) { return box % 2 == 0 ? 1 : 0; }

  // The day boxes' touch handler: a release on today's unclaimed box claims it.
  void ButtonPressed(stage::Object* sender, TouchType type);
  void HidePopup();

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;

  int TodayBox() const { return Streak - 1; }

  stage::Sprite* Dimmer = nullptr;
  stage::Layer* PopupLayer = nullptr;
  stage::Sprite* Panel = nullptr;
  stage::Sprite* CloseButton = nullptr;
  stage::ui::ScrollView* Scroll = nullptr;
  std::vector<stage::ui::Button*> DayButtons;
  std::vector<stage::Label*> DayLabels;
  std::vector<stage::Label*> AmountLabels;
  std::vector<stage::Sprite*> RewardPictures;
  std::vector<double> Rewards;
  int Streak = 0;

 private:
  void BuildGrid();
  // The claimed look; hands back its check picture.
  stage::Sprite* ShowClaimed(int box);
  void ScrollToToday();
  bool closing_ = false;
};
