#include "engine/scheduler.h"

#include <algorithm>
#include <cstring>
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

// The pass walks flat arrays of what it reads every frame; what only a due timer or a lookup
// needs (keys, call-backs, counts) lies apart.
struct Scheduler::Impl {
  struct Update {
    Node* target;
    uint64_t stamp;
    int priority;
    bool alive;
    CountedFrames* counted;
  };
  // A timer's frame fields, in the order of scheduling; dead ones until compaction.
  struct Hot {
    Node* target;  // null for the platform's own call-backs
    double elapsed;
    double due;  // the elapsed time that reaches the delay or the interval in force
    uint64_t stamp;
    bool alive;
    // Runs in every frame it counts, for ever, handed the time since its last run: most timers
    // that fire do so, and are run without the general loop of fire().
    bool everyFrame;
  };
  struct Timer {
    size_t index;  // of its frame fields
    Node* target;
    std::string key;
    std::function<void(float)> fn;
    double interval;
    unsigned repeat;
    double delay;
    unsigned runs = 0;
    bool inDelay;
    double need() const { return inDelay ? delay : interval; }
    bool everyFrame() const { return !inDelay && interval <= 0 && repeat == Node::kRepeatForever; }
  };

  std::vector<Update> updates;  // sorted by priority, then order of scheduling
  std::vector<Update> pendingUpdates;
  bool runningUpdates = false;
  bool updatesDirty = false;
  std::unordered_set<const Node*> updateTargets;  // spares freed nodes a scan of the lists

  std::vector<Hot> hot;                        // parallel to timers
  std::vector<std::unique_ptr<Timer>> timers;  // stable while the call-back runs
  std::unordered_map<const Node*, std::vector<Timer*>> live;  // live timers by target
  bool timersDirty = false;

  static double dueOf(const Timer& t) { return t.need() - kTimeEpsilon; }

  Timer* find(const Node* target, const std::string& key) const {
    auto it = live.find(target);
    if (it == live.end()) return nullptr;
    for (Timer* t : it->second)
      if (t->key == key) return t;
    return nullptr;
  }

  void kill(Timer* t) {
    Hot& h = hot[t->index];
    if (!h.alive) return;
    h.alive = false;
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
    size_t out = 0;
    for (size_t i = 0; i < hot.size(); ++i) {
      if (!hot[i].alive) {
        dead.push_back(std::move(timers[i]));
        continue;
      }
      if (out != i) {
        hot[out] = hot[i];
        timers[out] = std::move(timers[i]);
      }
      timers[out]->index = out;
      ++out;
    }
    hot.resize(out);
    timers.resize(out);
    // Destroying call-backs may free nodes, which unschedule themselves: done outside the list.
    dead.clear();
  }

  void insertUpdate(const Update& u) {
    // Every new update is the latest scheduled: it goes after all of its priority.
    auto at = std::upper_bound(updates.begin(), updates.end(), u.priority,
                               [](int p, const Update& b) { return p < b.priority; });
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

  void addUpdate(Node* target, int priority) {
    Update u{target, advanceFrame(), priority, true, nullptr};
    if (runningUpdates) pendingUpdates.push_back(u);
    else {
      compactUpdates();
      insertUpdate(u);
    }
  }

  void schedule(Node* target, std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                const std::string& key) {
    if (Timer* old = find(target, key)) kill(old);
    auto t = std::make_unique<Timer>();
    t->index = hot.size();
    t->target = target;
    t->key = key;
    t->fn = std::move(fn);
    t->interval = interval > 0 ? interval : 0;
    t->repeat = repeat;
    t->delay = delay > 0 ? delay : 0;
    t->inDelay = delay > 0;
    hot.push_back(Hot{target, 0, dueOf(*t), advanceFrame(), true, t->everyFrame()});
    live[target].push_back(t.get());
    timers.push_back(std::move(t));
  }

  // Runs a timer whose elapsed time reached its due time, as often as it is due.
  void fire(size_t i);
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}

Scheduler::~Scheduler() {
  // Call-backs are destroyed after the lists are gone, in case they free nodes.
  std::vector<std::unique_ptr<Impl::Timer>> timers;
  timers.swap(impl_->timers);
  impl_->hot.clear();
  impl_->live.clear();
  timers.clear();
}

void Scheduler::scheduleUpdate(Node* target, int priority) {
  if (!target) return;
  Impl& m = *impl_;
  if (m.updateTargets.insert(target).second) {
    m.addUpdate(target, priority);
    return;
  }
  for (auto* list : {&m.updates, &m.pendingUpdates})
    for (Impl::Update& u : *list)
      if (u.alive && u.target == target) {
        if (u.priority == priority) return;
        u.alive = false;
        m.updatesDirty = true;
      }
  m.addUpdate(target, priority);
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

void Scheduler::countFrames(Node* target, CountedFrames* counts) {
  Impl& m = *impl_;
  if (!m.updateTargets.count(target)) return;
  for (auto* list : {&m.updates, &m.pendingUpdates})
    for (Impl::Update& u : *list)
      if (u.alive && u.target == target) u.counted = counts;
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
  for (Impl::Timer* t : it->second) impl_->hot[t->index].stamp = now;
}

void Scheduler::runUpdates(float dt) {
  Impl& m = *impl_;
  m.compactUpdates();
  m.runningUpdates = true;
  const uint64_t frame = advanceFrame();
  // Nothing an update does moves this list: new updates wait in pendingUpdates, removed ones are
  // only marked.
  Impl::Update* const list = m.updates.data();
  const size_t count = m.updates.size();
  for (size_t i = 0; i < count; ++i) {
    // The targets lie all over the heap: fetch their flags some turns ahead.
    if (i + 4 < count && list[i + 4].alive) {
      __builtin_prefetch(list[i + 4].target->runningStateAddress());
      if (list[i + 4].counted) __builtin_prefetch(list[i + 4].counted);
    }
    const Impl::Update& u = list[i];
    if (!u.alive || u.stamp == frame) continue;
    Node* target = u.target;
    if (!target->isRunning() || target->isPaused()) continue;
    if (CountedFrames* c = u.counted) {
      uint32_t a, b;
      std::memcpy(&a, &c->dt, sizeof a);
      std::memcpy(&b, &dt, sizeof b);
      if (c->left > 0 && a == b) {
        --c->left;
        ++c->passed;
        c->touched = true;
        continue;
      }
    }
    target->retain();
    target->update(dt);
    target->release();
  }
  m.runningUpdates = false;
  m.compactUpdates();
  m.mergePendingUpdates();
}

void Scheduler::Impl::fire(size_t i) {
  Timer* t = timers[i].get();
  Node* target = t->target;
  if (target) target->retain();
  // The frame fields are looked up anew after every call-back, which may schedule timers.
  while (hot[t->index].alive) {
    Hot& h = hot[t->index];
    const double need = t->need();
    if (h.elapsed < need - kTimeEpsilon) break;
    float arg;
    if (need > 0) {
      h.elapsed -= need;
      arg = static_cast<float>(need);
    } else {
      arg = static_cast<float>(h.elapsed);
      h.elapsed = 0;
    }
    t->inDelay = false;
    h.due = dueOf(*t);
    h.everyFrame = t->everyFrame();
    ++t->runs;
    const bool last = t->repeat != Node::kRepeatForever && t->runs > t->repeat;
    if (last) kill(t);
    // The timer lives until compaction, so its call-back may unschedule or replace it.
    t->fn(arg);
    if (t->interval <= 0 || (target && !target->isRunning())) break;
  }
  if (target) target->release();
}

void Scheduler::runTimers(float dt) {
  Impl& m = *impl_;
  m.compactTimers();
  const uint64_t frame = advanceFrame();
  // Timers scheduled while this loop runs are appended and skipped by their stamp.
  const size_t count = m.hot.size();
  for (size_t i = 0; i < count; ++i) {
    // The targets lie all over the heap: fetch their flags some turns ahead.
    if (i + 4 < count) {
      const Impl::Hot& ahead = m.hot[i + 4];
      if (ahead.alive && ahead.target) __builtin_prefetch(ahead.target->runningStateAddress());
      // and the call-back of one that looks due.
      if (ahead.alive && ahead.elapsed + dt >= ahead.due) __builtin_prefetch(m.timers[i + 4].get());
    }
    Impl::Hot& h = m.hot[i];
    if (!h.alive || h.stamp == frame) continue;
    Node* target = h.target;
    if (target && (!target->isRunning() || target->isPaused())) continue;
    h.elapsed += dt;
    // Most timers are not due: they cost this comparison and nothing more.
    if (h.elapsed < h.due) continue;
    if (h.everyFrame) {
      // As fire() runs it: its due time is the epsilon below 0, and it is never the last run.
      const auto arg = static_cast<float>(h.elapsed);
      h.elapsed = 0;
      Impl::Timer* t = m.timers[i].get();
      if (target) target->retain();
      t->fn(arg);  // may schedule timers, which moves the frame fields
      if (target) target->release();
      continue;
    }
    m.fire(i);
  }
  m.compactTimers();
}

}  // namespace stage
