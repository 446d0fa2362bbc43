/*
 * Takes the game from a bare engine to its first scene, then quiets and revives it as the app
 * leaves and returns. The launch hook resets old flags, measures the screen, stores the daily and
 * first-install state, builds the shared animations and starts the splash scene last. Results
 * travel two ways: process-wide globals for this run, savestore keys for later ones. The frame
 * size and the installation settings must be in place before the launch hook runs.
 */
#include "app/app_delegate.h"

#include <cstdio>
#include <string>

#include "app/config.h"
#include "app/globals.h"
#include "app/launch_tables.h"
#include "bridge/google_analytics.h"
#include "core/achievements.h"
#include "core/saved_game.h"
#include "core/set_common_value.h"
#include "core/store_io.h"
#include "core/time_stamps.h"
#include "engine/animation.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/platform.h"
#include "engine/seams.h"
#include "engine/settings.h"
#include "engine/sprite.h"
#include "engine/value.h"
#include "screens/splash_screen.h"
#include "ui/tp_sprite.h"

// buildSharedAnimations fills the global each row points to, and resetAppGlobals walks the same
// rows to release them, so a new row needs no code in either. SmallBlanderAni and BigBlanderAni
// share a pattern but get separate animation objects.
const SharedAnimationRow kSharedAnimations[] = {
    {&LightAnimation, "LightAnimation", "PA_Scroll_TitleAni%d.png", 1, 2, 0.5f},
    {&RollerAni_Floor0, "RollerAni_Floor0", "PA0_Roller_%d.png", 0, 3, 0.1f},
    {&RollerAniSmall_Floor0, "RollerAniSmall_Floor0", "PA8_RollerAni_%d.png", 0, 3, 0.1f},
    {&RollerAni_Floor5, "RollerAni_Floor5", "PA5_Roller_%d.png", 0, 3, 0.1f},
    {&RollerAni_Floor9, "RollerAni_Floor9", "PA9_Roller_%d.png", 0, 2, 0.1f},
    {&RollerAni_Floor3, "RollerAni_Floor3", "PA3_Roller_%d.png", 0, 3, 0.1f},
    {&RollerAniUperSide_Floor4, "RollerAniUperSide_Floor4", "PA4_RollerUperSide_%d.png", 0, 3, 0.1f},
    {&RollerAni_Floor6, "RollerAni_Floor6", "PA6_Roller_%d.png", 0, 2, 0.07f},
    {&LiquidAni_Floor6, "LiquidAni_Floor6", "PA6_Machine1_Frame%d.png", 1, 3, 0.3f},
    {&RollAni_Floor6, "RollAni_Floor6", "PA6_SmallRollAni_%d.png", 1, 4, 0.2f},
    {&RollAniDownside_Floor6, "RollAniDownside_Floor6", "PA6_DonutFrierMachinAni%d.png", 1, 4, 0.1f},
    {&MachineCreamAni_Floor5, "MachineCreamAni_Floor5", "Machine2_CreamFrame%d.png", 1, 3, 0.2f},
    {&MachineCreamAni_Floor3, "MachineCreamAni_Floor3", "PA3_Machine2_Fram%d.png", 1, 3, 0.2f},
    {&MachineTopingCreamAni_Floor3, "MachineTopingCreamAni_Floor3", "PA3_Machine3_Fram_%d.png", 1, 3, 0.15f},
    {&MachineCreamAni_Floor4, "MachineCreamAni_Floor4", "PA4_Machine1_FrameAni_%d.png", 1, 3, 0.2f},
    {&SmallBlanderAni, "SmallBlanderAni", "PA1_BlanderAni%d.png", 1, 2, 0.1f},
    {&PatoAni_Floor2, "PatoAni_Floor2", "PA2_Machine1_5%d.png", 1, 2, 0.1f},
    {&LiquidAni_Floor2, "LiquidAni_Floor2", "PA2_LiquidAni_%d.png", 1, 5, 0.08f},
    {&DropAni_Floor2, "DropAni_Floor2", "PA2_DropAni_%d.png", 0, 18, 0.065f},
    {&BigBlanderAni, "BigBlanderAni", "PA1_BlanderAni%d.png", 1, 2, 0.1f},
    {&LiquidAni_Floor1, "LiquidAni_Floor1", "PA1_LiquidAni_%d.png", 1, 6, 0.08f},
    {&LiquidDropAni_Floor1, "LiquidDropAni_Floor1", "PA1_LiquidDropAni_%d.png", 1, 15, 0.08f},
    {&CreamAni_Floor8, "CreamAni_Floor8", "PA8_Machine0_Ani%d.png", 0, 2, 0.1f},
};
const size_t kSharedAnimationCount = sizeof kSharedAnimations / sizeof kSharedAnimations[0];

const char* const kProductSheets[] = {"Munchmill-1.plist", "Munchmill-2.plist", "Munchmill-3.plist",
                                      "Munchmill-4.plist"};
const size_t kProductSheetCount = sizeof kProductSheets / sizeof kProductSheets[0];

namespace {

void setBoolFlushed(const std::string& key, bool v) {
  savestore::setBool(key, v);
  savestore::flush();
}

// Skeleton-data flags of an earlier build: cleared, then the keys are set to their resting values.
void resetSkeletonDataFlags() {
  int last = savestore::getInt("SpineResetData");
  // A stored 1003 walks 1000 to 1003, a stored 5000 stops at 1099 after a hundred steps, and a
  // value under 1000 skips the loop. The subtraction cannot overflow, as last is at least 1000
  // here.
  if (last >= kSpineResetFirst) {
    // A stored value far past the normal 1000 would walk billions of steps.
    int stop = last - kSpineResetFirst >= kSpineResetMaxSteps ? kSpineResetFirst + kSpineResetMaxSteps - 1 : last;
    for (int i = kSpineResetFirst; i <= stop; ++i) {
      // The number itself is the key of a stored name: step 1000 reads key "1000" and clears
      // "SpineDataFlag_" plus that name.
      std::string name = savestore::getString(savestore::key("%d", i));
      setBoolFlushed("SpineDataFlag_" + name, false);
    }
  }
  savestore::setInt("SpineIndex", 1);
  savestore::flush();
  setBoolFlushed("IsAppOpenFirsTime_Spine", false);
  // Back at the first number, so the next launch walks a single step unless the value is raised in
  // between.
  savestore::setInt("SpineResetData", kSpineResetFirst);
  savestore::flush();
}

void measureScreen() {
  stage::Size frame = stage::Director::getInstance()->getFrameSize();
  // Exact portrait sizes only: 1536 by 2048 matches, 2048 by 1536 does not. On other sizes both
  // globals keep the values they had.
  if ((frame.width == 768 && frame.height == 1024) || (frame.width == 1536 && frame.height == 2048)) {
    isIpad = true;
    IpadDifference = 107;
  }
}

void clearDailyFlags() {
  int today = stage::localTime(stage::wallNow()).tm_mday;
  if (savestore::getInt("CurrentDay") == today) return;
  // The new day and its cleared flags reach the disk together: a kill between them would keep
  // yesterday's flags for the whole day.
  savestore::Batch together;
  savestore::setInt("CurrentDay", today);
  savestore::flush();
  for (int i = 1; i <= 30; ++i) setBoolFlushed(savestore::key("Item%d", i), false);
}

// The first-install state, the balance table with it, reaches the disk in one commit: a kill
// leaves all of it or none, and none makes the next launch run the whole block again.
void firstInstall() {
  if (savestore::getBool("FirstInstall")) return;
  savestore::Batch together;
  SetCommonValue::create();
  savestore::setDouble("GameTotalCoin", 300);
  savestore::setDouble("GameTotalDiamond", 20);
  savestore::setDouble("GameTotalCupan", 0);
  savestore::setDouble("GameTotalCurrentHonor", 420);
  SaveTimeForBooster(FULLSCREENADNO);
  SaveTimeForBooster(ATMVIDEONO);
  CreateMission(1, true);
  setCountryStatus(0, true);
  setWhichCountry(0);
  setContestRemainingEntry(3);
  savestore::setBool("isPlayareaWalkThroughHintRunning", true);
  savestore::setBool("isAutoCollectHintRunning", true);
  savestore::flush();
  savestore::setDouble("setLeaderBoardScoreSubmit_Honor", 420);
  savestore::flush();
  savestore::setBool("FirstInstall", true);
  savestore::flush();
}

void buildSharedAnimations() {
  char name[128];
  for (size_t r = 0; r < kSharedAnimationCount; ++r) {
    const SharedAnimationRow& row = kSharedAnimations[r];
    stage::Animation* animation = stage::Animation::create();
    animation->setDelayPerUnit(row.delay);
    // The range is inclusive: DropAni_Floor2 runs from 0 to 18, so it gets 19 frames, about 1.2 s
    // at 0.065 s each.
    for (int i = row.first; i <= row.last; ++i) {
      // The 5 in PatoAni_Floor2's pattern is literal text, so its frames are PA2_Machine1_51.png
      // and PA2_Machine1_52.png. Names longer than 127 characters would be cut.
      std::snprintf(name, sizeof name, row.pattern, i);
      TPAnimation::addSpriteFrameWithTPFile(animation, name);
    }
    // This reference belongs to the global and keeps the animation alive after the engine's pool
    // lets go of it. Releasing the previous animation below keeps a second launch in one process
    // from leaking the first set.
    animation->retain();
    if (*row.global) (*row.global)->release();
    *row.global = animation;
  }
}

}  // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
  stage::GLContextAttrs attrs;
  attrs.redBits = 8;
  attrs.greenBits = 8;
  attrs.blueBits = 8;
  attrs.alphaBits = 8;
  attrs.depthBits = 24;
  attrs.stencilBits = 8;
  attrs.multisamplingCount = 0;
  stage::Application::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
  stage::Director* director = stage::Director::getInstance();
  // The view (the window and its frame size) is the platform's and exists before the launch.

  resetSkeletonDataFlags();
  measureScreen();

  savestore::setFloat("AdScaleRatio", 1.0f);
  savestore::flush();
  savestore::setFloat("Scale_Ratio", 1.0f);
  savestore::flush();
  setBoolFlushed("Ad_Gravity_Bottom", true);

  GoogleAnalytics::setTrackerWithTrackingId(AppConfig::trackingId());
  I5_Width = 44;
  clearDailyFlags();

  // Allocated once and refilled on a repeated launch; resetAppGlobals deletes it and nulls the
  // pointer, so that the next launch allocates again.
  if (!towerPositions) towerPositions = new stage::ValueMap();
  *towerPositions = stage::FileUtils::getInstance()->getValueMapFromFile("MultiLanguage.plist");

  // Seven slots, of which the launch fills only the first; assign also drops the contents of an
  // earlier launch.
  LeaderboardId.assign(7, std::string());
  LeaderboardId[0] = AppConfig::leaderboardId();

  // Without a configured key this step is skipped. A configured one has four parts and is handed
  // over before the first sheet is loaded below.
  if (auto key = AppConfig::textureKey()) {
    stage::setTextureContainerKey((*key)[0], (*key)[1], (*key)[2], (*key)[3]);
  }

  frameCache = stage::SpriteFrameCache::getInstance();
  for (size_t i = 0; i < kProductSheetCount; ++i) frameCache->addSpriteFramesWithFile(kProductSheets[i]);

  director->setAnimationInterval(1.0f / 60.0f);
  director->setDesignResolutionSize(640, 1136, stage::ResolutionPolicy::ExactFit);

  firstInstall();

  // Must follow firstInstall, which stores this flag as true on a new save; read earlier, it would
  // miss that value on the very first run.
  isHintPlayareaRunning = savestore::getBool("isPlayareaWalkThroughHintRunning");

  // The time is stamped once per save. The flag is set after the stamp, so a launch cut short
  // before this point stamps again next time.
  if (!savestore::getBool("IsCommentSectionAvailable")) {
    SaveTimeForBooster(COMMENTSECTIONNO);
    savestore::setBool("IsCommentSectionAvailable", true);
    savestore::flush();
  }

  buildSharedAnimations();

  director->runWithScene(SplashScreen::createScene());
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  stage::Director::getInstance()->pause();
  SaveTimeForBooster(WELCOMBACKNO);
  // The store's log folded into its file once the stamp is on disk: an app in the background may
  // be killed at any time, and the next launch then has nothing to replay.
  stage::Settings::getInstance()->checkpoint();
  stage::Audio* audio = stage::Audio::getInstance();
  // Effects are paused as well as turned down, while the music only has its volume set to 0.
  audio->pauseAllEffects();
  audio->setEffectsVolume(0.00001f);
  audio->setBackgroundMusicVolume(0);
}

void AppDelegate::applicationWillEnterForeground() {
  stage::Director::getInstance()->resume();
  isIdelEarnCoinAvailable = true;
  stage::Audio* audio = stage::Audio::getInstance();
  audio->resumeAllEffects();
  // Only a switch equal to 1 brings its volume back; otherwise the music stays at 0 and the
  // effects at 0.00001, as set on leaving.
  if (music == 1) audio->setBackgroundMusicVolume(1.0f);
  if (effects == 1) audio->setEffectsVolume(1.0f);
}
