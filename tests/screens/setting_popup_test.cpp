// The settings popup on the floor: its opening and close, the switches and their volumes across a
// trip to the background, the sign-in caption, the leaderboard and the web links.
#include <climits>
#include <cmath>

#include "engine/audio.h"
#include "tests/screens/settings_fixture.h"

using namespace stage;

namespace {

// Drives the settings popup with taps on the virtual clock and reads the results from shared
// state: the music and effects flags, the Audio volumes, the recorded Java calls and the opened
// addresses. The two switches are described by a table of member pointers, so the same test body
// runs for both. Flags and volumes outlive a popup, so a loop that switches something off has to
// put it back before its next round. A loop that closes the popup also waits a second before
// opening it again, as the old one is still sliding out after the tap.
struct Switch {
  const char* name;
  Sprite* (SettingPopup::*button)() const;
  Sprite* (SettingPopup::*knob)() const;
  Label* (SettingPopup::*state)() const;
  // Points at the global that the popup itself changes, 1 for on and 0 for off, so a test can read
  // it and also reset it.
  int* flag;
  float (Audio::*volume)() const;
  float (Audio::*otherVolume)() const;
  float offVolume;         // switched off in the popup
  float backgroundVolume;  // what the trip to the background sets
};

// For each switch the off volume and the background volume differ, which lets the test tell them
// apart after a trip. Sound goes from 0.00000001 to 0.00001, so a reading of 0.00001 shows that
// the trip set it and the return left it alone. The values are compared exactly as floats.
const Switch kSwitches[] = {
    {"music", &SettingPopup::musicSwitch, &SettingPopup::musicKnob, &SettingPopup::musicState, &music,
     &Audio::getBackgroundMusicVolume, &Audio::getEffectsVolume, 0.000001f, 0},
    {"sound", &SettingPopup::soundSwitch, &SettingPopup::soundKnob, &SettingPopup::soundState, &effects,
     &Audio::getEffectsVolume, &Audio::getBackgroundMusicVolume, 0.00000001f, 0.00001f},
};

float volume(float (Audio::*v)() const) { return (Audio::getInstance()->*v)(); }

}  // namespace

TEST_F(SettingPopupTest, TheSettingsThumbOpensItAndItsCloseGoesBackThroughTheFloor) {
  SettingPopup* s = openSettings();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getLocalZOrder(), 19);
  // The thumb's opacity doubles as a mark: it is 254 while the popup is open and 255 again once
  // the floor's closing hook has run.
  EXPECT_EQ(floor_->TopThumb[0]->getOpacity(), 254);
  EXPECT_EQ(s->signCaption()->getString(), "SIGN IN");
  EXPECT_EQ(s->getChildByTag(PopupBase::kChildPopupTag), nullptr);
  // The rows built for nothing stay out of sight.
  EXPECT_EQ(s->widgets().sprite("restore")->getPosition(), kParked);
  EXPECT_EQ(s->widgets().sprite("notification")->getPosition(), kParked);

  tapNode(s->closeButton());
  EXPECT_TRUE(effectPlayed("close tap.mp3"));
  // The waits stand on both sides of the hook at 0.4 s: 0.35 s after the tap it has not run, 0.45
  // s after it has. The last wait ends at 0.85 s, when the popup must be gone.
  wait(0.35);
  EXPECT_EQ(floor_->TopThumb[0]->getOpacity(), 254);
  wait(0.1);
  EXPECT_EQ(floor_->TopThumb[0]->getOpacity(), 255) << "the floor's closing hook 0.4 s after the tap";
  EXPECT_EQ(settings(), s) << "still sliding out";
  wait(0.4);
  EXPECT_EQ(popup(), nullptr);
}

// Each round expects full volume at its start, so the body has to end with the switch on again.
// The other volume is read after each change to show that the switches do not affect each other.
TEST_F(SettingPopupTest, EachSwitchSetsItsVolumeAndTheTripToTheBackgroundRestoresOnlyWhatIsOn) {
  for (const Switch& c : kSwitches) {
    SCOPED_TRACE(c.name);
    SettingPopup* s = openSettings();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(volume(c.volume), 1.0f);

    tapNode((s->*c.button)());
    EXPECT_EQ(*c.flag, 0);
    EXPECT_EQ(volume(c.volume), c.offVolume) << "near-silent, not stopped";
    EXPECT_EQ(volume(c.otherVolume), 1.0f);
    // Longer than the 0.15 s slide, so the knob is read at rest and not on its way.
    wait(0.2);
    EXPECT_EQ((s->*c.knob)()->getPositionX(), 5) << "slid over in 0.15 s";
    EXPECT_EQ((s->*c.state)()->getString(), "Off");
    EXPECT_EQ((s->*c.state)()->getPositionX(), 77);

    toBackgroundAndBack(5);
    EXPECT_EQ(volume(c.volume), c.backgroundVolume) << "a switch that is off is not turned up again";
    EXPECT_EQ(volume(c.otherVolume), 1.0f);

    // Opened again in the same run, the switch shows off at once.
    tapNode(s->closeButton());
    wait(1.0);
    // The first popup has gone after its close, so s must be replaced before any widget is used
    // again.
    s = openSettings();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ((s->*c.knob)()->getPositionX(), 5);
    EXPECT_EQ((s->*c.state)()->getString(), "Off");

    tapNode((s->*c.button)());
    EXPECT_EQ(*c.flag, 1);
    EXPECT_EQ(volume(c.volume), 1.0f);
    wait(0.2);
    EXPECT_EQ((s->*c.knob)()->getPositionX(), 110);
    EXPECT_EQ((s->*c.state)()->getString(), "On");
    EXPECT_EQ((s->*c.state)()->getPositionX(), 43);
    toBackgroundAndBack(5);
    EXPECT_EQ(volume(c.volume), 1.0f);
    EXPECT_EQ(volume(c.otherVolume), 1.0f);

    tapNode(s->closeButton());
    wait(1.0);
  }
}

// The flag starts at 1, so two taps that both count bring it back to 1, while an ignored second
// tap leaves it at 0. Music gives 0 after a gap of 0.2 s and 1 after 0.35 s, which puts its lock
// between the two; sound counts both taps even 0.1 s apart.
TEST_F(SettingPopupTest, OnlyTheMusicSwitchIgnoresASecondTapWithinItsLock) {
  struct Case {
    const Switch* sw;
    double gap;
    int after;  // the switch after two taps
  };
  for (const Case& c : {Case{&kSwitches[0], 0.2, 0}, Case{&kSwitches[0], 0.35, 1}, Case{&kSwitches[1], 0.1, 1}}) {
    SCOPED_TRACE(std::string(c.sw->name) + " " + std::to_string(c.gap));
    SettingPopup* s = openSettings();
    ASSERT_NE(s, nullptr);
    tapNode((s->*c.sw->button)());
    wait(c.gap);
    tapNode((s->*c.sw->button)());
    EXPECT_EQ(*c.sw->flag, c.after);
    EXPECT_EQ(volume(c.sw->volume), c.after ? 1.0f : c.sw->offVolume);
    wait(0.5);
    *c.sw->flag = 1;
    // The first case ends with the music off. Flag and volumes are set directly, without another
    // tap, so the next case starts from on whatever the taps did.
    Audio::getInstance()->setBackgroundMusicVolume(1);
    Audio::getInstance()->setEffectsVolume(1);
    tapNode(s->closeButton());
    wait(1.0);
  }
}

TEST_F(SettingPopupTest, TheSignCaptionFollowsTheBridgeWithinASecond) {
  SettingPopup* s = openSettings();
  ASSERT_NE(s, nullptr);
  // The caption's time to follow: at most one refresh of 1 s after the bridge's change lands.
  auto secondsUntil = [&](const char* text) {
    // Runs frame by frame and gives up after 3 s. A caption that never changes thus returns about
    // 3, which fails the caller's limit and does not hang the test.
    const double from = now();
    while (s->signCaption()->getString() != text && now() - from < 3) frame();
    return now() - from;
  };

  tapNode(s->signButton());
  EXPECT_EQ(javaCallsOf("signin").size(), 1u);
  EXPECT_EQ(javaCallsOf("signout").size(), 0u);
  EXPECT_EQ(s->signButton()->getPictureName(), "Setting_SignOut.png") << "the pressed look ends with the touch";
  wait(2);
  EXPECT_EQ(s->signCaption()->getString(), "SIGN IN") << "no answer from the games service yet";

  javanatives::SignInSuccessfully();
  // One refresh of 1 s plus one and a half frames at 60 a second, 1.025 s in all, as the change
  // can only be seen at a frame.
  EXPECT_LE(secondsUntil("SIGN OUT"), 1.0 + 1.5 / 60);
  EXPECT_EQ(s->signCaption()->getString(), "SIGN OUT");

  // Signed in, the button signs out only, and the caption waits for the bridge.
  tapNode(s->signButton());
  EXPECT_EQ(javaCallsOf("signout").size(), 1u);
  // The call record is not cleared in this test, so the count still includes the first tap.
  // Staying at 1 proves that the second tap did not ask for a sign-in.
  EXPECT_EQ(javaCallsOf("signin").size(), 1u);
  wait(2);
  EXPECT_EQ(s->signCaption()->getString(), "SIGN OUT");
  javanatives::SignOutSuccessfully();
  EXPECT_LE(secondsUntil("SIGN IN"), 1.0 + 1.5 / 60);
  EXPECT_EQ(s->signCaption()->getString(), "SIGN IN");

  // A popup opened while signed in says so from the start.
  javanatives::SignInSuccessfully();
  frame();
  tapNode(s->closeButton());
  wait(1.0);
  s = openSettings();
  ASSERT_NE(s, nullptr);
  // openSettings waits only 0.5 s, less than the refresh of 1 s, so the caption must have been
  // right when the popup was built.
  EXPECT_EQ(s->signCaption()->getString(), "SIGN OUT");
}

TEST_F(SettingPopupTest, TheLeaderboardSubmitsTheClampedScoreThenShowsTheBoardOncePerTap) {
  SettingPopup* s = openSettings();
  ASSERT_NE(s, nullptr);
  struct Case {
    double stored;
    int sent;
  };
  // The fraction is cut towards zero: 12.9 gives 12, and -7.5 gives -7, not -8. In C++, converting
  // NaN or a double beyond the int range is undefined, so these cases pin the limits and 0 as
  // results.
  for (const Case& c : {Case{12.9, 12}, Case{-7.5, -7}, Case{3e12, INT_MAX}, Case{-3e12, INT_MIN}, Case{NAN, 0}}) {
    SCOPED_TRACE(c.stored);
    savestore::setDouble("setLeaderBoardScoreSubmit_Honor", c.stored);
    // Cleared for each case, because the counts of one submitScore and one showLeaderboard below
    // are meant per tap.
    javapart::JavaRegistry::instance().clearCalls();
    // Held and moved about before it is let go: still one tap.
    const Vec2 at = worldCentre(s->leaderboardButton());
    touchDown(at);
    frame();
    touchMove(Vec2(at.x + 6, at.y - 4));
    frame();
    Node* caption = s->leaderboardButton()->getChildByTag(PopupBase::kCaptionTag);
    // The caption moves with the pressed look, from 5 above the button's middle to 5 below it. On
    // a button 100 high that is 45 while held and 55 after release.
    const float middle = s->leaderboardButton()->getContentSize().height / 2;
    EXPECT_EQ(s->leaderboardButton()->getPictureName(), "Setting_BigBtn_Press.png");
    EXPECT_EQ(caption->getPositionY(), middle - 5);
    touchUp(Vec2(at.x + 6, at.y - 4));
    frame();
    EXPECT_EQ(s->leaderboardButton()->getPictureName(), "Setting_BigBtn.png");
    EXPECT_EQ(caption->getPositionY(), middle + 5);

    std::vector<std::string> games;
    // Keeps just the two leaderboard calls in the order they were made, so other Java calls in
    // between do not matter but a board shown before the score is sent does.
    for (const std::string& n : javaNames())
      if (n == "submitScore" || n == "showLeaderboard") games.push_back(n);
    EXPECT_EQ(games, (std::vector<std::string>{"submitScore", "showLeaderboard"}));
    const auto submitted = javaCallsOf("submitScore");
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].args[0].asString(), "CgkI-board");
    EXPECT_EQ(submitted[0].args[1].asInt(), c.sent);
    const auto shown = javaCallsOf("showLeaderboard");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].args[0].asString(), "CgkI-board");
    wait(0.3);
  }
}

TEST_F(SettingPopupTest, EachLinkOpensItsPageOncePerTap) {
  SettingPopup* s = openSettings();
  ASSERT_NE(s, nullptr);
  struct Case {
    const char* what;
    Node* widget;
    const char* page;
  };
  for (const Case& c : {Case{"privacy", s->privacyLink(), "https://maker.example/privacy"},
                        Case{"terms", s->termsLink(), "https://maker.example/terms"},
                        Case{"more apps", s->moreAppsButton(), "https://store.example/maker"}}) {
    SCOPED_TRACE(c.what);
    // The second tap shows that a link keeps working after its first use. With the records cleared
    // before each tap, the list must hold exactly one address.
    for (int tap = 0; tap < 2; ++tap) {
      clearPlatformRecords();
      tapNode(c.widget);
      wait(0.5);
      EXPECT_EQ(openedURLs(), std::vector<std::string>{c.page});
    }
  }
  // The links are underlined texts in the system font.
  EXPECT_EQ(s->privacyLink()->getLabelType(), Label::Type::SYSTEM);
  EXPECT_NE(s->privacyLink()->getChildByName(kUnderlineName), nullptr);
  EXPECT_NE(s->termsLink()->getChildByName(kUnderlineName), nullptr);
}

TEST_F(SettingPopupTest, AnAddressThatIsNotSetOpensNothing) {
  // The text holds terms_url alone, and the test relies on it replacing the addresses the fixture
  // loaded, not adding to them. Otherwise the privacy and more apps taps would still open their
  // pages.
  AppConfig::loadFromString("terms_url = https://maker.example/terms\n");
  SettingPopup* s = openSettings();
  ASSERT_NE(s, nullptr);
  tapNode(s->privacyLink());
  tapNode(s->moreAppsButton());
  wait(0.5);
  EXPECT_TRUE(openedURLs().empty());
  EXPECT_TRUE(logContains("no address set for privacy_url"));
  EXPECT_TRUE(logContains("no address set for maker_apps_url"));
  // Shows that the two taps without an address did not stop the popup from working. The whole list
  // is compared, so it also confirms that they opened nothing.
  tapNode(s->termsLink());
  EXPECT_EQ(openedURLs(), std::vector<std::string>{"https://maker.example/terms"});
}
