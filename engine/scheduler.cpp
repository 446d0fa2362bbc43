#include "engine/scheduler.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/frame_clock.h"
#include "engine/node.h"

namespace stage {

namespace detail {
uint64_t& advanceFrame() {
  static uint64_t frame = 0;
  return frame;
}

namespace {
std::atomic<double> gTicked{0};
}

double tickedSeconds() { return gTicked.load(std::memory_order_relaxed); }

void addTickedSeconds(double dt) {
  // Only the engine thread adds; a load and a store are enough.
  if (dt > 0 && dt < 1e9) gTicked.store(gTicked.load(std::memory_order_relaxed) + dt, std::memory_order_relaxed);
}
}  // namespace detail

using detail::advanceFrame;
using detail::kTimeEpsilon;

// --- scheduler -----------------------------------------------------------------------------------

struct Scheduler::Impl {
  struct Update {
    Node* target;
    int priority;
    uint64_t seq;
    uint64_t stamp;
    bool alive;
  };
  struct Timer {
    Node* target;  // null for the platform's own call-backs
    std::string key;
    std::function<void(float)> fn;
    double interval;
    unsigned repeat;
    double delay;
    double elapsed = 0;
    unsigned runs = 0;
    bool inDelay;
    uint64_t stamp;
    bool alive = true;
  };

  std::vector<Update> updates;  // sorted by priority, then order of scheduling
  std::vector<Update> pendingUpdates;
  bool runningUpdates = false;
  bool updatesDirty = false;
  uint64_t updateSeq = 0;
  std::unordered_set<const Node*> updateTargets;  // spares freed nodes a scan of the lists

  std::vector<std::unique_ptr<Timer>> timers;  // in order of scheduling; dead ones until compaction
  std::unordered_map<const Node*, std::vector<Timer*>> live;  // live timers by target
  bool timersDirty = false;

  Timer* find(const Node* target, const std::string& key) const {
    auto it = live.find(target);
    if (it == live.end()) return nullptr;
    for (Timer* t : it->second)
      if (t->key == key) return t;
    return nullptr;
  }

  void kill(Timer* t) {
    if (!t->alive) return;
    t->alive = false;
    timersDirty = true;
    auto it = live.find(t->target);
    if (it == live.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), t), v.end());
    if (v.empty()) live.erase(it);
  }

  void compactTimers() {
    if (!timersDirty) return;
    timersDirty = false;
    std::vector<std::unique_ptr<Timer>> dead;
    auto keep = std::stable_partition(timers.begin(), timers.end(),
                                      [](const std::unique_ptr<Timer>& t) { return t->alive; });
    std::move(keep, timers.end(), std::back_inserter(dead));
    timers.erase(keep, timers.end());
    // Destroying call-backs may free nodes, which unschedule themselves: done outside the list.
    dead.clear();
  }

  void insertUpdate(const Update& u) {
    auto at = std::upper_bound(updates.begin(), updates.end(), u, [](const Update& a, const Update& b) {
      return a.priority != b.priority ? a.priority < b.priority : a.seq < b.seq;
    });
    updates.insert(at, u);
  }

  void compactUpdates() {
    if (!updatesDirty) return;
    updatesDirty = false;
    updates.erase(std::remove_if(updates.begin(), updates.end(), [](const Update& u) { return !u.alive; }),
                  updates.end());
  }

  void mergePendingUpdates() {
    for (const Update& u : pendingUpdates)
      if (u.alive) insertUpdate(u);
    pendingUpdates.clear();
  }

  void schedule(Node* target, std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                const std::string& key) {
    if (Timer* old = find(target, key)) kill(old);
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->key = key;
    t->fn = std::move(fn);
    t->interval = interval > 0 ? interval : 0;
    t->repeat = repeat;
    t->delay = delay > 0 ? delay : 0;
    t->inDelay = delay > 0;
    t->stamp = advanceFrame();
    live[target].push_back(t.get());
    timers.push_back(std::move(t));
  }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}

Scheduler::~Scheduler() {
  // Call-backs are destroyed after the lists are gone, in case they free nodes.
  std::vector<std::unique_ptr<Impl::Timer>> timers;
  timers.swap(impl_->timers);
  impl_->live.clear();
  timers.clear();
}

void Scheduler::scheduleUpdate(Node* target, int priority) {
  if (!target) return;
  Impl& m = *impl_;
  if (m.updateTargets.insert(target).second) {
    Impl::Update u{target, priority, ++m.updateSeq, advanceFrame(), true};
    if (m.runningUpdates) m.pendingUpdates.push_back(u);
    else {
      m.compactUpdates();
      m.insertUpdate(u);
    }
    return;
  }
  for (auto* list : {&m.updates, &m.pendingUpdates})
    for (Impl::Update& u : *list)
      if (u.alive && u.target == target) {
        if (u.priority == priority) return;
        u.alive = false;
        m.updatesDirty = true;
      }
  Impl::Update u{target, priority, ++m.updateSeq, advanceFrame(), true};
  if (m.runningUpdates) m.pendingUpdates.push_back(u);
  else {
    m.compactUpdates();
    m.insertUpdate(u);
  }
}

void Scheduler::unscheduleUpdate(Node* target) {
  Impl& m = *impl_;
  if (m.updateTargets.erase(target) == 0) return;
  for (auto* list : {&m.updates, &m.pendingUpdates})
    for (Impl::Update& u : *list)
      if (u.alive && u.target == target) {
        u.alive = false;
        m.updatesDirty = true;
      }
}

void Scheduler::schedule(Node* target, std::function<void(float)> fn, float interval, unsigned repeat,
                         float delay, const std::string& key) {
  if (!target || !fn) return;
  impl_->schedule(target, std::move(fn), interval, repeat, delay, key);
}

void Scheduler::unschedule(Node* target, const std::string& key) {
  if (Impl::Timer* t = impl_->find(target, key)) impl_->kill(t);
}

void Scheduler::unscheduleAll(Node* target) {
  auto it = impl_->live.find(target);
  if (it == impl_->live.end()) return;
  std::vector<Impl::Timer*> list = it->second;
  for (Impl::Timer* t : list) impl_->kill(t);
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
  return impl_->find(target, key) != nullptr;
}

void Scheduler::scheduleGlobal(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                               const std::string& key) {
  if (!fn) return;
  impl_->schedule(nullptr, std::move(fn), interval, repeat, delay, key);
}

void Scheduler::unscheduleGlobal(const std::string& key) { unschedule(nullptr, key); }

void Scheduler::restamp(const Node* target) {
  const uint64_t now = advanceFrame();
  if (impl_->updateTargets.count(target))
    for (auto* list : {&impl_->updates, &impl_->pendingUpdates})
      for (Impl::Update& u : *list)
        if (u.alive && u.target == target) u.stamp = now;
  auto it = impl_->live.find(target);
  if (it == impl_->live.end()) return;
  for (Impl::Timer* t : it->second) t->stamp = now;
}

void Scheduler::runUpdates(float dt) {
  Impl& m = *impl_;
  m.compactUpdates();
  m.runningUpdates = true;
  const uint64_t frame = advanceFrame();
  for (size_t i = 0; i < m.updates.size(); ++i) {
    // The targets lie all over the heap: fetch their flags some turns ahead.
    if (i + 4 < m.updates.size() && m.updates[i + 4].alive) __builtin_prefetch(m.updates[i + 4].target->runningStateAddress());
    Impl::Update& u = m.updates[i];
    if (!u.alive || u.stamp == frame) continue;
    Node* target = u.target;
    if (!target->isRunning() || target->isPaused()) continue;
    target->retain();
    target->update(dt);
    target->release();
  }
  m.runningUpdates = false;
  m.compactUpdates();
  m.mergePendingUpdates();
}

void Scheduler::runTimers(float dt) {
  Impl& m = *impl_;
  m.compactTimers();
  const uint64_t frame = advanceFrame();
  // Timers scheduled while this loop runs are appended and skipped by their stamp.
  const size_t count = m.timers.size();
  for (size_t i = 0; i < count; ++i) {
    // The timers and their targets lie all over the heap: fetch them some turns ahead.
    if (i + 8 < count) __builtin_prefetch(m.timers[i + 8].get());
    if (i + 4 < count) {
      const Impl::Timer* ahead = m.timers[i + 4].get();
      if (ahead->alive && ahead->target) __builtin_prefetch(ahead->target->runningStateAddress());
    }
    Impl::Timer* t = m.timers[i].get();
    if (!t->alive || t->stamp == frame) continue;
    Node* target = t->target;
    if (target && (!target->isRunning() || target->isPaused())) continue;
    t->elapsed += dt;
    // Most timers are not due: they cost this comparison and nothing more.
    if (t->elapsed < (t->inDelay ? t->delay : t->interval) - kTimeEpsilon) continue;
    if (target) target->retain();
    while (t->alive) {
      const double need = t->inDelay ? t->delay : t->interval;
      if (t->elapsed < need - kTimeEpsilon) break;
      float arg;
      if (need > 0) {
        t->elapsed -= need;
        arg = static_cast<float>(need);
      } else {
        arg = static_cast<float>(t->elapsed);
        t->elapsed = 0;
      }
      t->inDelay = false;
      ++t->runs;
      const bool last = t->repeat != Node::kRepeatForever && t->runs > t->repeat;
      if (last) m.kill(t);
      // The timer object lives until compaction, so its call-back may unschedule or replace it.
      t->fn(arg);
      if (t->interval <= 0 || (target && !target->isRunning())) break;
    }
    if (target) target->release();
  }
  m.compactTimers();
}

}  // namespace stage
