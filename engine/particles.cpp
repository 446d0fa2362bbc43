#include "engine/particles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "engine/director.h"
#include "engine/files.h"
#include "engine/seams.h"

namespace stage {

namespace {
float num(const ValueMap& d, const char* key, float fallback) {
  auto it = d.find(key);
  if (it == d.end()) return fallback;
  float v = it->second.asFloat();
  return std::isfinite(v) ? v : fallback;
}
// Particle counts are bounded so a bad file cannot ask for millions.
constexpr int kMaxParticles = 10000;
// Frames of motion a particle may have waiting, and runs of steps kept, before the system plays
// them without being asked: bounds the log, and the work a late look costs.
constexpr uint64_t kMaxWaitingFrames = 600;
constexpr size_t kMaxRuns = 64;

// Off only for tests that compare waiting with playing every frame.
bool gFramesWait = true;
constexpr uint32_t kMaxRunFrames = std::numeric_limits<uint32_t>::max();

bool alive(float timeToLive) { return !(timeToLive <= 0); }

bool sameStep(float a, float b) {
  uint32_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

// One frame of a live particle's motion.
void moveOneFrame(ParticleSystem::Particle& p, Vec2 gravity, float dt) {
  p.velocity += gravity * dt;
  p.pos += p.velocity * dt;
  p.color = Color4F(p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                    p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt);
  p.size = std::max(0.0f, p.size + p.deltaSize * dt);
}
}  // namespace

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::initWithTotalParticles(int total) {
  settle();
  setTotalParticles(total);
  emissionRate_ = life_ > 0 ? static_cast<float>(total_) / life_ : 0;
  active_ = true;
  return true;
}

bool ParticleSystem::initWithFile(const std::string& plist) {
  settle();
  file_ = plist;
  FileUtils* files = FileUtils::getInstance();
  ValueMap dict = files->getValueMapFromFile(plist);  // logs a missing or malformed file
  if (dict.empty()) {
    active_ = false;
    total_ = 0;
    return false;
  }
  return initWithDictionary(dict);
}

bool ParticleSystem::initWithDictionary(const ValueMap& d) {
  settle();
  setTotalParticles(static_cast<int>(std::min(static_cast<float>(kMaxParticles), std::max(0.0f, num(d, "maxParticles", 0)))));
  duration_ = num(d, "duration", DURATION_INFINITY);
  if (duration_ < 0) duration_ = DURATION_INFINITY;
  life_ = std::max(0.0f, num(d, "particleLifespan", 1));
  lifeVar_ = std::fabs(num(d, "particleLifespanVariance", 0));
  float defaultRate = life_ > 0 ? static_cast<float>(total_) / life_ : 0;
  emissionRate_ = std::max(0.0f, num(d, "emissionRate", defaultRate));
  angle_ = num(d, "angle", 90);
  angleVar_ = num(d, "angleVariance", 0);
  speed_ = num(d, "speed", 0);
  speedVar_ = num(d, "speedVariance", 0);
  gravity_ = Vec2(num(d, "gravityx", 0), num(d, "gravityy", 0));
  posVar_ = Vec2(num(d, "sourcePositionVariancex", 0), num(d, "sourcePositionVariancey", 0));
  startSize_ = std::max(0.0f, num(d, "startParticleSize", 8));
  startSizeVar_ = num(d, "startParticleSizeVariance", 0);
  endSize_ = num(d, "finishParticleSize", -1);
  startColor_ = Color4F(num(d, "startColorRed", 1), num(d, "startColorGreen", 1), num(d, "startColorBlue", 1),
                        num(d, "startColorAlpha", 1));
  endColor_ = Color4F(num(d, "finishColorRed", 1), num(d, "finishColorGreen", 1), num(d, "finishColorBlue", 1),
                      num(d, "finishColorAlpha", 0));
  auto tex = d.find("textureFileName");
  if (tex != d.end()) textureFile_ = tex->second.asString();
  float pt = num(d, "positionType", 0);
  positionType_ = pt == 1 ? PositionType::RELATIVE : pt == 2 ? PositionType::GROUPED : PositionType::FREE;
  // Each system has its own stream; seeded from the file name so runs repeat exactly.
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  for (char c : file_) seed = (seed ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  rng_ = seed ? seed : 1;
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  clearParticles();
  return true;
}

void ParticleSystem::setTotalParticles(int n) {
  settle();
  total_ = std::min(kMaxParticles, std::max(0, n));
  if (live_ <= total_) return;
  catchUp();
  particles_.resize(static_cast<size_t>(total_));
  from_.resize(static_cast<size_t>(total_));
  ttl_.resize(static_cast<size_t>(total_));
  live_ = total_;
}

void ParticleSystem::setGravity(const Vec2& g) {
  settle();
  catchUp();  // the frames played so far had the old gravity
  gravity_ = g;
}

void ParticleSystem::start() {
  settle();
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
}

void ParticleSystem::stopSystem() {
  settle();
  active_ = false;
  emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
  settle();
  clearParticles();
  start();
}

void ParticleSystem::clearParticles() {
  particles_.clear();
  from_.clear();
  ttl_.clear();
  runs_.clear();
  lastRun_.count = 0;
  live_ = 0;
  current_ = true;
}

float ParticleSystem::random11() {
  // xorshift64*
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
  return static_cast<float>((r >> 40) & 0xFFFFFF) / static_cast<float>(0xFFFFFF) * 2.0f - 1.0f;
}

void ParticleSystem::emitParticle() {
  Particle p;
  p.timeToLive = std::max(0.0f, life_ + lifeVar_ * random11());
  if (p.timeToLive <= 0) return;
  Vec2 local = sourcePos_ + Vec2(posVar_.x * random11(), posVar_.y * random11());
  switch (positionType_) {
    case PositionType::FREE: p.pos = convertToWorldSpace(local); break;
    case PositionType::RELATIVE: p.pos = getPosition() + local; break;
    case PositionType::GROUPED: p.pos = local; break;
  }
  float a = degreesToRadians(angle_ + angleVar_ * random11());
  float speed = speed_ + speedVar_ * random11();
  p.velocity = Vec2(std::cos(a) * speed, std::sin(a) * speed);
  p.color = startColor_;
  p.deltaColor = Color4F((endColor_.r - startColor_.r) / p.timeToLive, (endColor_.g - startColor_.g) / p.timeToLive,
                         (endColor_.b - startColor_.b) / p.timeToLive, (endColor_.a - startColor_.a) / p.timeToLive);
  p.size = std::max(0.0f, startSize_ + startSizeVar_ * random11());
  float end = endSize_ < 0 ? p.size : endSize_;
  p.deltaSize = (end - p.size) / p.timeToLive;
  if (live_ == 0) catchUpBy_ = frame_ + kMaxWaitingFrames;
  particles_.push_back(p);
  from_.push_back(frame_);
  ttl_.push_back(p.timeToLive);
  ++live_;
  current_ = false;
}

const std::vector<ParticleSystem::Particle>& ParticleSystem::getParticles() const {
  settle();
  catchUp();
  return particles_;
}

Vec2 ParticleSystem::particlePositionInNodeSpace(const Particle& p) const {
  switch (positionType_) {
    case PositionType::FREE: return convertToNodeSpace(p.pos);
    case PositionType::RELATIVE: return p.pos - getPosition();
    default: return p.pos;
  }
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  scheduleUpdate();
  // A subclass's update may do more than count.
  if (typeid(*this) == typeid(ParticleSystem) || typeid(*this) == typeid(ParticleSystemQuad))
    Director::getInstance()->getScheduler()->countFrames(this, &waiting_);
}

void ParticleSystem::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

void ParticleSystem::setFramesWait(bool on) { gFramesWait = on; }

void ParticleSystem::update(float dt) {
  // Frames wait only while nothing that decides it has changed (every such change plays them
  // first), and a step the run has is a valid one.
  if (waiting_.left > 0 && sameStep(waiting_.dt, dt)) {
    --waiting_.left;
    ++waiting_.passed;
    return;
  }
  play(dt);  // may delete this: nothing after
}

// Apart from the waiting frames' few instructions, so that those need no stack frame.
__attribute__((noinline)) void ParticleSystem::play(float dt) {
  if (dt < 0 || !std::isfinite(dt)) return;
  // A frame that births in node space, or not at all, and cannot remove the system reads nothing
  // from outside: it waits. An active_ that waiting frames may yet clear only errs towards
  // playing.
  if (!autoRemove_ && (positionType_ == PositionType::GROUPED || !active_) && gFramesWait) {
    if (waiting_.passed > 0) {
      if (waitRuns_.size() == kMaxRuns) playWaiting();
      else waitRuns_.push_back(WaitRun{waiting_.passed, waiting_.dt});
    }
    waiting_.passed = 1;
    waiting_.left = kMaxRunFrames - 1;
    waiting_.dt = dt;
    return;
  }
  settle();
  step(dt);
  if (autoRemove_ && isFinished() && getParent()) {
    unscheduleUpdate();
    removeFromParentAndCleanup(true);  // may delete this: nothing after
  }
}

void ParticleSystem::playWaiting() {
  if (!active_ && live_ == 0) {
    // As it was when the frames began to wait: none of them changes anything.
    waitRuns_.clear();
    waiting_.passed = 0;
    waiting_.left = 0;
    return;
  }
  // Taken first: nothing in a frame logs more, but the runs must not move while played.
  std::vector<WaitRun> runs;
  runs.swap(waitRuns_);
  runs.push_back(WaitRun{waiting_.passed, waiting_.dt});
  waiting_.passed = 0;
  waiting_.left = 0;
  // Once stopped with none left, a step changes nothing: the rest of the frames need no play.
  for (const WaitRun& r : runs)
    for (uint32_t i = 0; i < r.count && (active_ || live_ > 0); ++i) step(r.dt);
  if (waitRuns_.empty()) {
    runs.clear();
    waitRuns_.swap(runs);  // keeps the storage
  }
}

void ParticleSystem::step(float dt) {
  if (active_ && emissionRate_ > 0) {
    float rate = 1.0f / emissionRate_;
    if (live_ < total_) emitCounter_ += dt;
    while (live_ < total_ && emitCounter_ >= rate) {
      emitParticle();
      emitCounter_ -= rate;
    }
    if (live_ >= total_) emitCounter_ = 0;
    elapsed_ += dt;
    if (duration_ != DURATION_INFINITY && elapsed_ >= duration_) stopSystem();
  } else if (active_) {
    elapsed_ += dt;
    if (duration_ != DURATION_INFINITY && elapsed_ >= duration_) stopSystem();
  }
  if (live_ > 0) age(dt);
}

// The times to live count down now, since they decide how many particles there are; the
// frame's step joins the log for the motion.
void ParticleSystem::age(float dt) {
  float* ttl = ttl_.data();
  const size_t n = ttl_.size();
  int live = 0;
  for (size_t i = 0; i < n; ++i) {
    ttl[i] -= dt;
    live += alive(ttl[i]);
  }
  live_ = live;
  current_ = false;
  if (live == 0) {
    clearParticles();
    return;
  }
  if (lastRun_.count > 0 && sameStep(lastRun_.dt, dt) && lastRun_.count < std::numeric_limits<uint32_t>::max()) {
    ++lastRun_.count;
  } else {
    if (lastRun_.count > 0) runs_.push_back(lastRun_);
    lastRun_ = Run{frame_, 1, dt};
  }
  ++frame_;
  if (n - static_cast<size_t>(live) > static_cast<size_t>(live)) dropDead();
  if (frame_ > catchUpBy_ || runs_.size() > kMaxRuns) catchUp();
}

void ParticleSystem::catchUp() const {
  if (current_) return;
  for (size_t i = 0; i < particles_.size(); ++i) {
    if (!alive(ttl_[i])) continue;
    Particle& p = particles_[i];
    auto play = [&](const Run& r) {
      for (uint64_t f = std::max(r.first, from_[i]), end = r.first + r.count; f < end; ++f) moveOneFrame(p, gravity_, r.dt);
    };
    for (const Run& r : runs_) play(r);
    play(lastRun_);
    p.timeToLive = ttl_[i];
    from_[i] = frame_;
  }
  runs_.clear();
  lastRun_.count = 0;
  dropDead();
  current_ = true;
}

// Keeps the order of the living; the log keeps only the frames the oldest of them still needs.
void ParticleSystem::dropDead() const {
  size_t out = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    if (!alive(ttl_[i])) continue;
    if (out != i) {
      particles_[out] = particles_[i];
      from_[out] = from_[i];
      ttl_[out] = ttl_[i];
    }
    ++out;
  }
  particles_.resize(out);
  from_.resize(out);
  ttl_.resize(out);
  if (out == 0) {
    runs_.clear();
    return;
  }
  catchUpBy_ = from_.front() + kMaxWaitingFrames;
  size_t done = 0;
  while (done < runs_.size() && runs_[done].first + runs_[done].count <= from_.front()) ++done;
  runs_.erase(runs_.begin(), runs_.begin() + static_cast<std::ptrdiff_t>(done));
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plist) {
  auto* p = stage::create<ParticleSystemQuad>();
  p->initWithFile(plist);
  return p;
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dict) {
  auto* p = stage::create<ParticleSystemQuad>();
  p->initWithDictionary(dict);
  return p;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int total) {
  auto* p = stage::create<ParticleSystemQuad>();
  p->initWithTotalParticles(total);
  return p;
}

}  // namespace stage
