// A floor's production cycle: its start by a tap or a manager, the countdown in step with the bar,
// and the re-arming at its end.
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "tests/floor/building_fixture.h"

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST_F(BuildingTest, ACycleCountsItsWholeSecondsDownInStepWithTheBar) {
  struct Row {
    const char* what;
    double duration;
    int secs;  // the cycle's length; the end is checked where it is near
    std::vector<std::pair<int, const char*>> texts;  // second of the cycle, countdown shown
  };
  const Row rows[] = {
      {"9.0 s", 9.0, 9, {{0, "00:00:09"}, {1, "00:00:08"}, {8, "00:00:01"}, {9, "00:00:00"}}},
      {"2.5 s, the shortest", 2.5, 2, {{0, "00:00:02"}, {1, "00:00:01"}, {2, "00:00:00"}}},
      {"75 s", 75, 75, {{0, "00:01:15"}, {1, "00:01:14"}, {15, "00:01:00"}, {16, "00:00:59"}, {75, "00:00:00"}}},
      {"not a number", kNaN, 2, {{0, "00:00:02"}, {2, "00:00:00"}}},
      {"infinite", kInf, 2, {{0, "00:00:02"}, {2, "00:00:00"}}},
      {"too large for an int", 1e300, std::numeric_limits<int>::max(), {{0, "00:35791394:07"}, {1, "00:35791394:06"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    openFloors(1);
    setDuration(0, row.duration);
    openFloor();
    ASSERT_TRUE(coverShown(0));
    tapFloor(0);
    const double t0 = now();
    EXPECT_FALSE(coverShown(0));
    EXPECT_TRUE(areaParked(0));
    for (const auto& [second, text] : row.texts) {
      advanceTo(t0 + second + 0.5);
      EXPECT_EQ(timerText(0), text) << "second " << second;
      EXPECT_EQ(coverShown(0), second >= row.secs) << "second " << second;
      if (second < row.secs) {
        EXPECT_NEAR(bar(0), 100.0 * (second + 0.5) / row.secs, 1.5) << "second " << second;
      }
    }
    if (row.secs > 100) continue;
    advanceTo(t0 + row.secs + 0.5);
    EXPECT_TRUE(coverShown(0));
    EXPECT_FALSE(areaParked(0));
    EXPECT_FALSE(floor_->ClockIcon[0]->isVisible());
    EXPECT_FALSE(running(0));
    // The bar is back at 0 and nothing sets it again.
    EXPECT_EQ(bar(0), 0);
    EXPECT_EQ(floor_->ProductionBar[0]->getNumberOfRunningActions(), 0u);
    advanceTo(now() + 1);
    EXPECT_EQ(bar(0), 0);
  }
}

TEST_F(BuildingTest, ATapStartsOnlyAnIdleFloorWithNoPopupOpen) {
  installTestPopups();
  struct Row {
    const char* what;
    void (*before)(Playarea*);
  };
  const Row rows[] = {
      {"a popup is open", [](Playarea* f) { f->addChild(TestPopup::make("popup", -1), 19, Playarea::kPopupTag); }},
      {"the cover is hidden", [](Playarea* f) { f->TapToStartCover[0]->setVisible(false); }},
      {"the cover is dimmed", [](Playarea* f) { f->TapToStartCover[0]->setOpacity(254); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    openFloors(2);
    openFloor();
    stage::Audio::getInstance()->clearRecord();
    row.before(floor_);
    pressCover(0);
    advanceTo(now() + 1.5);
    EXPECT_FALSE(running(0));
    EXPECT_EQ(bar(0), 0);
    EXPECT_EQ(arrowTaps(), 0);
    // The other floor is not started by floor 0's cover either.
    EXPECT_FALSE(running(1));
  }

  // A second tap on a running floor does not start a second countdown.
  openFloors(2);
  setDuration(1, 9);
  openFloor();
  stage::Audio::getInstance()->clearRecord();
  pressCover(1);
  const double t0 = now();
  pressCover(1);
  floor_->TapToStartPressed(floor_->FloorTapArea[1], TouchType::ENDED);
  advanceTo(t0 + 3.5);
  EXPECT_EQ(timerText(1), "00:00:06");
  EXPECT_EQ(arrowTaps(), 1);
  EXPECT_FALSE(running(0));
}

TEST_F(BuildingTest, AManagerKeepsHisFloorRunning) {
  // Hired while the floor idles: the cycle starts at once.
  openFloors(2);
  setDuration(0, 9);
  openFloor();
  floor_->AutoCollectCallBack(0);
  EXPECT_TRUE(isAutoCollectFactory(0));
  EXPECT_FALSE(coverShown(0));
  EXPECT_TRUE(areaParked(0));
  advanceTo(now() + 0.5);
  EXPECT_EQ(timerText(0), "00:00:09");

  // Hired mid-cycle: nothing changes until that cycle ends, then the floor goes on by itself.
  openFloors(2);
  setDuration(1, 9);
  openFloor();
  pressCover(1);
  const double t0 = now();
  advanceTo(t0 + 3.5);
  floor_->AutoCollectCallBack(1);
  advanceTo(t0 + 4.5);
  EXPECT_EQ(timerText(1), "00:00:05");
  advanceTo(t0 + 9.5);
  EXPECT_EQ(timerText(1), "00:00:09");
  EXPECT_FALSE(coverShown(1));
  EXPECT_TRUE(areaParked(1));
  EXPECT_GT(bar(1), 0);

  // A locked floor gets its manager and stays locked and idle.
  floor_->AutoCollectCallBack(5);
  advanceTo(now() + 1.5);
  EXPECT_FALSE(running(5));

  // Automated from the start: the cycles follow one another for as long as the scene lives.
  openFloors(1, {0});
  setDuration(0, 2.5);
  openFloor();
  const double start = now();
  for (int cycle = 0; cycle < 5; ++cycle) {
    advanceTo(start + 2 * cycle + 0.5);
    EXPECT_EQ(timerText(0), "00:00:02") << "cycle " << cycle;
    EXPECT_FALSE(coverShown(0));
  }
}
