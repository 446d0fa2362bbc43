// The headless run as the host makes it (virtual clock, the Java part's worker thread, a frame at
// a time): game seconds per wall second on the title and on the factory floor, each from a fresh
// save, after the way there, and for an hour on a floor with all ten floors open and automated at
// the shortest cycle. One iteration is one minute of game time.
// Save folders go to $MM_BENCH_DIR, else a fresh folder in the working directory.
// Run: build/<dir>/bench/bench_headless
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/entry.h"
#include "bench/work_dir.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "engine/director.h"
#include "engine/seams.h"
#include "engine/settings.h"
#include "floor/playarea.h"
#include "host/session.h"
#include "javapart/java.h"
#include "javapart/java_part.h"
#include "javapart/natives.h"
#include "screens/main_screen.h"

namespace {

std::string workDir() { return bench::workDir("bench-headless"); }

template <class T>
bool running() {
  stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
  if (!scene) return false;
  for (stage::Node* n : scene->getChildren())
    if (dynamic_cast<T*>(n)) return true;
  return false;
}

// A launched game in a session, as `munchmill --script` runs it: the store commits without
// waiting for the disk, as the host has it for scripted runs.
class Game {
 public:
  explicit Game(const std::string& name) {
    stage::Settings::setSync(stage::Settings::Sync::Normal);
    save_ = workDir() + "/" + name + "-" + std::to_string(++count_);
    std::string cmd = "rm -rf '" + save_ + "' && mkdir -p '" + save_ + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "cannot make %s\n", save_.c_str());
    stage::Director::getInstance()->setFrameSize(stage::Size(640, 1136));
    java_ = std::make_unique<javapart::JavaPart>(javapart::exportedNatives(), javapart::Threading::Worker);
    java_->install();
    session_ = std::make_unique<host::Session>(java_.get(), std::make_shared<host::HostClock>(true));
    LaunchOptions launch;
    launch.savePath = save_ + "/settings.db";
    launch.assetRoot = MM_ASSET_DIR;
    ok_ = launchGame(launch);
    java_->start();
  }
  ~Game() {
    session_.reset();
    java_.reset();
    resetGameProcess();
    stage::Settings::setSync(stage::Settings::Sync::Full);
    javapart::JavaRegistry::instance().clear();
    std::string cmd = "rm -rf '" + save_ + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", save_.c_str());
  }
  bool ok() const { return ok_; }
  host::Session& session() { return *session_; }
  void tap(float x, float y) {
    std::string message;
    bool quit = false;
    host::Command c;
    c.op = host::Command::Op::Tap;
    c.from = stage::Vec2(x, y);
    session_->execute(c, message, quit);
  }

 private:
  static inline int count_ = 0;
  std::string save_;
  std::unique_ptr<javapart::JavaPart> java_;
  std::unique_ptr<host::Session> session_;
  bool ok_ = false;
};

constexpr double kSecondsPerIteration = 60;

void measure(benchmark::State& state, Game& game) {
  for (auto _ : state) game.session().runSeconds(kSecondsPerIteration);
  state.counters["x_realtime"] =
      benchmark::Counter(kSecondsPerIteration * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_HeadlessTitle(benchmark::State& state) {
  Game game("title");
  game.session().runSeconds(4.5);  // the splash, then the title
  if (!game.ok() || !running<MainScreen>()) {
    state.SkipWithError("the title is not running");
    return;
  }
  measure(state, game);
}
BENCHMARK(BM_HeadlessTitle)->Iterations(10)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_HeadlessFloor(benchmark::State& state) {
  Game game("floor");
  game.session().runSeconds(4.5);
  game.tap(216, 365);                 // play
  game.session().runSeconds(6);       // the loading cover and the iris
  if (!game.ok() || !running<Playarea>()) {
    state.SkipWithError("the floor is not running");
    return;
  }
  measure(state, game);
}
BENCHMARK(BM_HeadlessFloor)->Iterations(10)->Repetitions(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// Every floor open, managed and at the shortest item duration (2.5 s: a 2 s cycle, about four
// products on every belt), for an hour of game time. The store commits as scripted runs do
// (Sync::Normal, no wait for the disk): the disk's syncs are the device's, not the game's.
void BM_HeadlessFloorAllAutomatedHour(benchmark::State& state) {
  stage::Settings::setSync(stage::Settings::Sync::Normal);
  Game game("automated");
  savestore::setInt("setHowManyUnlockFactoryShuttor", 10);
  for (int i = 0; i < 10; ++i) {
    savestore::setBool(savestore::key("setAutoCollectFactory%d", i), true);
    savestore::setDouble(savestore::key("setDurationToMakeOneItem%d", i), 2.5);
  }
  savestore::flush();
  game.session().runSeconds(4.5);
  game.tap(216, 365);
  game.session().runSeconds(6);
  if (!game.ok() || !running<Playarea>()) {
    state.SkipWithError("the floor is not running");
    stage::Settings::setSync(stage::Settings::Sync::Full);
    return;
  }
  measure(state, game);
  stage::Settings::setSync(stage::Settings::Sync::Full);
}
BENCHMARK(BM_HeadlessFloorAllAutomatedHour)->Iterations(60)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  stage::setLogLevel(stage::LogLevel::Warn);  // as a quiet scripted run
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::removeWorkDir("bench-headless");
  return 0;
}
