#pragma once
// "Congratulations": the revenue popup with its fixed amount. Nothing opens it; it reads and
// writes no game state and calls nothing back when it closes.
#include "engine/label.h"
#include "engine/sprite.h"
#include "ui/popup.h"

class Congo_Popup : public PopupBase {
 public:
  static constexpr double kRevenue = 5456768321684;

  static Congo_Popup* create();
  static stage::Scene* createScene();
  ~Congo_Popup() override;
  bool init() override;
  void TouchMethod(float t) { Touch_Method(t); }

  stage::Sprite* CloseButton = nullptr;
  stage::Sprite* YeayButton = nullptr;
  stage::Label* AmountLabel = nullptr;
};
