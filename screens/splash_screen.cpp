#include "screens/splash_screen.h"

stage::Scene* SplashScreen::createScene() {
  stage::Scene* scene = stage::Scene::create();
  scene->addChild(SplashScreen::create());
  return scene;
}

SplashScreen* SplashScreen::create() {
  auto* layer = new SplashScreen();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

// Stand-in: the front-screens work fills this in.
bool SplashScreen::init() { return true; }
