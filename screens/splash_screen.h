#pragma once
// The first scene the launch runs.
// Stand-in: an empty layer until the front-screens work replaces it with the splash picture and
// the move to the title screen.
#include "engine/node.h"

class SplashScreen : public stage::Layer {
 public:
  static stage::Scene* createScene();
  static SplashScreen* create();
  bool init() override;
};
