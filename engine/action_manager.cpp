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
//
// A node finds its entry through its link, without a lookup; the link lasts until the entry is
// compacted empty or the node dies, so that, as before, actions run again on a node whose last
// one just ended join the same entry and keep its place in the pass.
#include <algorithm>
#include <vector>

#include "engine/action_entries.h"
#include "engine/action_waits.h"
#include "engine/frame_clock.h"
#include "engine/node.h"
#include "engine/scheduler.h"

namespace stage {

struct ActionManager::Impl : detail::ActionBook {};

namespace detail {

using Where = ActionEntry::Where;

ActionEntry* ActionBook::find(const Node* target) const {
  ActionEntry* e = target->actionEntry_;
  return e && e->book == this ? e : nullptr;
}

ActionEntry* ActionBook::make(Node* target) {
  ActionEntry* e;
  if (!spare.empty()) {
    e = spare.back();
    spare.pop_back();
    std::vector<ActionSlot> slots = std::move(e->slots);
    const uint32_t ticket = e->ticket;
    *e = ActionEntry();
    e->slots = std::move(slots);
    e->ticket = ticket;
  } else {
    if (blockUsed == kBlock) {
      blocks.push_back(std::make_unique<ActionEntry[]>(kBlock));
      blockUsed = 0;
    }
    e = &blocks.back()[blockUsed++];
  }
  e->target = target;
  e->book = this;
  e->seq = ++seqs;
  target->actionEntry_ = e;
  return e;
}

void ActionBook::unqueue(ActionEntry* e) {
  e->owedAll += clockFor(e) - e->since;  // exact, see action_pass.cpp
  ++e->ticket;
  --queued;
  e->where = Where::Parked;
}

void ActionBook::walk(ActionEntry* e) {
  e->where = Where::Walked;
  if (inPass && e->seq > cursor) {
    ahead.push_back(e);
    std::push_heap(ahead.begin(), ahead.end(), [](const ActionEntry* a, const ActionEntry* b) { return a->seq > b->seq; });
  } else {
    late.push_back(e);
  }
}

// Hands what the entry is owed to its slots, taking it out of the queue first.
void ActionBook::spill(ActionEntry* e) {
  if (e->where == Where::Queued) {
    unqueue(e);
    walk(e);
  }
  handOut(e);
}

// After a pass over its slots: whether every live slot now waits, and until when at least.
void ActionBook::gather(ActionEntry* e, uint64_t frame) {
  double left = HUGE_VAL, stepBelow = HUGE_VAL;
  int grain = Action::kNoGrain;
  bool tweens = false, any = false;
  for (const ActionSlot& s : e->slots) {
    if (!s.alive) continue;
    if (!(s.left > 0) || s.stamp == frame) return;
    // Below the slot's true remainder, whatever the rounding of the subtraction.
    const double slotLeft = (s.left - s.owed) - std::fabs(s.left) * 0x1p-50;
    if (slotLeft < left) left = slotLeft;  // as fmin: a NaN leaves left
    grain = any ? std::max(grain, s.grain) : s.grain;
    tweens |= s.tweens;
    if (s.crosses) stepBelow = std::min(stepBelow, crossingStepBelow(s.grain));
    any = true;
  }
  if (!any || !(left > 0)) return;
  e->waitsAll = true;
  e->tweensAll = tweens;
  e->grainMax = grain;
  e->leftAll = left;
  e->stepBelow = stepBelow;
  e->owedAll = e->handedAll = 0;
}

// Brings the tweens of an entry's target up to date, in slot order. A queued entry stays
// queued: each tween is handed its share of the entry's time not handed yet, and the target
// stays marked, as the queue goes on owing it.
void ActionBook::freshen(ActionEntry* e) {
  if (e->where == Where::Queued) {
    if (!e->tweensAll) return;
    const double owed = e->owedAll + (clockFor(e) - e->since);
    const double handed = e->handedAll;
    e->handedAll = owed;
    for (size_t i = 0; i < e->slots.size(); ++i) {
      ActionSlot& s = e->slots[i];
      if (!s.alive || !s.tweens) continue;
      const double t = (s.owed + owed) - (s.handed + handed);  // exact: sums of frame times
      s.handed = s.owed;
      if (t == 0) continue;
      Action* a = s.action;
      a->passWaited(t);
      a->applyWaited();
    }
    if (e->where == Where::Queued) e->target->owed_ = true;
    return;
  }
  spill(e);
  for (size_t i = 0; i < e->slots.size(); ++i) {
    ActionSlot& s = e->slots[i];
    if (!s.alive || !s.tweens || s.left <= 0 || s.owed == s.handed) continue;
    const double t = s.owed - s.handed;  // exact: both are exact sums of frame times
    s.handed = s.owed;
    Action* a = s.action;
    a->passWaited(t);
    a->applyWaited();
  }
}

void ActionBook::targetChanged(ActionEntry* e) {
  const bool on = e->target->isRunning() && !e->target->isPaused();
  if (!on && e->where == Where::Queued)
    unqueue(e);
  else if (on && e->where == Where::Parked && e->alive != 0)
    walk(e);
}

// Stops and lets go of one action.
void ActionBook::kill(ActionEntry* e, size_t i) {
  ActionSlot& s = e->slots[i];
  if (!s.alive) return;
  // What it and the tweens beside it owe their target first, as their steps would have set it.
  if (e->target->owed_) {
    e->target->owed_ = false;
    freshen(e);
  }
  s.alive = false;
  if (--e->alive == 0) {
    e->target->owed_ = false;
    if (e->where == Where::Queued) unqueue(e);
  }
  if (!e->dirty) {
    e->dirty = true;
    dirty.push_back(e);
  }
  Action* a = s.action;
  a->stop();
  a->release();  // may free nodes; slots are only marked, never moved, until compaction
}

void ActionBook::compact() {
  if (dirty.empty() || busy) return;
  bool emptied = false;
  for (ActionEntry* e : dirty) {
    e->dirty = false;
    e->slots.erase(std::remove_if(e->slots.begin(), e->slots.end(), [](const ActionSlot& s) { return !s.alive; }),
                   e->slots.end());
    if (!e->slots.empty()) continue;
    // Its target may be freed and its address reused: a new action there makes a new entry.
    if (e->linked) {
      e->target->actionEntry_ = nullptr;
      e->linked = false;
    }
    emptied = true;
  }
  // An emptied entry may still stand in the lists of the next pass (outside a pass, the others
  // are empty): they let go of it before it is made again.
  if (emptied) {
    auto empty = [](const ActionEntry* e) { return e->slots.empty(); };
    walked.erase(std::remove_if(walked.begin(), walked.end(), empty), walked.end());
    late.erase(std::remove_if(late.begin(), late.end(), empty), late.end());
    for (ActionEntry* e : dirty)
      if (e->slots.empty() && reuse) spare.push_back(e);
  }
  dirty.clear();
}

void actionTargetChanged(ActionEntry* e) { e->book->targetChanged(e); }

void actionTargetGone(ActionEntry* e) { e->linked = false; }

}  // namespace detail

using detail::ActionBook;
using detail::ActionEntry;
using detail::ActionSlot;

ActionManager::ActionManager() : impl_(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
  // The entries in use, in the order they were made.
  std::vector<ActionEntry*> entries;
  for (const auto& block : impl_->blocks)
    for (size_t i = 0; i < ActionBook::kBlock; ++i) {
      ActionEntry* e = &block[i];
      if (e->book && (e->linked || !e->slots.empty())) entries.push_back(e);
    }
  std::sort(entries.begin(), entries.end(), [](const ActionEntry* a, const ActionEntry* b) { return a->seq < b->seq; });
  // A linked entry has a live target; it owes nothing once its actions are gone.
  for (ActionEntry* e : entries)
    if (e->linked) {
      e->target->owed_ = false;
      e->target->actionEntry_ = nullptr;
      e->linked = false;
    }
  for (ActionEntry* e : entries)
    for (ActionSlot& s : e->slots)
      if (s.alive) {
        s.alive = false;
        s.action->release();
      }
}

void ActionManager::addAction(Action* action, Node* target) {
  if (!action || !target) return;
  ActionBook& m = *impl_;
  ActionEntry* e = m.find(target);
  if (!e) e = m.make(target);
  m.spill(e);
  action->retain();
  ActionSlot slot;
  slot.action = action;
  slot.stamp = detail::advanceFrame();
  slot.alive = true;
  e->slots.push_back(slot);
  ++e->alive;
  if (e->where == ActionEntry::Where::Parked && target->isRunning() && !target->isPaused()) m.walk(e);
  action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Node* target = action->getOriginalTarget();
  ActionEntry* e = target ? impl_->find(target) : nullptr;
  if (!e) return;
  ActionBook::Busy busy(*impl_);
  for (size_t i = 0; i < e->slots.size(); ++i)
    if (e->slots[i].alive && e->slots[i].action == action) {
      impl_->kill(e, i);
      break;
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  ActionEntry* e = impl_->find(target);
  if (!e) return;
  ActionBook::Busy busy(*impl_);
  // Actions started by the stop of another are removed too.
  for (size_t i = 0; i < e->slots.size(); ++i) impl_->kill(e, i);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  ActionEntry* e = impl_->find(target);
  if (!e) return;
  ActionBook::Busy busy(*impl_);
  for (size_t i = 0; i < e->slots.size(); ++i)
    if (e->slots[i].alive && e->slots[i].action->getTag() == tag) {
      impl_->kill(e, i);
      break;
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  ActionEntry* e = impl_->find(target);
  if (!e) return;
  ActionBook::Busy busy(*impl_);
  for (size_t i = 0; i < e->slots.size(); ++i)
    if (e->slots[i].alive && e->slots[i].action->getTag() == tag) impl_->kill(e, i);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  ActionEntry* e = impl_->find(target);
  if (!e) return nullptr;
  for (const ActionSlot& s : e->slots)
    if (s.alive && s.action->getTag() == tag) return s.action;
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  ActionEntry* e = impl_->find(target);
  return e ? e->alive : 0;
}

void ActionManager::freshen(Node* target) {
  if (ActionEntry* e = impl_->find(target)) impl_->freshen(e);
}

void ActionManager::setTweensWait(bool on) { impl_->tweensWait = on; }

void ActionManager::setEntriesReused(bool on) { impl_->reuse = on; }

void ActionManager::restamp(const Node* target) {
  ActionEntry* e = impl_->find(target);
  if (!e) return;
  const uint64_t now = detail::advanceFrame();
  impl_->spill(e);  // its slots skip a frame
  for (ActionSlot& s : e->slots)
    if (s.alive) s.stamp = now;
}

void ActionManager::update(float dt) { impl_->update(dt); }

uint64_t ActionManager::stepsMade() const { return impl_->steps; }

}  // namespace stage
