// The rate-us and community popups on top of the settings: each button opens its page once, the
// settings take no tap while one is open, and their close runs once and leaves the floor alone.
#include <algorithm>

#include "engine/audio.h"
#include "screens/link_popups.h"
#include "tests/screens/settings_fixture.h"

using namespace stage;

namespace {

// Opens the settings, then the rate-us or community popup from its button there, and checks taps
// against the records of opened pages, sounds and Java calls. Both popups hang under the settings
// with the same child tag, so a test closes one before it opens the other. Looking up that tag
// gives null once a popup has gone, which is how the tests see that a close has finished.
class LinkPopupsTest : public SettingPopupTest {
 protected:
  void SetUp() override {
    SettingPopupTest::SetUp();
    settings_ = openSettings();
    ASSERT_NE(settings_, nullptr);
  }
  RateusPopup* openRateUs() {
    tapNode(settings_->rateUsButton());
    wait(0.5);
    // The half second lets the popup come in. The cast gives null if nothing opened or another
    // kind of popup did, so callers check the result.
    return dynamic_cast<RateusPopup*>(settings_->getChildByTag(PopupBase::kChildPopupTag));
  }
  CommunityPopup* openCommunity() {
    tapNode(settings_->communityButton());
    wait(0.5);
    return dynamic_cast<CommunityPopup*>(settings_->getChildByTag(PopupBase::kChildPopupTag));
  }
  static size_t closeTaps() {
    const auto played = Audio::getInstance()->playedEffects();
    // The sounds are counted, not just searched for, so that a second close sound is noticed.
    return static_cast<size_t>(std::count(played.begin(), played.end(), "close tap.mp3"));
  }
  SettingPopup* settings_ = nullptr;
};

}  // namespace

TEST_F(LinkPopupsTest, EachButtonOpensItsPageOncePerTapAndThePopupStays) {
  RateusPopup* rate = openRateUs();
  ASSERT_NE(rate, nullptr);
  EXPECT_EQ(rate->getLocalZOrder(), 19);
  for (int tap = 0; tap < 2; ++tap) {
    // With the record emptied before each tap, the list must hold exactly one page; a page opened
    // twice would fail.
    clearPlatformRecords();
    tapNode(rate->rateButton());
    frame();
    EXPECT_EQ(openedURLs(), std::vector<std::string>{"https://store.example/munchmill"});
  }
  EXPECT_EQ(settings_->getChildByTag(PopupBase::kChildPopupTag), rate);
  tapNode(rate->closeButton());
  wait(1.0);
  ASSERT_EQ(settings_->getChildByTag(PopupBase::kChildPopupTag), nullptr);

  CommunityPopup* community = openCommunity();
  ASSERT_NE(community, nullptr);
  struct Case {
    const char* network;
    const char* page;
  };
  for (const Case& c : {Case{"facebook", "https://facebook.example/maker"}, Case{"twitter", "https://twitter.example/maker"},
                        Case{"youtube", "https://youtube.example/maker"},
                        Case{"instagram", "https://instagram.example/maker"}}) {
    SCOPED_TRACE(c.network);
    for (int tap = 0; tap < 2; ++tap) {
      clearPlatformRecords();
      tapNode(community->networkButton(c.network));
      frame();
      EXPECT_EQ(openedURLs(), std::vector<std::string>{c.page});
    }
  }
  EXPECT_EQ(settings_->getChildByTag(PopupBase::kChildPopupTag), community);
}

TEST_F(LinkPopupsTest, WhileOneIsOpenTheSettingsTakeNoTapAndItsCloseRunsOnceWithoutTheFloor) {
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which == 0 ? "rate us" : "community");
    // The two arms have different popup types; casting one to PopupBase lets the other convert to
    // it.
    PopupBase* child = which == 0 ? static_cast<PopupBase*>(openRateUs()) : openCommunity();
    ASSERT_NE(child, nullptr);
    javapart::JavaRegistry::instance().clearCalls();
    // The settings' leaderboard and music switch lie outside the small rate-us frame.
    tapNode(settings_->leaderboardButton());
    tapNode(settings_->musicSwitch());
    wait(0.5);
    EXPECT_TRUE(javaCallsOf("submitScore").empty());
    EXPECT_EQ(music, 1);

    Node* close = which == 0 ? static_cast<Node*>(static_cast<RateusPopup*>(child)->closeButton())
                             : static_cast<CommunityPopup*>(child)->closeButton();
    const size_t closeSounds = closeTaps();
    // Tapped where it stood: by the second tap it is on its way out.
    const Vec2 at = worldCentre(close);
    tapPoint(at);
    wait(0.5);
    tapPoint(at);
    EXPECT_EQ(closeTaps(), closeSounds + 1) << "the second tap within 1 s is not taken";
    // This makes 1.5 s since the first tap, and the close must be over by then.
    wait(1.0);
    EXPECT_EQ(settings_->getChildByTag(PopupBase::kChildPopupTag), nullptr);
    EXPECT_EQ(settings(), settings_);
    EXPECT_EQ(floor_->TopThumb[0]->getOpacity(), 254) << "the floor is not told";

    // The settings take taps again.
    tapNode(settings_->musicSwitch());
    EXPECT_EQ(music, 0);
    wait(0.5);
    // Music goes back to 1 here because the second pass expects that value before it touches the
    // switch.
    tapNode(settings_->musicSwitch());
    wait(0.5);
  }
}

TEST_F(LinkPopupsTest, TheRateButtonLetGoElsewhereStillLooksNormalAgain) {
  RateusPopup* rate = openRateUs();
  ASSERT_NE(rate, nullptr);
  touchDown(worldCentre(rate->rateButton()));
  frame();
  EXPECT_EQ(rate->rateButton()->getPictureName(), "Rateus_Button_Press.png");
  // The caption sinks by 10 with the pressed picture, from y 51 to 41, and has to rise again with
  // the normal one.
  EXPECT_EQ(rate->rateCaption()->getPosition(), Vec2(133, 41));
  // The finger leaves the button before it lifts, so the look must be reset although the release
  // is not on the button.
  touchMove(Vec2(40, 40));
  touchUp(Vec2(40, 40));
  frame();
  EXPECT_EQ(rate->rateButton()->getPictureName(), "Rateus_Button.png");
  EXPECT_EQ(rate->rateCaption()->getPosition(), Vec2(133, 51));
}
