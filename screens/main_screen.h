#pragma once
// The title screen: a factory window whose shutter rolls up on a small animated donut line, the
// game's title and the play button that leads to the factory floor.
#include <vector>

#include "engine/animation.h"
#include "engine/events.h"
#include "engine/node.h"
#include "engine/sprite.h"

// Set by the title's version check so that the update notice shows at most once per process.
extern bool isFirstTimeOpenVersion;

class MainScreen : public stage::Layer {
 public:
  static stage::Scene* createScene();
  static MainScreen* create();
  ~MainScreen() override;
  bool init() override;

  void Create_PlayArea();
  void CreateEngTitle();
  void CreateMultiTitle();
  void AnimBeltStart();
  void DonutMackingProcess(float dt);
  void EnableKeyBack(float dt);

  bool onTouchBegan(stage::Touch* touch, stage::Event* event);
  void onTouchMoved(stage::Touch* touch, stage::Event* event);
  void onTouchEnded(stage::Touch* touch, stage::Event* event);
  void onKeyReleased(stage::KeyCode key, stage::Event* event);

  // Test access.
  stage::Node* titleLayer() const { return TitleLayer; }
  stage::Node* lightLayer() const { return LightLayer; }
  stage::Sprite* playButton() const { return PlayButton; }

 private:
  void VersionCheck();
  void PlayTapped();

  stage::EventListenerKeyboard* KeyListener = nullptr;
  stage::EventListenerTouchOneByOne* TouchListener = nullptr;
  stage::Vec2 TouchPoint;
  stage::Node* TitleLayer = nullptr;
  stage::Node* LightLayer = nullptr;
  stage::Sprite* PlayButton = nullptr;
  stage::Sprite* Shutter = nullptr;
  std::vector<stage::Sprite*> Belts;
  std::vector<stage::Animation*> BeltAnimations;  // retained
  std::vector<stage::Sprite*> RoundPieces;
  std::vector<float> RoundSpins;  // degrees per 4 s, parallel to RoundPieces
};
