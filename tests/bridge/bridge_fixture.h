#pragma once
// Bridge tests start from the engine fixture (fresh director, settings file, captured log) with an
// empty Java registry, no platform records and the bridge's globals at their load-time values.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bridge/bridge_globals.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/platform.h"
#include "engine/seams.h"
#include "engine/settings.h"
#include "javapart/java.h"
#include "tests/support/engine_test.h"

class BridgeTest : public stage::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir_ = std::filesystem::path(settingsPath()).parent_path().string();
    javapart::JavaRegistry::instance().clear();
    stage::clearPlatformRecords();
    stage::FileUtils::getInstance()->setAssetRoot(MM_ASSET_DIR);
    stage::FileUtils::getInstance()->setSearchPaths({});
    resetBridgeGlobals();
  }

  void TearDown() override {
    javapart::JavaRegistry::instance().clear();
    stage::clearPlatformRecords();
    stage::FileUtils::getInstance()->setSearchPaths({});
    resetBridgeGlobals();
    EngineTest::TearDown();
  }

  bool logged(const std::string& text) {
    for (const auto& l : logLines()) {
      if (l.text == text) return true;
    }
    return false;
  }
  bool logged(const std::string& tag, const std::string& text) {
    for (const auto& l : logLines()) {
      if (l.tag == tag && l.text == text) return true;
    }
    return false;
  }

  stage::Settings* store() { return stage::Settings::getInstance(); }
  // What a new process would read: unflushed writes are gone.
  void reopen() { store()->reopenFromDisk(); }

  // The test's own folder (it holds the settings file).
  std::string dir_;
};
