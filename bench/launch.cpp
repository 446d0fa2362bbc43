// The launch: from the exec of the munchmill program to the end of the splash's first tick, on a
// fresh save (the first-install block runs) and on an existing one. The program runs a one-frame
// script headless and signals through --ready-fd once that frame has run; its exit is not timed.
// Save folders go to $MM_BENCH_DIR, else a fresh folder in the working directory.
// Run: build/<dir>/bench/bench_launch
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/work_dir.h"

extern char** environ;

namespace {

std::string workDir() { return bench::workDir("bench-launch"); }
using bench::removeTree;

const std::string& oneFrameScript() {
  static const std::string path = [] {
    std::string p = workDir() + "/one-frame.txt";
    std::ofstream(p) << "wait 0.0167\n";
    return p;
  }();
  return path;
}

// Seconds from the spawn to the program's "first frame" line; negative when it failed.
double launchOnce(const std::string& saveDir) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const std::string readyFd = std::to_string(fds[1]);
  std::vector<std::string> args = {MM_HOST_BINARY, "--script", oneFrameScript(), "--save", saveDir,
                                   "--ready-fd", readyFd, "--log", "warn"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned != 0) {
    ::close(fds[0]);
    return -1;
  }
  char buf[64];
  ssize_t n = ::read(fds[0], buf, sizeof buf);
  const auto end = std::chrono::steady_clock::now();
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(end - start).count();
}

void report(benchmark::State& state, std::vector<double>& samples) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  state.counters["p50_ms"] = samples[samples.size() / 2] * 1e3;
  state.counters["max_ms"] = samples.back() * 1e3;
}

void BM_LaunchFreshSave(benchmark::State& state) {
  std::vector<double> samples;
  int n = 0;
  for (auto _ : state) {
    const std::string save = workDir() + "/fresh-" + std::to_string(n++);
    const double t = launchOnce(save);
    if (t < 0) {
      state.SkipWithError("the launch failed");
      break;
    }
    state.SetIterationTime(t);
    samples.push_back(t);
    state.PauseTiming();
    removeTree(save);
    state.ResumeTiming();
  }
  report(state, samples);
}
BENCHMARK(BM_LaunchFreshSave)->Iterations(20)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LaunchExistingSave(benchmark::State& state) {
  const std::string save = workDir() + "/existing";
  if (launchOnce(save) < 0) {  // makes the save: first install done
    state.SkipWithError("the first launch failed");
    return;
  }
  std::vector<double> samples;
  for (auto _ : state) {
    const double t = launchOnce(save);
    if (t < 0) {
      state.SkipWithError("the launch failed");
      break;
    }
    state.SetIterationTime(t);
    samples.push_back(t);
  }
  report(state, samples);
  removeTree(save);
}
BENCHMARK(BM_LaunchExistingSave)->Iterations(20)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::removeWorkDir("bench-launch");
  return 0;
}
