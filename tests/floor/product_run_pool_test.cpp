// A floor's finished runs are put back at rest for its next runs, and their steps' chains run
// again: whatever the scene shows must be bit for bit what new sprites and new chains for every
// run show, with the same random draws, over minutes of all ten floors automated, and over runs
// cut by long frames whose late call-backs still hold a product's parts. A kept run that
// something changed is made anew.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/process_values.h"
#include "engine/animation.h"
#include "engine/sprite.h"
#include "floor/machine_tables.h"
#include "floor/product_run_pool.h"
#include "floor/product_run_table.h"
#include "tests/floor/building_fixture.h"
#include "tests/floor/node_looks.h"

namespace {

using stage::Node;
using stage::Vec2;
using productrun::RunPool;

using node_looks::Looks;
using node_looks::expectSame;

std::vector<uint32_t> draws(unsigned seed) {
  std::mt19937 g(seed);
  std::vector<uint32_t> out;
  for (int i = 0; i < 4096; ++i) out.push_back(g());
  return out;
}

class ProductRunPoolTest : public BuildingTest {
 protected:
  void TearDown() override {
    RunPool::reuse() = true;
    BuildingTest::TearDown();
  }

  // Two minutes of all floors automated at the shortest cycle, scrolled now and then.
  Looks playFloor(bool reuse) {
    setRandomDraws(draws(7));
    RunPool::reuse() = reuse;
    openFloors(10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    for (int i = 0; i < 10; ++i) setDuration(i, 2.5);
    openFloor();
    Looks looks;
    for (int f = 1; f <= 60 * 120; ++f) {
      if (f % 900 == 0) floor_->FloorScrollView->jumpToPercentVertical((f / 900) % 2 ? 100.0f : 0.0f);
      frame();
      if (f % 7 == 0 || f % 60 == 1) looks.push_back(node_looks::look(scene()));
    }
    looks.push_back({std::to_string(random().drawsMade())});
    return looks;
  }

  // Every floor's line on a wall of its own, a run started on each every two seconds, with frames
  // of two seconds now and then that carry a run past steps whose call-backs come late.
  Looks playWalls(RunPool* pool) {
    setRandomDraws(draws(11));
    director()->replaceScene(stage::Scene::create());
    frame();
    machines_ = PlayareaMachines();
    std::vector<Node*> walls;
    for (int f = 0; f < 10; ++f) {
      Node* wall = Node::create();
      wall->setContentSize(stage::Size(514, 240));
      scene()->addChild(wall);
      line::BuildFloorLine(machines_, f, wall);
      walls.push_back(wall);
    }
    Looks looks;
    std::vector<std::string> handOvers;
    const double start = now();
    int next = 0;
    for (int f = 1; f <= 60 * 40; ++f) {
      while (now() - start >= 2.0 * next) {
        for (int floor = 0; floor < 10; ++floor)
          productrun::StartProductRun(machines_, floor, walls[static_cast<size_t>(floor)],
                                      [&](int at, Vec2 p) {
                                        handOvers.push_back(std::to_string(at) + " " + hex(p.x) + "," + hex(p.y) + " " +
                                                            std::to_string(now() - start));
                                      },
                                      pool);
        ++next;
      }
      if (f % 250 == 0) director()->tick(2.0f);
      else frame();
      if (f % 5 == 0) looks.push_back(node_looks::look(scene()));
    }
    looks.push_back(handOvers);
    looks.push_back({std::to_string(random().drawsMade())});
    return looks;
  }

  // A run of floor carried past its end by a long frame that starts the step at stepAt, whose
  // call-back then comes late and holds parts of the product; the next run starts at once.
  Looks playLate(RunPool* pool, int floor, double stepAt) {
    director()->replaceScene(stage::Scene::create());
    frame();
    machines_ = PlayareaMachines();
    Node* wall = Node::create();
    wall->setContentSize(stage::Size(514, 240));
    scene()->addChild(wall);
    line::BuildFloorLine(machines_, floor, wall);
    const double start = now();
    productrun::StartProductRun(machines_, floor, wall, nullptr, pool);
    advanceTo(start + stepAt - 0.05);
    director()->tick(4.0f);
    frame();
    productrun::StartProductRun(machines_, floor, wall, nullptr, pool);
    Looks looks;
    for (int f = 0; f < 90; ++f) {
      frame();
      looks.push_back(node_looks::look(wall));
    }
    return looks;
  }

  // Two runs of floor on one wall, change made between them; the second run's frames.
  Looks playChanged(RunPool* pool, int floor, const std::function<void(PlayareaMachines&)>& change) {
    director()->replaceScene(stage::Scene::create());
    frame();
    machines_ = PlayareaMachines();
    Node* wall = Node::create();
    wall->setContentSize(stage::Size(514, 240));
    scene()->addChild(wall);
    line::BuildFloorLine(machines_, floor, wall);
    productrun::StartProductRun(machines_, floor, wall, nullptr, pool);
    advance(9);
    change(machines_);
    productrun::StartProductRun(machines_, floor, wall, nullptr, pool);
    Looks looks;
    for (int f = 0; f < 9 * 60; f += 3) {
      tickFrames(3);
      looks.push_back(node_looks::look(wall));
    }
    return looks;
  }

  PlayareaMachines machines_;
};

TEST_F(ProductRunPoolTest, KeptRunsShowWhatNewSpritesForEveryRunShowOnTheAutomatedFloor) {
  const Looks fresh = playFloor(false);
  TearDown();
  SetUp();
  const unsigned before = RunPool::reused(), chainsBefore = RunPool::chainsReused();
  const Looks kept = playFloor(true);
  // About 48 runs a floor; all but the first few are put back, and their steps' chains run again.
  EXPECT_GT(RunPool::reused() - before, 10u * 40u);
  EXPECT_GT(RunPool::chainsReused() - chainsBefore, 10u * 40u * 4u);
  expectSame(kept, fresh);
}

TEST_F(ProductRunPoolTest, RunsCutByLongFramesAreTakenAgainOnlyOnceNothingHoldsThem) {
  const Looks fresh = playWalls(nullptr);
  RunPool pool;
  const unsigned before = RunPool::reused(), chainsBefore = RunPool::chainsReused();
  const Looks kept = playWalls(&pool);
  EXPECT_GT(RunPool::reused() - before, 10u * 12u);
  EXPECT_GT(RunPool::chainsReused() - chainsBefore, 10u * 12u * 4u);
  expectSame(kept, fresh);
}

TEST_F(ProductRunPoolTest, ARunWhosePartsALateCallBackHoldsIsNotTakenAgain) {
  struct Late {
    int floor;
    double stepAt;  // the step whose machine call-back holds parts
  };
  for (const Late& late : {Late{1, 4.75}, Late{9, 3.5}}) {
    SCOPED_TRACE("floor " + std::to_string(late.floor));
    const Looks fresh = playLate(nullptr, late.floor, late.stepAt);
    RunPool pool;
    const Looks kept = playLate(&pool, late.floor, late.stepAt);
    expectSame(kept, fresh);
  }
}

// A kept chain made from a node's place or an animation is not run again once they changed.
TEST_F(ProductRunPoolTest, AStepsChainFollowsThePlaceAndTheAnimationItWasMadeFrom) {
  stage::Animation* const liquid = LiquidDropAni_Floor1;
  stage::Animation* const drop = DropAni_Floor2;
  ASSERT_TRUE(liquid && drop && !liquid->getFrames().empty());
  const stage::Ref<stage::Animation> shorter(
      stage::Animation::createWithSpriteFrames({liquid->getFrames().front()->getSpriteFrame()}, 0.3f));
  struct Change {
    const char* what;
    int floor;
    std::function<void(PlayareaMachines&)> change;
  };
  const std::vector<Change> changes = {
      {"the brownie press moved", 1,
       [](PlayareaMachines& m) { m.Floor1Machine2->setPositionX(m.Floor1Machine2->getPositionX() + 7); }},
      {"the cone press moved", 3,
       [](PlayareaMachines& m) { m.Floor3Machine1->setPositionX(m.Floor3Machine1->getPositionX() - 5); }},
      {"the pancake slider moved", 8,
       [](PlayareaMachines& m) { m.Floor8Machine1Slider->setPositionY(m.Floor8Machine1Slider->getPositionY() + 9); }},
      {"another brownie drip", 1, [&](PlayareaMachines&) { LiquidDropAni_Floor1 = shorter.get(); }},
      {"another cookie drip", 2, [&](PlayareaMachines&) { DropAni_Floor2 = shorter.get(); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const Looks fresh = playChanged(nullptr, c.floor, c.change);
    LiquidDropAni_Floor1 = liquid;
    DropAni_Floor2 = drop;
    RunPool pool;
    const Looks kept = playChanged(&pool, c.floor, c.change);
    LiquidDropAni_Floor1 = liquid;
    DropAni_Floor2 = drop;
    expectSame(kept, fresh);
  }
}

// A wall that goes away in the middle of runs, without its actions stopped, takes them with it
// once its floor lets go of its pool: nothing of a run is left holding the rest of it.
TEST_F(ProductRunPoolTest, RunsLeftOnAWallThatGoesAwayAreFreedWithTheFloor) {
  auto pool = std::make_unique<RunPool>();
  director()->replaceScene(stage::Scene::create());
  frame();
  Node* wall = Node::create();
  wall->setContentSize(stage::Size(514, 240));
  scene()->addChild(wall);
  line::BuildFloorLine(machines_, 8, wall);
  auto token = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = token;
  for (int k = 0; k < 6; ++k) {
    productrun::StartProductRun(machines_, 8, wall, [token](int, Vec2) {}, pool.get());
    advance(2);
  }
  token.reset();
  wall->removeFromParentAndCleanup(false);
  tickFrames(3);
  pool.reset();
  tickFrames(3);
  EXPECT_TRUE(watch.expired());
}

// A run shows the frame its picture's name gives now, as new sprites would; a kept run whose name
// gives no frame, or on one of whose sprites something put a child, is made anew.
TEST_F(ProductRunPoolTest, AKeptRunThatNoLongerFitsIsMadeAnew) {
  director()->replaceScene(stage::Scene::create());
  frame();
  Node* wall = Node::create();
  wall->setContentSize(stage::Size(514, 240));
  scene()->addChild(wall);
  line::BuildFloorLine(machines_, 0, wall);
  RunPool pool;
  const std::string name = "PA0_Food_1.png";
  const std::vector<Node*> line = wall->getChildren();
  // The product at the end of the belt when it is handed over.
  auto runOnce = [&] {
    stage::Sprite* main = nullptr;
    productrun::StartProductRun(machines_, 0, wall, [&](int, Vec2) {
      for (Node* n : wall->getChildren())
        if (std::find(line.begin(), line.end(), n) == line.end()) main = dynamic_cast<stage::Sprite*>(n);
    }, &pool);
    advance(8.5);
    return main;
  };
  auto putBack = [] { return RunPool::reused(); };
  unsigned before = putBack();
  stage::Sprite* first = runOnce();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(putBack(), before);
  stage::Sprite* again = runOnce();
  EXPECT_EQ(again, first);
  EXPECT_EQ(putBack(), before + 1);

  auto* cache = stage::SpriteFrameCache::getInstance();
  const stage::Ref<stage::SpriteFrame> old(cache->getSpriteFrameByName(name));
  ASSERT_TRUE(old);
  stage::SpriteFrame* other = stage::SpriteFrame::create(old->getTexture(), stage::Rect(0, 0, 5, 7));
  cache->addSpriteFrame(other, name);
  stage::Sprite* second = runOnce();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(putBack(), before + 2);
  EXPECT_TRUE(second->isFrameDisplayed(other));
  EXPECT_EQ(second->getContentSize(), other->getOriginalSize());

  // Without a frame of that name a new sprite reads the file of that name (here none).
  cache->removeSpriteFrameByName(name);
  stage::Sprite* third = runOnce();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(putBack(), before + 2);
  EXPECT_TRUE(third->isPictureMissing());
  stage::clearMissingPictures();
  cache->addSpriteFrame(old.get(), name);
  stage::Sprite* fourth = runOnce();
  ASSERT_NE(fourth, nullptr);
  EXPECT_EQ(putBack(), before + 3);
  EXPECT_TRUE(fourth->isFrameDisplayed(old.get()));
  EXPECT_FALSE(fourth->isPictureMissing());

  fourth->getChildren().front()->addChild(Node::create());
  stage::Sprite* fifth = runOnce();
  ASSERT_NE(fifth, nullptr);
  EXPECT_EQ(putBack(), before + 3);
  const std::vector<Node*>& parts = fifth->getChildren();
  ASSERT_EQ(parts.size(), productrun::ProductRunOf(0)->tracks[0].main.children.size());
  for (Node* part : parts) EXPECT_EQ(part->getChildrenCount(), 0u);
}

}  // namespace
