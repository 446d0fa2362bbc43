// The building as the saved game describes it: the three floor states, the stars, the tablet's
// wider view, what the build starts, and that the build writes nothing.
#include <vector>

#include "app/globals.h"
#include "engine/scene_dump.h"
#include "tests/floor/building_fixture.h"

namespace {

const stage::Vec2 kParked{100000, 100000};

struct FloorState {
  bool shutterDown, plateInPlace, blockerInPlace, coverShown, areaOverWall, running, managerShown;
};

FloorState stateOf(Playarea* f, int i) {
  const auto k = static_cast<size_t>(i);
  return {f->Shutter[k]->getScaleY() == 1,
          f->UnlockButton[k]->getPosition() != kParked,
          f->PanelBlocker[k]->getPosition() != kParked && f->PanelBlocker[k]->getOpacity() == 255,
          f->TapToStartCover[k]->isVisible(),
          f->FloorTapArea[k]->getPosition() == f->FloorBG[k]->getPosition(),
          f->TimerLabel[k]->getNumberOfRunningActions() > 0 && f->ProductionBar[k]->getNumberOfRunningActions() > 0,
          f->Manager[k]->isVisible()};
}

std::string stateText(const FloorState& s) {
  std::string out;
  out += s.shutterDown ? "shutter down, " : "shutter up, ";
  out += s.plateInPlace ? "plate, " : "no plate, ";
  out += s.blockerInPlace ? "blocker, " : "no blocker, ";
  out += s.coverShown ? "cover, " : "no cover, ";
  out += s.areaOverWall ? "tap area, " : "tap area parked, ";
  out += s.running ? "running, " : "idle, ";
  out += s.managerShown ? "manager" : "no manager";
  return out;
}

}  // namespace

TEST_F(BuildingTest, EachFloorIsBuiltInTheStateItsSavedGameGives) {
  const FloorState locked{true, true, true, false, false, false, false};
  const FloorState manual{false, false, false, true, true, false, false};
  const FloorState automated{false, false, false, false, false, true, true};
  const FloorState lockedWithManager{true, true, true, false, false, false, true};
  struct Row {
    const char* what;
    int open;
    std::vector<int> managed;
    std::vector<FloorState> floors;  // floors 0 .. n-1 checked
    bool truck;
  };
  const Row rows[] = {
      {"a first game", 0, {}, {locked, locked, locked}, false},
      {"a manual open floor", 1, {}, {manual, locked}, true},
      {"an automated open floor", 4, {3}, {manual, manual, manual, automated, locked}, true},
      {"a locked floor with a manager", 2, {5}, {manual, manual, locked, locked, locked, lockedWithManager}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    openFloors(row.open);
    for (int i : row.managed) savestore::setBool(savestore::key("setAutoCollectFactory%d", i), true);
    openFloor();
    for (size_t i = 0; i < row.floors.size(); ++i)
      EXPECT_EQ(stateText(stateOf(floor_, static_cast<int>(i))), stateText(row.floors[i])) << "floor " << i;
    EXPECT_EQ(floor_->isScheduled("TruckMovement"), row.truck);
    // Floor 0's plate is free; the next ones show their price.
    EXPECT_EQ(floor_->UnlockPriceLabel[0]->getString(), "FREE");
    EXPECT_EQ(floor_->UnlockPriceLabel[1]->getString().substr(0, 1), "$");
    // Built unavailable; the scene's first button refresh makes the free plate of a first game
    // available, and leaves a parked plate as it was.
    EXPECT_EQ(floor_->UnlockButton[0]->getOpacity(), row.open == 0 ? 255 : 254);
    for (int i : row.managed) savestore::setBool(savestore::key("setAutoCollectFactory%d", i), false);
  }
}

TEST_F(BuildingTest, AnAutomatedFloorStartsItsCountdownWhileTheBuildingIsMade) {
  openFloors(4, {3});
  setDuration(3, 9);
  Playarea* f = Playarea::create();
  ASSERT_NE(f, nullptr);
  // Before the scene ever runs a frame, the cycle is under way.
  EXPECT_EQ(f->TimerMinute[3], 0);
  EXPECT_EQ(f->TimerSecond[3], 9);
  EXPECT_GT(f->ProductionBar[3]->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(f->TimerMinute[2], 0);
  EXPECT_EQ(f->TimerSecond[2], 0);
}

TEST_F(BuildingTest, TheStarsFollowTheLevelWithinItsBlockOf250) {
  struct Row {
    int level;
    int lit;
  };
  const Row rows[] = {{0, 0}, {49, 0}, {50, 1}, {120, 2}, {249, 4}, {250, 0}, {260, 0}, {300, 1}, {550, 1}, {999, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.level);
    setLevel(2, row.level);
    openFloor();
    for (int j = 0; j < 5; ++j) {
      const bool lit = j < row.lit;
      stage::Sprite* star = floor_->LevelStar[2][static_cast<size_t>(j)];
      EXPECT_EQ(star->getPictureName(), lit ? "LU_Star_2.png" : "LU_Star_1.png") << "star " << j;
      EXPECT_EQ(star->getOpacity(), lit ? 255 : 254) << "star " << j;
    }
  }
}

TEST_F(BuildingTest, ASecondBuildLeavesTheSavedGameAsItWas) {
  // A floor at level 550 is past its second block of stars, with every kind of state around it.
  openFloors(3, {1});
  setLevel(0, 550);
  setLevel(1, 260);
  savestore::setInt(savestore::key("MasterChef%dLevel", 2), 3);
  savestore::flush();
  openFloor();
  advanceTo(now() + 2.5);  // the mission check's first runs are behind us
  auto* store = stage::Settings::getInstance();
  const auto before = store->entries();
  const uint64_t flushes = store->getFlushCount();

  auto* second = new Playarea();
  second->FloorNames = floor_->FloorNames;
  second->ScrollPlayareaCreate();

  const auto after = store->entries();
  EXPECT_EQ(store->getFlushCount(), flushes);
  ASSERT_EQ(after.size(), before.size());
  for (size_t k = 0; k < before.size(); ++k) {
    EXPECT_EQ(after[k].key, before[k].key);
    EXPECT_EQ(after[k].type + " " + after[k].value, before[k].type + " " + before[k].value) << before[k].key;
  }
  // The build drew the stars from the level alone.
  EXPECT_EQ(second->LevelStar[0][0]->getOpacity(), 255);
  EXPECT_EQ(second->LevelStar[0][1]->getOpacity(), 254);
  second->release();
}

TEST_F(BuildingTest, TheBuildStartsTheATMCountdownAndTheMissionCheck) {
  // The install stamped the ATM: the cover counts down from the build on.
  setMissionCurrent(1);
  setCurrentMissionTarget(1000);
  setCoins(1000);
  setStored("MissionLastMonearn", 1000);
  openFloor();
  EXPECT_TRUE(floor_->ATMCover->isVisible());
  EXPECT_EQ(floor_->ATMButton->getOpacity(), 150);
  EXPECT_EQ(floor_->ATMTimerLabel->getString(), "05:00");
  // Nothing done yet: the first check hides the badge.
  EXPECT_FALSE(floor_->MissionBadge->isVisible());

  // Coins earned count toward the coin mission at the next check, at most 2 s later.
  setCoins(1500);
  advanceTo(now() + 2.05);
  EXPECT_EQ(savestore::getDouble("MissionLastMonearn"), 1500);
  EXPECT_GT(getMissionProgress(1), 0);
  // A mission done shows the badge and its sparkle at the next check.
  addMissionProgress(1, 1000);
  advanceTo(now() + 2.05);
  EXPECT_TRUE(floor_->MissionBadge->isVisible());
  EXPECT_TRUE(floor_->MissionParticle->isVisible());
}

TEST_F(BuildingTest, ATabletWidensTheViewToTheLeftAndKeepsTheBuildingInPlace) {
  openFloors(1);
  openFloor();
  const stage::Vec2 atmOnPhone = floor_->ATMButton->getPosition();
  auto onScreen = [this](stage::Node* n) { return floor_->convertToNodeSpace(n->convertToWorldSpace(stage::Vec2())); };
  const stage::Vec2 atmOnScreen = onScreen(floor_->ATMButton);
  EXPECT_EQ(floor_->FloorScrollView->getPosition(), stage::Vec2(0, 110));
  EXPECT_TRUE(spritesShowing(floor_, "PA_IpadLine.png").empty());
  EXPECT_TRUE(spritesShowing(floor_, "PA_Scroll_SkyBG1.png").empty());
  EXPECT_FALSE(floor_->isScheduled("CloudCreate"));

  isIpad = true;
  IpadDifference = 107;
  openFloor();
  EXPECT_EQ(floor_->FloorScrollView->getPosition(), stage::Vec2(-107, 110));
  EXPECT_EQ(floor_->ATMButton->getPosition(), atmOnPhone + stage::Vec2(107, 0));
  EXPECT_EQ(onScreen(floor_->ATMButton), atmOnScreen);
  EXPECT_EQ(spritesShowing(floor_, "PA_IpadLine.png").size(), 2u);
  EXPECT_EQ(spritesShowing(floor_, "PA_Scroll_SkyBG1.png").size(), 3u);
  EXPECT_EQ(spritesShowing(floor_, "PA_IPad_SmallPart.png").size(), 2u);
  EXPECT_TRUE(floor_->isScheduled("CloudCreate"));
}

TEST_F(BuildingTest, TheFloorWithOneFloorOpenMatchesItsGolden) {
  openFloors(1);
  setRandomDraws({0x80000000u});
  openFloor();
  advanceTo(now() + 0.5);
  EXPECT_TRUE(stage::missingPictures().empty()) << *stage::missingPictures().begin();
  expectGolden("floor", "building_one_floor_open.txt", stage::dumpSceneTree(floor_->FloorScrollView));
}
