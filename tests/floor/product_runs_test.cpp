// Product runs: the time of every step and of the hand-over for all ten floors, the hand-over on
// the virtual clock with the finished product's look, self-removal, overlapping runs.
#include <cmath>
#include <string>
#include <vector>

#include "engine/sprite.h"
#include "floor/machine_tables.h"
#include "floor/product_run_table.h"
#include "tests/screens/game_fixture.h"

using stage::Node;
using stage::Vec2;
using namespace line;
using namespace productrun;

namespace {

// Each floor's steps at their t, the hand-over's y and the run's total.
struct RunTimes {
  int floor;
  std::vector<float> steps;
  float handOverY;
  float total;
};
const std::vector<RunTimes> kRuns = {
    {0, {0.8f, 2.4f, 4.2f, 5.8f}, 60, 8.0f},
    {1, {0.5f, 2.75f, 4.75f}, 44, 7.45f},
    {2, {0.8f, 3.2f, 5.0f}, 50, 7.45f},
    {3, {0.5f, 2.0f, 3.75f, 5.5f}, 57, 7.25f},
    {4, {1.1f, 2.2f, 4.05f, 5.65f}, 57, 7.65f},
    {5, {1.0f, 2.6f, 4.4f}, 57, 6.0f},
    {6, {0.7f, 1.8f, 3.6f, 4.6f, 5.9f}, 53, 7.5f},
    {7, {0.5f, 2.15f, 3.5f, 4.9f, 6.25f}, 51, 7.75f},
    {8, {1.55f, 2.55f, 3.1f, 3.75f, 4.0f, 4.95f, 6.45f}, 57, 8.15f},
    {9, {0.5f, 1.75f, 3.5f, 5.0f, 6.25f}, 53, 7.7f},
};

// Walks a run's tracks as its sequences do: a track that waits starts at the step that starts it.
void timesOf(const ProductRun& run, int track, double start, std::vector<double>* steps, std::vector<double>* handOvers) {
  double t = start;
  for (const RunLeg& leg : run.tracks[track].legs) {
    t += leg.duration;
    if (leg.kind == RunLeg::Kind::Step) {
      steps->push_back(t);
      if (leg.startsTrack >= 0) timesOf(run, leg.startsTrack, t, steps, handOvers);
    }
    if (leg.kind == RunLeg::Kind::HandOver) handOvers->push_back(t);
  }
}

class ProductRunsTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
    director()->replaceScene(stage::Scene::create());
    frame();
  }
  // A wall with floor's line on it.
  Node* lineOf(int floor) {
    Node* wall = Node::create();
    wall->setContentSize(stage::Size(514, 240));
    scene()->addChild(wall);
    BuildFloorLine(machines_, floor, wall);
    return wall;
  }
  PlayareaMachines machines_;
};

struct HandOverSeen {
  double time;
  int floor;
  Vec2 at;
};

}  // namespace

TEST(ProductRunTables, EveryStepFallsAtItsTimeAndTheHandOverAtTheTotal) {
  for (const RunTimes& r : kRuns) {
    SCOPED_TRACE("floor " + std::to_string(r.floor));
    const ProductRun* run = ProductRunOf(r.floor);
    ASSERT_NE(run, nullptr);
    std::vector<double> steps, handOvers;
    for (size_t k = 0; k < run->tracks.size(); ++k)
      if (!run->tracks[k].waitsForStep) timesOf(*run, static_cast<int>(k), 0, &steps, &handOvers);
    ASSERT_EQ(steps.size(), r.steps.size());
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], r.steps[i], 1e-5) << "step " << i + 1;
    ASSERT_EQ(handOvers.size(), 1u);
    EXPECT_NEAR(handOvers[0], r.total, 1e-5);
    EXPECT_FLOAT_EQ(run->handOverY, r.handOverY);
  }
  EXPECT_EQ(ProductRunOf(10), nullptr);
  EXPECT_EQ(ProductRunOf(-1), nullptr);
}

TEST_F(ProductRunsTest, EachFloorHandsOverOnceAtItsTotalAtTheMachineAndLeavesNothingBehind) {
  for (const RunTimes& r : kRuns) {
    SCOPED_TRACE("floor " + std::to_string(r.floor));
    Node* wall = lineOf(r.floor);
    const size_t lineChildren = wall->getChildrenCount();
    std::vector<HandOverSeen> seen;
    const double start = now();
    StartProductRun(machines_, r.floor, wall, [&](int floor, Vec2 at) { seen.push_back({now() - start, floor, at}); });
    EXPECT_GT(wall->getChildrenCount(), lineChildren);
    advanceTo(start + r.total - 1.0 / 60);
    EXPECT_TRUE(seen.empty());
    advanceTo(start + r.total + 0.1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].time, r.total, 1e-3);
    EXPECT_EQ(seen[0].floor, r.floor);
    EXPECT_EQ(seen[0].at, Vec2(132, r.handOverY));
    EXPECT_EQ(wall->getChildrenCount(), lineChildren);
    wall->removeFromParent();
  }
}

namespace {

// How a finished product looks at the hand-over: a picture on it (every one of that name; "" the
// handed-over sprite itself) with its scale and opacity. Every part is shown.
struct Look {
  const char* picture;
  float scale;
  int opacity;
};
struct Finished {
  int floor;
  const char* mainPicture;  // the picture the handed-over sprite shows then
  std::vector<Look> looks;
};

}  // namespace

TEST_F(ProductRunsTest, TheProductIsFinishedWhenItIsHandedOver) {
  const std::vector<Finished> table = {
      {0, "PA0_Food_1.png", {{"PA0_Food_2.png", 1, 255}, {"PA0_Food_3.png", 1, 255}, {"PA0_Food_4.png", 1, 255}}},
      // The press took the brownie's top layers over.
      {1, "PA1_FoodItem_1.png", {{"PA1_FoodItem_2.png", 1, 0}, {"PA1_FoodItem_3.png", 1, 0}, {"PA1_FoodItem_4.png", 1, 255}}},
      // The ring is baked away, the cookie stays.
      {2, "PA2_Food_RingBack.png",
       {{"", 1, 0}, {"PA2_Food_RingFront.png", 1, 0}, {"PA2_Food_1.png", 1, 255}, {"PA2_Food_2.png", 1, 255}, {"PA2_Food_3.png", 1, 255}}},
      {3, "PA3_Food_Chipio1.png",
       {{"PA3_Food_ConeBack.png", 1, 255}, {"PA3_Food_ConeUper.png", 1, 255}, {"PA3_Food_Cream.png", 1, 255},
        {"PA3_Food_chocolate.png", 1, 255}, {"PA3_Food_cherry.png", 1, 255}}},
      {4, "PA4_Food_Up.png",
       {{"", 1, 255}, {"PA4_Food_Back.png", 1, 255}, {"PA4_Food_Chocolate.png", 1, 255}, {"PA4_Food_Cream.png", 1, 255},
        {"PA4_Food_Strawberry.png", 1, 255}, {"PA4_Food_Stick-2.png", 1, 255}, {"PA4_Food_Stick-1.png", 1, 255}}},
      {5, "PA5_StrawBerryBottom.png",
       {{"PA5_StrawBerryParts_1.png", 1, 255}, {"PA5_StrawBerryParts_5.png", 1, 255}, {"PA5_StrawBerryCream_1.png", 1, 255},
        {"PA5_StrawBerryCream_5.png", 1, 255}, {"PA5_StrawBerryUp.png", 1, 255}}},
      {6, "PA6_Donut_donut.png",
       {{"PA6_Donut_donut-fry.png", 1, 255}, {"PA6_Donut_Chocolate.png", 1, 255}, {"PA6_Donut_Decoration.png", 1, 255}}},
      // The waffle left its tray and batter behind in the press.
      {7, "PA7_Food_tray.png",
       {{"", 1, 0}, {"PA7_Food_liquid-on-tray.png", 1, 0}, {"PA7_Food_tray-1.png", 1, 0}, {"PA7_Food_waffle.png", 1, 255},
        {"PA7_Food_chocolate-1.png", 1, 255}}},
      {8, "PA8_Pancake4.png",
       {{"PA8_Chocolate.png", 1, 255}, {"PA8_DecorationItem_3.png", 1, 255}, {"PA8_DecorationItem_2.png", 1, 255}}},
      {9, "PA9_FoodBowl_1.png",
       {{"PA9_FoodBowl_5.png", 1, 0}, {"PA9_FoodBowl_3.png", 1, 255}, {"PA9_FoodBowl_2.png", 1, 255}, {"PA9_FoodBowl_4.png", 1, 255},
        {"PA9_FoodBowl_6.png", 1, 255}, {"PA9_FoodBowl_7.png", 1, 255}}},
  };
  for (const Finished& f : table) {
    SCOPED_TRACE("floor " + std::to_string(f.floor));
    Node* wall = lineOf(f.floor);
    bool handedOver = false;
    StartProductRun(machines_, f.floor, wall, [&](int, Vec2) {
      handedOver = true;
      // The sprite being handed over is the one at the end of the belt.
      stage::Sprite* main = nullptr;
      for (Node* n : wall->getChildren()) {
        auto* s = dynamic_cast<stage::Sprite*>(n);
        if (s && s->getPictureName() == f.mainPicture && s->getPositionX() <= 132) main = s;
      }
      ASSERT_NE(main, nullptr);
      for (const Look& l : f.looks) {
        SCOPED_TRACE(std::string("picture ") + l.picture);
        std::vector<stage::Sprite*> shown =
            *l.picture ? spritesShowing(main, l.picture) : std::vector<stage::Sprite*>{main};
        ASSERT_FALSE(shown.empty());
        for (stage::Sprite* n : shown) {
          EXPECT_NEAR(n->getScaleX(), l.scale, 1e-4);
          EXPECT_NEAR(n->getScaleY(), l.scale, 1e-4);
          EXPECT_EQ(n->getOpacity(), l.opacity);
          EXPECT_TRUE(n->isVisible());
        }
      }
    });
    advance(8.5);
    EXPECT_TRUE(handedOver);
    wall->removeFromParent();
  }
  EXPECT_TRUE(stage::missingPictures().empty()) << *stage::missingPictures().begin();
}

TEST_F(ProductRunsTest, TheMacaronPiecesLandInTheirSlots) {
  Node* wall = lineOf(5);
  std::vector<Vec2> pieces;
  StartProductRun(machines_, 5, wall, nullptr);
  advance(2.5);
  for (Node* n : wall->getChildren()) {
    auto* s = dynamic_cast<stage::Sprite*>(n);
    if (!s || s->getPictureName() != "PA5_StrawBerryBottom.png") continue;
    for (int k = 0; k < 5; ++k) pieces.push_back(s->getChildren()[static_cast<size_t>(k)]->getPosition());
  }
  const std::vector<Vec2> slots = {{7.5f, 16.5f}, {15.5f, 15.5f}, {23.5f, 15.5f}, {34.5f, 17.5f}, {43.5f, 16.5f}};
  ASSERT_EQ(pieces.size(), 5u);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(pieces[k], slots[k]) << k;
}

TEST_F(ProductRunsTest, ShortCyclesPutFourCupCakesOnTheBeltAndEachMachineWorksForEach) {
  Node* wall = lineOf(0);
  const size_t lineChildren = wall->getChildrenCount();
  std::vector<double> handOvers;
  const double start = now();
  auto record = [&](int, Vec2) { handOvers.push_back(now() - start); };
  // A 2 s cycle on an automated floor starts a run every 2 s.
  for (int k = 0; k < 4; ++k) {
    advanceTo(start + 2 * k);
    StartProductRun(machines_, 0, wall, record);
  }
  advanceTo(start + 6.5);
  EXPECT_EQ(wall->getChildrenCount(), lineChildren + 4);
  // The fourth cake reaches the first machine 0.8 s after its start: the machine squashes again.
  advanceTo(start + 6.8 + 0.1);
  EXPECT_GT(machines_.Floor0Machine1->getScaleX(), 1.0f);
  advanceTo(start + 14.5);
  ASSERT_EQ(handOvers.size(), 4u);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(handOvers[k], 8.0 + 2 * k, 1e-3) << k;
  EXPECT_EQ(wall->getChildrenCount(), lineChildren);
}

// A frame of two seconds carries a run past the machine steps that call back on the product's
// parts after it has removed itself: those calls find their parts still held.
TEST_F(ProductRunsTest, LongFramesEndTheRunsWithNothingLeftAndNothingFreedInUse) {
  for (const RunTimes& r : kRuns) {
    SCOPED_TRACE("floor " + std::to_string(r.floor));
    Node* wall = lineOf(r.floor);
    const size_t lineChildren = wall->getChildrenCount();
    int handedOver = 0;
    StartProductRun(machines_, r.floor, wall, [&](int, Vec2) { ++handedOver; });
    for (int i = 0; i < 12; ++i) director()->tick(2.0f);
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(wall->getChildrenCount(), lineChildren);
    wall->removeFromParent();
    frame();
  }
}

TEST_F(ProductRunsTest, AFloorOutsideTheBuildingRunsNothing) {
  Node* wall = lineOf(0);
  const size_t children = wall->getChildrenCount();
  int handOvers = 0;
  for (int floor : {-1, 10}) StartProductRun(machines_, floor, wall, [&](int, Vec2) { ++handOvers; });
  advance(9);
  EXPECT_EQ(wall->getChildrenCount(), children);
  EXPECT_EQ(handOvers, 0);
}
