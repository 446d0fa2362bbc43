/*
 * Turns a percentage into the part of a sprite to show, either as a rectangle or as a signed angle
 * about a centre, and animates that percentage with two interval actions. The timer holds its own
 * reference to the sprite and takes its content size from it. Both actions write through
 * setPercentage, so its limits apply to them too, and a target that is not a ProgressTimer is left
 * alone.
 */
#include "engine/progress_timer.h"

#include <algorithm>
#include <typeinfo>

#include "engine/sprite.h"

namespace stage {

namespace {
float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  auto* p = stage::create<ProgressTimer>();
  p->setSprite(sprite);
  return p;
}

ProgressTimer::ProgressTimer() { anchor_ = Vec2(0.5f, 0.5f); }

ProgressTimer::~ProgressTimer() {
  if (sprite_) sprite_->release();
}

void ProgressTimer::setSprite(Sprite* sprite) {
  // Retaining comes first because the new sprite may be the one already held: releasing its last
  // reference would delete it before it could be kept.
  if (sprite) sprite->retain();
  if (sprite_) sprite_->release();
  sprite_ = sprite;
  setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float p) {
  freshen();
  // Values outside 0 to 100 are clamped, so an action whose time runs past 1 cannot overfill the
  // bar.
  percentage_ = std::min(100.0f, std::max(0.0f, p));
}

void ProgressTimer::setMidpoint(const Vec2& m) { midpoint_ = Vec2(clamp01(m.x), clamp01(m.y)); }

void ProgressTimer::setBarChangeRate(const Vec2& r) { changeRate_ = Vec2(clamp01(r.x), clamp01(r.y)); }

Rect ProgressTimer::getBarRect() const {
  const Size& s = getContentSize();
  float alpha = getPercentage() / 100.0f;
  // Per axis: the shown fraction grows with the percentage at the change rate, from the midpoint.
  float fx = 1 - changeRate_.x * (1 - alpha);
  float fy = 1 - changeRate_.y * (1 - alpha);
  // With midpoint x 0.5, change rate 1 and 25 percent, fx is 0.25 and x0 is 0.375: a sprite 200
  // wide shows from 75 to 125. A change rate of 0 keeps the fraction at 1 and the offset at 0, so
  // that axis is always shown whole.
  float x0 = midpoint_.x * (1 - fx);
  float y0 = midpoint_.y * (1 - fy);
  return Rect(x0 * s.width, y0 * s.height, fx * s.width, fy * s.height);
}

Vec2 ProgressTimer::getRadialCentre() const {
  const Size& s = getContentSize();
  return Vec2(midpoint_.x * s.width, midpoint_.y * s.height);
}

float ProgressTimer::getRadialSweep() const {
  float sweep = 360.0f * getPercentage() / 100.0f;
  return reverse_ ? -sweep : sweep;
}

void ProgressTimer::setColor(const Color3B& c) {
  Node::setColor(c);
  if (sprite_) sprite_->setColor(c);
}

void ProgressTimer::setOpacity(uint8_t o) {
  Node::setOpacity(o);
  if (sprite_) sprite_->setOpacity(o);
}

// --- actions --------------------------------------------------------------------------------------
ProgressTo* ProgressTo::create(float duration, float percent) {
  auto* a = stage::create<ProgressTo>();
  a->initWithDuration(duration);
  a->to_ = percent;
  return a;
}

void ProgressTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  auto* p = dynamic_cast<ProgressTimer*>(target);
  // Read at the start, not at creation, so the tween continues from whatever value the timer has
  // by then.
  from_ = p ? p->getPercentage() : 0;
}

void ProgressTo::update(float t) {
  if (auto* p = dynamic_cast<ProgressTimer*>(target_)) p->setPercentage(from_ + (to_ - from_) * t);
}

// An exact type match, so a subclass, whose update may do more, answers false.
bool ProgressTo::pureTween() const { return typeid(*this) == typeid(ProgressTo); }

ProgressTo* ProgressTo::clone() const { return create(duration_, to_); }

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
  auto* a = stage::create<ProgressFromTo>();
  a->initWithDuration(duration);
  a->from_ = fromPercent;
  a->to_ = toPercent;
  return a;
}

void ProgressFromTo::update(float t) {
  if (auto* p = dynamic_cast<ProgressTimer*>(target_)) p->setPercentage(from_ + (to_ - from_) * t);
}

bool ProgressFromTo::pureTween() const { return typeid(*this) == typeid(ProgressFromTo); }

ProgressFromTo* ProgressFromTo::clone() const { return create(duration_, from_, to_); }
// Gives a new action with the ends swapped: 20 to 80 becomes 80 to 20.
ProgressFromTo* ProgressFromTo::reverse() const { return create(duration_, to_, from_); }

}  // namespace stage
