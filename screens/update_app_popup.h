#pragma once
// The notice that a newer version of the app is in the store. It ends only through one of its
// two buttons.
#include "engine/events.h"
#include "engine/node.h"
#include "engine/sprite.h"

class UpdateAppPopup : public stage::Layer {
 public:
  static UpdateAppPopup* create();
  static stage::Scene* createScene();
  ~UpdateAppPopup() override;
  bool init() override;

  void Touch_Method(float t);
  void Touch_Enable();
  void Touch_Disable();
  void EnabledKeyBack();
  void DisableKeyBack();

  bool onTouchBegan(stage::Touch* touch, stage::Event* event);
  void onTouchMoved(stage::Touch* touch, stage::Event* event) {}
  void onTouchEnded(stage::Touch* touch, stage::Event* event) {}
  void onKeyReleased(stage::KeyCode key, stage::Event* event) {}

  stage::Sprite* updateButton() const { return UpdateButton; }
  stage::Sprite* declineButton() const { return DeclineButton; }

 private:
  void Pressed(stage::Sprite* button, bool openStore);

  stage::EventListenerKeyboard* KeyListener = nullptr;
  stage::EventListenerTouchOneByOne* TouchListener = nullptr;
  stage::Sprite* Frame = nullptr;
  stage::Sprite* UpdateButton = nullptr;
  stage::Sprite* DeclineButton = nullptr;
  bool ButtonsOn = true;
};
