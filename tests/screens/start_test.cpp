// From launch to the first frame of the factory floor on the virtual clock.
//
// The goldens of this folder (tests/screens/golden/) are rewritten, not compared, with
//   MM_UPDATE_GOLDENS=1 build/debug/tests/screens/test_screens
// which a person runs on purpose after checking the change; CI never sets it.
#include <cmath>

#include "engine/particles.h"
#include "screens/loading_screen.h"
#include "screens/more_app_btn_common.h"
#include "screens/splash_screen.h"
#include "tests/screens/game_fixture.h"
#include "ui/transition_round_fade.h"

using gametest::Event;
using gametest::GameTest;

namespace {

constexpr double kTitleAt = 1.0;  // the splash's one second
constexpr double kPlayAt = 7.0;   // play is tapped six seconds into the title

// What the game sends out from launch to the first floor frame, by virtual time. Calls of the
// same frame are listed Java first, then audio.
const Event kStart[] = {
    {0.0, "java setTrackerWithTrackingId \"\""},
    {0.0, "java sendScreen \"Munchmlil : SetCommonValue\""},
    {0.0, "java hideMore"},  // the launch
    // The splash.
    {0.0, "java mainScreenFalse"},
    {0.0, "java hideMore"},
    // The title opens at 1 s.
    {1.0, "java sendScreen \"Munchmill : MainScreen\""},
    {1.0, "java mainScreenFalse"},
    {1.0, "java hideMore"},
    {1.5, "audio playEffect shutter open_play area.mp3"},
    {2.0, "java showMore"},
    {2.0, "java mainScreenTrue"},
    {2.0, "audio stopBackgroundMusic"},
    {2.0, "audio playBackgroundMusic main screen music.mp3"},
    {4.0, "java CheckInstalledAppVersion"},
    // Play.
    {7.0, "java hideMore"},
    {7.0, "audio stopAllEffects"},
    {7.0, "audio playEffect play button.mp3"},
    // The loading cover.
    {8.0, "java sendScreen \"Munchmill : LoadingScreen\""},
    {8.0, "java mainScreenFalse"},
    {8.0, "java hideMore"},
    {8.0, "audio playEffect shutter open_main screen.mp3"},
    // The floor scene is made when the iris starts.
    {12.0, "java sendScreen \"Munchmill : Playarea\""},
    {12.0, "java mainScreenFalse"},
    {12.0, "java hideMore"},
    // A new install's first floor starts the walk-through.
    {12.0, "java sendScreen \"Frostlantern : PlayareaHint\""},
    {12.0, "java mainScreenFalse"},
    {12.0, "java hideMore"},
    {12.0, "java submitScore \"\" 420"},
    {12.0, "audio stopAllEffects"},
    {12.0, "audio playBackgroundMusic play area music.mp3"},
};

int countPictures(stage::Node* root, const std::string& picture) {
  int n = 0;
  root->enumerate([&](stage::Node* node) {
    if (auto* s = dynamic_cast<stage::Sprite*>(node)) n += s->getPictureName() == picture ? 1 : 0;
  });
  return n;
}

}  // namespace

TEST_F(GameTest, FromLaunchToTheFirstFloorFrame) {
  launch();
  installJava("CheckInstalledAppVersion", "()Z", javapart::JValue(false));
  installJava("getInstance", "()V");

  // The splash for one second, then the title without a transition.
  frame();
  ASSERT_NE(runningLayer<SplashScreen>(), nullptr);
  advanceTo(kTitleAt - 1.0 / 60);
  EXPECT_NE(runningLayer<SplashScreen>(), nullptr);
  MainScreen* title = runUntilLayer<MainScreen>(0.1);
  ASSERT_NE(title, nullptr);
  EXPECT_NEAR(now(), kTitleAt + 1.0 / 60, 1e-3) << "the replacement shows at the next frame";

  // Title: the shutter rolls up from 0.5 s to 1.5 s.
  stage::Node* shutter = nullptr;
  title->enumerate([&](stage::Node* n) {
    auto* s = dynamic_cast<stage::Sprite*>(n);
    if (!shutter && s && s->getPictureName() == "MS_BG_Shutter.png") shutter = s;
  });
  ASSERT_NE(shutter, nullptr);
  EXPECT_EQ(shutter->getLocalZOrder(), 50);
  advanceTo(kTitleAt + 0.5);
  EXPECT_FLOAT_EQ(shutter->getScaleY(), 1);
  // The back key is enabled at 1 s (pressed just before, nothing goes to the Java part).
  advanceTo(kTitleAt + 0.95);
  pressBack();
  EXPECT_EQ(javaCount("getInstance"), 0u);
  advanceTo(kTitleAt + 1.0);
  EXPECT_NEAR(shutter->getScaleY(), 0.5, 0.02);
  advanceTo(kTitleAt + 1.05);
  pressBack();
  EXPECT_EQ(javaCount("getInstance"), 1u);
  advanceTo(kTitleAt + 1.5);
  EXPECT_FLOAT_EQ(shutter->getScaleY(), 0);

  // The promotion button sits at (w - 65, 170), z 100.
  auto* more = childOf<MoreAppBTNCommon>(title);
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->getLocalZOrder(), 100);
  EXPECT_EQ(more->getPosition(), stage::Vec2(575, 170));

  // The line starts at 2.5 s: belts animate and the play button turns.
  advanceTo(kTitleAt + 2.45);
  EXPECT_EQ(title->playButton()->getNumberOfRunningActions(), 0u);
  advanceTo(kTitleAt + 2.55);
  EXPECT_EQ(title->playButton()->getNumberOfRunningActions(), 1u);
  // The first donut at 4 s, then one every 1.5 s.
  advanceTo(kTitleAt + 3.95);
  EXPECT_EQ(countPictures(title, "MS_Donut_0.png"), 0);
  advanceTo(kTitleAt + 4.05);
  EXPECT_EQ(countPictures(title, "MS_Donut_0.png"), 1);
  advanceTo(kTitleAt + 5.45);
  EXPECT_EQ(countPictures(title, "MS_Donut_0.png"), 1);
  advanceTo(kTitleAt + 5.55);
  EXPECT_EQ(countPictures(title, "MS_Donut_0.png"), 2);

  // Play. The cover comes 1 s later at z 300.
  advanceTo(kPlayAt);
  tapNode(title->playButton());
  auto* burst = childOf<stage::ParticleSystemQuad>(title);
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst->getLocalZOrder(), 100);
  EXPECT_EQ(burst->getPosition(), title->playButton()->getPosition());
  advanceTo(kPlayAt + 0.95);
  EXPECT_EQ(childOf<LoadingScreen>(title), nullptr);
  advanceTo(kPlayAt + 1.05);
  LoadingScreen* cover = childOf<LoadingScreen>(title);
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->getLocalZOrder(), 300);

  // 4 s later the iris of 0.6 s leads to the floor scene.
  advanceTo(kPlayAt + 4.95);
  EXPECT_EQ(runningLayer<MainScreen>(), title);
  advanceTo(kPlayAt + 5.05);
  auto* iris = dynamic_cast<TransitionRoundFade*>(scene());
  ASSERT_NE(iris, nullptr) << stage::dumpClassName(scene());
  EXPECT_FLOAT_EQ(iris->getDuration(), 0.6f);
  ASSERT_NE(iris->getInScene(), nullptr);
  EXPECT_NE(childOf<Playarea>(iris->getInScene()), nullptr);
  Playarea* floor = runUntilLayer<Playarea>(1.0);
  ASSERT_NE(floor, nullptr);
  EXPECT_NEAR(now(), kPlayAt + 5.6, 0.04);

  // What was sent along the way, in order.
  std::vector<Event> got = timeline();
  const size_t expected = sizeof kStart / sizeof kStart[0];
  std::vector<Event> relevant;
  for (const Event& e : got)
    if (e.what.rfind("java getInstance", 0) != 0) relevant.push_back(e);
  ASSERT_EQ(relevant.size(), expected) << describe(got);
  for (size_t i = 0; i < expected; ++i) {
    EXPECT_EQ(relevant[i].what, kStart[i].what) << "event " << i << "\n" << describe(got);
    EXPECT_NEAR(relevant[i].time, kStart[i].time, 1e-3) << relevant[i].what;
  }

  // Every picture of the splash, title, cover and floor is in the sheets, and their particle files are there.
  for (const std::string& name : stage::missingPictures()) ADD_FAILURE() << "missing picture " << name;
  for (const char* particles : {"SurprizeGiftCompleteParticle.plist", "CoinDoubleEffectContinue.plist"})
    EXPECT_TRUE(stage::FileUtils::getInstance()->isFileExist(particles)) << particles;
}

TEST_F(GameTest, TheTitleAfterThreeAndAHalfSecondsMatchesItsGolden) {
  launch();
  setRandomDraws({0x80000000u});
  double t0 = 0;
  ASSERT_NE(openTitle(&t0), nullptr);
  advanceTo(t0 + 3.5);
  for (const std::string& name : stage::missingPictures()) ADD_FAILURE() << "missing picture " << name;
  expectGolden("screens", "title_at_3_5s.txt", stage::dumpRunningScene());
}

TEST_F(GameTest, TheSplashHandsOverEarlyOnceTheExpansionFilesAreReported) {
  launch();
  frame();
  SplashScreen* splash = runningLayer<SplashScreen>();
  ASSERT_NE(splash, nullptr);
  // Not reported: nothing changes.
  splash->CheckOBB(0);
  advanceTo(0.2);
  stage::Settings::getInstance()->setBoolForKey("isObbLoaded", true);
  splash->CheckOBB(0);
  EXPECT_FALSE(stage::Settings::getInstance()->getBoolForKey("isObbLoaded"));
  // One title scene, whichever of the two steps comes first; never two.
  int titles = 0;
  MainScreen* last = nullptr;
  for (int i = 0; i < framesFor(2.0); ++i) {
    frame();
    MainScreen* t = runningLayer<MainScreen>();
    if (t && t != last) ++titles;
    last = t;
  }
  EXPECT_EQ(titles, 1);
  size_t sent = 0;
  for (const Event& e : timeline()) sent += e.what == "java sendScreen \"Munchmill : MainScreen\"";
  EXPECT_EQ(sent, 1u);
}
