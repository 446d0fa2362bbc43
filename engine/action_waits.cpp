// Waiting actions: a delay, or a sequence, repeat or endless repeat whose running member is one,
// does nothing in a step but add the step to its clocks; a pure tween (see
// ActionInterval::pureTween) only adds it and sets what it drives from its clock. The action manager leaves such an action
// unstepped and owes it the time, which it hands over before the step that may end the wait; see
// ActionManager::update for when that sum is exactly what the steps would have added.
#include <cmath>
#include <typeinfo>

#include "engine/action_waits.h"
#include "engine/actions.h"
#include "engine/frame_clock.h"

namespace stage {

using detail::kTimeEpsilon;

namespace {

void noteClock(Action::Waiting& w, double clock) {
  // As fmax: top is never NaN, and a NaN clock leaves it.
  const double c = std::fabs(clock);
  if (c > w.top) w.top = c;
  const int g = detail::grainOf(clock);
  if (g < w.grain) w.grain = g;
}

}  // namespace

bool ActionInterval::shortOf(double end, double clock, Waiting& w) {
  // Short of the end by more than any rounding of the two subtractions.
  w.left = end - clock - (std::fabs(end) * 1e-15 + 1e-12);
  if (!(w.left > 0)) return false;
  noteClock(w, clock);
  return true;
}

bool DelayTime::waiting(Waiting& w) const {
  // A delay of a derived kind may act in its update.
  if (firstTick_ || typeid(*this) != typeid(DelayTime)) return false;
  return shortOf(static_cast<double>(duration_) - kTimeEpsilon, acc_, w);
}

bool ActionInterval::waiting(Waiting& w) const {
  if (firstTick_ || !pureTween() || !shortOf(static_cast<double>(duration_) - kTimeEpsilon, acc_, w)) return false;
  w.tweens = true;
  return true;
}

void ActionInterval::passWaited(double t) {
  acc_ += t;
  elapsed_ = static_cast<float>(acc_);
}

void ActionInterval::applyWaited() { updateAtClock(); }

// The tweens that set what they drive from their clock and start alone.
bool MoveTo::pureTween() const { return typeid(*this) == typeid(MoveTo); }
bool ScaleTo::pureTween() const { return typeid(*this) == typeid(ScaleTo); }
bool ScaleBy::pureTween() const { return typeid(*this) == typeid(ScaleBy); }
bool RotateTo::pureTween() const { return typeid(*this) == typeid(RotateTo); }
bool RotateBy::pureTween() const { return typeid(*this) == typeid(RotateBy); }
bool FadeTo::pureTween() const { return typeid(*this) == typeid(FadeTo); }
bool FadeIn::pureTween() const { return typeid(*this) == typeid(FadeIn); }
bool FadeOut::pureTween() const { return typeid(*this) == typeid(FadeOut); }
bool TintTo::pureTween() const { return typeid(*this) == typeid(TintTo); }
bool TintBy::pureTween() const { return typeid(*this) == typeid(TintBy); }

#define STAGE_PURE_EASE(Name) \
  bool Name::pureTween() const { return typeid(*this) == typeid(Name) && inner_->pureTween(); }
STAGE_PURE_EASE(EaseBackIn)
STAGE_PURE_EASE(EaseBackOut)
STAGE_PURE_EASE(EaseBackInOut)
STAGE_PURE_EASE(EaseBounceIn)
STAGE_PURE_EASE(EaseBounceOut)
STAGE_PURE_EASE(EaseBounceInOut)
STAGE_PURE_EASE(EaseSineIn)
STAGE_PURE_EASE(EaseSineOut)
STAGE_PURE_EASE(EaseSineInOut)
STAGE_PURE_EASE(EaseExponentialIn)
STAGE_PURE_EASE(EaseExponentialOut)
STAGE_PURE_EASE(EaseExponentialInOut)
STAGE_PURE_EASE(EaseQuadraticActionIn)
STAGE_PURE_EASE(EaseQuadraticActionOut)
STAGE_PURE_EASE(EaseQuadraticActionInOut)
STAGE_PURE_EASE(EaseIn)
STAGE_PURE_EASE(EaseOut)
STAGE_PURE_EASE(EaseInOut)
STAGE_PURE_EASE(EaseElasticIn)
STAGE_PURE_EASE(EaseElasticOut)
STAGE_PURE_EASE(EaseElasticInOut)
#undef STAGE_PURE_EASE

bool Sequence::waiting(Waiting& w) const {
  if (firstTick_ || !started_ || current_ >= actions_.size()) return false;
  return actions_[current_]->waiting(w);
}

void Sequence::passWaited(double t) { actions_[current_]->passWaited(t); }

void Sequence::applyWaited() { actions_[current_]->applyWaited(); }

// A spawn waits while every member still running waits, until the first of them may end.
bool Spawn::waiting(Waiting& w) const {
  if (firstTick_) return false;
  bool any = false;
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    Waiting m;
    if (!actions_[i]->waiting(m)) return false;
    if (!any || m.left < w.left) w.left = m.left;
    w.top = std::fmax(w.top, m.top);
    if (m.grain < w.grain) w.grain = m.grain;
    w.tweens |= m.tweens;
    any = true;
  }
  if (!any) return false;
  noteClock(w, acc_);
  return true;
}

void Spawn::passWaited(double t) {
  acc_ += t;
  elapsed_ = static_cast<float>(acc_);
  for (size_t i = 0; i < actions_.size(); ++i)
    if (!finished_[i]) actions_[i]->passWaited(t);
}

void Spawn::applyWaited() {
  for (size_t i = 0; i < actions_.size(); ++i)
    if (!finished_[i]) actions_[i]->applyWaited();
}

bool Repeat::waiting(Waiting& w) const {
  if (firstTick_ || !innerActive_ || done_ >= times_ || !inner_->waiting(w)) return false;
  noteClock(w, acc_);
  return true;
}

void Repeat::passWaited(double t) {
  acc_ += t;
  inner_->passWaited(t);
}

void Repeat::applyWaited() { inner_->applyWaited(); }

bool RepeatForever::waiting(Waiting& w) const { return !firstTick_ && inner_->waiting(w); }

void RepeatForever::passWaited(double t) { inner_->passWaited(t); }

void RepeatForever::applyWaited() { inner_->applyWaited(); }

}  // namespace stage
