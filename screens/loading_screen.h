#pragma once
// A decorative cover laid over a scene that is about to be replaced by the factory floor: a back
// picture unrolls, the title sits on it and a panel with turning wheels slides in.
#include "engine/animation.h"
#include "engine/events.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "ui/layout.h"

class LoadingScreen : public stage::Layer {
 public:
  static LoadingScreen* create();
  static stage::Scene* createScene();
  ~LoadingScreen() override;
  bool init() override;

  void CreateENGText();
  void CreateMultiText();

  bool onTouchBegan(stage::Touch* touch, stage::Event* event);
  void onTouchMoved(stage::Touch* touch, stage::Event* event);
  void onTouchEnded(stage::Touch* touch, stage::Event* event);
  void onKeyReleased(stage::KeyCode key, stage::Event* event) {}

  stage::Sprite* backPicture() const { return BackPicture; }
  stage::Sprite* panel() const { return Panel; }

 private:
  stage::EventListenerKeyboard* KeyListener = nullptr;
  stage::EventListenerTouchOneByOne* TouchListener = nullptr;
  stage::Vec2 TouchPoint;
  stage::Layer* Holder = nullptr;
  stage::Sprite* BackPicture = nullptr;
  stage::Layer* TitleLayer = nullptr;
  stage::Sprite* Panel = nullptr;
  stage::Sprite* TextSprite = nullptr;
  stage::Animation* TextAnimation = nullptr;  // retained
  layout::Widgets Widgets;
};
