#pragma once
// The action manager's own lists, shared by its interface (action_manager.cpp) and its frame's
// pass (action_pass.cpp); nothing outside these two uses them.
//
// Entries are stepped in the order they were made (seq). A frame's pass visits only the entries
// that may have work in it: those walked in every frame, those whose wait may end in it (a
// queue keyed by the clock), and those made walkable during the pass ahead of it. An entry whose
// actions all wait sits in the queue untouched, its owed time the difference of two sums of
// frame times on the queue's clock; a change of its target's running or paused state reaches it
// through the target's link.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/actions.h"

namespace stage {

class Node;

namespace detail {

struct ActionBook;

struct ActionSlot {
  // What a visit reads first lies in the first line.
  Action* action;  // retained while alive
  uint64_t stamp;
  // While the action waits unstepped: the time owed, what it may be owed, of what is owed what
  // a tween's target has already been brought up to, the finest digit of its clocks and owed
  // frame times, its largest clock, and the bound for exact sums of them.
  double owed = 0, left = 0, handed = 0;
  int grain = 0;
  bool alive;
  bool tweens = false;  // the waiting action is a tween: its target is owed updates
  bool crosses = false;  // its wait spans member ends: frame times stay below crossingStepBelow
  double top = 0, exactBelow = 0;
};

// What a visit reads lies together, the first of it at the front; the pass fetches it ahead.
struct ActionEntry {
  // Walked: visited by every pass. Queued: in the queue until its wait may end. Parked: visited
  // by none (its target is paused or away, or it has no live action) until that changes.
  enum class Where : uint8_t { Walked, Queued, Parked };

  Node* target = nullptr;
  uint64_t seq = 0;  // the pass's order
  std::vector<ActionSlot> slots;
  Where where = Where::Parked;
  // While every live slot waits, the pass owes the entry instead of each slot (owedAll, not
  // yet added to theirs), for as long as that stays short of every slot's end (leftAll) and
  // the frame times are no finer than any slot's clocks (grainMax). Of owedAll, handedAll has
  // been handed to the tween slots already.
  bool waitsAll = false;
  bool tweensAll = false;
  bool dirty = false;   // holds a slot that is no longer alive
  uint32_t alive = 0;
  double owedAll = 0, leftAll = 0;

  uint64_t visited = 0;  // the last pass that visited it
  int grainMax = 0;
  uint32_t ticket = 0;   // which queue item stands for it
  double handedAll = 0;
  // While queued: owedAll is what it was owed up to the queue's clock `since`.
  double since = 0;
  ActionBook* book = nullptr;
  bool linked = true;   // the target points here, and lives
  double stepBelow = HUGE_VAL;  // while it waits, the frame times its slots' waits allow
};
// The lines that hold an entry, at the heap's alignment of 16 bytes.
inline void fetchEntry(const ActionEntry* e) {
  static_assert(sizeof(ActionEntry) <= 128, "an entry is fetched as three lines");
  const char* p = reinterpret_cast<const char*>(e);
  __builtin_prefetch(p);
  __builtin_prefetch(p + 64);
  __builtin_prefetch(p + 127);
}

// 2^n, as ldexp(1, n) gives it.
inline double pow2(int n) {
  if (n > 1023) return HUGE_VAL;
  if (n < -1022) return std::ldexp(1.0, n);
  uint64_t bits = static_cast<uint64_t>(n + 1023) << 52;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

struct ActionBook {
  // Entries live in blocks and are never freed before the book: one compacted empty is made
  // again for the next target, with its room for slots, as nodes with actions come and go by
  // the hundred a minute. A made entry is as new but for its ticket, which only grows, so that
  // the wheel's items for its past lives stay stale.
  static constexpr size_t kBlock = 32;
  std::vector<std::unique_ptr<ActionEntry[]>> blocks;
  size_t blockUsed = kBlock;        // of the last block
  std::vector<ActionEntry*> spare;  // compacted empty, to be made again
  bool reuse = true;
  std::vector<ActionEntry*> dirty;  // entries to compact
  uint64_t seqs = 0;                // the last seq given
  bool tweensWait = true;
  // Passes over the lists in progress (the frame's update, removal loops, which may nest when a
  // released action frees a node); the lists are compacted only when none is left.
  int busy = 0;

  // The pass. walked: in seq order, for the next pass; late: made walkable outside a pass or
  // behind it, for the next pass, in any order; ahead: a heap by seq of those made walkable
  // ahead of the pass.
  std::vector<ActionEntry*> walked, late, work, kept, ahead;
  bool inPass = false;
  uint64_t passes = 0;
  uint64_t steps = 0;
  uint64_t cursor = 0;  // seq of the entry the pass is at

  // The queue: a wheel of buckets, each a span of the clock, holding the entries whose wait may
  // end in it (at the earliest) in this turn of the wheel or a later one. An item stands for its
  // entry while their tickets agree; others are stale.
  struct Due {
    double at;
    ActionEntry* entry;
    uint32_t ticket;
    bool stale() const { return entry->where != ActionEntry::Where::Queued || entry->ticket != ticket; }
  };
  static constexpr int kBuckets = 256;
  static constexpr double kBucketsPerSecond = 64;
  // As fmin(clock, 2^56), NaN included, without the call.
  static int64_t bucketOf(double clock) { return static_cast<int64_t>((clock < 0x1p56 ? clock : 0x1p56) * kBucketsPerSecond); }
  std::vector<Due> wheel[kBuckets];
  // Items made during a pass, put in their buckets after it all at once, and the items taken
  // out of their buckets at a pass's start: the buckets and the entries lie apart in memory,
  // and fetching them together is cheaper than one by one.
  std::vector<std::pair<uint32_t, Due>> settled;
  std::vector<Due> due;
  size_t items = 0;   // in the wheel
  size_t queued = 0;  // entries queued
  // The queue's clock: the sum of the frame times passed since it last started from 0, all of
  // them multiples of 2^clockGrain, so that every difference of two readings is exact. During
  // a pass, an entry behind the pass reads it after the frame's time, others before.
  double clock = 0, clockBefore = 0, clockAfter = 0;
  int clockGrain = Action::kNoGrain;
  double stepBelow = HUGE_VAL;  // the frame times the queued entries allow

  struct Busy {
    ActionBook& m;
    explicit Busy(ActionBook& book) : m(book) { ++m.busy; }
    ~Busy() {
      if (--m.busy == 0) m.compact();
    }
  };

  ActionEntry* find(const Node* target) const;
  ActionEntry* make(Node* target);
  double clockFor(const ActionEntry* e) const {
    return !inPass ? clock : e->seq <= cursor ? clockAfter : clockBefore;
  }
  // Takes an entry out of the queue, adding what the clock owes it.
  void unqueue(ActionEntry* e);
  // Has the pass visit an entry: this pass if it is still ahead, else the next.
  void walk(ActionEntry* e);
  void spill(ActionEntry* e);
  // Hands what an entry out of the queue is owed to its slots: exact, as both are exact sums of
  // frame times.
  static void handOut(ActionEntry* e) {
    if (!e->waitsAll) return;
    e->waitsAll = false;
    if (e->owedAll != 0 || e->handedAll != 0)
      for (ActionSlot& s : e->slots)
        if (s.alive && s.left > 0) {
          s.owed += e->owedAll;
          if (s.tweens) s.handed += e->handedAll;
        }
    e->owedAll = e->handedAll = 0;
  }
  static void gather(ActionEntry* e, uint64_t frame);
  void freshen(ActionEntry* e);
  // The target's running or paused state changed.
  void targetChanged(ActionEntry* e);
  void kill(ActionEntry* e, size_t i);
  void compact();

  // The frame's pass (action_pass.cpp).
  void update(float dt);
  void begin(float dt, int dtGrain);
  void visit(ActionEntry* e, float dt, int dtGrain, uint64_t frame);
  bool fitsClock(ActionEntry* e);
  void settle(ActionEntry* e);
  void requeue(ActionEntry* e);
  void flush();
  void flushTweens();
  void dropStale();
  void place();
};

}  // namespace detail
}  // namespace stage
