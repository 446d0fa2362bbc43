/*
 * Runs the actions that act on a node themselves: instants, which do their work in one step, and
 * intervals, which turn summed frame time into a fraction from 0 to 1. A factory stores what was
 * asked for, startWithTarget reads from the node what the run begins with, and step moves the
 * clock and calls the virtual update, which writes to the node. A start has to come before the
 * first update, because update works from the values the start captured. Clones are built from the
 * requested values and not from a run's captured ones, so a clone can be started on another node.
 */
#include "engine/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/frame_clock.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace stage {

using detail::kTimeEpsilon;

namespace {

template <class T>
T* autoreleased(T* a) {
  // The creator's reference goes to autorelease, so a caller that wants to keep the action must
  // retain it.
  a->autorelease();
  return a;
}

// A NaN comes out as lo, since it fails the comparison in std::max. The narrowing comes last: a
// double less than about 3e-8 below 1 becomes 1.0f, and an update then takes its t == 1 branch.
float clampf(double v, double lo, double hi) { return static_cast<float>(std::min(hi, std::max(lo, v))); }

}  // namespace

// --- base ----------------------------------------------------------------------------------------

void Action::startWithTarget(Node* target) {
  originalTarget_ = target_ = target;
  // Changes at both start and stop, so a value noted earlier no longer matches after a restart,
  // even on the same target.
  ++generation_;
}

void Action::stop() {
  // originalTarget_ stays. The updates that write to a node test target_ and do nothing once it is
  // null.
  target_ = nullptr;
  ++generation_;
}

bool ActionInterval::initWithDuration(float d) {
  // Negative and NaN durations become 0; such an action ends in its first step.
  duration_ = d > 0 ? d : 0;
  return true;
}

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  // Clearing the clocks here is what lets the same object run again, as a repeat does with its
  // inner action.
  acc_ = 0;
  elapsed_ = 0;
  overshoot_ = 0;
  firstTick_ = true;
}

// The clock is summed in double and elapsed_ is its float copy. The margin lets a sum that
// rounding left just short still count as the end, so overshoot_ can be slightly negative. With
// duration 1 and steps of 0.4 the clock reads 0.4, 0.8 and 1.2; the third step hands update
// exactly 1 and leaves an overshoot of 0.2.
void ActionInterval::step(float dt) {
  firstTick_ = false;
  acc_ += dt;
  elapsed_ = static_cast<float>(acc_);
  if (acc_ >= duration_ - kTimeEpsilon) {
    overshoot_ = static_cast<float>(acc_ - duration_);
    update(1.0f);
  } else {
    updateAtClock();
  }
}

// Sets the target from the clock without moving it, so applyWaited can call it after passWaited
// has added the owed time. A zero duration counts as complete, which avoids the division.
void ActionInterval::updateAtClock() { update(duration_ > 0 ? clampf(acc_ / duration_, 0, 1) : 1.0f); }

// Uses the same limit as step, so the step that handed out 1 is the one that ends the action.
// Without the firstTick_ test a zero-length action would be done before it had set anything.
bool ActionInterval::isDone() const { return !firstTick_ && acc_ >= duration_ - kTimeEpsilon; }

void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  done_ = false;
  overshoot_ = 0;
}

void ActionInstant::step(float dt) {
  // An instant takes no time, so the whole frame is left over as overshoot. Both fields are set
  // before update, which may run a callback or remove the node.
  done_ = true;
  overshoot_ = dt;
  update(1.0f);
}

// --- instant -------------------------------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> fn) {
  CallFunc* a = new CallFunc();
  a->fn_ = std::move(fn);
  return autoreleased(a);
}
void CallFunc::update(float) {
  if (fn_) fn_();
}
// Copying the function copies its captures: those held by value are separate in the clone, those
// held by reference or pointer are shared.
CallFunc* CallFunc::clone() const { return create(fn_); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
  CallFuncN* a = new CallFuncN();
  a->fn_ = std::move(fn);
  return autoreleased(a);
}
void CallFuncN::update(float) {
  // Passes the target of the current run, so a clone started on another node reports that node.
  if (fn_) fn_(target_);
}
CallFuncN* CallFuncN::clone() const { return create(fn_); }

Show* Show::create() { return autoreleased(new Show()); }
void Show::update(float) {
  if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return create(); }

Hide* Hide::create() { return autoreleased(new Hide()); }
void Hide::update(float) {
  if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return create(); }

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
void ToggleVisibility::update(float) {
  if (target_) target_->setVisible(!target_->isVisible());
}
ToggleVisibility* ToggleVisibility::clone() const { return create(); }

Place* Place::create(const Vec2& pos) {
  Place* a = new Place();
  a->pos_ = pos;
  return autoreleased(a);
}
void Place::update(float) {
  if (target_) target_->setPosition(pos_);
}
Place* Place::clone() const { return create(pos_); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
  RemoveSelf* a = new RemoveSelf();
  a->cleanup_ = cleanup;
  return autoreleased(a);
}
void RemoveSelf::update(float) {
  // Removal can end this very run. Nothing of the action is read after the call, and
  // ActionManager's visit holds both node and action until the step returns.
  if (target_) target_->removeFromParentAndCleanup(cleanup_);
}
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }

FlipX* FlipX::create(bool flipped) {
  FlipX* a = new FlipX();
  a->flipped_ = flipped;
  return autoreleased(a);
}
void FlipX::update(float) {
  // The cast gives null for a null target and for a node that is not a Sprite; both are left
  // alone.
  if (auto* s = dynamic_cast<Sprite*>(target_)) s->setFlippedX(flipped_);
}
FlipX* FlipX::clone() const { return create(flipped_); }

FlipY* FlipY::create(bool flipped) {
  FlipY* a = new FlipY();
  a->flipped_ = flipped;
  return autoreleased(a);
}
void FlipY::update(float) {
  if (auto* s = dynamic_cast<Sprite*>(target_)) s->setFlippedY(flipped_);
}
FlipY* FlipY::clone() const { return create(flipped_); }

// --- interval ------------------------------------------------------------------------------------

DelayTime* DelayTime::create(float d) {
  DelayTime* a = new DelayTime();
  a->initWithDuration(d);
  return autoreleased(a);
}
DelayTime* DelayTime::clone() const { return create(duration_); }
DelayTime* DelayTime::reverse() const { return create(duration_); }

MoveBy* MoveBy::create(float d, const Vec2& delta) {
  MoveBy* a = new MoveBy();
  a->initWithDuration(d);
  a->delta_ = delta;
  return autoreleased(a);
}
void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Equal at the start, so the first update sees a foreign move only if the node moved after this
  // point.
  start_ = previous_ = target->getPosition();
}
// Relative moves stack: what other actions moved since the last update is kept.
void MoveBy::update(float t) {
  if (!target_) return;
  const Vec2 current = target_->getPosition();
  // previous_ is what this action wrote last, so a difference is someone else's move and shifts
  // the start. With start 0 and delta 100, t = 0.5 writes 50; if other code moves the node to 60,
  // the start becomes 10 and t = 0.6 writes 70.
  if (current != previous_) start_ += current - previous_;
  const Vec2 pos = start_ + delta_ * t;
  target_->setPosition(pos);
  previous_ = pos;
}
MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

MoveTo* MoveTo::create(float d, const Vec2& pos) {
  MoveTo* a = new MoveTo();
  a->initWithDuration(d);
  a->end_ = pos;
  return autoreleased(a);
}
void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // Needs start_, so the base start runs first.
  delta_ = end_ - start_;
}
void MoveTo::update(float t) {
  if (!target_) return;
  // Unlike MoveBy this writes absolute positions and overwrites foreign moves. The end is set
  // directly because start_ + delta_ may miss it by a rounding.
  target_->setPosition(t == 1 ? end_ : start_ + delta_ * t);
}
MoveTo* MoveTo::clone() const { return create(duration_, end_); }

ScaleTo* ScaleTo::create(float d, float s) { return create(d, s, s); }
ScaleTo* ScaleTo::create(float d, float sx, float sy) {
  ScaleTo* a = new ScaleTo();
  a->initWithDuration(d);
  a->paramX_ = a->endX_ = sx;
  a->paramY_ = a->endY_ = sy;
  return autoreleased(a);
}
void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
  // The request is kept apart from the end because ScaleBy shares these fields and this update,
  // but reads the request as a factor.
  endX_ = paramX_;
  endY_ = paramY_;
  deltaX_ = endX_ - startX_;
  deltaY_ = endY_ - startY_;
}
void ScaleTo::update(float t) {
  if (!target_) return;
  if (t == 1) {
    target_->setScaleX(endX_);
    target_->setScaleY(endY_);
  } else {
    target_->setScaleX(startX_ + deltaX_ * t);
    target_->setScaleY(startY_ + deltaY_ * t);
  }
}
ScaleTo* ScaleTo::clone() const { return create(duration_, paramX_, paramY_); }

ScaleBy* ScaleBy::create(float d, float s) { return create(d, s, s); }
ScaleBy* ScaleBy::create(float d, float sx, float sy) {
  ScaleBy* a = new ScaleBy();
  a->initWithDuration(d);
  a->paramX_ = sx;
  a->paramY_ = sy;
  return autoreleased(a);
}
void ScaleBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
  // The end depends on the scale found now: from 2 with factor 1.5 it is 3, and delta is 1.
  // Started again from 3, it goes to 4.5.
  endX_ = startX_ * paramX_;
  endY_ = startY_ * paramY_;
  deltaX_ = endX_ - startX_;
  deltaY_ = endY_ - startY_;
}
ScaleBy* ScaleBy::clone() const { return create(duration_, paramX_, paramY_); }
ScaleBy* ScaleBy::reverse() const { return create(duration_, 1.0f / paramX_, 1.0f / paramY_); }

RotateTo* RotateTo::create(float d, float degrees) {
  RotateTo* a = new RotateTo();
  a->initWithDuration(d);
  a->end_ = degrees;
  return autoreleased(a);
}
// Turns the short way round.
void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // fmod drops whole turns and keeps the sign. From 350 to 10 the difference is -340, which
  // becomes 20, so the node turns forward and finishes at 370, the same heading as 10.
  start_ = std::fmod(target->getRotation(), 360.0f);
  delta_ = end_ - start_;
  if (delta_ > 180) delta_ -= 360;
  if (delta_ < -180) delta_ += 360;
}
void RotateTo::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}
RotateTo* RotateTo::clone() const { return create(duration_, end_); }

RotateBy* RotateBy::create(float d, float degrees) {
  RotateBy* a = new RotateBy();
  a->initWithDuration(d);
  a->delta_ = degrees;
  return autoreleased(a);
}
void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Not reduced to one turn, and neither is delta_: 720 spins twice. Rotation set by other code
  // during the run is overwritten.
  start_ = target->getRotation();
}
void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}
RotateBy* RotateBy::clone() const { return create(duration_, delta_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -delta_); }

FadeTo* FadeTo::create(float d, uint8_t opacity) {
  FadeTo* a = new FadeTo();
  a->initWithDuration(d);
  a->to_ = opacity;
  return autoreleased(a);
}
void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getOpacity();
}
void FadeTo::update(float t) {
  if (!target_) return;
  // The end is set directly, without going through the float mix and its truncation.
  if (t == 1) {
    target_->setOpacity(to_);
    return;
  }
  // An ease may hand on a t outside 0 to 1, and converting an out-of-range float to uint8_t is
  // undefined, hence the clamp. The cast truncates: from 0 to 255, t = 0.5 gives 127.
  const float v = from_ + (static_cast<float>(to_) - from_) * clampf(t, 0, 1);
  target_->setOpacity(static_cast<uint8_t>(v));
}
FadeTo* FadeTo::clone() const { return create(duration_, to_); }

FadeIn* FadeIn::create(float d) {
  FadeIn* a = new FadeIn();
  a->initWithDuration(d);
  // The fade begins at the opacity the node has when started, not at 0, so an already opaque node
  // shows no change.
  a->to_ = 255;
  return autoreleased(a);
}
FadeIn* FadeIn::clone() const { return create(duration_); }
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float d) {
  FadeOut* a = new FadeOut();
  a->initWithDuration(d);
  a->to_ = 0;
  return autoreleased(a);
}
FadeOut* FadeOut::clone() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
  TintTo* a = new TintTo();
  a->initWithDuration(d);
  a->to_ = Color3B(r, g, b);
  return autoreleased(a);
}
void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getColor();
}
void TintTo::update(float t) {
  if (!target_) return;
  if (t == 1) {
    target_->setColor(to_);
    return;
  }
  const float u = clampf(t, 0, 1);
  // Widened to float before subtracting, so a channel can fall as well as rise: from 200 to 100, u
  // = 0.25 gives 175.
  auto mix = [u](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (static_cast<float>(b) - a) * u); };
  target_->setColor(Color3B(mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)));
}
TintTo* TintTo::clone() const { return create(duration_, to_.r, to_.g, to_.b); }

TintBy* TintBy::create(float d, int16_t dr, int16_t dg, int16_t db) {
  TintBy* a = new TintBy();
  a->initWithDuration(d);
  a->dr_ = dr;
  a->dg_ = dg;
  a->db_ = db;
  return autoreleased(a);
}
void TintBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  const Color3B c = target->getColor();
  fromR_ = c.r;
  fromG_ = c.g;
  fromB_ = c.b;
}
void TintBy::update(float t) {
  if (!target_) return;
  auto chan = [t](int16_t from, int16_t delta) {
    // The sum is clamped, not the start or the delta. From 200 with delta 100, t = 0.5 gives 250
    // and t = 1 gives 255 instead of 300; running the reverse from there ends at 155, not 200.
    const float v = from + delta * t;
    return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, v)));
  };
  target_->setColor(Color3B(chan(fromR_, dr_), chan(fromG_, dg_), chan(fromB_, db_)));
}
TintBy* TintBy::clone() const { return create(duration_, dr_, dg_, db_); }
TintBy* TintBy::reverse() const {
  return create(duration_, static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_), static_cast<int16_t>(-db_));
}

JumpBy* JumpBy::create(float d, const Vec2& delta, float height, int jumps) {
  JumpBy* a = new JumpBy();
  a->initWithDuration(d);
  a->delta_ = delta;
  a->height_ = height;
  a->jumps_ = jumps;
  return autoreleased(a);
}
void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->getPosition();
}
void JumpBy::update(float t) {
  if (!target_) return;
  // frac is the progress within the current hop, and 4 * frac * (1 - frac) is a parabola that is 0
  // at both ends and 1 in the middle. With two jumps, t = 0.25 is the top of the first hop and t =
  // 0.5 the landing between them.
  const float frac = std::fmod(t * jumps_, 1.0f);
  const float y = (t == 1 ? 0.0f : height_ * 4 * frac * (1 - frac)) + delta_.y * t;
  const float x = delta_.x * t;
  const Vec2 current = target_->getPosition();
  // Foreign moves shift the start, as in MoveBy::update.
  if (current != previous_) start_ += current - previous_;
  const Vec2 pos = start_ + Vec2(x, y);
  target_->setPosition(pos);
  previous_ = pos;
}
JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
JumpBy* JumpBy::reverse() const { return create(duration_, -delta_, height_, jumps_); }

JumpTo* JumpTo::create(float d, const Vec2& pos, float height, int jumps) {
  JumpTo* a = new JumpTo();
  a->initWithDuration(d);
  a->end_ = pos;
  a->height_ = height;
  a->jumps_ = jumps;
  return autoreleased(a);
}
void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  delta_ = end_ - start_;
}
void JumpTo::update(float t) {
  if (!target_) return;
  // Pushes by other code shift the arc but not the landing. From 0 to 100, a push of 10 puts x at
  // 60 for t = 0.5, yet the end is still 100. previous_ follows, so that it matches what was
  // written.
  if (t == 1) {
    target_->setPosition(end_);
    previous_ = end_;
    return;
  }
  JumpBy::update(t);
}
JumpTo* JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }

namespace {
// A cubic Bezier curve along one axis, from a to d with b and c as control values. The four
// weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
float bezierAt(float a, float b, float c, float d, float t) {
  const float u = 1 - t;
  return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
}  // namespace

BezierBy* BezierBy::create(float d, const BezierConfig& c) {
  BezierBy* a = new BezierBy();
  a->initWithDuration(d);
  a->config_ = c;
  return autoreleased(a);
}
void BezierBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->getPosition();
}
void BezierBy::update(float t) {
  if (!target_) return;
  const BezierConfig& c = config_;
  // The points are offsets from start_, so the curve's first value is 0.
  const float x = t == 1 ? c.endPosition.x : bezierAt(0, c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, t);
  const float y = t == 1 ? c.endPosition.y : bezierAt(0, c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, t);
  const Vec2 current = target_->getPosition();
  if (current != previous_) start_ += current - previous_;
  const Vec2 pos = start_ + Vec2(x, y);
  target_->setPosition(pos);
  previous_ = pos;
}
BezierBy* BezierBy::clone() const { return create(duration_, config_); }
BezierBy* BezierBy::reverse() const {
  BezierConfig r;
  // The same curve walked backwards: the control points swap, and each is measured from the old
  // end. Offsets 10, 80 and 100 become -20, -90 and -100.
  r.controlPoint_1 = config_.controlPoint_2 - config_.endPosition;
  r.controlPoint_2 = config_.controlPoint_1 - config_.endPosition;
  r.endPosition = -config_.endPosition;
  return create(duration_, r);
}

BezierTo* BezierTo::create(float d, const BezierConfig& c) {
  BezierTo* a = new BezierTo();
  a->initWithDuration(d);
  a->toConfig_ = c;
  return autoreleased(a);
}
void BezierTo::startWithTarget(Node* target) {
  BezierBy::startWithTarget(target);
  // toConfig_ holds positions and stays unchanged; the offsets are worked out anew at each start,
  // so a restart from elsewhere still heads for the same end.
  config_.controlPoint_1 = toConfig_.controlPoint_1 - start_;
  config_.controlPoint_2 = toConfig_.controlPoint_2 - start_;
  config_.endPosition = toConfig_.endPosition - start_;
}
void BezierTo::update(float t) {
  if (!target_) return;
  // Lands on the requested position whatever shifted the curve on the way, as JumpTo does.
  if (t == 1) {
    target_->setPosition(toConfig_.endPosition);
    previous_ = toConfig_.endPosition;
    return;
  }
  BezierBy::update(t);
}
BezierTo* BezierTo::clone() const { return create(duration_, toConfig_); }

}  // namespace stage
