/*
 * Keeps the state of one music track and a list of sound effects, and logs every command given to
 * it. A command goes through add(), which appends a time-stamped AudioCall to record_; the method
 * then fills in the arguments, updates the state and last hands a copy to the sink. The state
 * queries never touch the record, while playedEffects() reads nothing else. All of it lives in one
 * lazily made instance, which reset() destroys.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/director.h"

namespace stage {

namespace {
// A function-local static is built on first use, so no other static initialiser can reach it too
// early. The slot owns the instance, which lets reset() destroy it and getInstance() fill it
// again.
std::unique_ptr<Audio>& instanceSlot() {
  static std::unique_ptr<Audio> audio;
  return audio;
}

// Limits a volume to 0..1: -0.2 gives 0, 0.4 stays, 1.7 gives 1. The test is negated because every
// comparison with NaN is false, so NaN takes the first return.
float clampVolume(float v) {
  if (!(v >= 0)) return 0;  // also NaN
  return std::min(v, 1.0f);
}
}  // namespace

// The switch has no default, so compilers that check enum switches can point out an operation
// added without a name. The "?" is reached only by a value outside the enum.
const char* audioOpName(AudioOp op) {
  switch (op) {
    case AudioOp::PlayMusic: return "playBackgroundMusic";
    case AudioOp::StopMusic: return "stopBackgroundMusic";
    case AudioOp::PauseMusic: return "pauseBackgroundMusic";
    case AudioOp::ResumeMusic: return "resumeBackgroundMusic";
    case AudioOp::RewindMusic: return "rewindBackgroundMusic";
    case AudioOp::SetMusicVolume: return "setBackgroundMusicVolume";
    case AudioOp::PlayEffect: return "playEffect";
    case AudioOp::StopEffect: return "stopEffect";
    case AudioOp::PauseEffect: return "pauseEffect";
    case AudioOp::ResumeEffect: return "resumeEffect";
    case AudioOp::StopAllEffects: return "stopAllEffects";
    case AudioOp::PauseAllEffects: return "pauseAllEffects";
    case AudioOp::ResumeAllEffects: return "resumeAllEffects";
    case AudioOp::SetEffectsVolume: return "setEffectsVolume";
    case AudioOp::Preload: return "preload";
    case AudioOp::Unload: return "unload";
  }
  return "?";
}

// Writes the time and name, then just the arguments that the operation uses. Setting the music
// volume to 0.5 at 2 seconds gives "2.000 setBackgroundMusicVolume 0.5".
std::string describe(const AudioCall& c) {
  char head[64];
  std::snprintf(head, sizeof head, "%.3f %s", c.time, audioOpName(c.op));
  std::string s = head;
  char buf[160];
  switch (c.op) {
    case AudioOp::PlayMusic:
      s += " " + c.file + (c.loop ? " loop=1" : " loop=0");
      break;
    case AudioOp::PlayEffect:
      // Only the numbers go through the fixed buffer. The file name is appended as a string, so a
      // long path is not cut off.
      std::snprintf(buf, sizeof buf, " loop=%d pitch=%g pan=%g gain=%g -> %u", c.loop ? 1 : 0,
                    c.pitch, c.pan, c.gain, c.id);
      s += " " + c.file + buf;
      break;
    case AudioOp::SetMusicVolume:
    case AudioOp::SetEffectsVolume:
      std::snprintf(buf, sizeof buf, " %g", c.volume);
      s += buf;
      break;
    case AudioOp::StopEffect:
    case AudioOp::PauseEffect:
    case AudioOp::ResumeEffect:
      std::snprintf(buf, sizeof buf, " %u", c.id);
      s += buf;
      break;
    case AudioOp::Preload:
    case AudioOp::Unload:
      s += " " + c.file;
      break;
    // The remaining operations carry no arguments, so the time and name are the whole line.
    default:
      break;
  }
  return s;
}

// The pointer stays valid until reset(); fetch it again afterwards rather than keeping it.
Audio* Audio::getInstance() {
  auto& slot = instanceSlot();
  if (!slot) slot.reset(new Audio());
  return slot.get();
}

// The sink and the id counter go with the instance, so the next one has no sink and numbers its
// effects from 1 again.
void Audio::reset() { instanceSlot().reset(); }

// Asking for the time creates the director if there is none. The returned reference points into
// record_ and dies with the next add() or clearRecord(), so callers fill it in at once and copy
// it.
AudioCall& Audio::add(AudioOp op) {
  AudioCall call;
  call.time = Director::getInstance()->getTotalTime();
  call.op = op;
  record_.push_back(std::move(call));
  return record_.back();
}

// Runs last in each command, so the sink sees the state already updated. It gets the caller's
// copy, because a sink that issues another command or clears the record would invalidate a
// reference into it. The do/while makes the macro a single statement.
#define MM_AUDIO_SINK(call) \
  do {                      \
    if (sink_) sink_(call); \
  } while (0)

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
  AudioCall& c = add(AudioOp::PlayMusic);
  c.file = file;
  c.loop = loop;
  AudioCall copy = c;
  // An empty name leaves the current music, its loop flag and its pause untouched. Any other name
  // replaces the track and clears a pause left from the previous one.
  if (!file.empty()) {
    music_ = file;
    musicLoop_ = loop;
    musicPlaying_ = true;
    musicPaused_ = false;
  }
  MM_AUDIO_SINK(copy);
}

void Audio::stopBackgroundMusic(bool releaseData) {
  AudioCall copy = add(AudioOp::StopMusic);
  musicPlaying_ = false;
  musicPaused_ = false;
  // Without releaseData the name stays, so getBackgroundMusic() still reports the stopped track.
  // The flag itself is not recorded.
  if (releaseData) music_.clear();
  MM_AUDIO_SINK(copy);
}

void Audio::pauseBackgroundMusic() {
  AudioCall copy = add(AudioOp::PauseMusic);
  // Pausing while nothing plays is recorded but leaves no pause behind.
  if (musicPlaying_) musicPaused_ = true;
  MM_AUDIO_SINK(copy);
}

void Audio::resumeBackgroundMusic() {
  AudioCall copy = add(AudioOp::ResumeMusic);
  // Only the pause is lifted; musicPlaying_ is left alone, so resuming after a stop does not start
  // the music.
  musicPaused_ = false;
  MM_AUDIO_SINK(copy);
}

// No playing position is kept, so there is no state to change.
void Audio::rewindBackgroundMusic() {
  AudioCall copy = add(AudioOp::RewindMusic);
  MM_AUDIO_SINK(copy);
}

bool Audio::isBackgroundMusicPlaying() const { return musicPlaying_ && !musicPaused_; }

void Audio::setBackgroundMusicVolume(float volume) {
  AudioCall& c = add(AudioOp::SetMusicVolume);
  // The record keeps the volume as requested and the state keeps the clamped one: 1.5 is logged as
  // 1.5 and stored as 1.
  c.volume = volume;
  AudioCall copy = c;
  musicVolume_ = clampVolume(volume);
  MM_AUDIO_SINK(copy);
}

unsigned Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
  AudioCall& c = add(AudioOp::PlayEffect);
  c.file = file;
  c.loop = loop;
  c.pitch = pitch;
  c.pan = pan;
  c.gain = gain;
  if (!file.empty()) {
    unsigned id = nextId_++;
    // The unsigned counter wraps to 0 after its largest value. 0 means no effect, so it is
    // skipped.
    if (nextId_ == 0) nextId_ = 1;
    c.id = id;
    effects_.push_back(Effect{id, file, loop, false});
    // Nothing tells when a one-shot effect has finished; keep only the latest ones.
    constexpr size_t kMaxOneShots = 256;
    // Looping effects are neither counted nor dropped here; paused one-shots are counted.
    size_t oneShots = static_cast<size_t>(
        std::count_if(effects_.begin(), effects_.end(), [](const Effect& e) { return !e.loop; }));
    if (oneShots > kMaxOneShots) {
      // New effects go to the back, so the first one-shot found is the oldest. A call adds at most
      // one, so erasing one restores the limit: the 257th one-shot pushes out the first.
      auto oldest = std::find_if(effects_.begin(), effects_.end(), [](const Effect& e) { return !e.loop; });
      effects_.erase(oldest);
    }
  }
  // Copied after the id is set, so the sink sees it. The id is returned from the copy because the
  // sink may have changed the record.
  AudioCall copy = c;
  MM_AUDIO_SINK(copy);
  return copy.id;
}

// Gives null for an id that was never issued, was stopped or was dropped as an old one-shot. The
// pointer holds only until effects_ changes.
Audio::Effect* Audio::findEffect(unsigned id) {
  for (auto& e : effects_)
    if (e.id == id) return &e;
  return nullptr;
}

const Audio::Effect* Audio::findEffect(unsigned id) const {
  for (const auto& e : effects_)
    if (e.id == id) return &e;
  return nullptr;
}

void Audio::stopEffect(unsigned id) {
  AudioCall& c = add(AudioOp::StopEffect);
  c.id = id;
  AudioCall copy = c;
  // An unknown id removes nothing, yet the call is still recorded and sent to the sink.
  effects_.erase(std::remove_if(effects_.begin(), effects_.end(),
                                [id](const Effect& e) { return e.id == id; }),
                 effects_.end());
  MM_AUDIO_SINK(copy);
}

void Audio::pauseEffect(unsigned id) {
  AudioCall& c = add(AudioOp::PauseEffect);
  c.id = id;
  AudioCall copy = c;
  if (Effect* e = findEffect(id)) e->paused = true;
  MM_AUDIO_SINK(copy);
}

void Audio::resumeEffect(unsigned id) {
  AudioCall& c = add(AudioOp::ResumeEffect);
  c.id = id;
  AudioCall copy = c;
  if (Effect* e = findEffect(id)) e->paused = false;
  MM_AUDIO_SINK(copy);
}

void Audio::stopAllEffects() {
  AudioCall copy = add(AudioOp::StopAllEffects);
  effects_.clear();
  MM_AUDIO_SINK(copy);
}

void Audio::pauseAllEffects() {
  AudioCall copy = add(AudioOp::PauseAllEffects);
  // Only effects already in the list are paused; one played later starts unpaused.
  for (auto& e : effects_) e.paused = true;
  MM_AUDIO_SINK(copy);
}

void Audio::resumeAllEffects() {
  AudioCall copy = add(AudioOp::ResumeAllEffects);
  for (auto& e : effects_) e.paused = false;
  MM_AUDIO_SINK(copy);
}

void Audio::setEffectsVolume(float volume) {
  AudioCall& c = add(AudioOp::SetEffectsVolume);
  c.volume = volume;
  AudioCall copy = c;
  effectsVolume_ = clampVolume(volume);
  MM_AUDIO_SINK(copy);
}

// An unknown id is neither playing nor paused, so false here does not imply that isEffectPaused()
// is true.
bool Audio::isEffectPlaying(unsigned id) const {
  const Effect* e = findEffect(id);
  return e && !e->paused;
}

bool Audio::isEffectPaused(unsigned id) const {
  const Effect* e = findEffect(id);
  return e && e->paused;
}

size_t Audio::getPlayingEffectCount() const {
  return static_cast<size_t>(
      std::count_if(effects_.begin(), effects_.end(), [](const Effect& e) { return !e.paused; }));
}

void Audio::preloadBackgroundMusic(const std::string& file) {
  AudioCall& c = add(AudioOp::Preload);
  c.file = file;
  AudioCall copy = c;
  MM_AUDIO_SINK(copy);
}

// Music and effect preloads share one operation, so the record does not tell them apart.
void Audio::preloadEffect(const std::string& file) { preloadBackgroundMusic(file); }

// Only the request is logged; effects of this file that are in the list stay there.
void Audio::unloadEffect(const std::string& file) {
  AudioCall& c = add(AudioOp::Unload);
  c.file = file;
  AudioCall copy = c;
  MM_AUDIO_SINK(copy);
}

// Built from the record, so it includes stopped effects and plays with an empty name, and starts
// over after clearRecord().
std::vector<std::string> Audio::playedEffects() const {
  std::vector<std::string> out;
  for (const auto& c : record_)
    if (c.op == AudioOp::PlayEffect) out.push_back(c.file);
  return out;
}

}  // namespace stage
