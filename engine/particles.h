#pragma once
// Particle systems from particle property lists. Nothing is drawn here: the system simulates its
// particles (birth, motion, colour and size over life) in its per-frame update, and the renderer
// draws them as dots. The simulation has its own deterministic random stream, so it never takes
// draws from the game's random source.
//
// Keys read (all optional): "duration" (-1: endless), "emissionRate" (default maxParticles /
// particleLifespan), "particleLifespan", "particleLifespanVariance", "maxParticles", "angle",
// "angleVariance", "speed", "speedVariance", "gravityx", "gravityy", "sourcePositionVariancex",
// "sourcePositionVariancey", "startParticleSize", "startParticleSizeVariance",
// "finishParticleSize", "startColorRed/Green/Blue/Alpha", "finishColorRed/Green/Blue/Alpha",
// "textureFileName", "positionType" (0 free, 1 relative, 2 grouped).
//
// A frame only counts down the particles' times to live; the rest of their motion is played
// when someone looks at them (getParticles), step by step as the frames came, so what is seen
// is what a frame-by-frame update gives. A system that emits nothing and has no particle left
// does no work in its frame. A frame that reads nothing from outside the system (it emits in
// its own space, or not at all, and does not remove itself) only logs its step: the whole frame,
// births and random draws included, is played when the system is next looked at or changed.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base.h"
#include "engine/node.h"
#include "engine/scheduler.h"
#include "engine/value.h"

namespace stage {

class ParticleSystem : public Node {
 public:
  static constexpr float DURATION_INFINITY = -1;
  enum class PositionType {
    FREE,      // particles stay where they were born in the world
    RELATIVE,  // they follow the system's parent, not the system itself
    GROUPED,   // they move with the system
  };

  struct Particle {
    Vec2 pos;       // FREE: world space; RELATIVE: the parent's space; GROUPED: node space
    Vec2 velocity;
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float timeToLive = 0;
  };

  ParticleSystem();
  ~ParticleSystem() override;
  bool initWithFile(const std::string& plist);
  bool initWithDictionary(const ValueMap& dict);
  bool initWithTotalParticles(int total);

  // Starts emitting (again) from elapsed 0, keeping live particles.
  void start();
  // Stops emitting; live particles play out.
  void stopSystem();
  // Removes all particles and starts emitting again from elapsed 0.
  void resetSystem();
  // Emitting (stops by itself when a finite duration has elapsed).
  bool isActive() const {
    settle();
    return active_;
  }
  // Not emitting and no live particle left.
  bool isFinished() const {
    settle();
    return !active_ && live_ == 0;
  }
  // Removed from the parent (with clean-up) once finished.
  void setAutoRemoveOnFinish(bool r) {
    settle();
    autoRemove_ = r;
  }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }

  void setPositionType(PositionType t) {
    settle();
    positionType_ = t;
  }
  PositionType getPositionType() const { return positionType_; }
  void setDuration(float d) {
    settle();
    duration_ = d;
  }
  float getDuration() const { return duration_; }
  void setEmissionRate(float r) {
    settle();
    emissionRate_ = r;
  }
  float getEmissionRate() const { return emissionRate_; }
  void setLife(float l) {
    settle();
    life_ = l;
  }
  float getLife() const { return life_; }
  void setLifeVar(float v) {
    settle();
    lifeVar_ = v;
  }
  float getLifeVar() const { return lifeVar_; }
  void setTotalParticles(int n);
  int getTotalParticles() const { return total_; }
  void setGravity(const Vec2& g);
  const Vec2& getGravity() const { return gravity_; }
  void setPosVar(const Vec2& v) {
    settle();
    posVar_ = v;
  }
  const Vec2& getPosVar() const { return posVar_; }
  void setSourcePosition(const Vec2& p) {
    settle();
    sourcePos_ = p;
  }
  const Vec2& getSourcePosition() const { return sourcePos_; }
  void setStartColor(const Color4F& c) {
    settle();
    startColor_ = c;
  }
  const Color4F& getStartColor() const { return startColor_; }
  void setEndColor(const Color4F& c) {
    settle();
    endColor_ = c;
  }
  const Color4F& getEndColor() const { return endColor_; }
  float getStartSize() const { return startSize_; }
  void setStartSize(float s) {
    settle();
    startSize_ = s;
  }
  float getEndSize() const { return endSize_; }
  void setEndSize(float s) {
    settle();
    endSize_ = s;
  }
  const std::string& getTextureFileName() const { return textureFile_; }
  // The property list it was made from ("" when made by hand).
  const std::string& getFileName() const { return file_; }

  // --- for the renderer and tests ---
  int getParticleCount() const {
    settle();
    return live_;
  }
  // The live particles in birth order, brought up to date first.
  const std::vector<Particle>& getParticles() const;
  // A particle's position in the system's node space.
  Vec2 particlePositionInNodeSpace(const Particle& p) const;
  // Seconds since emission started.
  float getElapsed() const {
    settle();
    return elapsed_;
  }

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  // Whether frames that read nothing from outside may wait unplayed (the default); off, every
  // frame is played at once, as a reference for what waiting must leave unchanged (set it before
  // the systems run).
  static void setFramesWait(bool on);

 protected:
  void emitParticle();
  float random11();  // uniform in [-1, 1]

 private:
  // Consecutive frames of one step, by frame number.
  struct Run {
    uint64_t first;
    uint32_t count;
    float dt;
  };
  // A frame that does not join the waiting run.
  void play(float dt);
  // One frame as it was played before any waited: births, clocks, deaths.
  void step(float dt);
  void age(float dt);
  // Plays the frames that wait.
  void settle() const {
    if (waiting_.passed > 0) const_cast<ParticleSystem*>(this)->playWaiting();
  }
  void playWaiting();
  // Plays every live particle's waiting frames; drops the dead.
  void catchUp() const;
  void dropDead() const;
  void clearParticles();

  // What every frame reads comes first, together.
 protected:
  bool active_ = true;
  bool autoRemove_ = false;
  PositionType positionType_ = PositionType::FREE;

 private:
  mutable bool current_ = true;  // particles_ holds just the live ones, up to date
  int live_ = 0;
  // The latest run of whole frames of one step not played yet (passed), and how many more of
  // that step (dt) it may take (left); the scheduler counts them itself.
  CountedFrames waiting_;

 protected:
  int total_ = 10;
  float emissionRate_ = 10;
  float duration_ = DURATION_INFINITY;
  float elapsed_ = 0, emitCounter_ = 0;

 private:
  uint64_t frame_ = 0;  // frames aged so far
  // Parallel arrays in birth order, holding the dead too until they are dropped: each particle
  // as of the frame it has still to play from, that frame, and its time to live (always current).
  mutable std::vector<float> ttl_;
  mutable std::vector<Particle> particles_;
  mutable std::vector<uint64_t> from_;
  // The steps of the frames that some live particle has still to play: the latest run, then
  // the older ones.
  mutable Run lastRun_{0, 0, 0};
  mutable std::vector<Run> runs_;
  // The frame by which the oldest particle's waiting frames are played unasked.
  mutable uint64_t catchUpBy_ = 0;
  // Whole frames not played yet before the latest run, oldest first.
  struct WaitRun {
    uint32_t count;
    float dt;
  };
  std::vector<WaitRun> waitRuns_;

 protected:
  float life_ = 1, lifeVar_ = 0;
  float angle_ = 90, angleVar_ = 0, speed_ = 0, speedVar_ = 0;
  Vec2 gravity_, posVar_, sourcePos_;
  float startSize_ = 8, startSizeVar_ = 0, endSize_ = -1;
  Color4F startColor_{1, 1, 1, 1}, endColor_{1, 1, 1, 0};
  uint64_t rng_ = 0x9E3779B97F4A7C15ull;
  std::string file_, textureFile_;
};

// The particle system the game creates.
class ParticleSystemQuad : public ParticleSystem {
 public:
  // A missing or malformed file is logged and gives an inactive system with no particles.
  static ParticleSystemQuad* create(const std::string& plist);
  static ParticleSystemQuad* create(const ValueMap& dict);
  static ParticleSystemQuad* createWithTotalParticles(int total);
};

}  // namespace stage
