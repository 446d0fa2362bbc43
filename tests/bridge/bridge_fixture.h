#pragma once
// A clean process for bridge tests: a fresh settings file, a reset director and Java registry,
// empty platform records and captured log lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/bridge_globals.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/platform.h"
#include "engine/seams.h"
#include "engine/settings.h"
#include "javapart/java.h"

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mm_bridge_XXXXXX";
    dir_ = mkdtemp(pattern);
    stage::Settings::setPath(dir_ + "/settings.db");
    stage::Director::reset();
    javapart::JavaRegistry::instance().clear();
    stage::clearPlatformRecords();
    stage::FileUtils::getInstance()->setAssetRoot(MM_ASSET_DIR);
    stage::FileUtils::getInstance()->setSearchPaths({});
    resetBridgeGlobals();
    stage::setLogLevel(stage::LogLevel::Debug);
    stage::setLogSink([this](stage::LogLevel, const std::string& tag, const std::string& line) {
      std::lock_guard<std::mutex> lock(logMutex_);
      log_.push_back({tag, line});
    });
  }

  void TearDown() override {
    stage::setLogSink(nullptr);
    stage::setLogLevel(stage::LogLevel::Info);
    javapart::JavaRegistry::instance().clear();
    stage::Director::reset();
    resetBridgeGlobals();
    stage::Settings::setPath(dir_ + "/other.db");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  struct LogLine {
    std::string tag, line;
  };
  std::vector<LogLine> logLines() {
    std::lock_guard<std::mutex> lock(logMutex_);
    return log_;
  }
  // The lines without their tags, in order.
  std::vector<std::string> logText() {
    std::vector<std::string> out;
    for (const auto& l : logLines()) out.push_back(l.line);
    return out;
  }
  bool logged(const std::string& line) {
    for (const auto& l : logLines()) {
      if (l.line == line) return true;
    }
    return false;
  }
  bool logged(const std::string& tag, const std::string& line) {
    for (const auto& l : logLines()) {
      if (l.tag == tag && l.line == line) return true;
    }
    return false;
  }

  stage::Settings* store() { return stage::Settings::getInstance(); }
  // What a new process would read: unflushed writes are gone.
  void reopen() { store()->reopenFromDisk(); }

  std::string dir_;
  std::mutex logMutex_;
  std::vector<LogLine> log_;
};
