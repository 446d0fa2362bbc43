// The lines and runs on the real floor: every floor's kept machine parts hang on that floor's wall,
// and a run started by the floor hands its box to the packing machine at its total.
#include <string>
#include <vector>

#include "tests/floor/building_fixture.h"

namespace {

// Whether n hangs somewhere below ancestor.
bool below(const stage::Node* n, const stage::Node* ancestor) {
  for (const stage::Node* p = n ? n->getParent() : nullptr; p; p = p->getParent())
    if (p == ancestor) return true;
  return false;
}

// The kept parts of each floor, as the runs reach them.
std::vector<std::vector<stage::Node*>> keptByFloor(const Playarea& f) {
  return {
      {f.Floor0Machine1, f.Floor0YellowDrop, f.Floor0Machine2, f.Floor0Smoke, f.Floor0Machine3, f.Floor0Machine4},
      {f.Floor1Oven, f.Floor1OvenHeat, f.Floor1OvenOn, f.Floor1OvenOff, f.Floor1LiquidDrop, f.Floor1Machine2, f.Floor1Machine2Item},
      {f.Floor2Drop, f.Floor2Machine2, f.Floor2Machine2Part, f.Floor2Machine3, f.Floor2Machine3Heat},
      {f.Floor3Machine1, f.Floor3Machine2Top, f.Floor3Snow, f.Floor3Machine2, f.Floor3Machine3, f.Floor3Machine4},
      {f.Floor4Machine1, f.Floor4Machine2, f.Floor4Machine3},
      {f.Floor5Machine1, f.Floor5Machine2, f.Floor5Machine3, f.Floor5Machine3Left, f.Floor5Machine3Right, f.Floor5Machine3Berry},
      {f.Floor6Machine1, f.Floor6CreamDrop, f.Floor6Machine2},
      {f.Floor7Drop, f.Floor7Machine2A, f.Floor7Machine2ATray, f.Floor7Machine3, f.Floor7Machine3Heat, f.Floor7Machine2B,
       f.Floor7Machine2BTray, f.Floor7Machine4},
      {f.Floor8Machine0, f.Floor8Machine1Arm, f.Floor8Machine1Hand, f.Floor8Machine1Top, f.Floor8Machine1Slider,
       f.Floor8Machine3Left, f.Floor8Machine3Right, f.Floor8Machine4, f.Floor8CreamDrop, f.Floor8Machine5},
      {f.Floor9Machine1, f.Floor9YellowDrop, f.Floor9Oven, f.Floor9OvenHeat, f.Floor9OvenOn, f.Floor9OvenOff, f.Floor9Machine3,
       f.Floor9Machine3Bowl, f.Floor9Machine4, f.Floor9ChocolateDrop, f.Floor9Machine5},
  };
}

size_t boxesOn(stage::Node* wall) {
  size_t n = 0;
  for (stage::Node* c : wall->getChildren()) {
    auto* s = dynamic_cast<stage::Sprite*>(c);
    n += s && s->getPictureName() == "PAF_PackingMachine_Box.png";
  }
  return n;
}

}  // namespace

TEST_F(BuildingTest, EveryFloorsMachinePartsHangOnItsOwnWall) {
  openFloors(0);
  Playarea* f = openFloor();
  const auto kept = keptByFloor(*f);
  for (size_t i = 0; i < kept.size(); ++i)
    for (size_t k = 0; k < kept[i].size(); ++k) {
      ASSERT_NE(kept[i][k], nullptr) << "floor " << i << " part " << k;
      EXPECT_TRUE(below(kept[i][k], f->FloorBG[i])) << "floor " << i << " part " << k;
    }
}

TEST_F(BuildingTest, AFloorsRunHandsItsBoxToThePackingMachineAtItsTotal) {
  // Each floor's run length and the hand-over's height on its wall.
  const double totals[10] = {8.0, 7.45, 7.45, 7.25, 7.65, 6.0, 7.5, 7.75, 8.15, 7.7};
  const float heights[10] = {60, 44, 50, 57, 57, 57, 53, 51, 57, 53};
  openFloors(10);
  Playarea* f = openFloor();
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("floor " + std::to_string(i));
    stage::Sprite* wall = f->FloorBG[static_cast<size_t>(i)];
    const double total = totals[i];
    const double t0 = now();
    f->FoodProcess(i);
    advanceTo(t0 + total - 1.0 / 60);
    EXPECT_EQ(boxesOn(wall), 0u);
    advanceTo(t0 + total);
    ASSERT_EQ(boxesOn(wall), 1u);
    for (stage::Node* c : wall->getChildren()) {
      auto* s = dynamic_cast<stage::Sprite*>(c);
      if (s && s->getPictureName() == "PAF_PackingMachine_Box.png") {
        EXPECT_EQ(s->getPosition(), stage::Vec2(132, heights[i]));
      }
    }
    advanceTo(now() + 1.5);  // the box leaves for the lift
  }
  // Outside the building nothing runs.
  const size_t children = f->FloorScrollView->getInnerContainer()->getChildrenCount();
  f->FoodProcess(10);
  f->FoodProcess(-1);
  EXPECT_EQ(f->FloorScrollView->getInnerContainer()->getChildrenCount(), children);
}
