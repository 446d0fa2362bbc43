// The real program killed with SIGKILL in the middle of a scripted session, at moments drawn from
// a seed and at its n-th store operation, then started again: the saved game it leaves, and the
// one the next start makes of it, must hold together. Kills happen on a new install and on a
// played save on a new day.
//   MM_KILL_TEST_KILLS=N  kills per test (default 16)
//   MM_KILL_TEST_SEED=S   the seed of the moments and operations (default 1105)
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "tests/host/kill_checks.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using killtest::Store;

long parameter(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// The program on a save folder with a script; its output goes to DIR/output.txt.
pid_t start(const std::string& save, const std::string& script, long killAfter = -1) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  if (killAfter >= 0) env.push_back("MM_TEST_KILL_AFTER_STORE_OPERATIONS=" + std::to_string(killAfter));
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string binary = MM_HOST_BINARY, dashScript = "--script", dashSave = "--save", saveCopy = save,
              scriptCopy = script;
  char* argv[] = {binary.data(), dashScript.data(), scriptCopy.data(), dashSave.data(), saveCopy.data(), nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  const std::string output = save + "-output.txt";
  posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  pid_t pid = -1;
  if (posix_spawn(&pid, binary.c_str(), &files, nullptr, argv, envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

std::string outputOf(const std::string& save) {
  std::ifstream in(save + "-output.txt");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string writeScript(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
  return path;
}

// Splash, title, play, the floor for a while, the background and back.
std::string session(int day) {
  return "clock 2026-01-0" + std::to_string(day) + " 10:00:00\nwait 3\ntap 216 365\nwait 20\nbackground 100\nwait 10\nquit\n";
}

class HostKill : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = ::testing::TempDir() + "host_kill_" + std::to_string(::getpid());
    fs::remove_all(root_);
    fs::create_directories(root_);
    kills_ = parameter("MM_KILL_TEST_KILLS", 16);
    seed_ = static_cast<unsigned>(parameter("MM_KILL_TEST_SEED", 1105));
    // What a whole first launch leaves, and a save played on day 5 for the kills on day 6.
    ASSERT_EQ(run(root_ + "/reference", writeScript(root_ + "/launch.txt", "clock 2026-01-05 10:00:00\nquit\n")), 0);
    reference_ = killtest::readStore(root_ + "/reference/settings.db");
    freshScript_ = writeScript(root_ + "/fresh.txt", session(5));
    playedScript_ = writeScript(root_ + "/played.txt", session(6));
    ASSERT_EQ(run(root_ + "/played", freshScript_), 0);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(root_);
  }

  // Runs to the end; the exit status, or -1 for a death. Measures the wall time and the store
  // operations of an unkilled run of the script when asked.
  int run(const std::string& save, const std::string& script, double* seconds = nullptr, long* operations = nullptr) {
    const auto t0 = std::chrono::steady_clock::now();
    const int status = waitFor(start(save, script, operations ? 1L << 40 : -1));
    if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (operations) {
      const std::string out = outputOf(save);
      const size_t at = out.find(" store operations, no kill");
      size_t from = out.rfind("munchmill: ", at);
      *operations = at == std::string::npos || from == std::string::npos ? 0 : std::stol(out.substr(from + 11, at));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // A device for kill i: even ones a new install, odd ones the played save.
  std::string device(int i, bool& played) {
    played = i % 2 == 1;
    const std::string dir = root_ + "/device" + std::to_string(i);
    if (played) fs::copy(root_ + "/played", dir, fs::copy_options::recursive);
    return dir;
  }

  // What the kill left, then what the next start makes of it.
  void checkAfterKill(const std::string& dir, bool played) {
    const Store killed = killtest::readStore(dir + "/settings.db");
    killtest::expectWholeBatches(killed, reference_, "as the kill left it");
    if (played) killtest::expectFirstInstall(killed, reference_, "as the kill left it");
    const std::string again = writeScript(dir + "-again.txt", std::string("clock 2026-01-0") + (played ? "6" : "5") +
                                                                 " 10:00:01\nquit\n");
    ASSERT_EQ(run(dir, again), 0) << outputOf(dir);
    const Store next = killtest::readStore(dir + "/settings.db");
    killtest::expectFirstInstall(next, reference_, "after the next start");
    killtest::expectWholeBatches(next, reference_, "after the next start");
  }

  std::string root_, freshScript_, playedScript_;
  long kills_ = 0;
  unsigned seed_ = 0;
  Store reference_;
};

TEST_F(HostKill, KilledAtMomentsDrawnFromASeedTheSaveHoldsTogether) {
  double fresh = 0, played = 0;
  ASSERT_EQ(run(root_ + "/time-fresh", freshScript_, &fresh), 0);
  fs::copy(root_ + "/played", root_ + "/time-played", fs::copy_options::recursive);
  ASSERT_EQ(run(root_ + "/time-played", playedScript_, &played), 0);
  std::mt19937 random(seed_);
  int killed = 0;
  for (int i = 0; i < kills_ && !HasFailure(); ++i) {
    bool isPlayed = false;
    const std::string dir = device(i, isPlayed);
    const double after = std::uniform_real_distribution<double>(0, isPlayed ? played : fresh)(random);
    SCOPED_TRACE("kill " + std::to_string(i) + (isPlayed ? " of a played save" : " of a new install") + " after " +
                 std::to_string(after) + " s (seed " + std::to_string(seed_) + ")");
    const pid_t pid = start(dir, isPlayed ? playedScript_ : freshScript_);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::duration<double>(after));
    ::kill(pid, SIGKILL);
    const int status = waitFor(pid);
    killed += WIFSIGNALED(status);
    checkAfterKill(dir, isPlayed);
  }
  RecordProperty("killed", killed);
  std::printf("%d of %ld runs killed before their end\n", killed, kills_);
}

TEST_F(HostKill, KilledAtItsNthStoreOperationTheSaveHoldsTogether) {
  long fresh = 0, played = 0;
  ASSERT_EQ(run(root_ + "/count-fresh", freshScript_, nullptr, &fresh), 0);
  fs::copy(root_ + "/played", root_ + "/count-played", fs::copy_options::recursive);
  ASSERT_EQ(run(root_ + "/count-played", playedScript_, nullptr, &played), 0);
  ASSERT_GT(fresh, 100);
  ASSERT_GT(played, 10);
  std::mt19937 random(seed_);
  for (int i = 0; i < kills_ && !HasFailure(); ++i) {
    bool isPlayed = false;
    const std::string dir = device(i, isPlayed);
    const long n = std::uniform_int_distribution<long>(0, (isPlayed ? played : fresh) - 1)(random);
    SCOPED_TRACE("kill " + std::to_string(i) + (isPlayed ? " of a played save" : " of a new install") + " after " +
                 std::to_string(n) + " store operations (seed " + std::to_string(seed_) + ")");
    const int status = waitFor(start(dir, isPlayed ? playedScript_ : freshScript_, n));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << outputOf(dir);
    checkAfterKill(dir, isPlayed);
  }
}

}  // namespace
