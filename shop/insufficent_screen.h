#pragma once
// The notice that a purchase failed for lack of coins, diamonds or badges, with a way to the shop.
// The screen whose purchase failed adds it over itself, sets the currency and scales it in; STORE
// reaches the shop only through the floor that host popup was opened by.
#include "engine/sprite.h"
#include "engine/label.h"
#include "ui/popup.h"

class InsufficentScreen : public PopupBase {
 public:
  static InsufficentScreen* create();
  static stage::Scene* createScene();
  ~InsufficentScreen() override;
  bool init() override;

  // 0 coins, 1 diamonds, 2 badges; any other kind shows and opens as coins.
  void WhichInsufficent(int kind);
  // Opened from the welcome-back popup: STORE scales this notice out before opening the shop.
  void FromWelcomeScreen();
  int kind() const { return Kind; }

  // Its host ignores taps while it is open, however the host added it.
  bool ShieldsHost() const override { return true; }

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  stage::Sprite* CloseButton = nullptr;
  stage::Sprite* Panel = nullptr;
  stage::Label* TitleLabel = nullptr;
  stage::Sprite* BigIcon = nullptr;
  stage::Label* MessageLabel = nullptr;
  stage::Sprite* StoreButton = nullptr;
  stage::Sprite* SmallIcon = nullptr;
  stage::Label* StoreLabel = nullptr;
  stage::Sprite* CancelButton = nullptr;

 private:
  void StoreAction();

  stage::Layer* Content = nullptr;
  int Kind = 0;
  bool FromWelcome = false;
  bool StoreChosen = false;
};
