#pragma once
// The settings tests' fixture: each test gets its own folder and store file, and the log is captured.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/seams.h"
#include "engine/settings.h"

namespace settings_test {

using stage::LogLevel;
using stage::Settings;

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The names in a folder, "." and ".." left out.
inline std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  return names;
}

inline bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);  // as under ctest: the moved-aside names carry UTC stamps
    char tmpl[] = "/tmp/settings-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/settings.db";
    Settings::setPath(path_);
    stage::setLogSink([this](LogLevel level, const std::string& tag, const std::string& line) {
      std::lock_guard<std::mutex> lock(logMutex_);
      log_.push_back("[" + tag + "] " + line);
      (void)level;
    });
  }
  void TearDown() override {
    Settings::setPath(path_);  // closes the store
    stage::setLogSink(nullptr);
    stage::setWallClock(nullptr);
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  Settings* store() { return Settings::getInstance(); }
  // A new launch: the process-wide store is closed and the file opened again.
  Settings* relaunch() {
    Settings::setPath(path_);
    return Settings::getInstance();
  }
  std::string joinedLog() {
    std::lock_guard<std::mutex> lock(logMutex_);
    std::string all;
    for (const std::string& l : log_) all += l + "\n";
    return all;
  }

  std::string dir_, path_;
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

}  // namespace settings_test
