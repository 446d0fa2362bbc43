#pragma once
// The booster shop: eight boosters bought with diamonds, each then used at once or stored for the
// warehouse. The price is charged at the answer, together with the booster it buys: USE LATER
// stores it in the same commit, USE NOW stores it and hands it to the floor, which uses it (and
// takes it from the store) in the step that applies it, so a kill in between leaves it stored.
#include <array>

#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_scroll_view.h"
#include "ui/popup.h"

class BoosterPurchase : public PopupBase {
 public:
  static constexpr const char* kHintKey = "isFirstTimeBoosterHint";
  static constexpr int kButtonTag = 1000;

  static BoosterPurchase* create();
  static stage::Scene* createScene();
  bool init() override;

  void CreatePlayarea();
  void BoosterBTNPressed(stage::Object* sender, stage::ui::Widget::TouchEventType type);
  void CreateLaterPopup(int booster);

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  stage::Layer* Content = nullptr;
  stage::Sprite* BigPanel = nullptr;
  stage::Sprite* CloseButton = nullptr;
  stage::ui::ScrollView* BoosterList = nullptr;
  std::array<stage::Sprite*, 8> Holders{};
  std::array<stage::ui::Button*, 8> BuyButtons{};
  std::array<stage::Sprite*, 8> PriceIcons{};
  int SelectedBooster = -1;
  bool ConfirmOpen = false;
  stage::Layer* Confirm = nullptr;
  stage::Sprite* ConfirmCloseButton = nullptr;
  stage::Sprite* UseNowButton = nullptr;
  stage::Sprite* UseLaterButton = nullptr;

 private:
  void UseNow();
  void UseLater();
  void CloseConfirm(float after);
  void ButtonLook(stage::ui::Button* button, bool pressed);
  bool Closing = false;
};
