#pragma once
// The floor scene with its building: saved games with floors open, managed or locked, and the
// widgets of a floor by name.
#include <cstdio>
#include <initializer_list>
#include <string>

#include "engine/progress_timer.h"
#include "engine/settings.h"
#include "tests/floor/floor_fixture.h"
#include "tests/support/float_bits.h"

class BuildingTest : public FloorTest {
 protected:
  using TouchType = stage::ui::Widget::TouchEventType;

  // A new process on the same device: what reached the disk, the first run's walk-through and
  // parked panels done, and the listed first-time hints marked as seen.
  void relaunch(std::initializer_list<const char*> seenHints = {}) {
    clearProcess();
    stage::Settings::getInstance()->reopenFromDisk();
    savestore::killAfterOperations(-1);
    launch();
    savestore::setBool("isAutoCollectHintRunning", false);
    savestore::setBool("isPlayareaWalkThroughHintRunning", false);
    for (const char* hint : seenHints) savestore::setBool(hint, true);
    savestore::flush();
    isHintPlayareaRunning = false;
  }

  // The first n floors open; the listed floors have a manager.
  static void openFloors(int n, std::initializer_list<int> managed = {}) {
    savestore::setInt("setHowManyUnlockFactoryShuttor", n);
    for (int i : managed) savestore::setBool(savestore::key("setAutoCollectFactory%d", i), true);
    savestore::flush();
  }
  static void setDuration(int floor, double seconds) {
    // Written through the engine's store, so values the game's setters would never write get in.
    stage::Settings::getInstance()->setDoubleForKey(savestore::key("setDurationToMakeOneItem%d", floor), seconds);
    stage::Settings::getInstance()->flush();
  }
  static void setReward(int floor, double coins) {
    savestore::setDouble(savestore::key("setPerItemFloorRewardPrize%d", floor), coins);
    savestore::flush();
  }
  static void setLevel(int floor, int level) {
    savestore::setInt(savestore::key("setHowManyTimeUpgrade_Store%d", floor), level);
    savestore::flush();
  }
  static void setStored(const std::string& key, double v) {
    savestore::setDouble(key, v);
    savestore::flush();
  }

  // A tap on the floor's start area, as the player makes it.
  void tapFloor(int i) { tapNode(floor_->FloorTapArea[static_cast<size_t>(i)]); }
  // A touch end sent straight to the start handler by the floor's cover.
  void pressCover(int i) { floor_->TapToStartPressed(floor_->TapToStartCover[static_cast<size_t>(i)], TouchType::ENDED); }

  std::string timerText(int i) const { return floor_->TimerLabel[static_cast<size_t>(i)]->getString(); }
  float bar(int i) const { return floor_->ProductionBar[static_cast<size_t>(i)]->getPercentage(); }
  bool running(int i) const { return floor_->TimerLabel[static_cast<size_t>(i)]->getNumberOfRunningActions() > 0; }
  bool coverShown(int i) const { return floor_->TapToStartCover[static_cast<size_t>(i)]->isVisible(); }
  bool areaParked(int i) const {
    return floor_->FloorTapArea[static_cast<size_t>(i)]->getPosition() == stage::Vec2(100000, 100000);
  }
  int arrowTaps() const {
    int n = 0;
    for (const std::string& f : stage::Audio::getInstance()->playedEffects()) n += f == "arrow tap.mp3";
    return n;
  }
  int collectSounds() const {
    int n = 0;
    for (const std::string& f : stage::Audio::getInstance()->playedEffects()) n += f == "car coin collect.mp3";
    return n;
  }
};
