// The frame's pass over the running actions: it visits, in the order the entries were made, the
// entries walked in every frame, those the queue says may end a wait in this frame, and those
// made walkable during the pass ahead of it; what each visit does is as described in
// action_manager.cpp.
//
// A queued entry is owed, without being visited, every frame time that a visit would have owed
// it: the queue takes an entry only while its target runs unpaused, and only while the frame
// times it would be owed are no finer than its clocks. Its owed time is then the difference of
// two readings of the queue's clock, a sum of frame times that are all multiples of 2^clockGrain
// and that stays below 2^(52 + clockGrain): each reading and their difference are exact, so
// this is exactly the sum a visit per frame would have made. A frame that would break this (a
// finer time, a negative or non-finite one, or a clock grown too large) first hands every queued
// entry its time and has the pass visit it, as before, and the clock starts again from 0. So
// does a frame of no time for the entries with tweens: a tween stepped in it sets what it drives
// again, over whatever other code wrote since; a delay or a frame animation stepped in it does
// nothing, and waits on through it.
// With tweens stepped in every frame (setTweensWait(false)) nothing is queued either: every entry
// is visited in every frame, the reference for what the queue must leave unchanged.
#include <algorithm>

#include "engine/action_entries.h"
#include "engine/action_waits.h"
#include "engine/frame_clock.h"
#include "engine/node.h"

namespace stage {
namespace detail {

namespace {

using Where = ActionEntry::Where;

// As objects, so that the heap and sort code inline them.
constexpr auto laterSeq = [](const ActionEntry* a, const ActionEntry* b) { return a->seq > b->seq; };
constexpr auto earlierSeq = [](const ActionEntry* a, const ActionEntry* b) { return a->seq < b->seq; };

// Whether the sums of a wait that begins at clock top and lasts less than left stay exact.
bool exactWait(const ActionSlot& s) { return s.top + s.left < s.exactBelow * 0.5; }

// Whether the waiting action of slot s may be owed dt more without a step.
bool oweMore(ActionSlot& s, double dt, int dtGrain) {
  if (!(dt >= 0) || (dt == 0 && s.tweens)) return false;
  if (dtGrain < s.grain) {
    s.grain = dtGrain;
    s.exactBelow = pow2(53 + dtGrain);
    if (!exactWait(s)) return false;
  }
  if (s.crosses && !(dt < crossingStepBelow(s.grain))) return false;
  const double owed = s.owed + dt;
  if (!(owed < s.left)) return false;
  s.owed = owed;
  return true;
}

}  // namespace

void ActionBook::flush() {
  for (std::vector<Due>& bucket : wheel) {
    for (const Due& d : bucket)
      if (!d.stale()) {
        unqueue(d.entry);
        walk(d.entry);
      }
    bucket.clear();
  }
  items = 0;
}

// Has the pass visit the queued entries with tweens; their items stay behind, stale.
void ActionBook::flushTweens() {
  for (std::vector<Due>& bucket : wheel)
    for (const Due& d : bucket)
      if (!d.stale() && d.entry->tweensAll) {
        unqueue(d.entry);
        walk(d.entry);
      }
}

void ActionBook::dropStale() {
  items = 0;
  for (std::vector<Due>& bucket : wheel) {
    bucket.erase(std::remove_if(bucket.begin(), bucket.end(), [](const Due& d) { return d.stale(); }), bucket.end());
    items += bucket.size();
  }
}

void ActionBook::begin(float dt, int dtGrain) {
  ++passes;
  const bool absorbed =
      tweensWait && dt >= 0 && dtGrain >= clockGrain && dt < stepBelow && clock + dt < pow2(52 + clockGrain);
  if (!absorbed) {
    flush();
    clock = 0;
    stepBelow = HUGE_VAL;
    if (dt >= 0) clockGrain = dtGrain;
  } else if (dt == 0) {
    flushTweens();
  }
  clockBefore = clock;
  clockAfter = absorbed ? clock + dt : clock;
  inPass = true;
  cursor = 0;
  // The entries whose wait may end in this frame, owed up to its start.
  // Every item lies in a bucket from the one of the clock's last reading on.
  const int64_t first = bucketOf(clockBefore);
  const int64_t last = std::min(bucketOf(clockAfter), first + kBuckets - 1);
  for (int64_t b = first; b <= last; ++b) {
    std::vector<Due>& bucket = wheel[b & (kBuckets - 1)];
    for (size_t i = 0; i < bucket.size();) {
      const Due d = bucket[i];
      if (d.at > clockAfter) {  // later in the bucket, or in a later turn
        ++i;
        continue;
      }
      bucket[i] = bucket.back();
      bucket.pop_back();
      --items;
      fetchEntry(d.entry);
      due.push_back(d);
    }
  }
  for (const Due& d : due) {
    if (d.stale()) continue;
    unqueue(d.entry);
    d.entry->where = Where::Walked;
    late.push_back(d.entry);
  }
  due.clear();
  // The frame's work in seq order: mostly a few entries come due among a few walked ones.
  if (late.empty()) {
    work.swap(walked);
    return;
  }
  if (late.size() <= 16) {
    for (size_t i = 1; i < late.size(); ++i) {
      ActionEntry* e = late[i];
      size_t j = i;
      for (; j > 0 && late[j - 1]->seq > e->seq; --j) late[j] = late[j - 1];
      late[j] = e;
    }
  } else {
    std::sort(late.begin(), late.end(), earlierSeq);
  }
  if (walked.empty()) {
    work.swap(late);
    return;
  }
  work.resize(walked.size() + late.size());
  std::merge(walked.begin(), walked.end(), late.begin(), late.end(), work.begin(), earlierSeq);
  walked.clear();
  late.clear();
}

// Whether every slot of a waiting entry may be owed frame times of the clock's grain: a slot
// whose clocks are coarser takes that grain now, as the first such frame time would give it,
// if its sums stay exact at it (else nothing changes and the visits go on as before).
bool ActionBook::fitsClock(ActionEntry* e) {
  const double exactBelow = pow2(53 + clockGrain);
  for (const ActionSlot& s : e->slots)
    if (s.alive && s.grain > clockGrain && !(s.top + s.left < exactBelow * 0.5)) return false;
  for (ActionSlot& s : e->slots)
    if (s.alive && s.grain > clockGrain) {
      s.grain = clockGrain;
      s.exactBelow = exactBelow;
      if (s.crosses) e->stepBelow = std::min(e->stepBelow, crossingStepBelow(clockGrain));
    }
  e->grainMax = clockGrain;
  return true;
}

// Where an entry goes after its visit.
void ActionBook::settle(ActionEntry* e) {
  if (e->alive == 0 || !e->target->isRunning() || e->target->isPaused()) {
    e->where = Where::Parked;
    return;
  }
  requeue(e);
}

// Where an entry with live actions on a running target goes after its visit: walked in the next
// pass, or queued while all of them wait.
void ActionBook::requeue(ActionEntry* e) {
  if (!e->waitsAll || !tweensWait || (e->grainMax > clockGrain && !fitsClock(e))) {
    kept.push_back(e);
    return;
  }
  e->where = Where::Queued;
  if (e->stepBelow < stepBelow) stepBelow = e->stepBelow;
  e->since = clockAfter;
  ++e->ticket;
  ++queued;
  // At the earliest, whatever the rounding: the visit then checks the wait exactly.
  const double at = e->since + (e->leftAll - e->owedAll);
  const double early = at - at * 0x1p-48;
  // Not behind the bucket the next frame looks at first.
  const auto bucket = static_cast<uint32_t>(std::max(bucketOf(early), bucketOf(clockAfter)) & (kBuckets - 1));
  settled.emplace_back(bucket, Due{early, e, e->ticket});
  if (e->tweensAll) e->target->owed_ = true;
}

// Puts the items settled in the pass into their buckets, fetching the buckets' ends first.
void ActionBook::place() {
  for (const auto& p : settled) {
    const std::vector<Due>& bucket = wheel[p.first];
    if (bucket.size() < bucket.capacity()) __builtin_prefetch(bucket.data() + bucket.size(), 1);
  }
  for (const auto& p : settled) wheel[p.first].push_back(p.second);
  items += settled.size();
  settled.clear();
}

void ActionBook::visit(ActionEntry* e, float dt, int dtGrain, uint64_t frame) {
  if (e->where != Where::Walked || e->visited == passes) return;
  e->visited = passes;
  cursor = e->seq;
  if (e->alive == 0) {
    e->where = Where::Parked;
    return;
  }
  Node* target = e->target;
  if (!target->isRunning() || target->isPaused()) {
    e->where = Where::Parked;
    return;
  }
  if (e->waitsAll) {
    if (dt >= 0 && !(dt == 0 && e->tweensAll) && dtGrain >= e->grainMax && dt < e->stepBelow &&
        e->owedAll + dt < e->leftAll) {
      e->owedAll += dt;
      if (e->tweensAll) target->owed_ = true;
      requeue(e);  // nothing ran since the checks above
      return;
    }
    handOut(e);  // it is not queued in the pass
  }
  bool held = false;  // the target is retained around the steps, which may remove it
  bool broke = false;
  for (size_t i = 0; i < e->slots.size(); ++i) {
    ActionSlot& s = e->slots[i];
    if (!s.alive || s.stamp == frame) continue;
    if (!target->isRunning() || target->isPaused()) {
      broke = true;
      break;
    }
    if (s.left > 0) {
      if (oweMore(s, dt, dtGrain)) {
        if (s.tweens) target->owed_ = true;
        continue;
      }
      s.left = 0;
      if (s.owed != s.handed) s.action->passWaited(s.owed - s.handed);
      s.owed = s.handed = 0;
    }
    if (!held) {
      target->retain();
      held = true;
    }
    Action* a = s.action;
    a->retain();
    ++steps;
    a->step(dt);
    // The step may have added slots: index again.
    if (e->slots[i].alive) {
      Action::Waiting w;
      if (a->isDone()) {
        kill(e, i);
      } else if (a->waiting(w) && (tweensWait || !(w.tweens || w.crosses))) {
        ActionSlot& t = e->slots[i];
        t.left = w.left;
        t.top = w.top;
        t.grain = w.grain;
        t.exactBelow = pow2(53 + w.grain);
        t.owed = t.handed = 0;
        t.tweens = w.tweens;
        t.crosses = w.crosses;
        if (!exactWait(t)) t.left = 0;
      }
    }
    a->release();
  }
  if (!broke && e->alive != 0) gather(e, frame);
  settle(e);
  if (held) target->release();  // may free the target; its entry is then empty
}

void ActionBook::update(float dt) {
  Busy busy(*this);
  const uint64_t frame = advanceFrame();
  const int dtGrain = grainOf(dt);
  begin(dt, dtGrain);
  // The entries and their targets, slots and actions lie all over the heap: each is fetched
  // some turns before the visit reads it, the first turns' before the pass.
  auto fetchParts = [](const ActionEntry* e) {
    // An entry with live actions has a live target.
    if (e->alive != 0) __builtin_prefetch(e->target->runningStateAddress());
    const char* slots = reinterpret_cast<const char*>(e->slots.data());
    __builtin_prefetch(slots);
    __builtin_prefetch(slots + sizeof(ActionSlot) - 1);
  };
  for (size_t i = 0; i < work.size() && i < 8; ++i) fetchEntry(work[i]);
  for (size_t i = 0; i < work.size() && i < 4; ++i) fetchParts(work[i]);
  for (size_t i = 0; i < work.size() && i < 2; ++i)
    if (!work[i]->slots.empty()) __builtin_prefetch(work[i]->slots.front().action);
  // Entries and slots added during the pass come after it; their stamp keeps them for next frame.
  size_t k = 0;
  for (;;) {
    ActionEntry* e;
    if (k < work.size() && (ahead.empty() || work[k]->seq < ahead.front()->seq)) {
      if (k + 8 < work.size()) fetchEntry(work[k + 8]);
      if (k + 4 < work.size()) fetchParts(work[k + 4]);
      if (k + 2 < work.size() && !work[k + 2]->slots.empty()) __builtin_prefetch(work[k + 2]->slots.front().action);
      e = work[k++];
    } else if (!ahead.empty()) {
      std::pop_heap(ahead.begin(), ahead.end(), laterSeq);
      e = ahead.back();
      ahead.pop_back();
    } else {
      break;
    }
    visit(e, dt, dtGrain, frame);
  }
  clock = clockAfter;
  inPass = false;
  walked.swap(kept);
  kept.clear();
  work.clear();
  place();
  if (items > 64 && items > 2 * queued) dropStale();
}

}  // namespace detail
}  // namespace stage
