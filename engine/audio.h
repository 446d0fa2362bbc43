#pragma once
// Simple audio: one background music and any number of sound effects. Nothing is heard here;
// every call is recorded with the director's virtual time, for tests and for the host's log.
// An empty file name is recorded and otherwise ignored. Engine thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace stage {

enum class AudioOp {
  PlayMusic,
  StopMusic,
  PauseMusic,
  ResumeMusic,
  RewindMusic,
  SetMusicVolume,
  PlayEffect,
  StopEffect,
  PauseEffect,
  ResumeEffect,
  StopAllEffects,
  PauseAllEffects,
  ResumeAllEffects,
  SetEffectsVolume,
  Preload,
  Unload,
};
const char* audioOpName(AudioOp op);

struct AudioCall {
  double time = 0;  // Director::getTotalTime() when the call was made
  AudioOp op = AudioOp::PlayEffect;
  std::string file;  // music and effect plays, preloads
  bool loop = false;
  float pitch = 1, pan = 0, gain = 1;
  float volume = 0;  // volume setters
  unsigned id = 0;   // effect id returned by or given to the call (0: none)
};
// One line for a log: "12.500 playEffect coin go.mp3 loop=0 pitch=1 pan=0 gain=1 -> 3".
std::string describe(const AudioCall& call);

class Audio {
 public:
  static Audio* getInstance();
  // Forgets all state and records (tests, and the host between runs).
  static void reset();

  // --- background music -----------------------------------------------------------------------
  void playBackgroundMusic(const std::string& file, bool loop = false);
  void stopBackgroundMusic(bool releaseData = false);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  void rewindBackgroundMusic();
  // Playing (and not paused); a non-looping music is taken as playing until stopped.
  bool isBackgroundMusicPlaying() const;
  const std::string& getBackgroundMusic() const { return music_; }
  bool isBackgroundMusicLooping() const { return musicLoop_; }
  // 0..1; a silent music still plays.
  float getBackgroundMusicVolume() const { return musicVolume_; }
  void setBackgroundMusicVolume(float volume);

  // --- effects --------------------------------------------------------------------------------
  // Returns the new effect's id (never 0); an empty file name gives 0.
  unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                      float pan = 0.0f, float gain = 1.0f);
  void stopEffect(unsigned id);
  void pauseEffect(unsigned id);
  void resumeEffect(unsigned id);
  void stopAllEffects();
  void pauseAllEffects();
  void resumeAllEffects();
  float getEffectsVolume() const { return effectsVolume_; }
  void setEffectsVolume(float volume);
  // An effect counts as playing until it is stopped (nothing measures a file's length here);
  // only the latest 256 one-shot effects are kept.
  bool isEffectPlaying(unsigned id) const;
  bool isEffectPaused(unsigned id) const;
  size_t getPlayingEffectCount() const;

  void preloadBackgroundMusic(const std::string& file);
  void preloadEffect(const std::string& file);
  void unloadEffect(const std::string& file);

  // --- record ---------------------------------------------------------------------------------
  const std::vector<AudioCall>& getRecord() const { return record_; }
  void clearRecord() { record_.clear(); }
  // The files of every recorded effect play, in order.
  std::vector<std::string> playedEffects() const;
  // Also hands every call to sink as it is made (null removes it).
  void setSink(std::function<void(const AudioCall&)> sink) { sink_ = std::move(sink); }

 private:
  struct Effect {
    unsigned id;
    std::string file;
    bool loop;
    bool paused;
  };
  AudioCall& add(AudioOp op);
  Effect* findEffect(unsigned id);
  const Effect* findEffect(unsigned id) const;

  std::string music_;
  bool musicLoop_ = false;
  bool musicPlaying_ = false;
  bool musicPaused_ = false;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
  unsigned nextId_ = 1;
  std::vector<Effect> effects_;
  std::vector<AudioCall> record_;
  std::function<void(const AudioCall&)> sink_;
};

}  // namespace stage
