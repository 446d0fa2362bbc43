#pragma once
// A fresh saved game per test: its own settings file, a wall clock that stands still, scripted
// random draws and the captured log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/store_io.h"
#include "engine/director.h"
#include "engine/seams.h"
#include "engine/settings.h"

namespace state_test {

class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Flush-heavy tests run on memory when the machine has it.
    std::string base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    if (access("/dev/shm", W_OK) == 0) base = "/dev/shm";
    std::string pattern = base + "/mm_state_XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
    stage::Settings::setPath(dir_ + "/settings.db");
    clock_ = std::make_shared<stage::ManualClock>(0);
    stage::setWallClock(clock_);
    script({0x12345678u});
    stage::setLogSink([this](stage::LogLevel, const std::string&, const std::string& line) {
      log_.push_back(line);
    });
    stage::Director::reset();
    savestore::killAfterOperations(-1);
    savestore::clearOperationCount();
  }

  void TearDown() override {
    savestore::killAfterOperations(-1);
    savestore::setFlushObserver(nullptr);
    stage::Director::reset();
    stage::setLogSink(nullptr);
    stage::setRandomSource(nullptr);
    stage::setWallClock(nullptr);
    stage::Settings::setPath(dir_ + "/unused.db");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  stage::Settings& store() { return *stage::Settings::getInstance(); }
  uint64_t flushes() { return store().getFlushCount(); }

  // Later draws of the random source, cycling.
  void script(std::vector<uint32_t> draws) {
    random_ = std::make_shared<stage::ScriptedRandom>(std::move(draws));
    stage::setRandomSource(random_);
  }

  // Sets the clock to a local calendar time of the process's zone.
  void setLocal(int year, int month1, int day, int hour, int min, int sec) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month1 - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = min;
    tm.tm_sec = sec;
    tm.tm_isdst = -1;
    clock_->set(std::mktime(&tm));
  }

  bool logged(const std::string& line) const {
    for (const std::string& l : log_) {
      if (l == line) return true;
    }
    return false;
  }

  std::string dir_;
  std::shared_ptr<stage::ManualClock> clock_;
  std::shared_ptr<stage::ScriptedRandom> random_;
  std::vector<std::string> log_;
};

}  // namespace state_test
