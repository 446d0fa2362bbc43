#pragma once
// The achievements and daily mission popups on the real floor, opened by its buttons, with the
// reward fixture's ways out: a panel thumb, the background, a kill and a relaunch.
#include <functional>
#include <string>
#include <vector>

#include "core/achievements.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "engine/settings.h"
#include "events/achievement_popup.h"
#include "events/daily_mission_popup.h"
#include "tests/shop/reward_fixture.h"

class GoalsTest : public RewardTest {
 public:
  static void setProgress(int row, float percent) {
    stage::Settings::getInstance()->setFloatForKey(savestore::key("addAchivementProgress%d", row), percent);
  }
  static void setClaimed(int row) { savestore::setBool(savestore::key("AchievementClaim%d", row), true); }
  static bool claimed(int row) { return savestore::getBool(savestore::key("AchievementClaim%d", row)); }
  // No row done, none claimed.
  static void clearAchievements() {
    for (int i = 0; i < kAchievementRows; ++i) {
      setProgress(i, 0);
      savestore::setBool(savestore::key("AchievementClaim%d", i), false);
    }
    savestore::flush();
  }

  AchievementPopup* achievements() const { return dynamic_cast<AchievementPopup*>(popup()); }
  // The achievements thumb of the top panel, and the popup slid in.
  AchievementPopup* openAchievements() {
    tapNode(floor_->TopThumb[2]);
    wait(0.5);
    return achievements();
  }
  // A claim button pressed and released as the engine sends it.
  static void pressClaim(AchievementPopup* p, int row) {
    stage::ui::Button* b = p->ClaimButton[static_cast<size_t>(row)];
    p->PurchaseButtonPressed(b, TouchType::BEGAN);
    p->PurchaseButtonPressed(b, TouchType::ENDED);
  }

  // The current mission made of kind, done to the given percent.
  static void setMission(int kind, float percent) {
    CreateMission(kind, true);
    stage::Settings::getInstance()->setFloatForKey(savestore::key("addMissionProgress%d", kind), percent);
    savestore::flush();
  }
  DailyMissionPopup* mission() const { return dynamic_cast<DailyMissionPopup*>(popup()); }
  DailyMissionPopup* openMission() {
    tapNode(floor_->MissionButton);
    wait(0.4);
    return mission();
  }

  // Taps a popup's close as soon as it takes taps (a claim keeps it busy a while), until it is gone.
  void closeWith(PopupBase* p, stage::Node* close) {
    for (int i = 0; i < 400 && popup() == p; ++i) {
      if (!p->TapsBlocked()) tapNode(close);
      wait(0.05);
    }
  }

  // The fastest ways out after a claim: the popup's own close, a panel thumb, the back key, the
  // background, a kill and a relaunch.
  struct Exit {
    const char* name;
    std::function<void(GoalsTest&, PopupBase*, stage::Node* close)> run;
  };
  static const std::vector<Exit>& exits() {
    static const std::vector<Exit> all = {
        {"its own close", [](GoalsTest& t, PopupBase* p, stage::Node* close) { t.closeWith(p, close); }},
        {"a panel thumb at +0.1 s", [](GoalsTest& t, PopupBase*, stage::Node*) { t.wait(0.1), t.pressThumb(); }},
        {"a panel thumb at +1.0 s", [](GoalsTest& t, PopupBase*, stage::Node*) { t.wait(1.0), t.pressThumb(); }},
        {"a panel thumb at +2.0 s", [](GoalsTest& t, PopupBase*, stage::Node*) { t.wait(2.0), t.pressThumb(); }},
        {"the back key", [](GoalsTest& t, PopupBase*, stage::Node*) { t.pressBack(); }},
        {"the background and back", [](GoalsTest& t, PopupBase*, stage::Node*) { t.toBackgroundAndBack(60); }},
        {"a kill and a relaunch",
         [](GoalsTest& t, PopupBase*, stage::Node*) {
           savestore::killAfterOperations(0);
           t.relaunch();
           t.openFloor();
         }},
    };
    return all;
  }
};
