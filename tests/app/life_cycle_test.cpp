/*
 * Drives the app delegate's background and foreground callbacks on a launched game and checks what
 * they leave in the shared director, audio engine and store. Every test launches first and then
 * sends the game to the background; two of them bring it back as well. The sound checks read the
 * engine's record of calls, which calls() filters by operation, while the last test looks at the
 * store's files on disk.
 */
#include <filesystem>
#include <map>
#include <set>

#include "core/time_stamps.h"
#include "engine/audio.h"
#include "tests/app/launch_fixture.h"

namespace {

std::vector<stage::AudioCall> calls(stage::AudioOp op) {
  std::vector<stage::AudioCall> out;
  for (const auto& c : stage::Audio::getInstance()->getRecord()) {
    if (c.op == op) out.push_back(c);
  }
  return out;
}

}  // namespace

TEST_F(LaunchTest, GoingToTheBackgroundPausesStampsAndSilences) {
  ASSERT_TRUE(launch());
  stage::Audio::getInstance()->playBackgroundMusic("music.mp3", true);
  clock().advance(100);
  appDelegate()->applicationDidEnterBackground();
  EXPECT_TRUE(stage::Director::getInstance()->isPaused());
  EXPECT_TRUE(store()->getBoolForKey("isTimerShow_1002"));
  clock().advance(45);
  // The stamp is taken after the first 100 seconds, so only the 45 that follow count as time away.
  EXPECT_DOUBLE_EQ(getSavedTimeINTotalSecForBooster(WELCOMBACKNO), 45);
  EXPECT_EQ(calls(stage::AudioOp::PauseAllEffects).size(), 1u);
  EXPECT_FLOAT_EQ(stage::Audio::getInstance()->getEffectsVolume(), 0.00001f);
  EXPECT_FLOAT_EQ(stage::Audio::getInstance()->getBackgroundMusicVolume(), 0);
  // The music keeps playing, silently.
  EXPECT_TRUE(stage::Audio::getInstance()->isBackgroundMusicPlaying());
}

TEST_F(LaunchTest, ComingBackRestoresOnlyTheSwitchedOnSounds) {
  struct Row {
    int music, effects;
  };
  const Row rows[] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
  ASSERT_TRUE(launch());
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.music) + "/" + std::to_string(row.effects));
    music = row.music;
    effects = row.effects;
    // Cleared in every round, so the check below proves that this return set it and not an earlier
    // one.
    isIdelEarnCoinAvailable = false;
    appDelegate()->applicationDidEnterBackground();
    // Drops what was recorded up to and including this round's pause, so the single resume counted
    // below belongs to this return.
    stage::Audio::getInstance()->clearRecord();
    appDelegate()->applicationWillEnterForeground();
    EXPECT_FALSE(stage::Director::getInstance()->isPaused());
    EXPECT_TRUE(isIdelEarnCoinAvailable);
    EXPECT_EQ(calls(stage::AudioOp::ResumeAllEffects).size(), 1u);
    EXPECT_FLOAT_EQ(stage::Audio::getInstance()->getBackgroundMusicVolume(), row.music ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(stage::Audio::getInstance()->getEffectsVolume(), row.effects ? 1.0f : 0.00001f);
  }
}

TEST_F(LaunchTest, TheLifeCycleWritesNothingButTheStamp) {
  ASSERT_TRUE(launch());
  store()->flush();
  auto before = store()->entries();
  appDelegate()->applicationDidEnterBackground();
  appDelegate()->applicationWillEnterForeground();
  std::set<std::string> changed;
  auto after = store()->entries();
  std::map<std::string, std::string> old;
  for (const auto& e : before) old[e.key] = e.value;
  for (const auto& e : after) {
    // The count comes first: a new key with an empty value would otherwise equal the empty string
    // that old[] makes for it, and pass as unchanged.
    if (!old.count(e.key) || old[e.key] != e.value) changed.insert(e.key);
  }
  for (const auto& key : changed) {
    EXPECT_NE(key.find("1002"), std::string::npos) << key;
  }
}

TEST_F(LaunchTest, GoingToTheBackgroundFoldsTheStoresLogIntoItsFileAfterTheStamp) {
  ASSERT_TRUE(launch());
  const std::string wal = options_.savePath + "-wal";
  // The log must hold something here, or its zero size after the callback would prove nothing.
  ASSERT_GT(std::filesystem::file_size(wal), 0u);
  appDelegate()->applicationDidEnterBackground();
  EXPECT_EQ(std::filesystem::file_size(wal), 0u);
  // The file alone holds the whole save, the stamp included.
  const std::string copy = dir_ + "/copy.db";
  std::filesystem::copy_file(options_.savePath, copy);
  stage::Settings::setPath(copy);
  EXPECT_TRUE(store()->getBoolForKey("isTimerShow_1002"));
  EXPECT_EQ(store()->getDoubleForKey("GameTotalCoin"), 300);
}
