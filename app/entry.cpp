#include "app/entry.h"

#include <memory>

#include "app/app_delegate.h"
#include "app/config.h"
#include "engine/files.h"
#include "engine/seams.h"
#include "engine/settings.h"

namespace {

std::unique_ptr<AppDelegate>& delegateSlot() {
  static std::unique_ptr<AppDelegate> slot;
  return slot;
}

}  // namespace

extern "C" void munchmill_app_init(void) {
  stage::logTagged(stage::LogLevel::Debug, "main", "munchmill_app_init: creating the application delegate");
  delegateSlot().reset();
  delegateSlot() = std::make_unique<AppDelegate>();
}

AppDelegate* appDelegate() { return delegateSlot().get(); }

void destroyAppDelegate() { delegateSlot().reset(); }

bool launchGame(const LaunchOptions& options) {
  munchmill_app_init();
  if (!options.savePath.empty()) stage::Settings::setPath(options.savePath);
  if (!options.assetRoot.empty()) stage::FileUtils::getInstance()->setAssetRoot(options.assetRoot);
  AppConfig::load(options.configPath);
  AppDelegate* app = appDelegate();
  app->initGLContextAttrs();
  return app->applicationDidFinishLaunching();
}
