// A scripted session of the settings popup, in process on the virtual clock with the stand-in
// Java part answering: opened from the floor's settings thumb, the music switched off, the
// leaderboard shown, signed in, the store page opened from rate-us and a network from community.
#include <sstream>

#include "app/config.h"
#include "core/process_values.h"
#include "core/store_io.h"
#include "engine/audio.h"
#include "engine/platform.h"
#include "screens/link_popups.h"
#include "screens/setting_popup.h"
#include "tests/host/scripted_session.h"
#include "tests/screens/game_fixture.h"

namespace {

// The shared session is used as it stands, over the default game fixture. The Java part answers on
// a worker thread, so the scripts leave a wait after the buttons that call it.
class SettingsSessionTest : public hosttest::ScriptedSession<> {};

// A tap's place is read from a live node while the script text is built, so each popup must be
// open before the script that taps inside it can be written. That is why the session is split into
// several runs.
TEST_F(SettingsSessionTest, TheFloorsSettingsThumbOpensThePopupAndItsButtonsReachTheJavaPartAndThePages) {
  StartSession();
  launch("leaderboard_id = CgkI-board\nstore_url = https://store.example/munchmill\n"
         "facebook_url = https://facebook.example/maker\n");
  SkipFirstRun();
  // Set before PlayFromTitle, which flushes the store. The fraction is there to show how the score
  // is submitted.
  savestore::setDouble("setLeaderBoardScoreSubmit_Honor", 41.7);
  Playarea* floor = PlayFromTitle();
  ASSERT_NE(floor, nullptr);

  ASSERT_EQ(run(tapAt(floor->TopThumb[0], "the settings thumb") + "wait 1\n"), host::kExitOk) << err_.str();
  auto* settings = dynamic_cast<SettingPopup*>(floor->getChildByTag(Playarea::kPopupTag));
  ASSERT_NE(settings, nullptr);
  // Only pages opened from the popup are to be counted at the end.
  stage::clearPlatformRecords();
  std::ostringstream script;
  script << tapAt(settings->musicSwitch(), "music off") << "wait 0.5\n"
         << "tap-text \"LEADERBOARD\"\nwait 0.5\n"
         << "tap-text \"SIGN IN\"\nwait 2\n"
         // The stand-in signed in meanwhile: the caption says so.
         << "tap-text \"SIGN OUT\"\nwait 2\n"
         << "tap-text \"RATE US\"\nwait 1\n"
         << "tap-text \"Rate us\"\nwait 0.5\n";
  ASSERT_EQ(run(script.str()), host::kExitOk) << err_.str();
  // Back to SIGN IN, as the second tap signed out again.
  EXPECT_EQ(settings->signCaption()->getString(), "SIGN IN");
  EXPECT_EQ(music, 0);
  // Music that is off plays at this tiny volume, not at 0.
  EXPECT_EQ(stage::Audio::getInstance()->getBackgroundMusicVolume(), 0.000001f);
  // Null if no popup is open or if it is of another type.
  auto* rate = dynamic_cast<RateusPopup*>(settings->getChildByTag(PopupBase::kChildPopupTag));
  ASSERT_NE(rate, nullptr);
  script.str("");
  script << tapAt(rate->closeButton(), "rate-us close") << "wait 1.5\n"
         << "tap-text \"COMMUNITY\"\nwait 1\n";
  ASSERT_EQ(run(script.str()), host::kExitOk) << err_.str();
  auto* community = dynamic_cast<CommunityPopup*>(settings->getChildByTag(PopupBase::kChildPopupTag));
  ASSERT_NE(community, nullptr);
  script.str("");
  script << tapAt(community->networkButton("facebook"), "facebook") << "wait 0.5\n"
         << tapAt(community->closeButton(), "community close") << "wait 1.5\n"
         << tapAt(settings->closeButton(), "settings close") << "wait 1\n";
  ASSERT_EQ(run(script.str()), host::kExitOk) << err_.str();

  EXPECT_EQ(floor->getChildByTag(Playarea::kPopupTag), nullptr);
  // In the order the buttons were tapped.
  EXPECT_EQ(stage::openedURLs(), (std::vector<std::string>{"https://store.example/munchmill", "https://facebook.example/maker"}));
  const javapart::JavaPart::State state = java().state();
  EXPECT_EQ(state.leaderboardShown, 1);
  // 41.7 arrives as 41 under the board id given at launch: the fraction is dropped, not rounded.
  EXPECT_EQ(state.scores.at("CgkI-board"), 41);
  EXPECT_FALSE(state.signedIn) << "signed in, then out again";
  // The game's own flag must agree with the Java part's state.
  EXPECT_FALSE(isSignIn);
}

}  // namespace
