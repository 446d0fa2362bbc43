/*
 * Pins down when the Director does its work: what runs inside a tick and in which order, when
 * scene changes take effect, and how a transition hands over. Most checks let scenes and callbacks
 * append to one shared log, tick a known number of frames and compare the whole log, so a missing,
 * extra or reordered step fails. The remaining tests cover work posted from threads, the clock and
 * sizes, nested ticks and reset.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/node.h"
#include "tests/support/engine_test.h"

namespace stage {
namespace {

using test::EngineTest;

class DirectorTest : public EngineTest {
 protected:
  std::vector<std::string> log;  // outlives the scenes, which exit at tear-down
};

// Logs each lifecycle step after the base class has done its part. The log is borrowed through a
// raw pointer and must outlive the scene, since exit and cleanup still write to it.
class LoggingScene : public Scene {
 public:
  LoggingScene(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  void onEnter() override {
    Scene::onEnter();
    log_->push_back(name_ + ".enter");
  }
  void onEnterTransitionDidFinish() override {
    Scene::onEnterTransitionDidFinish();
    log_->push_back(name_ + ".entered");
  }
  void onExitTransitionDidStart() override {
    Scene::onExitTransitionDidStart();
    log_->push_back(name_ + ".leaving");
  }
  void onExit() override {
    Scene::onExit();
    log_->push_back(name_ + ".exit");
  }
  void cleanup() override {
    Scene::cleanup();
    log_->push_back(name_ + ".cleanup");
  }
  void update(float) override { log_->push_back(name_ + ".update"); }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

// Its destructor writes to the log, which shows the moment at which the last reference to it is
// dropped.
class Freed : public Object {
 public:
  explicit Freed(std::vector<std::string>* log) : log_(log) {}
  ~Freed() override { log_->push_back("drained"); }

 private:
  std::vector<std::string>* log_;
};

TEST_F(DirectorTest, OrderOfWorkInsideATick) {
  // All the work is queued before the tick, so the log shows the director's own order: posted
  // work, the scene change, update, timers, actions, and the release of pooled objects. The scene
  // entered in this tick is also updated in it.
  auto* next = create<LoggingScene>(&log, "next");
  next->scheduleUpdate();
  next->schedule([this](float) { log.push_back("timer"); }, "timer");
  next->runAction(CallFunc::create([this] {
    log.push_back("action");
    create<Freed>(&log);
  }));
  director()->replaceScene(next);
  director()->post([this] { log.push_back("posted"); });
  tickFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"posted", "next.enter", "next.entered", "next.update", "timer", "action",
                                           "drained"}));
}

TEST_F(DirectorTest, ReplaceSceneTakesEffectAtTheNextTick) {
  auto* first = create<LoggingScene>(&log, "first");
  director()->replaceScene(first);
  tickFrames(1);
  ASSERT_EQ(director()->getRunningScene(), first);
  int fired = 0;
  first->schedule([&fired](float) { ++fired; }, 0.1f, "tick");
  log.clear();

  auto* second = create<LoggingScene>(&log, "second");
  // The extra reference keeps the first scene alive after it is replaced, because the checks below
  // still query it.
  Ref<Scene> keepFirst(first);
  director()->replaceScene(second);
  EXPECT_EQ(director()->getRunningScene(), first);
  EXPECT_EQ(director()->getNextScene(), second);
  EXPECT_TRUE(log.empty());
  tickFrames(1);
  EXPECT_EQ(director()->getRunningScene(), second);
  EXPECT_EQ(log, (std::vector<std::string>{"first.leaving", "first.exit", "first.cleanup", "second.enter",
                                           "second.entered"}));
  EXPECT_FALSE(first->isRunning());
  EXPECT_FALSE(first->isScheduled("tick"));
  // The timer had a 0.1 second interval, so a full second would have fired it several times had it
  // outlived the scene's cleanup.
  advance(1.0);
  EXPECT_EQ(fired, 0);
}

// A transition the way the game builds one: halfway it swaps the scenes, at the end it finishes.
class HalfwaySwap : public TransitionScene {
 public:
  static HalfwaySwap* create(float t, Scene* in) {
    auto* s = new HalfwaySwap();
    s->initWithDuration(t, in);
    s->autorelease();
    return s;
  }
  void onEnter() override {
    TransitionScene::onEnter();
    in_->setVisible(false);
    Node* mask = Node::create();
    // The tag is cast because 0xFADEFADE does not fit in a signed int; onExit uses the same value
    // to find the mask again.
    addChild(mask, 2, static_cast<int>(0xFADEFADEu));
    mask->runAction(Sequence::create(DelayTime::create(duration_ / 2), CallFunc::create([this] { hideOutShowIn(); }),
                                     DelayTime::create(duration_ / 2), CallFunc::create([this] { finish(); })));
  }
  void onExit() override {
    TransitionScene::onExit();
    removeChildByTag(static_cast<int>(0xFADEFADEu), false);
  }
};

// The listener claims every touch it is offered, so the counter tells how many taps got through to
// this scene.
Node* withListener(Scene* scene, int* hits) {
  Node* n = Node::create();
  n->setContentSize(Size(640, 1136));
  scene->addChild(n);
  auto* l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [hits](Touch*, Event*) {
    ++*hits;
    return true;
  };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
  return n;
}

TEST_F(DirectorTest, TransitionSwapsHalfwayAndHandsOverWithInputOffMeanwhile) {
  auto* from = create<LoggingScene>(&log, "from");
  director()->replaceScene(from);
  tickFrames(1);
  int fromHits = 0, toHits = 0;
  withListener(from, &fromHits);
  auto* to = create<LoggingScene>(&log, "to");
  withListener(to, &toHits);
  log.clear();

  Ref<Scene> keepFrom(from);
  auto* transition = HalfwaySwap::create(0.6f, to);
  EXPECT_EQ(transition->getOutScene(), from);
  director()->replaceScene(transition);
  tickFrames(1);
  // In the first frame the old scene has only begun to leave and the new one has entered. The old
  // scene's exit and the new scene's "entered" wait for the transition to finish.
  EXPECT_EQ(log, (std::vector<std::string>{"from.leaving", "to.enter"}));
  EXPECT_FALSE(director()->isInputEnabled());
  tapPoint(320, 568);
  EXPECT_EQ(fromHits + toHits, 0);
  EXPECT_FALSE(to->isVisible());

  // One frame has already run, so the rest of the first half is 0.3 seconds less 1/60. That
  // reaches the swap at 0.3 of 0.6 seconds while the transition is still the running scene.
  advance(0.3 - 1.0 / 60);
  EXPECT_TRUE(to->isVisible());
  EXPECT_FALSE(from->isVisible());
  EXPECT_EQ(director()->getRunningScene(), transition);

  advance(0.3);
  EXPECT_EQ(director()->getRunningScene(), to);
  EXPECT_TRUE(director()->isInputEnabled());
  EXPECT_FALSE(from->isRunning());
  EXPECT_TRUE(to->isRunning());
  // The incoming scene is handed over without a second enter, and the outgoing one is cleaned up
  // last.
  EXPECT_EQ(log, (std::vector<std::string>{"from.leaving", "to.enter", "from.exit", "to.entered", "from.cleanup"}));
  tapPoint(320, 568);
  EXPECT_EQ(toHits, 1);
  EXPECT_EQ(fromHits, 0);
}

TEST_F(DirectorTest, TransitionWithNothingRunningHasAnEmptyOutgoingScene) {
  // The reset leaves no scene running, so the transition has to supply an empty scene of its own
  // to fade out from.
  Director::reset();
  Scene* in = Scene::create();
  auto* t = HalfwaySwap::create(0.5f, in);
  ASSERT_NE(t->getOutScene(), nullptr);
  EXPECT_NE(t->getOutScene(), in);
  EXPECT_EQ(t->getOutScene()->getChildrenCount(), 0u);
  director()->runWithScene(t);
  advance(0.5);
  EXPECT_EQ(director()->getRunningScene(), in);
}

TEST_F(DirectorTest, PostedWorkFromOtherThreadsRunsAtTheStartOfTheNextTick) {
  std::atomic<int> posted{0};
  // A plain int is enough because the posted functions run within the tick on the test's thread;
  // the workers only queue them. Four threads with 250 posts each make 1000.
  int ran = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 250; ++i) {
        director()->post([&ran] { ++ran; });
        ++posted;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(ran, 0);
  tickFrames(1);
  EXPECT_EQ(ran, 1000);
  // Work posted by posted work waits for the tick after.
  director()->post([&] { director()->post([&ran] { ran = -1; }); });
  tickFrames(1);
  EXPECT_EQ(ran, 1000);
  tickFrames(1);
  EXPECT_EQ(ran, -1);
}

TEST_F(DirectorTest, SizesAndClock) {
  director()->setFrameSize(Size(1536, 2048));
  director()->setDesignResolutionSize(640, 1136, ResolutionPolicy::ExactFit);
  EXPECT_EQ(director()->getFrameSize(), Size(1536, 2048));
  EXPECT_EQ(director()->getWinSize(), Size(640, 1136));
  // With ExactFit each axis has its own factor: 640/1536 is about 0.417 and 1136/2048 about 0.555.
  EXPECT_FLOAT_EQ(director()->getDesignScale().x, 640.0f / 1536);
  EXPECT_FLOAT_EQ(director()->getDesignScale().y, 1136.0f / 2048);
  EXPECT_FLOAT_EQ(director()->getAnimationInterval(), 1.0f / 60);
  const double t0 = director()->getTotalTime();
  advance(2.0);
  EXPECT_NEAR(director()->getTotalTime() - t0, 2.0, 1e-5);
  director()->tick(0.5f);
  EXPECT_NEAR(director()->getTotalTime() - t0, 2.5, 1e-5);
}

TEST_F(DirectorTest, TickFromInsideATickIsIgnored) {
  Node* n = Node::create();
  scene()->addChild(n);
  // The action calls tick while the outer tick is still running. The inner call must only leave a
  // log message, so the frame count rises by one and not by two.
  n->runAction(CallFunc::create([this] { director()->tick(); }));
  const uint64_t before = director()->getFrameCount();
  tickFrames(1);
  EXPECT_EQ(director()->getFrameCount(), before + 1);
  EXPECT_TRUE(logContains("inside a tick"));
}

TEST_F(DirectorTest, ResetExitsTheRunningSceneAndStartsAfresh) {
  // Holding a reference keeps the scene alive through the reset, which must still take it through
  // its full exit sequence.
  Ref<Scene> s(create<LoggingScene>(&log, "s"));
  director()->replaceScene(s.get());
  tickFrames(1);
  log.clear();
  Director::reset();
  EXPECT_EQ(log, (std::vector<std::string>{"s.leaving", "s.exit", "s.cleanup"}));
  EXPECT_EQ(director()->getRunningScene(), nullptr);
  EXPECT_EQ(director()->getFrameCount(), 0u);
}

}  // namespace
}  // namespace stage
