/*
 * Checks that the audio engine keeps a faithful record of the calls made to it and tracks what is
 * playing. Each test starts with a reset Director and Audio and a running scene, drives the shared
 * Audio instance, then compares its record and its state queries. Time comes from Director ticks,
 * so the timestamps depend on the ticks a test makes and not on a real clock.
 */
#include "engine/audio.h"

#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/node.h"

using namespace stage;

namespace {

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::reset();
    Audio::reset();
    Director::getInstance()->runWithScene(Scene::create());
    // A zero-length tick lets the director take up the scene without a time step of its own,
    // before a test reads its starting time.
    Director::getInstance()->tick(0);
  }
  void TearDown() override {
    Audio::reset();
    Director::reset();
  }
  Audio* audio() { return Audio::getInstance(); }
};

TEST_F(AudioTest, EveryCallIsRecordedWithItsVirtualTime) {
  std::vector<std::string> sunk;
  audio()->setSink([&](const AudioCall& c) { sunk.push_back(describe(c)); });
  double t0 = Director::getInstance()->getTotalTime();
  audio()->playBackgroundMusic("play area music.mp3", true);
  Director::getInstance()->tick(0.5f);
  double t1 = Director::getInstance()->getTotalTime();
  ASSERT_GT(t1, t0);
  unsigned id = audio()->playEffect("coin go.mp3", false, 1.0f, 0.0f, 1.0f);
  audio()->setEffectsVolume(0.00001f);
  audio()->setBackgroundMusicVolume(0);

  const auto& rec = audio()->getRecord();
  // The four entries are the music, the effect and the two volume changes; the tick between them
  // leaves no entry.
  ASSERT_EQ(rec.size(), 4u);
  EXPECT_EQ(rec[0].op, AudioOp::PlayMusic);
  EXPECT_EQ(rec[0].file, "play area music.mp3");
  EXPECT_TRUE(rec[0].loop);
  EXPECT_EQ(rec[0].time, t0);
  EXPECT_EQ(rec[1].op, AudioOp::PlayEffect);
  EXPECT_EQ(rec[1].id, id);
  EXPECT_EQ(rec[1].time, t1);
  EXPECT_EQ(rec[2].volume, 0.00001f);
  EXPECT_EQ(sunk.size(), 4u);
  // Everything up to the first space is cut off, so only the call and its returned id are
  // compared.
  EXPECT_EQ(sunk[1].substr(sunk[1].find(' ') + 1), "playEffect coin go.mp3 loop=0 pitch=1 pan=0 gain=1 -> " + std::to_string(id));
  EXPECT_EQ(audio()->playedEffects(), std::vector<std::string>{"coin go.mp3"});
  // A silent music still plays.
  EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
  EXPECT_EQ(audio()->getBackgroundMusicVolume(), 0.0f);
  audio()->clearRecord();
  EXPECT_TRUE(audio()->getRecord().empty());
}

TEST_F(AudioTest, MusicAndEffectsKeepTheirState) {
  struct Step {
    const char* what;
    std::function<void(Audio*)> call;
    bool musicPlaying;
    size_t playingEffects;
  };
  unsigned a = 0, b = 0;
  // The rows run in order on one Audio, each building on the state left by the one before. The ids
  // are captured by reference, so "stop one" sees the id that "two effects" stored: the count goes
  // 2, 0, 2, then 1.
  const Step steps[] = {
      {"music starts", [](Audio* x) { x->playBackgroundMusic("main screen music.mp3", true); }, true, 0},
      {"two effects", [&](Audio* x) { a = x->playEffect("tap.mp3", true); b = x->playEffect("stamp.mp3"); }, true, 2},
      {"pause all", [](Audio* x) { x->pauseAllEffects(); }, true, 0},
      {"resume all", [](Audio* x) { x->resumeAllEffects(); }, true, 2},
      {"stop one", [&](Audio* x) { x->stopEffect(a); }, true, 1},
      {"stop an unknown id", [](Audio* x) { x->stopEffect(987654); }, true, 1},
      {"pause music", [](Audio* x) { x->pauseBackgroundMusic(); }, false, 1},
      {"resume music", [](Audio* x) { x->resumeBackgroundMusic(); }, true, 1},
      {"stop all", [](Audio* x) { x->stopAllEffects(); }, true, 0},
      {"stop music", [](Audio* x) { x->stopBackgroundMusic(); }, false, 0},
  };
  for (const auto& s : steps) {
    s.call(audio());
    EXPECT_EQ(audio()->isBackgroundMusicPlaying(), s.musicPlaying) << s.what;
    EXPECT_EQ(audio()->getPlayingEffectCount(), s.playingEffects) << s.what;
  }
  EXPECT_NE(a, b);
  EXPECT_FALSE(audio()->isEffectPlaying(b));
  // Volumes are clamped to the range 0 to 1, so 3 reads back as 1 and -1 as 0.
  audio()->setEffectsVolume(3);
  EXPECT_EQ(audio()->getEffectsVolume(), 1.0f);
  audio()->setEffectsVolume(-1);
  EXPECT_EQ(audio()->getEffectsVolume(), 0.0f);
}

TEST_F(AudioTest, AnEmptyFileNameIsRecordedAndOtherwiseHarmless) {
  audio()->playBackgroundMusic("main screen music.mp3", true);
  // The empty name must not disturb the current music: its file and its loop flag stay, although
  // this call passes false.
  audio()->playBackgroundMusic("", false);
  EXPECT_EQ(audio()->playEffect(""), 0u);
  EXPECT_EQ(audio()->getRecord().size(), 3u);
  EXPECT_EQ(audio()->getBackgroundMusic(), "main screen music.mp3");
  EXPECT_TRUE(audio()->isBackgroundMusicLooping());
  EXPECT_EQ(audio()->getPlayingEffectCount(), 0u);
}

}  // namespace
