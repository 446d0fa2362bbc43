// The skeleton node's frame: its tracks' clocks and the notifications they pass.
//
// Most frames of a looping idle pass no event and no loop end. Each entry keeps the track time
// up to which its next play is silent (quietUntil_), so such a frame only adds the step to the
// time. The bound is kept a little short of the exact thresholds playRange compares against, so
// that every frame it lets through would have found nothing there either: what a frame near a
// threshold notifies is always worked out by playRange itself.
//
// A frame after a played one counts how many more frames of the same step stay below every
// track's bound; those frames touch nothing but the node, and their steps are added to the
// tracks' times, as the frames would have added them one by one, when the times are next needed.
#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/director.h"
#include "engine/skeleton.h"
#include "engine/step_sums.h"

namespace stage {

namespace {

// Loops one update may play through with notifications; longer jumps skip the rest silently.
constexpr long kMaxLoopsPerUpdate = 64;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Silent frames counted ahead at most.
constexpr uint32_t kMaxQuietFrames = 1024;

// A little below x: a time under it stays under x in every rounded sum and quotient playRange
// forms with it (their rounding errors are some 1e-16 of the values).
double justBelow(double x) { return x - (std::fabs(x) * 1e-9 + 1e-300); }

// The first event at or after animation time a.
std::vector<EventData>::const_iterator firstEventFrom(const AnimationData& anim, double a) {
  return std::lower_bound(anim.events.begin(), anim.events.end(), a,
                          [](const EventData& ev, double x) { return static_cast<double>(ev.time) < x; });
}

}  // namespace

void SkeletonNode::onEnter() {
  Node::onEnter();
  scheduleUpdate();
  // A subclass's update may do more than count.
  if (typeid(*this) == typeid(SkeletonNode)) Director::getInstance()->getScheduler()->countFrames(this, &frames_);
}

void SkeletonNode::update(float dt) {
  double step = static_cast<double>(dt) * timeScale_;
  if (!(step > 0)) step = 0;  // also NaN
  frames_.touched = true;
  if (frames_.left > 0 && step == quietStep_) {
    --frames_.left;
    ++frames_.passed;
    return;
  }
  play(step, dt);  // may delete this: nothing after
}

// Apart from the silent frames' few instructions, so that those need no stack frame.
__attribute__((noinline)) void SkeletonNode::play(double step, float dt) {
  catchUpClock();
  for (size_t t = 0; t < tracks_.size(); ++t) advanceTrack(static_cast<int>(t), step);
  // Counted before the listeners run: a change they make to the tracks counts again. Only a
  // step that repeats the last one is counted for: a clock of changing steps would count for
  // nothing.
  frames_.left = step == quietStep_ ? countQuietFrames(step) : 0;
  quietStep_ = step;
  frames_.dt = dt;
  drain();  // may delete this: nothing after
}

uint32_t SkeletonNode::countQuietFrames(double step) const {
  uint32_t quiet = kMaxQuietFrames;
  for (const auto& entry : tracks_) {
    if (!entry) continue;
    const TrackEntry& e = *entry;
    // Below both bounds is below the lesser; an offset that is not a number lets no frame by.
    double bound = e.quietUntil_;
    if (e.next_ && !(e.next_->offset_ >= bound)) bound = e.next_->offset_;
    quiet = detail::stepsBelow(e.trackTime_, step, bound, quiet);
  }
  return quiet;
}

void SkeletonNode::catchUpClock() const {
  if (frames_.passed == 0) return;
  const uint32_t frames = frames_.passed;
  frames_.passed = 0;
  for (const auto& entry : tracks_)
    if (entry) entry->trackTime_ = detail::addSteps(entry->trackTime_, quietStep_, frames);
}

void SkeletonNode::advanceTrack(int track, double dt) {
  TrackEntry* e = tracks_[track].get();
  if (!e) return;
  {
    // A silent stretch that does not reach the next entry: the time moves on, nothing else.
    const double to = e->trackTime_ + dt;
    if (to < e->quietUntil_ && (!e->next_ || to < e->next_->offset_)) {
      e->trackTime_ = to;
      return;
    }
  }
  if (!e->next_) {
    // Nothing queued: the entry stays (playing only queues notices), so no copy of its handle.
    const double from = e->trackTime_, to = from + dt;
    playRange(tracks_[track], from, to);
    e->trackTime_ = to;
    e->quietUntil_ = quietFrom(*e);
    return;
  }
  std::shared_ptr<TrackEntry> cur = tracks_[track];
  double from = cur->trackTime_, to = from + dt;
  // Bounded by the queue's length: each pass moves one entry on.
  while (cur->next_ && to >= cur->next_->offset_) {
    std::shared_ptr<TrackEntry> next = cur->next_;
    double at = std::max(next->offset_, from);
    playRange(cur, from, at);
    cur->trackTime_ = at;
    cur->next_.reset();
    queueEntry(Pending::End, cur);
    tracks_[track] = next;
    queueEntry(Pending::Start, next);
    to -= at;
    from = 0;
    next->trackTime_ = 0;
    cur = next;
  }
  playRange(cur, from, to);
  cur->trackTime_ = to;
  cur->quietUntil_ = quietFrom(*cur);
}

// The bound mirrors playRange's tests for a play starting at the entry's present time (or
// later): a non-looping entry notifies on reaching its duration or an event's time; a looping
// one on reaching the end of the loop it is in or an event's time inside that loop. The loop's
// own bound keeps every time below it in the same loop number.
double SkeletonNode::quietFrom(const TrackEntry& e) {
  const AnimationData& anim = *e.animation_;
  const double d = anim.duration;
  const double lo = std::max(e.trackTime_, 0.0);
  if (!e.loop_ || d <= 0) {
    if (e.completed_) return kInfinity;
    auto ev = firstEventFrom(anim, lo);
    return ev == anim.events.end() ? d : std::min(d, static_cast<double>(ev->time));
  }
  const double loop = std::floor(lo / d), base = loop * d;
  double quiet = std::min(base + d, justBelow((loop + 1) * d));
  auto ev = firstEventFrom(anim, lo - base);
  if (ev != anim.events.end()) quiet = std::min(quiet, justBelow(base + ev->time));
  return quiet;
}

void SkeletonNode::playRange(const std::shared_ptr<TrackEntry>& e, double from, double to) {
  const AnimationData& anim = *e->animation_;
  double d = anim.duration;
  double lo = std::max(from, 0.0);
  // The events are sorted by time: those in range follow the first one at or after a.
  auto events = [&](double a, double b, bool inclusive) {
    for (auto it = firstEventFrom(anim, a); it != anim.events.end(); ++it) {
      const double t = it->time;
      if (inclusive ? t > b : t >= b) break;
      queueEvent(e, &*it);
    }
  };
  if (!e->loop_ || d <= 0) {
    if (e->completed_) return;
    if (to >= d && to >= 0) {
      events(lo, d, true);
      e->completed_ = true;
      queueEntry(Pending::Complete, e);
    } else if (to > lo) {
      events(lo, to, false);
    }
    return;
  }
  if (to <= lo) return;
  // Loop numbers stay in double: a tiny duration makes them too large for any integer type.
  double first = lo == e->loopAt_ ? e->loopOfAt_ : std::floor(lo / d), last = std::floor(to / d);
  e->loopAt_ = to;
  e->loopOfAt_ = last;
  if (!(last - first <= kMaxLoopsPerUpdate)) {
    first = last - kMaxLoopsPerUpdate;
    lo = std::max(lo, first * d);
  }
  for (long i = 0; i <= kMaxLoopsPerUpdate + 1; ++i) {
    double base = (first + i) * d, end = base + d;
    if (to >= end) {
      events(lo - base, d, true);
      queueEntry(Pending::Complete, e);
      if (!(end > base)) break;  // past double precision: one notice stands for the rest
      lo = end;
    } else {
      events(lo - base, to - base, false);
      break;
    }
  }
}

}  // namespace stage
