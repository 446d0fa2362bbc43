#pragma once
// The exit confirmation ("Sure, You Want To Exit?"). Its buttons only show that they are pressed:
// it closes nothing and exits nothing, and stays until its parent removes it. Nothing in the game
// opens it.
#include "engine/sprite.h"
#include "ui/layout.h"
#include "ui/popup.h"

class ExitPopup : public PopupBase {
 public:
  static ExitPopup* create();
  static stage::Scene* createScene();
  ~ExitPopup() override;
  bool init() override;

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;

  // Shows or hides the popup by its scale.
  void Show_EP_Popup();
  void Hide_EP_Popup();

  stage::Sprite* closeButton() const { return W.sprite("close"); }
  stage::Sprite* yesButton() const { return W.sprite("yes"); }
  stage::Sprite* noButton() const { return W.sprite("no"); }

 private:
  layout::Widgets W;
};
