// The program and its saved game: one munchmill per save folder, a save that cannot be used left
// as it is, the store closed at the end, and which runs relax the sync.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/options.h"
#include "tests/host/test_scenes.h"

namespace {

using hosttest::HostRun;
using hosttest::runHost;

// A save folder with a game played for a second in it.
std::string playedSave(const std::string& name) {
  // The folder is wiped first, so the run starts as a new install. A failed run is reported, but
  // the path is still returned, since a fatal assertion can't be used in a function that returns a
  // value.
  std::string dir = ::testing::TempDir() + name;
  std::filesystem::remove_all(dir);
  HostRun r = runHost("--seconds 1 --save " + dir);
  EXPECT_EQ(r.status, 0) << r.output;
  return dir;
}

std::string bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The search resumes one character after each match, so overlapping matches count: "aa" is found
// twice in "aaa".
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(HostSavedGame, ASecondMunchmillOnTheSameSaveSaysItIsInUseAndStops) {
  const std::string dir = playedSave("host_in_use");
  const std::string before = bytes(dir + "/settings.db");
  // The first munchmill's lock.
  int lock = ::open((dir + "/settings.db-lock").c_str(), O_RDWR | O_CLOEXEC);
  // The file is opened without O_CREAT, so this also proves that the earlier run left its lock
  // file behind.
  ASSERT_GE(lock, 0);
  // The lock belongs to this open descriptor, so the program meets it when it opens the file
  // itself. LOCK_NB makes a lock still held elsewhere fail the test instead of hanging it.
  ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
  for (const char* run : {"--seconds 1", "--script /dev/null"}) {
    SCOPED_TRACE(run);
    HostRun r = runHost(std::string(run) + " --save " + dir);
    EXPECT_EQ(r.status, 4) << r.output;
    EXPECT_NE(r.output.find("munchmill: the saved game in " + dir + " is in use by another munchmill"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("ran "), std::string::npos) << "the game ran";
  }
  EXPECT_TRUE(bytes(dir + "/settings.db") == before);
  ::close(lock);
  // With the descriptor closed the same folder runs again: it was the held lock that stopped the
  // runs above, not the mere presence of the lock file.
  EXPECT_EQ(runHost("--seconds 1 --save " + dir).status, 0);
}

TEST(HostSavedGame, ASaveThatCannotBeUsedIsSaidOnceAndLeftAsItIs) {
  const std::string dir = playedSave("host_unusable");
  const std::string before = bytes(dir + "/settings.db");
  // The link points into a folder that doesn't exist, so no log can be opened or created through
  // it. Making the link fails if a log is already there, so this relies on the first run having
  // closed its store.
  ASSERT_EQ(::symlink("/nonexistent/folder/log", (dir + "/settings.db-wal").c_str()), 0);
  HostRun r = runHost("--seconds 2 --save " + dir);
  // An unusable save doesn't end the game: the run still finishes with status 0, its settings held
  // in memory.
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(count(r.output, "keeps its settings in memory only and leaves the file untouched"), 1u) << r.output;
  EXPECT_EQ(count(r.output, "munchmill: the saved game " + dir + "/settings.db cannot be used"), 1u) << r.output;
  // No file may carry the mark of a save that was set aside as corrupt.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
  EXPECT_TRUE(bytes(dir + "/settings.db") == before);
}

TEST(HostSavedGame, ARunClosesItsStoreSoTheNextLaunchHasNoLogToReplay) {
  const std::string dir = playedSave("host_closed");
  // Checked first so that the missing log below can't simply mean that nothing was ever stored.
  EXPECT_TRUE(std::filesystem::exists(dir + "/settings.db"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/settings.db-wal"));
}

TEST(HostOptions, OnlyHeadlessScriptedRunsRelaxTheSync) {
  using Sync = stage::Settings::Sync;
  // A script alone relaxes the sync, but the same script with --window keeps it full: the window
  // decides, not the script.
  const struct {
    std::vector<std::string> args;
    Sync sync;
  } cases[] = {
      {{}, Sync::Full},
      {{"--script", "play.txt"}, Sync::Normal},
      {{"--seconds", "3"}, Sync::Normal},
      {{"--script", "play.txt", "--window"}, Sync::Full},
  };
  for (const auto& c : cases) {
    // Fresh options for each case, so that no flag carries over from the one before.
    host::Options opts;
    std::string error;
    ASSERT_TRUE(host::parseOptions(c.args, opts, error)) << error;
    EXPECT_EQ(host::storeSync(opts), c.sync) << (c.args.empty() ? "window" : c.args[0]);
  }
  // The help text has to state the price of the relaxed sync, and below it the exit status that
  // the in-use test expects.
  EXPECT_NE(host::usage().find("survive a killed munchmill but not a power cut"), std::string::npos);
  EXPECT_NE(host::usage().find("4 the save folder is in use by another munchmill"), std::string::npos);
}

}  // namespace
