#pragma once
// The coming-soon notice that announces a new factory; the floor's first bottom thumb opens it.
#include "engine/node.h"
#include "engine/sprite.h"
#include "ui/layout.h"
#include "ui/popup.h"

class UpcomingPopup : public PopupBase {
 public:
  static UpcomingPopup* create();
  static stage::Scene* createScene();
  ~UpcomingPopup() override;
  bool init() override;

  void TouchMethod(float t) { Touch_Method(t); }
  void Show_EP_Popup();
  void Hide_EP_Popup();

  stage::Sprite* closeButton() const { return Widgets.sprite("close"); }

 private:
  stage::Layer* Content = nullptr;
  layout::Widgets Widgets;
};
