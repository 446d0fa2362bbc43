// Waiting actions: a delay, or a sequence, repeat or endless repeat whose running member is one,
// does nothing in a step but add the step to its clocks. The action manager leaves such an action
// unstepped and owes it the time, which it hands over before the step that may end the wait; see
// ActionManager::update for when that sum is exactly what the steps would have added.
#include <cmath>
#include <typeinfo>

#include "engine/action_waits.h"
#include "engine/actions.h"
#include "engine/frame_clock.h"

namespace stage {

using detail::kTimeEpsilon;

namespace detail {

int grainOf(double x) {
  if (x == 0 || !std::isfinite(x)) return Action::kNoGrain;
  int e = 0;
  const double m = std::frexp(std::fabs(x), &e);  // |x| = m 2^e, m in [0.5, 1)
  const auto digits = static_cast<unsigned long long>(std::ldexp(m, 53));
  return e - 53 + __builtin_ctzll(digits);
}

}  // namespace detail

namespace {

void noteClock(Action::Waiting& w, double clock) {
  w.top = std::fmax(w.top, std::fabs(clock));
  const int g = detail::grainOf(clock);
  if (g < w.grain) w.grain = g;
}

}  // namespace

bool DelayTime::waiting(Waiting& w) const {
  // A delay of a derived kind may act in its update.
  if (firstTick_ || typeid(*this) != typeid(DelayTime)) return false;
  const double end = static_cast<double>(duration_) - kTimeEpsilon;
  // Short of the end by more than any rounding of the two subtractions.
  w.left = end - acc_ - (std::fabs(end) * 1e-15 + 1e-12);
  if (!(w.left > 0)) return false;
  noteClock(w, acc_);
  return true;
}

void DelayTime::passWaited(double t) {
  acc_ += t;
  elapsed_ = static_cast<float>(acc_);
}

bool Sequence::waiting(Waiting& w) const {
  if (firstTick_ || !started_ || current_ >= actions_.size()) return false;
  return actions_[current_]->waiting(w);
}

void Sequence::passWaited(double t) { actions_[current_]->passWaited(t); }

bool Repeat::waiting(Waiting& w) const {
  if (firstTick_ || !innerActive_ || done_ >= times_ || !inner_->waiting(w)) return false;
  noteClock(w, acc_);
  return true;
}

void Repeat::passWaited(double t) {
  acc_ += t;
  inner_->passWaited(t);
}

bool RepeatForever::waiting(Waiting& w) const { return !firstTick_ && inner_->waiting(w); }

void RepeatForever::passWaited(double t) { inner_->passWaited(t); }

}  // namespace stage
