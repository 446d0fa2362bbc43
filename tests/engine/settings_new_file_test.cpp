// A brand-new save is made beside its place and renamed into it: a kill at any step of that leaves
// a save that opens, with nothing moved aside and no half-made file left behind.
#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/settings.h"
#include "engine/settings_file.h"
#include "tests/engine/settings_fixture.h"

namespace {

using namespace settings_test;
using stage::settings_file::NewFileStep;

NewFileStep g_killAt;

TEST_F(SettingsTest, AKillWhileANewSaveIsMadeLeavesASaveThatOpens) {
  struct Case {
    NewFileStep step;
    Settings::Sync sync;
  } cases[] = {
      {NewFileStep::Made, Settings::Sync::Full},    {NewFileStep::Filled, Settings::Sync::Full},
      {NewFileStep::Synced, Settings::Sync::Full},  {NewFileStep::Renamed, Settings::Sync::Full},
      {NewFileStep::Made, Settings::Sync::Normal},  {NewFileStep::Renamed, Settings::Sync::Normal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(static_cast<int>(c.step)) +
                 (c.sync == Settings::Sync::Full ? ", full" : ", normal"));
    Settings::setSync(c.sync);
    Settings::closeInstance();
    g_killAt = c.step;
    std::fflush(nullptr);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      stage::settings_file::setNewFileHook([](NewFileStep step) {
        if (step == g_killAt) std::raise(SIGKILL);
      });
      Settings::getInstance();
      ::_exit(3);  // the step was never reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    Settings* s = relaunch();
    EXPECT_EQ(s->storage(), Settings::Storage::File) << joinedLog();
    EXPECT_FALSE(s->hasKey("GameTotalCoin"));
    s->setDoubleForKey("GameTotalCoin", 300);
    s->flush();
    EXPECT_EQ(relaunch()->getDoubleForKey("GameTotalCoin"), 300);
    Settings::closeInstance();
    for (const std::string& n : filesIn(dir_)) {
      EXPECT_EQ(n.find(".corrupt-"), std::string::npos) << n;
      EXPECT_NE(n, std::string("settings.db") + stage::settings_file::kNewSuffix);
      std::remove((dir_ + "/" + n).c_str());
    }
  }
  Settings::setSync(Settings::Sync::Full);
}

// A log left without its database belongs to another file: the new save starts empty, as SQLite
// itself starts an empty database beside such a log.
TEST_F(SettingsTest, ANewSaveIgnoresALogLeftWithoutItsDatabase) {
  std::fflush(nullptr);
  Settings::closeInstance();
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Settings* s = Settings::getInstance();
    s->setDoubleForKey("GameTotalCoin", 1234.5);
    s->flush();
    ::_exit(0);  // no close: the commit stays in the log
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(fileExists(path_ + "-wal"));
  ASSERT_EQ(std::remove(path_.c_str()), 0);
  Settings* s = relaunch();
  EXPECT_EQ(s->storage(), Settings::Storage::File) << joinedLog();
  EXPECT_FALSE(s->hasKey("GameTotalCoin"));
  s->setIntegerForKey("Fresh", 1);
  s->flush();
  s = relaunch();
  EXPECT_EQ(s->getIntegerForKey("Fresh"), 1);
  EXPECT_FALSE(s->hasKey("GameTotalCoin"));
}

}  // namespace
