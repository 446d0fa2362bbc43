#pragma once
// A clean process for launch tests, and "a new process on the same device" for second launches.
#include <fstream>
#include <memory>

#include "app/app_delegate.h"
#include "app/config.h"
#include "app/entry.h"
#include "app/globals.h"
#include "core/store_io.h"
#include "engine/audio.h"
#include "engine/sprite.h"
#include "tests/bridge/bridge_fixture.h"

class LaunchTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    clock().set(at(2026, 3, 15, 10, 0, 0));
    savestore::killAfterOperations(-1);
    clearProcess();
    options_.savePath = dir_ + "/settings.db";
    options_.assetRoot = MM_ASSET_DIR;
    options_.configPath = dir_ + "/munchmill.conf";
  }

  void TearDown() override {
    savestore::killAfterOperations(-1);
    clearProcess();
    BridgeTest::TearDown();
  }

  static std::time_t at(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return stage::makeTime(tm);
  }

  void writeConfig(const std::string& text) { std::ofstream(options_.configPath) << text; }

  // Everything a process holds in memory goes; the settings file stays.
  void clearProcess() {
    resetGameProcess();
    javapart::JavaRegistry::instance().clearCalls();
  }

  bool launch(stage::Size frame = stage::Size(640, 1136)) {
    stage::Director::getInstance()->setFrameSize(frame);
    return launchGame(options_);
  }

  // A later start of the app: a new process reads what reached the disk.
  bool relaunch(stage::Size frame = stage::Size(640, 1136)) {
    clearProcess();
    store()->reopenFromDisk();
    return launch(frame);
  }

  LaunchOptions options_;
};
