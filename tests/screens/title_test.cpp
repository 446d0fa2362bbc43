// The title screen's edge cases, its version check with the update notice, and the back key.
#include <cstdio>

#include "engine/label.h"
#include "screens/loading_screen.h"
#include "screens/update_app_popup.h"
#include "tests/screens/game_fixture.h"
#include "tests/support/label_find.h"
#include "ui/transition_round_fade.h"

using gametest::GameTest;

namespace {

const stage::Vec2 kOnTheTitle(300, 900);   // inside the wobble area (131, 658, 350 x 350)
const stage::Vec2 kBesideTheTitle(60, 640);

class TitleTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch("store_url = https://store.example/munchmill\n");
    installJava("getInstance", "()V");
  }
  void newVersion(bool installed) { installJava("CheckInstalledAppVersion", "()Z", javapart::JValue(installed)); }
  UpdateAppPopup* notice(MainScreen* title) const { return childOf<UpdateAppPopup>(title); }
};

}  // namespace

TEST_F(TitleTest, TheUpdateNoticeShowsAtMostOncePerProcess) {
  newVersion(true);
  double t0 = 0;
  MainScreen* title = openTitle(&t0);
  ASSERT_NE(title, nullptr);
  advanceTo(t0 + 2.95);
  EXPECT_EQ(notice(title), nullptr);
  advanceTo(t0 + 3.05);
  UpdateAppPopup* shown = notice(title);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->getLocalZOrder(), 100000);
  EXPECT_TRUE(isFirstTimeOpenVersion);
  // "Nope!" closes it without the store.
  tapNode(shown->declineButton());
  advanceTo(now() + 0.45);
  EXPECT_EQ(notice(title), nullptr);
  EXPECT_TRUE(stage::openedURLs().empty());

  // A second title scene of the same process (as after the language picker) asks again but shows nothing.
  MainScreen* again = openTitle(&t0);
  advanceTo(t0 + 4);
  EXPECT_EQ(javaCount("CheckInstalledAppVersion"), 2u);
  EXPECT_EQ(notice(again), nullptr);
}

TEST_F(TitleTest, NoNewVersionShowsNothing) {
  newVersion(false);
  double t0 = 0;
  MainScreen* title = openTitle(&t0);
  advanceTo(t0 + 4);
  EXPECT_EQ(javaCount("CheckInstalledAppVersion"), 1u);
  EXPECT_EQ(notice(title), nullptr);
  EXPECT_FALSE(isFirstTimeOpenVersion);
}

TEST_F(TitleTest, TheNoticeBlocksTheTitleUntilUpdateOpensTheStoreOnce) {
  newVersion(true);
  double t0 = 0;
  MainScreen* title = openTitle(&t0);
  advanceTo(t0 + 3.5);
  UpdateAppPopup* shown = notice(title);
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(testsupport::findLabel(shown, "Update!").empty());

  // Under the notice neither play nor the title wobble reacts.
  tapNode(title->playButton());
  tapPoint(kOnTheTitle);
  advanceTo(now() + 1.5);
  EXPECT_FALSE(effectPlayed("play button.mp3"));
  EXPECT_EQ(childOf<LoadingScreen>(title), nullptr);
  EXPECT_EQ(title->titleLayer()->getNumberOfRunningActions(), 0u);

  // Update, tapped twice in a row: the store page opens once and the notice goes 0.4 s later.
  tapNode(shown->updateButton());
  EXPECT_TRUE(effectPlayed("sub common tap.mp3"));
  advanceTo(now() + 0.1);
  tapNode(shown->updateButton());
  // Until it goes the notice still covers the title.
  tapNode(title->playButton());
  tapPoint(kOnTheTitle);
  EXPECT_FALSE(effectPlayed("play button.mp3"));
  EXPECT_EQ(title->titleLayer()->getNumberOfRunningActions(), 0u);
  advanceTo(now() + 0.25);
  EXPECT_NE(notice(title), nullptr);
  EXPECT_TRUE(stage::openedURLs().empty());
  advanceTo(now() + 0.1);
  EXPECT_EQ(notice(title), nullptr);
  advanceTo(now() + 1);
  EXPECT_EQ(stage::openedURLs(), std::vector<std::string>{"https://store.example/munchmill"});

  for (const std::string& name : stage::missingPictures()) ADD_FAILURE() << "missing picture " << name;

  // The title answers again.
  tapNode(title->playButton());
  EXPECT_TRUE(effectPlayed("play button.mp3"));
  advanceTo(now() + 1.05);
  EXPECT_NE(childOf<LoadingScreen>(title), nullptr);
}

TEST_F(TitleTest, TheBackKeyGoesToTheJavaPartOnlyOnTheOpenTitle) {
  newVersion(false);
  double t0 = 0;
  MainScreen* title = openTitle(&t0);
  struct Step {
    double at;  // seconds after the title was made
    const char* what;
    size_t callsAfter;
  };
  const Step steps[] = {
      {0.5, "during the first second", 0},
      {1.2, "once enabled", 1},
      {2.0, "again", 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    advanceTo(t0 + s.at);
    pressBack();
    EXPECT_EQ(javaCount("getInstance"), s.callsAfter);
  }
  // After play: on the title, on the cover, on the floor.
  tapNode(title->playButton());
  const double played = now();
  for (double after : {0.5, 1.5, 4.0}) {
    advanceTo(played + after);
    pressBack();
  }
  ASSERT_NE(runUntilLayer<Playarea>(2), nullptr);
  for (double after : {0.5, 1.5}) {
    advanceTo(now() + after);
    pressBack();
  }
  EXPECT_EQ(javaCount("getInstance"), 2u);
}

TEST_F(TitleTest, PlayAtOnceStillLeadsToTheFloorAndTheMusicNeverStarts) {
  newVersion(true);
  double t0 = 0;
  MainScreen* title = openTitle(&t0);
  advanceTo(t0 + 0.1);
  tapNode(title->playButton());
  EXPECT_TRUE(effectPlayed("play button.mp3"));
  advanceTo(t0 + 1.05);
  EXPECT_EQ(childOf<LoadingScreen>(title), nullptr);
  advanceTo(t0 + 1.15);
  EXPECT_NE(childOf<LoadingScreen>(title), nullptr);
  // The shutter's own sequence goes on: the line starts under the cover.
  advanceTo(t0 + 2.6);
  EXPECT_EQ(title->playButton()->getNumberOfRunningActions(), 1u);
  // A second tap cannot happen.
  tapNode(title->playButton());
  advanceTo(t0 + 5.05);
  EXPECT_EQ(runningLayer<MainScreen>(), title);
  advanceTo(t0 + 5.15);
  EXPECT_NE(dynamic_cast<TransitionRoundFade*>(scene()), nullptr);
  EXPECT_NE(runUntilLayer<Playarea>(1), nullptr);

  EXPECT_FALSE(musicPlayed("main screen music.mp3"));
  EXPECT_EQ(javaCount("CheckInstalledAppVersion"), 0u) << "the version check was cancelled";
  EXPECT_FALSE(isFirstTimeOpenVersion);
  int plays = 0;
  for (const std::string& f : stage::Audio::getInstance()->playedEffects()) plays += f == "play button.mp3";
  EXPECT_EQ(plays, 1);
}

TEST_F(TitleTest, ATapOnTheTitleWobblesItOnceUntilItsPauseEnds) {
  newVersion(false);
  double t0 = 0;
  MainScreen* title = openTitle(&t0);
  stage::Node* layer = title->titleLayer();
  EXPECT_EQ(layer->getLocalZOrder(), 51);
  tapPoint(kBesideTheTitle);
  EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);

  tapPoint(kOnTheTitle);
  const double wobbled = now();
  EXPECT_EQ(layer->getNumberOfRunningActions(), 1u);
  advanceTo(wobbled + 0.3);
  EXPECT_NEAR(layer->getScale(), 0.95, 0.01);
  advanceTo(wobbled + 0.4);
  EXPECT_LT(layer->getRotation(), -2);
  // During the wobble and its 2.5 s pause taps change nothing: it ends on its first schedule.
  for (double at : {0.5, 1.2, 2.0, 3.6}) {
    advanceTo(wobbled + at);
    tapPoint(kOnTheTitle);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 1u) << at;
  }
  advanceTo(wobbled + 3.75);
  EXPECT_EQ(layer->getNumberOfRunningActions(), 1u);
  advanceTo(wobbled + 3.85);
  EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
  EXPECT_FLOAT_EQ(layer->getScale(), 1);
  EXPECT_FLOAT_EQ(layer->getRotation(), 0);
  tapPoint(kOnTheTitle);
  EXPECT_EQ(layer->getNumberOfRunningActions(), 1u);
}

TEST_F(TitleTest, TheTitlePicturesAndLightsFollowTheLanguage) {
  newVersion(false);
  struct Row {
    int language;
    stage::Vec2 lights;
  };
  const Row rows[] = {{0, {0, 0}}, {1, {0, 0}}, {2, {0, 0}}, {3, {0, 7}},
                      {4, {1, 5}}, {5, {2, 4}}, {6, {18, 7}}, {7, {18, 3}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    LanguageID = row.language;
    double t0 = 0;
    MainScreen* title = openTitle(&t0);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->lightLayer()->getPosition(), row.lights);
    EXPECT_EQ(spritesShowing(title->lightLayer(), "MS_Light.png").size(), 2u);
    char multi[64];
    std::snprintf(multi, sizeof multi, "MS_Android_Multi_%d.png", row.language);
    const bool english = row.language == 0;
    EXPECT_EQ(spritesShowing(title->titleLayer(), multi).size(), english ? 0u : 1u);
    EXPECT_EQ(spritesShowing(title->titleLayer(), "MS_ENG_title_2.png").size(), english ? 1u : 0u);
    // Once the line runs, only the English round pieces spin.
    advanceTo(t0 + 2.6);
    size_t spinning = 0;
    title->titleLayer()->enumerate([&](stage::Node* n) { spinning += n->getNumberOfRunningActions() > 0; });
    EXPECT_EQ(spinning, english ? 6u : 0u);
  }
  EXPECT_TRUE(stage::missingPictures().empty());
}

TEST_F(TitleTest, EachDonutDropsIntoTheFryerWhereItsTwoDrawsSay) {
  newVersion(false);
  // Draws in order: the promotion button's pause, the play button's pause, then two per donut.
  setRandomDraws({0, 0, 45, 0x1F, 40, 0x10});
  double t0 = 0;
  MainScreen* title = openTitle(&t0);
  advanceTo(t0 + 4.05);
  std::vector<stage::Sprite*> donuts = spritesShowing(title, "MS_Donut_0.png");
  ASSERT_EQ(donuts.size(), 1u);
  stage::Sprite* first = donuts[0];
  EXPECT_EQ(first->getLocalZOrder(), 0);
  // In the fryer from 2.2 s to 3.3 s of its life: (340 + r1 mod 41, 257 + (r2 AND 15)).
  advanceTo(t0 + 4 + 2.5);
  EXPECT_EQ(first->getPosition(), stage::Vec2(344, 272));
  // The second donut drew 40 and 0x10.
  advanceTo(t0 + 5.5 + 2.5);
  donuts = spritesShowing(title, "MS_Donut_0.png");
  ASSERT_GE(donuts.size(), 2u);
  EXPECT_EQ(donuts[1]->getPosition(), stage::Vec2(380, 257));
  // Boxed, passing over the fronts, gone after 7.8 s.
  advanceTo(t0 + 4 + 7.0);
  EXPECT_EQ(first->getLocalZOrder(), 12);
  EXPECT_EQ(spritesShowing(first, "MS_DonutBox.png").size(), 1u);
  EXPECT_NE(first->getChildByTag(40), nullptr);
  first->retain();
  advanceTo(t0 + 4 + 7.85);
  EXPECT_EQ(first->getParent(), nullptr);
  first->release();
}
