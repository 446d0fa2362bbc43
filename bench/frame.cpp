// One frame of a busy scene: 2000 nodes, 500 of them running actions (sequences, repeats, eases),
// a few per-frame updates and timers; and one frame of the real factory floor with all ten floors
// open and automated at the shortest cycle, as percentiles of the frame's logic (no rendering; the
// time a frame spends in the store's flushes, the disk's syncs above all, is counted apart). The
// floor's percentiles come twice: in elapsed time less the flushes (p*_us), and in the thread's own
// CPU time less that of the flushes (cpu_p*_us), which also leaves out the time a loaded machine
// gives to other programs, and so compares runs made under different loads.
// Run: build/<dir>/bench/bench_frame
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/globals.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/settings.h"
#include "floor/playarea.h"

namespace {

using namespace stage;

class Spinner : public Node {
 public:
  void update(float dt) override { setRotation(getRotation() + 90 * dt); }
};

ActionInterval* motion(int i) {
  switch (i % 5) {
    case 0:
      return RepeatForever::create(
          Sequence::create(MoveBy::create(0.5f, Vec2(40, 0)), MoveBy::create(0.5f, Vec2(-40, 0))));
    case 1:
      return RepeatForever::create(
          EaseBackOut::create(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f))));
    case 2:
      return RepeatForever::create(Sequence::create(CallFunc::create([] {}), DelayTime::create(1.0f)));
    case 3:
      return Repeat::create(Sequence::create(FadeTo::create(0.3f, 100), FadeTo::create(0.3f, 255),
                                             RotateBy::create(0.4f, 10)),
                            1000000);
    default:
      return RepeatForever::create(Spawn::create(
          EaseSineInOut::create(JumpBy::create(0.6f, Vec2(), 20, 1)),
          Sequence::create(DelayTime::create(0.1f), TintTo::create(0.5f, 200, 100, 50))));
  }
}

// Builds the scene; 20 layers of 99 children each plus the layers and a few extra: 2000 nodes.
void buildScene() {
  Director::reset();
  Director* d = Director::getInstance();
  Scene* scene = Scene::create();
  d->runWithScene(scene);
  int nodes = 1;
  int actions = 0;
  for (int l = 0; l < 20; ++l) {
    Node* layer = Node::create();
    scene->addChild(layer, l);
    ++nodes;
    for (int c = 0; c < 99 && nodes < 2000; ++c) {
      Node* n = (c == 0) ? static_cast<Node*>(stage::create<Spinner>()) : Node::create();
      n->setContentSize(Size(40, 40));
      n->setPosition(static_cast<float>(c * 6), static_cast<float>(l * 50));
      layer->addChild(n, c % 3);
      ++nodes;
      if (c == 0) n->scheduleUpdate();
      if (c == 1) n->schedule([](float) {}, 0.5f, "tick");
      if (actions < 500 && c % 4 == 2) {
        n->runAction(motion(actions));
        ++actions;
      }
    }
  }
  while (actions < 500) {
    Node* n = scene->getChildren()[static_cast<size_t>(actions) % 20]->getChildren()[3];
    n->runAction(motion(actions));
    ++actions;
  }
  d->tick();  // lets the pool go and settles the first frame
}

void BM_FrameTick(benchmark::State& state) {
  buildScene();
  Director* d = Director::getInstance();
  size_t nodes = 0, running = 0;
  d->getRunningScene()->enumerate([&](Node* n) {
    ++nodes;
    running += n->getNumberOfRunningActions();
  });
  for (auto _ : state) d->tick();
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["actions"] = static_cast<double>(running);
  Director::reset();
}
BENCHMARK(BM_FrameTick)->Unit(benchmark::kMicrosecond);

// The factory floor of a game with every floor open, automated and at the shortest item duration
// (2.5 s, a 2 s cycle), so every floor runs about four products at once.
void BM_FloorFrame(benchmark::State& state) {
  char dir[] = "/tmp/bench-floor-XXXXXX";
  if (!::mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  Director::reset();
  Director::getInstance()->setFrameSize(Size(640, 1136));
  LaunchOptions launch;
  launch.savePath = std::string(dir) + "/settings.db";
  launch.assetRoot = MM_ASSET_DIR;
  if (!launchGame(launch)) {
    state.SkipWithError("the game did not launch");
    return;
  }
  savestore::setInt("setHowManyUnlockFactoryShuttor", 10);
  for (int i = 0; i < 10; ++i) {
    savestore::setBool(savestore::key("setAutoCollectFactory%d", i), true);
    savestore::setDouble(savestore::key("setDurationToMakeOneItem%d", i), 2.5);
  }
  savestore::setBool("isAutoCollectHintRunning", false);
  savestore::flush();
  isHintPlayareaRunning = false;
  Director* d = Director::getInstance();
  d->replaceScene(Playarea::createScene());
  for (int i = 0; i < 60 * 20; ++i) d->tick();  // the belts fill up: four products a floor

  using Clock = std::chrono::steady_clock;
  stage::Settings* store = stage::Settings::getInstance();
  stage::Settings::setFlushCpuTiming(true);
  std::vector<double> us, cpu;
  us.reserve(state.max_iterations);
  cpu.reserve(state.max_iterations);
  auto cpuMicros = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
  };
  const uint64_t commitsBefore = store->getCommitCount();
  double flushing = 0;
  for (auto _ : state) {
    const double flushedBefore = store->getFlushSeconds();
    const double flushCpuBefore = store->getFlushCpuSeconds();
    const double c0 = cpuMicros();
    const auto t0 = Clock::now();
    d->tick();
    const double spent = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    cpu.push_back(cpuMicros() - c0 - (store->getFlushCpuSeconds() - flushCpuBefore) * 1e6);
    const double flushed = (store->getFlushSeconds() - flushedBefore) * 1e6;
    flushing += flushed;
    us.push_back(spent - flushed);
  }
  const double commits = static_cast<double>(store->getCommitCount() - commitsBefore);
  std::sort(us.begin(), us.end());
  std::sort(cpu.begin(), cpu.end());
  auto pct = [](const std::vector<double>& v, double p) {
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
  };
  state.counters["p50_us"] = pct(us, 0.5);
  state.counters["p99_us"] = pct(us, 0.99);
  state.counters["p999_us"] = pct(us, 0.999);
  state.counters["max_us"] = us.back();
  state.counters["cpu_p50_us"] = pct(cpu, 0.5);
  state.counters["cpu_p999_us"] = pct(cpu, 0.999);
  state.counters["cpu_max_us"] = cpu.back();
  state.counters["commits_per_game_s"] = commits * 60 / static_cast<double>(us.size());
  state.counters["flush_us_per_frame"] = flushing / static_cast<double>(us.size());
  size_t nodes = 0, actions = 0;
  d->getRunningScene()->enumerate([&](Node* n) {
    ++nodes;
    actions += n->getNumberOfRunningActions();
  });
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["actions"] = static_cast<double>(actions);
  stage::Settings::setFlushCpuTiming(false);
  resetGameProcess();
  Director::reset();
  std::string cmd = std::string("rm -rf '") + dir + "'";
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", dir);
}
// Ten minutes of game time, frame by frame.
BENCHMARK(BM_FloorFrame)->Iterations(36000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
