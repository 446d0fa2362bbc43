/*
 * Shows the splash picture and hands over to the title screen one second after init().
 * RunMyScene() makes the hand-over: it starts the banner and the promotion through the bridge,
 * then replaces the running scene.
 */
#include "screens/splash_screen.h"

#include "bridge/demo_class.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/settings.h"
#include "screens/main_screen.h"
#include "ui/screen_kit.h"

using namespace stage;

Scene* SplashScreen::createScene() { return SceneWith<SplashScreen>(); }
SplashScreen* SplashScreen::create() { return CreateInitialised<SplashScreen>(); }

SplashScreen::~SplashScreen() = default;

bool SplashScreen::init() {
  if (!Layer::init()) return false;
  const Size win = Director::getInstance()->getWinSize();
  demoClass::KIVPromotion_HideMoreButton();

  SplashPicture = Sprite::create("Splash.png");
  SplashPicture->setPosition(win.width / 2, win.height / 2);
  addChild(SplashPicture);

  Label* loading = Label::createWithSystemFont("Loading...", "Arial Rounded MT Bold", 50);
  loading->setTextColor(Color4B::BLACK);
  loading->setPosition(win.width / 2, 150);
  loading->setOpacity(0);
  addChild(loading);

  scheduleOnce([this](float dt) { RunMyScene(dt); }, 1.0f, "RunMyScene");
  return true;
}

void SplashScreen::RunMyScene(float) {
  demoClass::Initialize_AdmobBanner();
  demoClass::LoadKIVPromotion();
  // Stays last, since replacing the scene gives up the one that holds this layer.
  Director::getInstance()->replaceScene(MainScreen::createScene());
}

void SplashScreen::CheckOBB(float) {
  Settings* store = Settings::getInstance();
  if (!store->getBoolForKey("isObbLoaded")) return;
  // The flag is cleared and flushed before the hand-over, so that a later start does not take an
  // old true for a new report.
  store->setBoolForKey("isObbLoaded", false);
  store->flush();
  unschedule("CheckOBB");
  // Uses the same key as the timer set in init(), so both stand for one hand-over.
  scheduleOnce([this](float dt) { RunMyScene(dt); }, 0.5f, "RunMyScene");
}
