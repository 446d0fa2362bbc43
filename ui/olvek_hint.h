#pragma once
// The hint character overlay: a darkened screen, a speech bubble with the old chef and one of
// nine hint texts; a tap closes it once the first 2.8 s have passed.
#include <string>

#include "engine/events.h"
#include "engine/node.h"

namespace stage {
class Sprite;
class Label;
class SkeletonNode;
}  // namespace stage

class OlvekHint : public stage::Layer {
 public:
  static OlvekHint* create();
  static stage::Scene* createScene();
  // The hint texts, by hint number.
  static const char* const kHintTexts[9];

  ~OlvekHint() override;
  void update(float dt) override;
  bool init() override;
  void onKeyReleased(stage::KeyCode key, stage::Event* event);
  bool onTouchBegan(stage::Touch* touch, stage::Event* event);
  void onTouchMoved(stage::Touch* touch, stage::Event* event);
  void onTouchEnded(stage::Touch* touch, stage::Event* event);

  // Shows hint n (0..8) and blocks closing for 2.8 s; any other n only stores it.
  void ShowHint(int n, float ignored = 0);
  // Blocks closing for t seconds.
  void TouchMethod(float t);
  void EnableTouch();
  void DisableTouch();
  void EnabledKeyBack(float dt);
  void DisableKeyBack();
  void Start_Vocal(float dt);

  stage::Sprite* getDimmer() const { return dimmer_; }
  stage::Sprite* getBubble() const { return bubble_; }
  stage::Label* getLabel() const { return label_; }
  stage::SkeletonNode* getCharacter() const { return character_; }
  stage::Sprite* getGuard() const { return guard_; }
  int getHintNumber() const { return hintNumber_; }

 protected:
  stage::Sprite* dimmer_ = nullptr;
  stage::Sprite* bubble_ = nullptr;
  stage::Label* label_ = nullptr;
  stage::SkeletonNode* character_ = nullptr;
  stage::Sprite* guard_ = nullptr;
  int hintNumber_ = -1;
  stage::EventListenerKeyboard* keyListener_ = nullptr;
  stage::EventListenerTouchOneByOne* touchListener_ = nullptr;
};
