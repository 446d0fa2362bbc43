#pragma once
// The wobbling cross-promotion button of the title screen: hidden until the Java part's first
// picture file exists, then it cycles through the pictures and opens the link of the one shown.
#include "engine/events.h"
#include "engine/node.h"
#include "engine/sprite.h"

class MoreAppBTNCommon : public stage::Layer {
 public:
  // The point is not used; the caller places the layer.
  static MoreAppBTNCommon* createWithScene(const stage::Vec2& point);
  bool initWithScene(const stage::Vec2& point);
  ~MoreAppBTNCommon() override;
  void update(float dt) override;

  void RefreshMoreBTN(float dt);

  bool onTouchBegan(stage::Touch* touch, stage::Event* event);
  void onTouchMoved(stage::Touch* touch, stage::Event* event);
  void onTouchEnded(stage::Touch* touch, stage::Event* event);

  stage::Sprite* picture() const { return Picture; }
  int index() const { return Index; }

 private:
  stage::Sprite* Picture = nullptr;
  int Index = 0;
  stage::EventListenerTouchOneByOne* TouchListener = nullptr;
  stage::Vec2 TouchPoint;
};
