// One frame of the software renderer: the 2000-node scene (20 layers of 99 children) with its
// children drawn: placeholder pictures (40 x 40, some turned or faded), every tenth a label, and a
// colour layer under each layer, at the window size of 640 x 1136, on one thread and on eight.
// Run: build/<dir>/bench/bench_render
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/render.h"
#include "engine/sprite.h"

namespace {

using namespace stage;

void buildScene() {
  Director::reset();
  Director* d = Director::getInstance();
  d->setFrameSize(Size(640, 1136));
  Scene* scene = Scene::create();
  d->runWithScene(scene);
  d->tick();
  int nodes = 1;
  for (int l = 0; l < 20; ++l) {
    Node* layer = Node::create();
    scene->addChild(layer, l);
    ++nodes;
    LayerColor* back = LayerColor::create(Color4B(20 + 10 * l, 40, 60, 40), 640, 50);
    back->setPosition(0, static_cast<float>(l * 56));
    layer->addChild(back, -1);
    ++nodes;
    for (int c = 0; c < 99 && nodes < 2000; ++c) {
      Node* n;
      if (c % 10 == 9) {
        n = Label::createWithTTF("Label " + std::to_string(c), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 18);
      } else {
        Sprite* s = Sprite::create("Picture_" + std::to_string(c % 12) + ".png");
        s->setScale(2.5f);  // 40 x 40
        if (c % 7 == 0) s->setRotation(static_cast<float>(c * 13 % 360));
        if (c % 5 == 0) s->setOpacity(160);
        n = s;
      }
      n->setPosition(static_cast<float>(c * 6 % 640), static_cast<float>(l * 56 + 25));
      layer->addChild(n, c % 3);
      ++nodes;
    }
  }
}

double cpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Argument: drawing threads. Each repetition draws 20 frames and reports their median wall time
// (p50_ms), the median CPU time of the calling thread, which walks the tree (p50_caller_cpu_ms),
// and of the whole process, every drawing thread's work (p50_cpu_ms): on a loaded machine the
// wall time follows the load, the CPU times much less.
void BM_RenderFrame(benchmark::State& state) {
  buildScene();
  Renderer renderer;
  renderer.setThreads(static_cast<int>(state.range(0)));
  Image warm = renderer.renderRunningScene();  // fills the picture and glyph caches
  benchmark::DoNotOptimize(warm);
  std::vector<double> ms, caller, process;
  for (auto _ : state) {
    const double thread0 = cpuMs(CLOCK_THREAD_CPUTIME_ID), process0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const auto start = std::chrono::steady_clock::now();
    Image frame = renderer.renderRunningScene();
    benchmark::DoNotOptimize(frame.pixels.data());
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    caller.push_back(cpuMs(CLOCK_THREAD_CPUTIME_ID) - thread0);
    process.push_back(cpuMs(CLOCK_PROCESS_CPUTIME_ID) - process0);
  }
  state.counters["p50_ms"] = median(ms);
  state.counters["p50_caller_cpu_ms"] = median(caller);
  state.counters["p50_cpu_ms"] = median(process);
  state.counters["drawn"] = static_cast<double>(renderer.lastStats().drawn);
  state.counters["pixels"] = static_cast<double>(renderer.lastStats().pixels);
  Director::reset();
}
BENCHMARK(BM_RenderFrame)->Arg(1)->Arg(8)->Iterations(20)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
