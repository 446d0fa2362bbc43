// Sequences, spawns, repeats, speed and eases.
//
// Stepped by the frame clock, composites hand the time a finished member went past its end to the
// next member, so durations add up exactly and a member of no length ends in the step that starts it.
// Driven by update(t) (under an ease), the position t may overshoot 1 or go back: members whose end
// was passed are completed once and never re-entered, and the last timed member takes the
// overshoot; only complete() ends it, so an eased sequence ends exactly at its target.
#include <algorithm>
#include <cmath>

#include "engine/actions.h"
#include "engine/frame_clock.h"
#include "engine/node.h"

namespace stage {

using detail::kTimeEpsilon;

namespace {

// Hands the reference that `new` gave to the autorelease pool, so the create functions return an
// object the caller does not own and must retain to keep.
template <class T>
T* autoreleased(T* a) {
  a->autorelease();
  return a;
}

}  // namespace

// --- sequence ------------------------------------------------------------------------------------

Sequence* Sequence::create(FiniteTimeAction* const* actions, std::size_t count) {
  // The array that assign() returns runs parallel to the members and is filled here with their
  // start times. Durations of 1, 0 and 2 give starts of 0, 1 and 1, a total of 3 and lastTimed_ =
  // 2. With no timed member lastTimed_ stays 0, so advanceTo() finishes nothing by time alone.
  Sequence* s = new Sequence();
  double* starts = s->actions_.assign(actions, count);
  s->starts_ = starts;
  // Summed in double, so many short members do not pile up float rounding in the later starts.
  double total = 0;
  s->lastTimed_ = 0;
  for (size_t i = 0; i < s->actions_.size(); ++i) {
    starts[i] = total;
    total += s->actions_[i]->getDuration();
    if (s->actions_[i]->getDuration() > 0) s->lastTimed_ = i;
  }
  s->initWithDuration(static_cast<float>(total));
  return autoreleased(s);
}

// Starts only the first member. Each later one is started when its predecessor has been stopped,
// so it meets the target as the earlier members left it.
void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  started_ = false;
  lastT_ = -1;
  if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

// Runs as many members as the time allows. With members of 0.5 and 1.0, a first step of 0.7 ends
// the first with 0.2 left over, and the second is started and stepped by 0.2 in the same call.
void Sequence::step(float dt) {
  firstTick_ = false;
  started_ = true;
  // Any member call may run user code that stops or restarts this sequence, which shows as a
  // changed generation_. After that current_ belongs to another run, so the loop must leave
  // without touching it; the check follows every such call.
  const unsigned gen = generation_;
  Node* target = target_;
  float remaining = dt;
  while (current_ < actions_.size()) {
    FiniteTimeAction* cur = actions_[current_];
    cur->step(remaining);
    if (gen != generation_) return;  // a call-back stopped or restarted this sequence
    if (!cur->isDone()) return;
    remaining = cur->getOvershoot();
    cur->stop();
    if (gen != generation_) return;
    if (++current_ < actions_.size()) actions_[current_]->startWithTarget(target);
  }
  // Reached only when every member is done. An enclosing composite reads this to pass the rest on;
  // an empty sequence skips the loop and gives back the whole dt.
  overshoot_ = remaining;
}

void Sequence::update(float t) { advanceTo(static_cast<double>(t) * duration_, false); }

// With final set, every member still open is completed, stopped and followed by the next one,
// whatever its start time.
void Sequence::complete() { advanceTo(duration_, true); }

// Moves the running member to an absolute time in seconds, first finishing those whose end has
// passed. For durations of 1, 0 and 2, time 1.5 completes the first two in one call and gives the
// third (1.5 - 1) / 2 = 0.25. Time 3.3 gives it 1.15.
void Sequence::advanceTo(double time, bool final) {
  started_ = true;
  // A sequence of no length counts as being at its end, which also avoids dividing by zero.
  lastT_ = duration_ > 0 ? static_cast<float>(time / duration_) : 1.0f;
  const unsigned gen = generation_;
  Node* target = target_;
  while (current_ < actions_.size()) {
    FiniteTimeAction* cur = actions_[current_];
    const double start = starts_[current_];
    const double d = cur->getDuration();
    // Only members before lastTimed_ can fall due by time. Instant members behind it therefore
    // wait for complete(), even when t has already gone past 1. The epsilon absorbs the rounding
    // of a time made from a float fraction.
    const bool due = final || (current_ < lastTimed_ && time >= start + d - kTimeEpsilon);
    if (!due) {
      // An instant step waits for its start; a timed one follows the time, and going back
      // never re-enters an earlier step.
      if (d > 0) {
        double local = (time - start) / d;
        // Only the first member may see a negative position, as when an ease dips below its start.
        // A later one is held at its own start, because the member before it is already over.
        if (current_ > 0 && local < 0) local = 0;
        cur->update(static_cast<float>(local));
      }
      return;
    }
    // Even when one update jumps over several members, each gets its start, complete and stop in
    // order, so no end state or call-back is skipped.
    cur->complete();
    if (gen != generation_) return;
    cur->stop();
    if (gen != generation_) return;
    if (++current_ < actions_.size()) actions_[current_]->startWithTarget(target);
  }
}

// Only the running member needs a stop: earlier ones were stopped as they ended and later ones
// never started. Moving current_ to the end makes isDone() true and keeps a second stop() from
// reaching a member again.
void Sequence::stop() {
  if (current_ < actions_.size()) actions_[current_]->stop();
  current_ = actions_.size();
  ActionInterval::stop();
}

// Judged by the members and not by the clock, so an empty sequence is done from the start.
bool Sequence::isDone() const { return current_ >= actions_.size(); }

Sequence* Sequence::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
  Sequence* s = create(copies);
  s->setTag(tag_);
  return s;
}

// Reverses each member as well as their order. If one member has no reverse the whole sequence has
// none, and the result is null.
Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> rev;
  // Testing before decrementing lets the unsigned index reach 0 without wrapping, and an empty
  // list skips the loop.
  for (size_t i = actions_.size(); i-- > 0;) {
    FiniteTimeAction* r = actions_[i]->reverse();
    if (!r) return nullptr;
    rev.push_back(r);
  }
  return create(rev);
}

// --- spawn ---------------------------------------------------------------------------------------

Spawn* Spawn::create(FiniteTimeAction* const* actions, std::size_t count) {
  Spawn* s = new Spawn();
  s->finished_ = s->actions_.assign(actions, count);
  float longest = 0;
  for (FiniteTimeAction* a : s->actions_) longest = std::max(longest, a->getDuration());
  s->initWithDuration(longest);
  return autoreleased(s);
}

// The flags are cleared before any member starts, because starting one may run code that stops
// this spawn, and stop() reads them.
void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  const unsigned gen = generation_;
  std::fill(finished_, finished_ + actions_.size(), 0);
  for (FiniteTimeAction* a : actions_) {
    a->startWithTarget(target);
    if (gen != generation_) return;
  }
}

// Gives every unfinished member the same dt; each ends on its own clock and is then left alone.
void Spawn::step(float dt) {
  firstTick_ = false;
  // The time is summed in double and only copied to the float elapsed_, so small steps are not
  // lost to rounding in a long run.
  acc_ += dt;
  elapsed_ = static_cast<float>(acc_);
  const unsigned gen = generation_;
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    FiniteTimeAction* a = actions_[i];
    a->step(dt);
    if (gen != generation_) return;
    if (a->isDone()) {
      // Flagged before the call, so that a stop() of the spawn from inside the member's own stop()
      // does not stop that member twice.
      finished_[i] = 1;
      a->stop();
      if (gen != generation_) return;
    }
  }
  // Measured from the spawn's own clock, since members end at different times: a duration of 2
  // with the clock at 2.1 leaves 0.1 for whatever follows.
  if (isDone()) overshoot_ = static_cast<float>(acc_ - duration_);
}

void Spawn::update(float t) { advanceTo(static_cast<double>(t) * duration_, false); }

void Spawn::complete() { advanceTo(duration_, true); }

void Spawn::advanceTo(double time, bool final) {
  const unsigned gen = generation_;
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    FiniteTimeAction* a = actions_[i];
    const double d = a->getDuration();
    // Members as long as the spawn are not ended by time, since they are the ones that carry an
    // overshoot; they end only when final is set. In a spawn of no length this holds for all of
    // its members.
    const bool longest = d >= duration_ - kTimeEpsilon;
    if (final || (!longest && time >= d - kTimeEpsilon)) {
      finished_[i] = 1;
      a->complete();
      if (gen != generation_) return;
      a->stop();
      if (gen != generation_) return;
    } else if (d > 0) {
      a->update(static_cast<float>(time / d));
      if (gen != generation_) return;
    }
  }
}

// Stops just the members still open, each flagged first so that a nested stop() passes over it.
void Spawn::stop() {
  for (size_t i = 0; i < actions_.size(); ++i)
    if (!finished_[i]) {
      finished_[i] = 1;
      actions_[i]->stop();
    }
  ActionInterval::stop();
}

bool Spawn::isDone() const {
  // Without this an empty spawn would count as done before it had ever been stepped, as the loop
  // below finds nothing open.
  if (firstTick_) return false;
  for (size_t i = 0; i < actions_.size(); ++i)
    if (!finished_[i]) return false;
  return true;
}

Spawn* Spawn::clone() const {
  std::vector<FiniteTimeAction*> copies;
  for (FiniteTimeAction* a : actions_) copies.push_back(a->clone());
  Spawn* s = create(copies);
  s->setTag(tag_);
  return s;
}

Spawn* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> rev;
  for (FiniteTimeAction* a : actions_) {
    FiniteTimeAction* r = a->reverse();
    if (!r) return nullptr;
    rev.push_back(r);
  }
  return create(rev);
}

// --- repeat --------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  if (!action) return nullptr;
  Repeat* r = new Repeat();
  action->retain();
  r->inner_ = action;
  r->times_ = times;
  r->initWithDuration(action->getDuration() * times);
  return autoreleased(r);
}

Repeat::~Repeat() {
  if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  done_ = 0;
  // innerActive_ records whether the inner action has been started and not yet stopped, so stop()
  // never reaches an inner that was not started, as with zero times.
  innerActive_ = false;
  if (times_ > 0) {
    inner_->startWithTarget(target);
    innerActive_ = true;
  }
}

// Carries the leftover time from pass to pass. With an inner action of 0.5 and three passes, a
// first step of 1.2 plays two full passes and steps the third by 0.2.
void Repeat::step(float dt) {
  firstTick_ = false;
  acc_ += dt;
  const unsigned gen = generation_;
  Node* target = target_;
  float remaining = dt;
  while (done_ < times_) {
    inner_->step(remaining);
    if (gen != generation_) return;
    if (!inner_->isDone()) return;
    remaining = inner_->getOvershoot();
    // Cleared ahead of the call, so that a stop() of this repeat from within it does not stop the
    // inner action a second time.
    innerActive_ = false;
    inner_->stop();
    if (gen != generation_) return;
    if (++done_ < times_) {
      inner_->startWithTarget(target);
      innerActive_ = true;
    }
  }
  overshoot_ = remaining;
}

void Repeat::update(float t) { advanceTo(static_cast<double>(t) * duration_, false); }

void Repeat::complete() { advanceTo(duration_, true); }

void Repeat::advanceTo(double time, bool final) {
  const unsigned gen = generation_;
  Node* target = target_;
  const double d = inner_->getDuration();
  while (done_ < times_) {
    const bool lastLoop = done_ + 1 == times_;
    const double start = d * done_;
    if (final || (!lastLoop && time >= start + d - kTimeEpsilon)) {
      // innerActive_ is still set during this call: if a call-back stops the repeat, stop() also
      // stops the inner action, and the generation check then skips the stop below.
      inner_->complete();
      if (gen != generation_) return;
      innerActive_ = false;
      inner_->stop();
      if (gen != generation_) return;
      if (++done_ < times_) {
        inner_->startWithTarget(target);
        innerActive_ = true;
      }
      continue;
    }
    if (d > 0) {
      double local = (time - start) / d;
      // Only the first pass may go below its start; later ones are held at 0 because the pass
      // before is already complete.
      if (done_ > 0 && local < 0) local = 0;
      inner_->update(static_cast<float>(local));
    }
    return;
  }
}

// Setting done_ to times_ makes isDone() true and leaves step() and advanceTo() nothing to run
// until the next start.
void Repeat::stop() {
  if (innerActive_) {
    innerActive_ = false;
    inner_->stop();
  }
  done_ = times_;
  ActionInterval::stop();
}

bool Repeat::isDone() const { return done_ >= times_; }

Repeat* Repeat::clone() const {
  Repeat* r = create(inner_->clone(), times_);
  r->setTag(tag_);
  return r;
}

Repeat* Repeat::reverse() const {
  FiniteTimeAction* r = inner_->reverse();
  return r ? create(r, times_) : nullptr;
}

// Sets no duration, as there is no end to measure; each pass is timed by the inner action alone.
RepeatForever* RepeatForever::create(ActionInterval* action) {
  if (!action) return nullptr;
  RepeatForever* r = new RepeatForever();
  action->retain();
  r->inner_ = action;
  return autoreleased(r);
}

RepeatForever::~RepeatForever() {
  if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

// Restarts the inner action as often as the time demands. With an inner action of 0.5, a first
// step of 1.2 finishes two passes and steps the third by 0.2.
void RepeatForever::step(float dt) {
  firstTick_ = false;
  const unsigned gen = generation_;
  Node* target = target_;
  inner_->step(dt);
  if (gen != generation_) return;
  while (inner_->isDone()) {
    const float remaining = inner_->getOvershoot();
    inner_->stop();
    if (gen != generation_) return;
    inner_->startWithTarget(target);
    // A loop of no length runs once per frame, not endlessly within one.
    if (inner_->getDuration() <= kTimeEpsilon) return;
    inner_->step(remaining);
    if (gen != generation_) return;
  }
}

void RepeatForever::stop() {
  inner_->stop();
  ActionInterval::stop();
}

RepeatForever* RepeatForever::clone() const {
  RepeatForever* r = create(inner_->clone());
  r->setTag(tag_);
  return r;
}

RepeatForever* RepeatForever::reverse() const {
  ActionInterval* r = inner_->reverse();
  return r ? create(r) : nullptr;
}

// --- speed ---------------------------------------------------------------------------------------

Speed* Speed::create(ActionInterval* action, float speed) {
  if (!action) return nullptr;
  Speed* s = new Speed();
  action->retain();
  s->inner_ = action;
  s->speed_ = speed;
  return autoreleased(s);
}

Speed::~Speed() {
  if (inner_) inner_->release();
}

void Speed::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
  innerActive_ = true;
}

// A speed of 2 turns a dt of 0.1 into 0.2, so the inner action ends in half the time; a speed of 0
// holds it where it is.
void Speed::step(float dt) { inner_->step(dt * speed_); }

void Speed::stop() {
  // The flag limits the inner action to one stop per start, even if stop() is called again.
  if (innerActive_) {
    innerActive_ = false;
    inner_->stop();
  }
  Action::stop();
}

bool Speed::isDone() const { return inner_->isDone(); }

Speed* Speed::clone() const {
  Speed* s = create(inner_->clone(), speed_);
  s->setTag(tag_);
  return s;
}

Speed* Speed::reverse() const {
  ActionInterval* r = inner_->reverse();
  return r ? create(r, speed_) : nullptr;
}

// --- eases ---------------------------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action) {
  if (!action) return false;
  action->retain();
  inner_ = action;
  return initWithDuration(action->getDuration());
}

ActionEase::~ActionEase() {
  if (inner_) inner_->release();
}

// The inner action is started but never stepped by the ease. It moves only through update() and
// complete(), so the ease's clock is the one that counts.
void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::update(float t) {
  // The end goes through complete() and not through the curve. A formula may miss 1 by rounding,
  // and a composite inside finishes its last timed member and any instants after it only on
  // complete().
  if (t >= 1) inner_->complete();
  else inner_->update(ease(t));
}

void ActionEase::complete() { inner_->complete(); }

void ActionEase::stop() {
  inner_->stop();
  ActionInterval::stop();
}

namespace easing {

namespace {
constexpr float kBack = 1.70158f;
constexpr float kHalfPi = kPi / 2;
}  // namespace

// Dips below 0 before rising: at 0.5 it gives 0.25 * (1.35079 - 1.70158), about -0.088. Inner
// actions must therefore accept positions outside 0..1.
float backIn(float t) { return t * t * ((kBack + 1) * t - kBack); }
// The mirror of backIn, 1 - backIn(1 - t), so it rises above 1 before settling: about 1.088 at
// 0.5.
float backOut(float t) {
  t -= 1;
  return t * t * ((kBack + 1) * t + kBack) + 1;
}
// Each half runs one curve at double rate and half height. They meet at 0.5, where the second
// branch gives -1 / 2 + 1 = 0.5.
float backInOut(float t) {
  const float s = kBack * 1.525f;
  t *= 2;
  if (t < 1) return (t * t * ((s + 1) * t - s)) / 2;
  t -= 2;
  return (t * t * ((s + 1) * t + s)) / 2 + 1;
}

// Four pieces of one parabola, joined where each reaches 1. As 7.5625 is 2.75 squared, the first
// arrives at t = 1 / 2.75. The later ones sink to 0.75, 0.9375 and 0.984375, and the last is back
// at 1 when t = 1. Changing one constant alone would break the joins.
float bounceOut(float t) {
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}
float bounceIn(float t) { return 1 - bounceOut(1 - t); }
// Both halves give 0.5 in the middle, since bounceOut(0) is 0 and bounceOut(1) is 1.
float bounceInOut(float t) {
  if (t < 0.5f) return (1 - bounceOut(1 - 2 * t)) * 0.5f;
  return bounceOut(2 * t - 1) * 0.5f + 0.5f;
}

float sineIn(float t) { return 1 - std::cos(t * kHalfPi); }
float sineOut(float t) { return std::sin(t * kHalfPi); }
float sineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1); }

// The power alone would give 2^-10, about 0.001, at t = 0, so the start is pinned to 0. expoOut
// pins its end to 1 for the same reason.
float expoIn(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1)); }
float expoOut(float t) { return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t); }
float expoInOut(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  if (t < 0.5f) return 0.5f * std::pow(2.0f, 10 * (2 * t - 1));
  return 0.5f * (2 - std::pow(2.0f, -10 * (2 * t - 1)));
}

// The period must not be 0, as it divides the phase. Shifting by a quarter period puts the sine at
// -1 when t reaches 1, so the curve arrives at exactly 1 there. Positions at or outside the ends
// pass through unchanged.
float elasticIn(float t, float period) {
  if (t <= 0 || t >= 1) return t;
  const float s = period / 4;
  t -= 1;
  return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
}
float elasticOut(float t, float period) {
  if (t <= 0 || t >= 1) return t;
  const float s = period / 4;
  return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}
// Both branches give 0.5 in the middle, where the power is 1 and the sine is -1.
float elasticInOut(float t, float period) {
  if (t <= 0 || t >= 1) return t;
  const float s = period / 4;
  t = t * 2 - 1;
  if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
  return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) * 0.5f + 1;
}

}  // namespace easing

namespace {
float quadIn(float t) { return t * t; }
float quadOut(float t) { return -t * (t - 2); }
// Two half parabolas: 0.25 gives 0.125 and 0.75 gives 0.875.
float quadInOut(float t) {
  t *= 2;
  if (t < 1) return t * t / 2;
  t -= 1;
  return -0.5f * (t * (t - 2) - 1);
}
float rateIn(float t, float r) { return std::pow(t, r); }
// The inverse function of rateIn: with r = 2, rateIn takes 0.5 to 0.25 and this takes 0.25 back to
// 0.5. As the exponent is 1 / r, r must not be 0.
float rateOut(float t, float r) { return std::pow(t, 1 / r); }
// With r = 2, 0.25 gives 0.125 and 0.75 gives 1 - 0.5 * 0.25 = 0.875.
float rateInOut(float t, float r) {
  t *= 2;
  if (t < 1) return 0.5f * std::pow(t, r);
  return 1 - 0.5f * std::pow(2 - t, r);
}
}  // namespace

// Defines the members of one ease class around a formula of t alone. Reversing reverses the inner
// action and wraps it in the class named by Reverse, because a curve played backwards is its
// mirror: an ease that starts slowly must then end slowly. An inner action without a reverse gives
// null.
#define STAGE_DEFINE_EASE(Name, Formula, Reverse)                     \
  Name* Name::create(ActionInterval* action) {                        \
    if (!action) return nullptr;                                      \
    Name* e = new Name();                                             \
    e->initWithAction(action);                                        \
    e->autorelease();                                                 \
    return e;                                                         \
  }                                                                   \
  float Name::ease(float t) const { return Formula(t); }              \
  Name* Name::clone() const {                                         \
    Name* e = create(inner_->clone());                                \
    e->setTag(tag_);                                                  \
    return e;                                                         \
  }                                                                   \
  ActionEase* Name::reverse() const {                                 \
    ActionInterval* r = inner_->reverse();                            \
    return r ? static_cast<ActionEase*>(Reverse::create(r)) : nullptr; \
  }

// In and Out kinds must name each other as Reverse, and the symmetric InOut kinds name themselves,
// so reversing twice leads back to the same kind.
STAGE_DEFINE_EASE(EaseBackIn, easing::backIn, EaseBackOut)
STAGE_DEFINE_EASE(EaseBackOut, easing::backOut, EaseBackIn)
STAGE_DEFINE_EASE(EaseBackInOut, easing::backInOut, EaseBackInOut)
STAGE_DEFINE_EASE(EaseBounceIn, easing::bounceIn, EaseBounceOut)
STAGE_DEFINE_EASE(EaseBounceOut, easing::bounceOut, EaseBounceIn)
STAGE_DEFINE_EASE(EaseBounceInOut, easing::bounceInOut, EaseBounceInOut)
STAGE_DEFINE_EASE(EaseSineIn, easing::sineIn, EaseSineOut)
STAGE_DEFINE_EASE(EaseSineOut, easing::sineOut, EaseSineIn)
STAGE_DEFINE_EASE(EaseSineInOut, easing::sineInOut, EaseSineInOut)
STAGE_DEFINE_EASE(EaseExponentialIn, easing::expoIn, EaseExponentialOut)
STAGE_DEFINE_EASE(EaseExponentialOut, easing::expoOut, EaseExponentialIn)
STAGE_DEFINE_EASE(EaseExponentialInOut, easing::expoInOut, EaseExponentialInOut)
STAGE_DEFINE_EASE(EaseQuadraticActionIn, quadIn, EaseQuadraticActionOut)
STAGE_DEFINE_EASE(EaseQuadraticActionOut, quadOut, EaseQuadraticActionIn)
STAGE_DEFINE_EASE(EaseQuadraticActionInOut, quadInOut, EaseQuadraticActionInOut)
#undef STAGE_DEFINE_EASE

#define STAGE_DEFINE_RATE_EASE(Name, Formula, Reverse)                        \
  Name* Name::create(ActionInterval* action, float param) {                   \
    if (!action) return nullptr;                                              \
    Name* e = new Name();                                                     \
    e->initWithAction(action);                                                \
    e->param_ = param;                                                        \
    e->autorelease();                                                         \
    return e;                                                                 \
  }                                                                           \
  float Name::ease(float t) const { return Formula(t, param_); }              \
  Name* Name::clone() const {                                                 \
    Name* e = create(inner_->clone(), param_);                                \
    e->setTag(tag_);                                                          \
    return e;                                                                 \
  }                                                                           \
  ActionEase* Name::reverse() const {                                         \
    ActionInterval* r = inner_->reverse();                                    \
    return r ? static_cast<ActionEase*>(Reverse::create(r, param_)) : nullptr; \
  }

STAGE_DEFINE_RATE_EASE(EaseIn, rateIn, EaseOut)
STAGE_DEFINE_RATE_EASE(EaseOut, rateOut, EaseIn)
STAGE_DEFINE_RATE_EASE(EaseInOut, rateInOut, EaseInOut)
STAGE_DEFINE_RATE_EASE(EaseElasticIn, easing::elasticIn, EaseElasticOut)
STAGE_DEFINE_RATE_EASE(EaseElasticOut, easing::elasticOut, EaseElasticIn)
STAGE_DEFINE_RATE_EASE(EaseElasticInOut, easing::elasticInOut, EaseElasticInOut)
#undef STAGE_DEFINE_RATE_EASE

}  // namespace stage
