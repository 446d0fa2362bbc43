/*
 * Starts the whole game through the real launch path and checks what it leaves in the settings
 * store, the engine's director, the shared globals and the recorded Java calls. The tests build on
 * the fixture's launch and relaunch: the first starts the app in the current process, the second
 * drops the process state and rereads the save from disk first. A value set by hand therefore has
 * to be flushed before a relaunch can see it. The tests of later launches set values the launch
 * would not leave, start again, then tell the keys that were rewritten from those that were kept.
 */
#include <algorithm>
#include <map>
#include <set>

#include "core/achievements.h"
#include "core/saved_game.h"
#include "core/time_stamps.h"
#include "engine/animation.h"
#include "engine/director.h"
#include "screens/splash_screen.h"
#include "tests/app/launch_fixture.h"

namespace {

// The first-install state a new install must end its launch with.
void expectFreshInstall(stage::Settings* s) {
  // The state is read partly through the game's getters and partly by raw key. The raw key names
  // must match the save letter for letter, odd spellings included.
  EXPECT_TRUE(s->getBoolForKey("FirstInstall"));
  EXPECT_DOUBLE_EQ(getTotalCoin(), 300);
  EXPECT_DOUBLE_EQ(getTotalDiamond(), 20);
  EXPECT_DOUBLE_EQ(getTotalCupan(), 0);
  // A balance of zero alone could not tell a written key from one that was never stored, so the
  // key's presence is checked as well.
  EXPECT_TRUE(s->hasKey("GameTotalCupan"));
  EXPECT_DOUBLE_EQ(getTotalCurrentHonor(), 420);
  EXPECT_DOUBLE_EQ(getLeaderBoardScoreSubmit_Honor(), 420);
  EXPECT_TRUE(getCountryStatus(0));
  EXPECT_EQ(getWhichCountry(), 0);
  EXPECT_EQ(getContestRemainingEntry(), 3);
  EXPECT_TRUE(s->getBoolForKey("isPlayareaWalkThroughHintRunning"));
  EXPECT_TRUE(s->getBoolForKey("isAutoCollectHintRunning"));
  EXPECT_EQ(getMissionCurrent(), 1);
  for (int id : {FULLSCREENADNO, ATMVIDEONO, COMMENTSECTIONNO}) {
    EXPECT_TRUE(s->getBoolForKey("isTimerShow_" + std::to_string(id))) << id;
  }
  EXPECT_TRUE(s->getBoolForKey("IsCommentSectionAvailable"));
  // The balance table, whole.
  EXPECT_TRUE(s->getBoolForKey("isFistTimeSetAllValue"));
  EXPECT_DOUBLE_EQ(s->getDoubleForKey("setHowManyCoinToUpgrade_Store0"), 4);
  // This is the table at profit factor 1. The sale test in kill_test.cpp records a factor of 2 and
  // expects 8640 for the same floor.
  EXPECT_DOUBLE_EQ(s->getDoubleForKey("setPerItemFloorRewardPrize3"), 4320);
  EXPECT_DOUBLE_EQ(s->getDoubleForKey("Country5PrizeForPurcchase"), 3900000000000000.0);
  EXPECT_GT(s->getDoubleForKey("Country14PrizeForPurcchase"), 0);
  EXPECT_DOUBLE_EQ(s->getDoubleForKey("setAchieventCoinProgressValue17"), 5360000000000000.0);
  EXPECT_DOUBLE_EQ(s->getDoubleForKey("Manager10Prize"), 35799050000.0);
}

// Joins type and value in one string, so a key that keeps its value but changes its type still
// counts as a difference. Keys in skip are left out.
std::map<std::string, std::string> snapshot(stage::Settings* s, const std::set<std::string>& skip = {}) {
  std::map<std::string, std::string> out;
  for (const auto& e : s->entries()) {
    if (!skip.count(e.key)) out[e.key] = e.type + ":" + e.value;
  }
  return out;
}

}  // namespace

// The same expectations run twice: first on the store in memory, then after reopening it from
// disk. The second pass catches a value that was set but never flushed.
TEST_F(LaunchTest, ANewInstallEndsWithTheWholeFirstState) {
  ASSERT_TRUE(launch());
  expectFreshInstall(store());
  EXPECT_TRUE(isHintPlayareaRunning);
  EXPECT_EQ(I5_Width, 44);
  ASSERT_NE(towerPositions, nullptr);
  EXPECT_EQ(towerPositions->count("LanguageCount"), 1u);
  EXPECT_EQ(frameCache, stage::SpriteFrameCache::getInstance());
  // All of it is on disk.
  store()->reopenFromDisk();
  expectFreshInstall(store());
}

TEST_F(LaunchTest, ASecondLaunchLeavesTheInstallUntouched) {
  ASSERT_TRUE(launch());
  stage::Director::getInstance()->tick();
  // Taken from memory, while the later snapshot comes from a store reread from disk. A write the
  // first launch left unflushed would therefore show up as a difference too.
  auto first = snapshot(store());
  clock().advance(3 * 3600);  // same day
  ASSERT_TRUE(relaunch());
  // The skeleton-data walk of a later launch clears the flag its step names (here the empty name).
  auto second = snapshot(store(), {"SpineDataFlag_"});
  // The sizes must be compared before the loop, because first[...] inserts an empty entry for a
  // key it lacks and would grow the map. The size check notices lost keys, and the loop notices
  // changed or added ones.
  EXPECT_EQ(second.size(), first.size());
  for (const auto& kv : second) EXPECT_EQ(first[kv.first], kv.second) << kv.first;
  // Not even timer 22 is stamped again.
  EXPECT_DOUBLE_EQ(getSavedTimeINTotalSecForBooster(COMMENTSECTIONNO), 3 * 3600);
}

TEST_F(LaunchTest, ASecondLaunchRewritesOnlyTheDayCheckSkeletonAndAdKeys) {
  ASSERT_TRUE(launch());
  // Values a second launch must put back.
  store()->setIntegerForKey("SpineIndex", 9);
  // Each planted value differs from the one expected after the relaunch (9 against 1, true against
  // false, 3 against 1), so a launch that skipped the write would fail. The coin total is the
  // opposite case: 12345 must survive and not fall back to the install's 300.
  store()->setBoolForKey("IsAppOpenFirsTime_Spine", true);
  store()->setFloatForKey("AdScaleRatio", 3);
  store()->setBoolForKey("Ad_Gravity_Bottom", false);
  store()->setDoubleForKey("GameTotalCoin", 12345);
  // The relaunch rereads the disk, so without this flush the planted values would be gone and the
  // checks on rewritten keys would prove nothing.
  store()->flush();
  ASSERT_TRUE(relaunch());
  EXPECT_EQ(store()->getIntegerForKey("SpineIndex"), 1);
  EXPECT_FALSE(store()->getBoolForKey("IsAppOpenFirsTime_Spine"));
  EXPECT_EQ(store()->getIntegerForKey("SpineResetData"), 1000);
  // The relaunch uses the default 640 x 1136 frame, the same size as the design resolution, and
  // both ratios are expected to be 1 there.
  EXPECT_FLOAT_EQ(store()->getFloatForKey("AdScaleRatio"), 1);
  EXPECT_FLOAT_EQ(store()->getFloatForKey("Scale_Ratio"), 1);
  EXPECT_TRUE(store()->getBoolForKey("Ad_Gravity_Bottom"));
  EXPECT_DOUBLE_EQ(getTotalCoin(), 12345);
}

TEST_F(LaunchTest, DailyFlagsClearOnANewDayOfTheMonthOnly) {
  struct Row {
    const char* what;
    std::time_t second;
    bool cleared;
  };
  // What counts is whether the day number differs from the stored one, in either direction. From
  // the 15th, both the 16th and the 14th clear the flags, while the 15th of another month or year
  // keeps them.
  const Row rows[] = {
      {"same day, later hour", at(2026, 3, 15, 23, 0, 0), false},
      {"next day", at(2026, 3, 16, 0, 0, 1), true},
      {"same day of another month", at(2026, 4, 15, 9, 0, 0), false},
      {"same day of another year", at(2027, 3, 15, 9, 0, 0), false},
      {"day before", at(2026, 3, 14, 9, 0, 0), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // The save carries over from row to row, so each row first launches on 15 March. That brings
    // CurrentDay back to 15 before the flags are set, even after a row that ended on the 16th or
    // the 14th.
    clock().set(at(2026, 3, 15, 10, 0, 0));
    ASSERT_TRUE(relaunch());
    EXPECT_EQ(store()->getIntegerForKey("CurrentDay"), 15);
    for (int i = 1; i <= 30; ++i) store()->setBoolForKey("Item" + std::to_string(i), true);
    store()->flush();
    clock().set(row.second);
    ASSERT_TRUE(relaunch());
    int today = stage::localTime(row.second).tm_mday;
    EXPECT_EQ(store()->getIntegerForKey("CurrentDay"), today);
    for (int i = 1; i <= 30; ++i) EXPECT_EQ(store()->getBoolForKey("Item" + std::to_string(i)), !row.cleared) << i;
  }
}

TEST_F(LaunchTest, TabletFramesSetIsIpad) {
  struct Row {
    float w, h;
    bool ipad;
  };
  // Only the upright 3:4 frames count as tablets; the same sizes turned on their side do not. The
  // landscape rows come after tablet rows, so they also show that isIpad does not stay set from an
  // earlier process.
  const Row rows[] = {
      {768, 1024, true}, {1536, 2048, true}, {2048, 1536, false},
      {1024, 768, false}, {640, 1136, false}, {1080, 1920, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.w) + " x " + std::to_string(row.h));
    ASSERT_TRUE(relaunch(stage::Size(row.w, row.h)));
    EXPECT_EQ(isIpad, row.ipad);
    EXPECT_EQ(IpadDifference, row.ipad ? 107 : 0);
    EXPECT_EQ(I5_Width, 44);
  }
}

TEST_F(LaunchTest, TheDirectorRunsAt60FpsOnAnExactFit640x1136DesignAndStartsTheSplash) {
  // The frame is deliberately not the design size. A window size of 640 x 1136 below can then only
  // come from the design resolution, not from the frame.
  ASSERT_TRUE(launch(stage::Size(1080, 1920)));
  stage::Director* d = stage::Director::getInstance();
  EXPECT_FLOAT_EQ(d->getAnimationInterval(), 1.0f / 60.0f);
  EXPECT_EQ(d->getResolutionPolicy(), stage::ResolutionPolicy::ExactFit);
  EXPECT_FLOAT_EQ(d->getWinSize().width, 640);
  EXPECT_FLOAT_EQ(d->getWinSize().height, 1136);
  d->tick();
  // These two checks stop the test on failure, because the lines after them dereference the scene
  // and index its first child.
  ASSERT_NE(d->getRunningScene(), nullptr);
  ASSERT_EQ(d->getRunningScene()->getChildrenCount(), 1u);
  EXPECT_NE(dynamic_cast<SplashScreen*>(d->getRunningScene()->getChildren()[0]), nullptr);
}

TEST_F(LaunchTest, TheGLContextIsRgba8888Depth24Stencil8) {
  ASSERT_TRUE(launch());
  stage::GLContextAttrs a = stage::Application::getGLContextAttrs();
  EXPECT_EQ(a.redBits, 8);
  EXPECT_EQ(a.greenBits, 8);
  EXPECT_EQ(a.blueBits, 8);
  EXPECT_EQ(a.alphaBits, 8);
  EXPECT_EQ(a.depthBits, 24);
  EXPECT_EQ(a.stencilBits, 8);
  EXPECT_EQ(a.multisamplingCount, 0);
}

TEST_F(LaunchTest, TheStartHookMakesOneDelegateAndLogsUnderMain) {
  munchmill_app_init();
  AppDelegate* first = appDelegate();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(stage::Application::getInstance(), first);
  munchmill_app_init();
  EXPECT_EQ(stage::Application::getInstance(), appDelegate());
  // The hook has run twice and nothing here launches the game, so one line per call under the
  // "main" tag makes two.
  int lines = 0;
  for (const auto& l : logLines()) lines += l.tag == "main" ? 1 : 0;
  EXPECT_EQ(lines, 2);
}

TEST_F(LaunchTest, TheSkeletonDataResetWalksFrom1000AndIsCapped) {
  struct Row {
    int stored;
    int lastCleared;  // -1: none
  };
  // The walk clears from step 1000 up to the stored number, both included: 1003 clears four flags,
  // while 0 and 999 clear none. The largest int stops at 1099, which is 100 steps, instead of
  // running for over two billion.
  const Row rows[] = {{0, -1}, {999, -1}, {1000, 1000}, {1003, 1003}, {2147483647, 1099}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stored);
    clearProcess();
    // Each step number is a key whose string names the flag to clear, so step 1003 leads to
    // SpineDataFlag_s1003. Seeding up to 1105 leaves six flags beyond the cap to show that the
    // walk stopped. All flags are set again for each row, so one row's clearing cannot help the
    // next.
    for (int i = 1000; i <= 1105; ++i) {
      store()->setStringForKey(std::to_string(i), "s" + std::to_string(i));
      store()->setBoolForKey("SpineDataFlag_s" + std::to_string(i), true);
    }
    store()->setIntegerForKey("SpineResetData", row.stored);
    store()->flush();
    ASSERT_TRUE(launch());
    for (int i = 1000; i <= 1105; ++i) {
      // A flag survives when its step lies above lastCleared. With -1 that holds for every step,
      // which is how the rows that clear nothing are expressed.
      EXPECT_EQ(store()->getBoolForKey("SpineDataFlag_s" + std::to_string(i)), i > row.lastCleared) << i;
    }
    // The stored number returns to 1000 whatever it was before, so the next launch walks that
    // single step only.
    EXPECT_EQ(store()->getIntegerForKey("SpineResetData"), 1000);
    EXPECT_EQ(store()->getIntegerForKey("SpineIndex"), 1);
  }
}

TEST_F(LaunchTest, TheSharedAnimationsAreBuiltAsTabled) {
  struct Row {
    // The address of the global, not its value: the table is filled before the launch, when the
    // animations do not exist yet, and is dereferenced only afterwards.
    stage::Animation** global;
    const char* name;
    std::vector<std::string> frames;
    float delay;
  };
  // Both ends are included, so a range from 0 to 3 gives four names. The frame order matters,
  // since the names are later compared one by one.
  auto range = [](const char* pattern, int first, int last) {
    std::vector<std::string> out;
    char buf[96];
    for (int i = first; i <= last; ++i) {
      std::snprintf(buf, sizeof buf, pattern, i);
      out.push_back(buf);
    }
    return out;
  };
  const std::vector<Row> rows = {
      {&LightAnimation, "LightAnimation", range("PA_Scroll_TitleAni%d.png", 1, 2), 0.5f},
      {&RollerAni_Floor0, "RollerAni_Floor0", range("PA0_Roller_%d.png", 0, 3), 0.1f},
      {&RollerAniSmall_Floor0, "RollerAniSmall_Floor0", range("PA8_RollerAni_%d.png", 0, 3), 0.1f},
      {&RollerAni_Floor5, "RollerAni_Floor5", range("PA5_Roller_%d.png", 0, 3), 0.1f},
      {&RollerAni_Floor9, "RollerAni_Floor9", range("PA9_Roller_%d.png", 0, 2), 0.1f},
      {&RollerAni_Floor3, "RollerAni_Floor3", range("PA3_Roller_%d.png", 0, 3), 0.1f},
      {&RollerAniUperSide_Floor4, "RollerAniUperSide_Floor4", range("PA4_RollerUperSide_%d.png", 0, 3), 0.1f},
      {&RollerAni_Floor6, "RollerAni_Floor6", range("PA6_Roller_%d.png", 0, 2), 0.07f},
      {&LiquidAni_Floor6, "LiquidAni_Floor6", range("PA6_Machine1_Frame%d.png", 1, 3), 0.3f},
      {&RollAni_Floor6, "RollAni_Floor6", range("PA6_SmallRollAni_%d.png", 1, 4), 0.2f},
      {&RollAniDownside_Floor6, "RollAniDownside_Floor6", range("PA6_DonutFrierMachinAni%d.png", 1, 4), 0.1f},
      {&MachineCreamAni_Floor5, "MachineCreamAni_Floor5", range("Machine2_CreamFrame%d.png", 1, 3), 0.2f},
      {&MachineCreamAni_Floor3, "MachineCreamAni_Floor3", range("PA3_Machine2_Fram%d.png", 1, 3), 0.2f},
      {&MachineTopingCreamAni_Floor3, "MachineTopingCreamAni_Floor3", range("PA3_Machine3_Fram_%d.png", 1, 3), 0.15f},
      {&MachineCreamAni_Floor4, "MachineCreamAni_Floor4", range("PA4_Machine1_FrameAni_%d.png", 1, 3), 0.2f},
      {&SmallBlanderAni, "SmallBlanderAni", {"PA1_BlanderAni1.png", "PA1_BlanderAni2.png"}, 0.1f},
      {&PatoAni_Floor2, "PatoAni_Floor2", {"PA2_Machine1_51.png", "PA2_Machine1_52.png"}, 0.1f},
      {&LiquidAni_Floor2, "LiquidAni_Floor2", range("PA2_LiquidAni_%d.png", 1, 5), 0.08f},
      {&DropAni_Floor2, "DropAni_Floor2", range("PA2_DropAni_%d.png", 0, 18), 0.065f},
      {&BigBlanderAni, "BigBlanderAni", {"PA1_BlanderAni1.png", "PA1_BlanderAni2.png"}, 0.1f},
      {&LiquidAni_Floor1, "LiquidAni_Floor1", range("PA1_LiquidAni_%d.png", 1, 6), 0.08f},
      {&LiquidDropAni_Floor1, "LiquidDropAni_Floor1", range("PA1_LiquidDropAni_%d.png", 1, 15), 0.08f},
      {&CreamAni_Floor8, "CreamAni_Floor8", range("PA8_Machine0_Ani%d.png", 0, 2), 0.1f},
  };
  // Keeps the table in step with the count of distinct animations expected at the end; a new
  // shared animation needs a row here and both numbers raised.
  ASSERT_EQ(rows.size(), 23u);
  ASSERT_TRUE(launch());
  // They outlive the frame's autorelease pool.
  stage::Director::getInstance()->tick();
  stage::Director::getInstance()->tick();
  std::set<stage::Animation*> distinct;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    stage::Animation* a = *row.global;
    ASSERT_NE(a, nullptr);
    distinct.insert(a);
    EXPECT_GE(a->getReferenceCount(), 1u);
    EXPECT_FLOAT_EQ(a->getDelayPerUnit(), row.delay);
    // Must stop the test on a mismatch, because the loop below indexes the animation's frames by
    // the row's length.
    ASSERT_EQ(a->getFrames().size(), row.frames.size());
    for (size_t i = 0; i < row.frames.size(); ++i) {
      EXPECT_EQ(a->getFrames()[i]->getSpriteFrame()->getPictureName(), row.frames[i]) << i;
    }
  }
  // No two globals may share one object. SmallBlanderAni and BigBlanderAni have the same frames
  // and delay, so comparing contents alone would not notice that they were the same animation.
  EXPECT_EQ(distinct.size(), 23u);
}

TEST_F(LaunchTest, SettingsFileGivesTrackerLeaderboardAndTextureKey) {
  // Has to be written before the launch that reads it. The text mixes a comment line, hexadecimal
  // and decimal key words, and a word that needs all 32 unsigned bits.
  writeConfig("# installation\nanalytics_tracking_id = UA-77\nleaderboard_id = CgkI-board\n"
              "texture_key = 0x01020304, 5, 0xFFFFFFFF, 0\n");
  javapart::JavaRegistry::instance().install(javapart::kAnalyticsClass, "setTrackerWithTrackingId",
                                             "(Ljava/lang/String;)V",
                                             [](const javapart::JArgs&) { return javapart::JValue(); });
  ASSERT_TRUE(launch());
  auto calls = javapart::JavaRegistry::instance().callsOf(javapart::kAnalyticsClass, "setTrackerWithTrackingId");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args, javapart::JArgs{javapart::JValue("UA-77")});
  // The list has seven places, and the single configured id fills only the first.
  EXPECT_EQ(LeaderboardId, (std::vector<std::string>{"CgkI-board", "", "", "", "", "", ""}));
  auto key = stage::textureContainerKey();
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(*key, (std::array<uint32_t, 4>{0x01020304u, 5u, 0xFFFFFFFFu, 0u}));
  // The key must not reach the log in either notation: 16909060 is 0x01020304 in decimal, and
  // 4294967295 is 0xFFFFFFFF. The words 5 and 0 are not searched for, since ordinary log text
  // could contain them.
  for (const auto& l : logLines()) {
    EXPECT_EQ(l.text.find("0x01020304"), std::string::npos) << l.text;
    EXPECT_EQ(l.text.find("FFFFFFFF"), std::string::npos) << l.text;
    EXPECT_EQ(l.text.find("16909060"), std::string::npos) << l.text;
    EXPECT_EQ(l.text.find("4294967295"), std::string::npos) << l.text;
  }
}

TEST_F(LaunchTest, WithoutASettingsFileTheValuesAreEmpty) {
  ASSERT_TRUE(launch());
  EXPECT_EQ(LeaderboardId, std::vector<std::string>(7));
  EXPECT_FALSE(stage::textureContainerKey().has_value());
  auto calls = javapart::JavaRegistry::instance().calls();
  ASSERT_FALSE(calls.empty());
  // This looks at the first entry of the whole call list, so the order is checked too: setting the
  // tracker must be the launch's first Java call, and it is made even when there is no id to pass.
  EXPECT_EQ(calls[0].name, "setTrackerWithTrackingId");
  EXPECT_EQ(calls[0].args, javapart::JArgs{javapart::JValue("")});
}
