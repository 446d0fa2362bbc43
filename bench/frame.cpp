// One frame of a busy scene: 2000 nodes, 500 of them running actions (sequences, repeats, eases),
// a few per-frame updates and timers. Run: build/<dir>/bench/bench_frame
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/node.h"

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

}  // namespace

BENCHMARK_MAIN();
