#include "engine/animation.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/frame_clock.h"
#include "engine/sprite.h"

namespace stage {

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
  auto* f = stage::create<AnimationFrame>();
  f->frame_ = frame;
  if (frame) frame->retain();
  f->delayUnits_ = delayUnits;
  return f;
}

AnimationFrame::~AnimationFrame() {
  if (frame_) frame_->release();
}

Animation* Animation::create() { return stage::create<Animation>(); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
  Animation* a = create();
  a->frames_.reserve(frames.size());
  for (SpriteFrame* f : frames) a->addSpriteFrame(f);
  a->setDelayPerUnit(delayPerUnit);
  a->setLoops(loops);
  return a;
}

Animation::~Animation() {
  for (AnimationFrame* f : frames_) f->release();
}

void Animation::addAnimationFrame(AnimationFrame* frame) {
  if (!frame) return;
  frame->retain();
  frames_.push_back(frame);
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
  if (!frame) return;
  addAnimationFrame(AnimationFrame::create(frame, 1));
}

void Animation::addSpriteFrameWithFile(const std::string& file) {
  Texture2D* texture = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
  SpriteFrame* frame;
  if (texture) {
    frame = SpriteFrame::create(texture, Rect(Vec2(), texture->getContentSize()));
  } else {
    reportMissingPicture(file);
    frame = SpriteFrame::create(nullptr, Rect(0, 0, kMissingPictureSize, kMissingPictureSize));
    frame->setName(file);
  }
  addSpriteFrame(frame);
}

float Animation::getTotalDelayUnits() const {
  float total = 0;
  for (AnimationFrame* f : frames_) total += f->getDelayUnits();
  return total;
}

Animation* Animation::clone() const {
  Animation* a = create();
  a->frames_.reserve(frames_.size());
  for (AnimationFrame* f : frames_) a->addAnimationFrame(AnimationFrame::create(f->getSpriteFrame(), f->getDelayUnits()));
  a->delayPerUnit_ = delayPerUnit_;
  a->loops_ = loops_;
  a->restoreOriginalFrame_ = restoreOriginalFrame_;
  return a;
}

// --- Animate --------------------------------------------------------------------------------------
Animate* Animate::create(Animation* animation) {
  auto* a = stage::create<Animate>();
  a->initWithAnimation(animation);
  return a;
}

bool Animate::initWithAnimation(Animation* animation) {
  if (animation) animation->retain();
  if (animation_) animation_->release();
  animation_ = animation;
  float duration = animation ? animation->getDuration() * static_cast<float>(animation->getLoops()) : 0;
  initWithDuration(duration);
  splitTimes_.clear();
  ordered_ = true;
  if (animation) {
    float total = animation->getTotalDelayUnits();
    float acc = 0;
    splitTimes_.reserve(animation->getFrames().size());
    for (AnimationFrame* f : animation->getFrames()) {
      const float start = total > 0 ? acc / total : 0;
      if (!splitTimes_.empty() && !(splitTimes_.back() <= start)) ordered_ = false;
      splitTimes_.push_back(start);
      acc += f->getDelayUnits();
    }
  }
  return true;
}

Animate::~Animate() {
  if (animation_) animation_->release();
  if (original_) original_->release();
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = -1;
  executedLoops_ = 0;
  if (original_) {
    original_->release();
    original_ = nullptr;
  }
  auto* sprite = dynamic_cast<Sprite*>(target);
  castOf_ = target;
  castKind_ = target ? &typeid(*target) : nullptr;
  sprite_ = sprite;
  if (sprite && animation_ && animation_->getRestoreOriginalFrame()) {
    original_ = sprite->getSpriteFrame();
    if (original_) original_->retain();
  }
}

Sprite* Animate::targetSprite() {
  Node* target = target_;
  if (!target) return nullptr;
  const std::type_info* kind = &typeid(*target);
  if (target != castOf_ || kind != castKind_) {
    castOf_ = target;
    castKind_ = kind;
    sprite_ = dynamic_cast<Sprite*>(target);
  }
  return sprite_;
}

int Animate::frameAt(float passT) const {
  // The last frame that starts at or before passT, else the first.
  if (ordered_) {
    const auto after = std::upper_bound(splitTimes_.begin(), splitTimes_.end(), passT);
    return after == splitTimes_.begin() ? 0 : static_cast<int>(after - splitTimes_.begin()) - 1;
  }
  int index = 0;
  for (size_t i = 0; i < splitTimes_.size(); ++i)
    if (splitTimes_[i] <= passT) index = static_cast<int>(i);
  return index;
}

namespace {

std::atomic<bool> framesWait{true};
thread_local uint64_t updates = 0;

}  // namespace

void Animate::setFramesWait(bool on) { framesWait.store(on, std::memory_order_relaxed); }

uint64_t Animate::updatesMade() { return updates; }

void Animate::update(float t) {
  ++updates;
  Sprite* sprite = targetSprite();
  if (!sprite || !animation_ || splitTimes_.empty()) return;
  const auto& frames = animation_->getFrames();
  unsigned loops = animation_->getLoops();
  float passT = t;
  if (t < 1.0f) {
    float scaled = t * static_cast<float>(loops);
    unsigned loop = static_cast<unsigned>(scaled);
    if (loop > executedLoops_) {
      executedLoops_ = loop;
      current_ = -1;  // a new pass starts from its first frame
    }
    passT = scaled - static_cast<float>(loop);
  } else {
    passT = 1.0f;
  }
  // The frame whose slot contains passT; at the very end the last frame.
  const int index = frameAt(passT);
  if (index != current_) {
    current_ = index;
    SpriteFrame* f = frames[static_cast<size_t>(index)]->getSpriteFrame();
    if (f) sprite->setSpriteFrame(f);
  }
}

// The step that may show another frame is the first whose clock reaches the next frame's start
// (or the next pass, or the end) as update() reckons it: through t = clock / duration and the
// pass's time, both rounded to floats. Rounding never takes a clock below that start by more
// than a few float digits, so the wait ends short of it by far more and the step after decides.
bool Animate::waiting(Waiting& w) const {
  // A derived kind may act in its update; frames whose starts go back may show again.
  if (firstTick_ || typeid(*this) != typeid(Animate) || !framesWait.load(std::memory_order_relaxed)) return false;
  if (!ordered_ || !animation_ || splitTimes_.empty() || !sprite_ || castOf_ != target_) return false;
  const double duration = duration_;
  // As update() is handed it by a step short of the end.
  const float t = static_cast<float>(std::min(1.0, std::max(0.0, acc_ / duration)));
  double next = HUGE_VAL;  // the earliest clock at which update() may act
  if (t < 1.0f) {
    const float loops = static_cast<float>(animation_->getLoops());
    const float scaled = t * loops;
    const unsigned loop = static_cast<unsigned>(scaled);
    // A clock update() has not yet acted on: the step decides.
    if (loop != executedLoops_ || frameAt(scaled - static_cast<float>(loop)) != current_) return false;
    const size_t k = static_cast<size_t>(current_) + 1;
    // Starts past the pass's end are never reached: the next pass comes first.
    const double start = k < splitTimes_.size() ? std::min(1.0, static_cast<double>(splitTimes_[k])) : 1.0;
    // scaled is within a relative 2^-22 of clock x loops / duration; the last term covers tiny floats.
    next = (loop + start) / loops * duration * (1 - 0x1p-20) - duration * 0x1p-100;
  } else if (frameAt(1.0f) != current_) {
    return false;
  }
  return shortOf(std::min(next, duration - detail::kTimeEpsilon), acc_, w);
}

void Animate::stop() {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  if (sprite && original_ && animation_ && animation_->getRestoreOriginalFrame()) sprite->setSpriteFrame(original_);
  if (original_) {
    original_->release();
    original_ = nullptr;
  }
  ActionInterval::stop();
}

Animate* Animate::clone() const { return create(animation_ ? animation_->clone() : nullptr); }

Animate* Animate::reverse() const {
  if (!animation_) return create(nullptr);
  Animation* a = Animation::create();
  const auto& frames = animation_->getFrames();
  for (auto it = frames.rbegin(); it != frames.rend(); ++it)
    a->addAnimationFrame(AnimationFrame::create((*it)->getSpriteFrame(), (*it)->getDelayUnits()));
  a->setDelayPerUnit(animation_->getDelayPerUnit());
  a->setLoops(animation_->getLoops());
  a->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
  return create(a);
}

}  // namespace stage
