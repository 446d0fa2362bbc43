#pragma once
// The first scene of the game: a still picture for one second, then the title screen.
#include "engine/node.h"
#include "engine/sprite.h"

class SplashScreen : public stage::Layer {
 public:
  static stage::Scene* createScene();
  static SplashScreen* create();
  ~SplashScreen() override;
  bool init() override;

  void RunMyScene(float dt);
  // Hands over early once the expansion files are reported loaded; nothing schedules it.
  void CheckOBB(float dt);

 private:
  stage::Sprite* SplashPicture = nullptr;
};
