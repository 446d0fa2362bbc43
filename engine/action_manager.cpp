// The running actions. Removal while actions are being stepped only marks the slot; the lists are
// compacted after the pass, and the target and the action being stepped are retained around the
// step, so a call-back may stop actions or remove (and free) its own node.
//
// An action that only waits (see Action::waiting) is not stepped: its slot sums the frame times
// it is owed and hands them over (passWaited) in the frame whose step may end the wait, which is
// then stepped as usual. The hand-over adds exactly what the steps would have added: every clock
// and every frame time is a multiple of 2^g, and while every sum stays below 2^(53 + g) doubles
// hold each of them exactly, in any order. A frame time that breaks this ends the wait first.
//
// A pure tween waits the same way, and its target is marked as owed: the node brings itself up
// to date (freshen) before any of the properties a tween drives is read or written, and then the
// manager hands over what is owed and has the tween set them (applyWaited). They are then what
// the steps would have left: a pure tween's update depends only on its clock, the clocks are
// exact as above, and as slots are owed in the order of the pass, a node read in the middle of
// a pass sees the tweens ahead of the reader stepped in this frame and those behind it not yet.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/action_waits.h"
#include "engine/actions.h"
#include "engine/frame_clock.h"
#include "engine/node.h"
#include "engine/scheduler.h"

namespace stage {

struct ActionManager::Impl {
  struct Slot {
    Action* action;  // retained while alive
    uint64_t stamp;
    bool alive;
    // While the action waits unstepped: the time owed, what it may be owed, its largest clock,
    // the finest digit of its clocks and owed frame times, and the bound for exact sums of them.
    double owed = 0, left = 0, top = 0, exactBelow = 0;
    double handed = 0;    // of what is owed, what a tween's target has already been brought up to
    int grain = 0;
    bool tweens = false;  // the waiting action is a tween: its target is owed updates
  };
  struct Entry {
    Node* target;
    std::vector<Slot> slots;
    size_t alive = 0;
    bool dirty = false;  // holds a slot that is no longer alive
    // While every live slot waits, the pass owes the entry instead of each slot (owedAll, not
    // yet added to theirs), for as long as that stays short of every slot's end (leftAll) and
    // the frame times are no finer than any slot's clocks (grainMax).
    bool waitsAll = false;
    bool tweensAll = false;
    int grainMax = 0;
    double owedAll = 0, leftAll = 0;
  };

  std::vector<std::unique_ptr<Entry>> entries;  // in order of first action
  std::unordered_map<const Node*, Entry*> byTarget;
  std::vector<Entry*> dirty;  // entries to compact
  size_t dead = 0;            // entries left empty, skipped by the pass until they are dropped
  bool tweensWait = true;
  // Passes over the lists in progress (the frame's update, removal loops, which may nest when a
  // released action frees a node); the lists are compacted only when none is left.
  int busy = 0;

  struct Busy {
    Impl& m;
    explicit Busy(Impl& impl) : m(impl) { ++m.busy; }
    ~Busy() {
      if (--m.busy == 0) m.compact();
    }
  };

  Entry* find(const Node* target) const {
    auto it = byTarget.find(target);
    return it == byTarget.end() ? nullptr : it->second;
  }

  // Hands what the entry is owed to its slots: exact, as both are exact sums of frame times.
  static void spill(Entry* e) {
    if (!e->waitsAll) return;
    e->waitsAll = false;
    if (e->owedAll != 0)
      for (Slot& s : e->slots)
        if (s.alive && s.left > 0) s.owed += e->owedAll;
    e->owedAll = 0;
  }

  // After a pass over its slots: whether every live slot now waits, and until when at least.
  static void gather(Entry* e, uint64_t frame) {
    double left = HUGE_VAL;
    int grain = Action::kNoGrain;
    bool tweens = false, any = false;
    for (const Slot& s : e->slots) {
      if (!s.alive) continue;
      if (!(s.left > 0) || s.stamp == frame) return;
      // Below the slot's true remainder, whatever the rounding of the subtraction.
      left = std::fmin(left, (s.left - s.owed) - std::fabs(s.left) * 0x1p-50);
      grain = any ? std::max(grain, s.grain) : s.grain;
      tweens |= s.tweens;
      any = true;
    }
    if (!any || !(left > 0)) return;
    e->waitsAll = true;
    e->tweensAll = tweens;
    e->grainMax = grain;
    e->leftAll = left;
    e->owedAll = 0;
  }

  // Brings the tweens of an entry's target up to date, in slot order.
  static void freshen(Entry* e) {
    spill(e);
    for (Slot& s : e->slots) {
      if (!s.alive || !s.tweens || s.left <= 0 || s.owed == s.handed) continue;
      s.action->passWaited(s.owed - s.handed);  // exact: both are exact sums of frame times
      s.handed = s.owed;
      s.action->applyWaited();
    }
  }

  // Stops and lets go of one action.
  void kill(Entry* e, size_t i) {
    Slot& s = e->slots[i];
    if (!s.alive) return;
    // What it and the tweens beside it owe their target first, as their steps would have set it.
    if (e->target->owed_) {
      e->target->owed_ = false;
      freshen(e);
    }
    s.alive = false;
    --e->alive;
    if (!e->dirty) {
      e->dirty = true;
      dirty.push_back(e);
    }
    Action* a = s.action;
    a->stop();
    a->release();  // may free nodes; slots are only marked, never moved, until compaction
  }

  void compact() {
    if (dirty.empty() || busy) return;
    for (Entry* e : dirty) {
      e->dirty = false;
      e->slots.erase(std::remove_if(e->slots.begin(), e->slots.end(), [](const Slot& s) { return !s.alive; }),
                     e->slots.end());
      if (!e->slots.empty()) continue;
      // Its target may be freed and its address reused: a new action there makes a new entry.
      auto m = byTarget.find(e->target);
      if (m != byTarget.end() && m->second == e) byTarget.erase(m);
      ++dead;
    }
    dirty.clear();
    // Drops the empty entries once they are many, keeping the order of the rest.
    if (dead < 16 || dead * 4 < entries.size()) return;
    size_t kept = 0;
    for (size_t r = 0; r < entries.size(); ++r) {
      if (entries[r]->slots.empty()) continue;
      if (kept != r) entries[kept] = std::move(entries[r]);
      ++kept;
    }
    entries.resize(kept);
    dead = 0;
  }
};

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
  std::vector<std::unique_ptr<Impl::Entry>> entries;
  entries.swap(impl_->entries);
  impl_->byTarget.clear();
  // An entry with live actions has a live target; it owes nothing once its actions are gone.
  for (auto& e : entries)
    if (e->alive != 0) e->target->owed_ = false;
  for (auto& e : entries)
    for (Impl::Slot& s : e->slots)
      if (s.alive) {
        s.alive = false;
        s.action->release();
      }
}

void ActionManager::addAction(Action* action, Node* target) {
  if (!action || !target) return;
  Impl& m = *impl_;
  Impl::Entry* e = m.find(target);
  if (!e) {
    m.entries.push_back(std::make_unique<Impl::Entry>());
    e = m.entries.back().get();
    e->target = target;
    m.byTarget[target] = e;
  }
  Impl::spill(e);
  action->retain();
  Impl::Slot slot;
  slot.action = action;
  slot.stamp = detail::advanceFrame();
  slot.alive = true;
  e->slots.push_back(slot);
  ++e->alive;
  action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Node* target = action->getOriginalTarget();
  Impl::Entry* e = target ? impl_->find(target) : nullptr;
  if (!e) return;
  Impl::Busy busy(*impl_);
  for (size_t i = 0; i < e->slots.size(); ++i)
    if (e->slots[i].alive && e->slots[i].action == action) {
      impl_->kill(e, i);
      break;
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Impl::Entry* e = impl_->find(target);
  if (!e) return;
  Impl::Busy busy(*impl_);
  // Actions started by the stop of another are removed too.
  for (size_t i = 0; i < e->slots.size(); ++i) impl_->kill(e, i);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  Impl::Entry* e = impl_->find(target);
  if (!e) return;
  Impl::Busy busy(*impl_);
  for (size_t i = 0; i < e->slots.size(); ++i)
    if (e->slots[i].alive && e->slots[i].action->getTag() == tag) {
      impl_->kill(e, i);
      break;
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  Impl::Entry* e = impl_->find(target);
  if (!e) return;
  Impl::Busy busy(*impl_);
  for (size_t i = 0; i < e->slots.size(); ++i)
    if (e->slots[i].alive && e->slots[i].action->getTag() == tag) impl_->kill(e, i);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  Impl::Entry* e = impl_->find(target);
  if (!e) return nullptr;
  for (const Impl::Slot& s : e->slots)
    if (s.alive && s.action->getTag() == tag) return s.action;
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  Impl::Entry* e = impl_->find(target);
  return e ? e->alive : 0;
}

void ActionManager::freshen(Node* target) {
  if (Impl::Entry* e = impl_->find(target)) Impl::freshen(e);
}

void ActionManager::setTweensWait(bool on) { impl_->tweensWait = on; }

void ActionManager::restamp(const Node* target) {
  Impl::Entry* e = impl_->find(target);
  if (!e) return;
  const uint64_t now = detail::advanceFrame();
  Impl::spill(e);  // its slots skip a frame
  for (Impl::Slot& s : e->slots)
    if (s.alive) s.stamp = now;
}

namespace {

// 2^n, as ldexp(1, n) gives it.
double pow2(int n) {
  if (n > 1023) return HUGE_VAL;
  if (n < -1022) return std::ldexp(1.0, n);
  uint64_t bits = static_cast<uint64_t>(n + 1023) << 52;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Whether the sums of a wait that begins at clock top and lasts less than left stay exact.
template <class Slot>
bool exactWait(const Slot& s) {
  return s.top + s.left < s.exactBelow * 0.5;
}

// Whether the waiting action of slot s may be owed dt more without a step.
template <class Slot>
bool oweMore(Slot& s, double dt, int dtGrain) {
  if (!(dt >= 0)) return false;
  if (dtGrain < s.grain) {
    s.grain = dtGrain;
    s.exactBelow = pow2(53 + dtGrain);
    if (!exactWait(s)) return false;
  }
  const double owed = s.owed + dt;
  if (!(owed < s.left)) return false;
  s.owed = owed;
  return true;
}

}  // namespace

void ActionManager::update(float dt) {
  Impl& m = *impl_;
  Impl::Busy busy(m);
  const uint64_t frame = detail::advanceFrame();
  const int dtGrain = detail::grainOf(dt);
  // Entries and slots added during the pass are appended; their stamp keeps them for next frame.
  for (size_t k = 0; k < m.entries.size(); ++k) {
    // The entries and their targets lie all over the heap: fetch them some turns ahead.
    if (k + 8 < m.entries.size()) __builtin_prefetch(m.entries[k + 8].get());
    if (k + 4 < m.entries.size()) {
      const Impl::Entry* ahead = m.entries[k + 4].get();
      // An entry with live actions has a live target.
      if (ahead->alive != 0) __builtin_prefetch(ahead->target->runningStateAddress());
      __builtin_prefetch(ahead->slots.data());
    }
    Impl::Entry* e = m.entries[k].get();
    if (e->alive == 0) continue;
    Node* target = e->target;
    if (e->waitsAll) {
      if (!target->isRunning() || target->isPaused()) continue;
      if (dt >= 0 && dtGrain >= e->grainMax && e->owedAll + dt < e->leftAll) {
        e->owedAll += dt;
        if (e->tweensAll) target->owed_ = true;
        continue;
      }
      Impl::spill(e);
    }
    bool held = false;  // the target is retained around the steps, which may remove it
    bool broke = false;
    for (size_t i = 0; i < e->slots.size(); ++i) {
      Impl::Slot& s = e->slots[i];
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
      a->step(dt);
      // The step may have added slots: index again.
      if (e->slots[i].alive) {
        Action::Waiting w;
        if (a->isDone()) {
          m.kill(e, i);
        } else if (a->waiting(w) && (m.tweensWait || !w.tweens)) {
          Impl::Slot& t = e->slots[i];
          t.left = w.left;
          t.top = w.top;
          t.grain = w.grain;
          t.exactBelow = pow2(53 + w.grain);
          t.owed = t.handed = 0;
          t.tweens = w.tweens;
          if (!exactWait(t)) t.left = 0;
        }
      }
      a->release();
    }
    if (!broke && e->alive != 0) Impl::gather(e, frame);
    if (held) target->release();  // may free the target; its entry is then empty
  }
}

}  // namespace stage
