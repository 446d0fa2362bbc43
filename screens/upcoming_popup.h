#pragma once
// The coming-soon notice that announces a new factory; the floor's first bottom thumb opens it.
#include "engine/events.h"
#include "engine/node.h"
#include "engine/sprite.h"

class UpcomingPopup : public stage::Layer {
 public:
  static UpcomingPopup* create();
  static stage::Scene* createScene();
  ~UpcomingPopup() override;
  bool init() override;

  void TouchMethod(float t);
  void EnableTouch();
  void DisableTouch();
  void EnabledKeyBack();
  void DisableKeyBack();
  void Show_EP_Popup();
  void Hide_EP_Popup();

  bool onTouchBegan(stage::Touch* touch, stage::Event* event);
  void onTouchMoved(stage::Touch* touch, stage::Event* event) {}
  void onTouchEnded(stage::Touch* touch, stage::Event* event) {}
  void onKeyReleased(stage::KeyCode key, stage::Event* event) {}

  stage::Sprite* closeButton() const { return CloseButton; }

 private:
  stage::EventListenerKeyboard* KeyListener = nullptr;
  stage::EventListenerTouchOneByOne* TouchListener = nullptr;
  stage::Layer* Content = nullptr;
  stage::Sprite* CloseButton = nullptr;
};
