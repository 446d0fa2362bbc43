#pragma once
// The notice that a newer version of the app is in the store. It ends only through one of its
// two buttons.
#include "engine/sprite.h"
#include "ui/layout.h"
#include "ui/popup.h"

class UpdateAppPopup : public PopupBase {
 public:
  static UpdateAppPopup* create();
  static stage::Scene* createScene();
  ~UpdateAppPopup() override;
  bool init() override;

  void Touch_Enable() { EnableTouch(); }
  void Touch_Disable() { DisableTouch(); }

  stage::Sprite* updateButton() const { return Widgets.sprite("update"); }
  stage::Sprite* declineButton() const { return Widgets.sprite("decline"); }

 private:
  Tap Pressed(bool openStore);

  layout::Widgets Widgets;
};
