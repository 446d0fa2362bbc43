#pragma once
// The settings popup on the real floor of a launched game, with its web addresses and
// leaderboard set, opened by a tap on the floor's settings thumb.
#include <string>
#include <vector>

#include "app/config.h"
#include "app/entry.h"
#include "core/process_values.h"
#include "bridge/natives.h"
#include "engine/platform.h"
#include "javapart/java.h"
#include "screens/setting_popup.h"
#include "tests/floor/floor_fixture.h"

class SettingPopupTest : public FloorTest {
 protected:
  static constexpr const char* kConfig =
      "leaderboard_id = CgkI-board\n"
      "store_url = https://store.example/munchmill\n"
      "maker_apps_url = https://store.example/maker\n"
      "privacy_url = https://maker.example/privacy\n"
      "terms_url = https://maker.example/terms\n"
      "facebook_url = https://facebook.example/maker\n"
      "twitter_url = https://twitter.example/maker\n"
      "youtube_url = https://youtube.example/maker\n"
      "instagram_url = https://instagram.example/maker\n";

  void SetUp() override {
    FloorTest::SetUp();
    // The floor fixture launched without an installation file: these are what the launch reads.
    AppConfig::loadFromString(kConfig);
    LeaderboardId[0] = AppConfig::leaderboardId();
    openFloor();
    stage::clearPlatformRecords();
  }

  void wait(double s) { advanceTo(now() + s); }

  // A tap on the floor's settings thumb, and the popup once it has slid in.
  SettingPopup* openSettings() {
    tapNode(floor_->TopThumb[0]);
    wait(0.5);
    return settings();
  }
  SettingPopup* settings() const { return dynamic_cast<SettingPopup*>(popup()); }

  // The calls of a Java method since the record was cleared.
  static std::vector<javapart::JCall> javaCallsOf(const std::string& name) {
    std::vector<javapart::JCall> out;
    for (const javapart::JCall& c : javapart::JavaRegistry::instance().calls())
      if (c.name == name) out.push_back(c);
    return out;
  }
  static std::vector<std::string> javaNames() {
    std::vector<std::string> out;
    for (const javapart::JCall& c : javapart::JavaRegistry::instance().calls()) out.push_back(c.name);
    return out;
  }

  void toBackgroundAndBack(double seconds) {
    appDelegate()->applicationDidEnterBackground();
    clock().advance(static_cast<std::time_t>(seconds));
    appDelegate()->applicationWillEnterForeground();
    frame();
  }
};
