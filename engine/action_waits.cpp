// Waiting actions: a delay, or a sequence, repeat or endless repeat whose running member is one,
// does nothing in a step but add the step to its clocks; a pure tween (see
// ActionInterval::pureTween) only adds it and sets what it drives from its clock. The action manager leaves such an action
// unstepped and owes it the time, which it hands over before the step that may end the wait; see
// ActionManager::update for when that sum is exactly what the steps would have added.
//
// A sequence or repeat also waits across the ends of members that are pure tweens or delays, up
// to the first member that is not (or, endless, a horizon): carried over a member's end, the
// member sets its end, stops, and the next starts from what it left and takes the time past the
// end, as the steps would have done. The steps hand that time on rounded to a float; it is less
// than the frame that crossed, so the pass keeps such waits to frame times that make it exact
// (detail::crossingStepBelow), and the clocks then hold the same sums, crossed in one go or frame
// by frame. A member starts by reading what it drives from the target, and a tween that waits
// beside it on the same node may be brought up to date before it: only a member that drives just
// what its forerunner drove is carried into, so that it starts from what the forerunner has just
// set, and the forerunner's end is set again by it, as its steps would have.
#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/action_waits.h"
#include "engine/actions.h"
#include "engine/frame_clock.h"

namespace stage {

using detail::kTimeEpsilon;

namespace {

template <class W>
void noteClock(W& w, double clock) {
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

bool ActionInterval::leafSpan(Span& s, bool fresh, bool tween) const {
  if (!fresh && firstTick_) return false;
  const uint8_t driven = tween ? drives() : 0;
  if (tween && driven == 0) return false;  // what it reads at its start is not known
  const double c = fresh ? 0 : acc_;
  const double d = duration_;
  s.until = (d - kTimeEpsilon) - c;
  s.rest = d - c;
  s.top = std::fmax(std::fabs(c), d);
  s.grain = std::min(detail::grainOf(c), detail::grainOf(d));
  s.whole = true;
  s.tweens = tween;
  s.crosses = false;
  s.reads = s.sets = driven;
  return true;
}

bool ActionInterval::span(Span& s, bool fresh) const { return pureTween() && leafSpan(s, fresh, true); }

bool DelayTime::span(Span& s, bool fresh) const {
  return typeid(*this) == typeid(DelayTime) && leafSpan(s, fresh, false);
}

// As a step would end it; only a composite's span carries a tween or delay past its end.
bool ActionInterval::carry(double t, double& over) {
  if (!(pureTween() && drives() != 0) && typeid(*this) != typeid(DelayTime)) {
    passWaited(t);
    return false;
  }
  firstTick_ = false;
  acc_ += t;
  elapsed_ = static_cast<float>(acc_);
  if (!(acc_ >= duration_ - kTimeEpsilon)) return false;
  over = acc_ - duration_;
  overshoot_ = static_cast<float>(over);
  update(1.0f);
  return true;
}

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

namespace {

void merge(FiniteTimeAction::Span& s, const FiniteTimeAction::Span& m) {
  s.top = std::fmax(s.top, m.top);
  if (m.grain < s.grain) s.grain = m.grain;
  s.tweens |= m.tweens;
  s.crosses |= m.crosses;
}

// Endless waits stop here, so that a visit comes now and then and the sums stay small.
constexpr double kHorizon = 64;

// A composite's wait over its span, short of where it must stop by more than the roundings of
// the span's sums.
bool spanWait(const FiniteTimeAction::Span& s, Action::Waiting& w) {
  const double until = std::fmin(s.until, kHorizon);
  w.left = until - ((std::fabs(until) + s.top) * 1e-14 + 1e-12);
  if (!(w.left > 0)) return false;
  w.top = s.top;
  w.grain = s.grain;
  w.tweens = s.tweens;
  w.crosses = s.crosses;
  return true;
}

}  // namespace

// A composite's span from its start is worked out once: it depends only on what it is made of.
#define STAGE_SPAN_FRESH_ONCE(s, fresh)                                      \
  if (!(fresh)) return spanNow(s, false);                                   \
  if (freshSpans_ < 0) freshSpans_ = spanNow(freshSpan_, true) ? 1 : 0; \
  if (freshSpans_) s = freshSpan_;                                          \
  return freshSpans_ != 0;

bool Sequence::span(Span& s, bool fresh) const {
  STAGE_SPAN_FRESH_ONCE(s, fresh)
}

bool Sequence::spanNow(Span& s, bool fresh) const {
  const size_t n = actions_.size();
  size_t i = 0;
  if (fresh ? n == 0 : firstTick_ || !started_ || current_ >= n) return false;
  if (!fresh) i = current_;
  if (!actions_[i]->span(s, fresh)) return false;
  uint8_t sets = s.sets;
  for (size_t j = i + 1; s.whole && j < n; ++j) {
    Span m;
    if (!actions_[j]->span(m, true) || m.reads != sets) {
      s.whole = false;  // it stops short of the end before
      break;
    }
    s.crosses = true;
    merge(s, m);
    s.until = std::fmax(s.until, s.rest + m.until);
    s.whole = m.whole;
    s.rest += m.rest;
    sets = m.sets;
  }
  s.sets = sets;
  return true;
}

bool Sequence::waiting(Waiting& w) const {
  if (firstTick_ || !started_ || current_ >= actions_.size()) return false;
  Span s;
  if (span(s, false)) return spanWait(s, w);
  return actions_[current_]->waiting(w);
}

bool Sequence::carry(double t, double& over) {
  firstTick_ = false;
  started_ = true;
  Node* target = target_;
  double left = t;
  while (current_ < actions_.size()) {
    FiniteTimeAction* cur = actions_[current_];
    if (!cur->carry(left, left)) return false;
    cur->stop();
    if (++current_ < actions_.size()) actions_[current_]->startWithTarget(target);
  }
  overshoot_ = static_cast<float>(left);
  over = left;
  return true;
}

void Sequence::passWaited(double t) {
  double over;
  carry(t, over);
}

void Sequence::applyWaited() {
  if (current_ < actions_.size()) actions_[current_]->applyWaited();
}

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
    w.crosses |= m.crosses;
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

bool Repeat::span(Span& s, bool fresh) const {
  STAGE_SPAN_FRESH_ONCE(s, fresh)
}

bool Repeat::spanNow(Span& s, bool fresh) const {
  if (fresh ? times_ == 0 : firstTick_ || !innerActive_ || done_ >= times_) return false;
  if (!inner_->span(s, fresh)) return false;
  if (!fresh) noteClock(s, acc_);
  const unsigned more = times_ - (fresh ? 0 : done_) - 1;
  if (!s.whole || more == 0) return true;
  Span f;
  if (!inner_->span(f, true) || f.reads != s.sets) {
    s.whole = false;
    return true;
  }
  s.crosses = true;
  merge(s, f);
  if (!f.whole) {
    s.until = std::fmax(s.until, s.rest + f.until);
    s.whole = false;
    return true;
  }
  s.until = std::fmax(s.until, s.rest + (more - 1) * f.rest + f.until);
  s.rest += more * f.rest;
  return true;
}

bool Repeat::waiting(Waiting& w) const {
  if (firstTick_ || !innerActive_ || done_ >= times_) return false;
  Span s;
  if (span(s, false)) return spanWait(s, w);
  if (!inner_->waiting(w)) return false;
  noteClock(w, acc_);
  return true;
}

bool Repeat::carry(double t, double& over) {
  firstTick_ = false;
  acc_ += t;
  Node* target = target_;
  double left = t;
  while (done_ < times_) {
    if (!inner_->carry(left, left)) return false;
    innerActive_ = false;
    inner_->stop();
    if (++done_ < times_) {
      inner_->startWithTarget(target);
      innerActive_ = true;
    }
  }
  overshoot_ = static_cast<float>(left);
  over = left;
  return true;
}

void Repeat::passWaited(double t) {
  double over;
  carry(t, over);
}

void Repeat::applyWaited() { inner_->applyWaited(); }

bool RepeatForever::span(Span& s, bool fresh) const {
  STAGE_SPAN_FRESH_ONCE(s, fresh)
}

bool RepeatForever::spanNow(Span& s, bool fresh) const {
  if (!fresh && firstTick_) return false;
  if (!inner_->span(s, fresh)) return false;
  const bool ends = s.whole;
  s.whole = false;
  // A loop of no length runs once a frame; one much shorter than a frame would be carried
  // round too often.
  if (!ends || inner_->getDuration() < 1e-3f) return true;
  Span f;
  if (!inner_->span(f, true) || f.reads != s.sets) return true;
  s.crosses = true;
  merge(s, f);
  s.until = f.whole ? HUGE_VAL : std::fmax(s.until, s.rest + f.until);
  return true;
}

bool RepeatForever::waiting(Waiting& w) const {
  if (firstTick_) return false;
  Span s;
  if (span(s, false)) return spanWait(s, w);
  return inner_->waiting(w);
}

bool RepeatForever::carry(double t, double&) {
  firstTick_ = false;
  Node* target = target_;
  double left;
  if (!inner_->carry(t, left)) return false;
  for (;;) {
    inner_->stop();
    inner_->startWithTarget(target);
    if (!inner_->carry(left, left)) return false;
  }
}

void RepeatForever::passWaited(double t) {
  double over;
  carry(t, over);
}

void RepeatForever::applyWaited() { inner_->applyWaited(); }

#undef STAGE_SPAN_FRESH_ONCE

}  // namespace stage
