/*
 * Owns the one application delegate and drives a run of the game from start to teardown.
 * launchGame makes the delegate, connects the folders, applies the paths and settings, then calls
 * the delegate's hooks. resetGameProcess undoes the in-memory side, so that another launch in the
 * same process starts afresh.
 */
#include "app/entry.h"

#include <memory>

#include "app/app_delegate.h"
#include "app/config.h"
#include "app/globals.h"
#include "bridge/bridge_globals.h"
#include "bridge/shown_text.h"
#include "core/amount_text.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/platform.h"
#include "engine/seams.h"
#include "engine/settings.h"
#include "engine/sprite.h"
#include "events/openers.h"
#include "floor/openers.h"
#include "floor/playarea.h"
#include "progression/country_switch.h"
#include "progression/openers.h"
#include "progression/sale.h"
#include "screens/loading_screen.h"
#include "screens/main_screen.h"
#include "screens/openers.h"
#include "shop/openers.h"
#include "ui/multi_language.h"
#include "ui/number_format.h"
#include "ui/reward_effects.h"
#include "ui/scene_hooks.h"

namespace {

// A function-local static is built on first use, so the start hook may run while the library is
// still loading, whatever the order of other static initialisers.
std::unique_ptr<AppDelegate>& delegateSlot() {
  static std::unique_ptr<AppDelegate> slot;
  return slot;
}

// The folders below call up only through the narrow interfaces they declare; the start-up fills
// them here: the number formatting for the state's texts, the translation hook for the bridge's
// texts, the scenes the screens move to, and the floor's openers table, one registration per
// subsystem of popups.
void ConnectFolders() {
  SetAmountFormatter(&valueConverter);
  SetShownTextHook(&MultiLanguage);
  SetFloorSceneMaker([] { return Playarea::createScene(); });
  SetLoadingCoverMaker([]() -> stage::Node* { return LoadingScreen::create(); });
  RegisterFloorOpeners();
  RegisterScreenOpeners();
  RegisterProgressionOpeners();
  RegisterShopOpeners();
  RegisterEventsOpeners();
}

}  // namespace

extern "C" void munchmill_app_init(void) {
  stage::logTagged(stage::LogLevel::Debug, "main", "munchmill_app_init: creating the application delegate");
  // Emptied first so that two delegates never exist at once; the assignment alone would construct
  // the new one before destroying the old.
  delegateSlot().reset();
  delegateSlot() = std::make_unique<AppDelegate>();
  ConnectFolders();
}

AppDelegate* appDelegate() { return delegateSlot().get(); }

void resetGameProcess() {
  destroyAppDelegate();
  stage::Director::reset();
  stage::Audio::reset();
  stage::SpriteFrameCache::getInstance()->removeAll();
  stage::clearMissingPictures();
  stage::clearTextureContainerKey();
  stage::clearPlatformRecords();
  stage::FileUtils::getInstance()->setSearchPaths({});
  AppConfig::clear();
  resetAppGlobals();
  resetBridgeGlobals();
  // These values lie outside resetAppGlobals and resetBridgeGlobals; one left out would carry over
  // into the next run.
  LanguageID = 0;
  isFirstTimeOpenVersion = false;
  isCoinStringChange = false;
  whichItemScaleInOut = -1;
  sale::Forget();
  country_switch::Forget();
}

void destroyAppDelegate() { delegateSlot().reset(); }

bool launchGame(const LaunchOptions& options) {
  munchmill_app_init();
  // The paths and the configuration come before the launch hook, which reads the store in its
  // first step and the tracking id, leaderboard id and texture key later.
  if (!options.savePath.empty()) stage::Settings::setPath(options.savePath);
  if (!options.assetRoot.empty()) stage::FileUtils::getInstance()->setAssetRoot(options.assetRoot);
  AppConfig::load(options.configPath);
  AppDelegate* app = appDelegate();
  app->initGLContextAttrs();
  return app->applicationDidFinishLaunching();
}
