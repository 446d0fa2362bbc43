#pragma once
// Per-frame updates, interval call-backs and the running actions, all driven by the director.
// Targets are not retained: a node unregisters itself when it is cleaned up or destroyed, so
// nothing fires on a freed object.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace stage {

class Node;
class Action;

// Frames that a target's update would only count. While `left` is above zero, a frame of
// exactly the step `dt` takes one from `left`, adds one to `passed` and sets `touched`, and the
// update is not called. The target owns the counts and changes them as it likes.
struct CountedFrames {
  uint32_t left = 0;
  uint32_t passed = 0;
  float dt = 0;
  bool touched = false;
};

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();

  void scheduleUpdate(Node* target, int priority);
  void unscheduleUpdate(Node* target);
  // Has the scheduled update of target count the frames `counts` says it would only count;
  // `counts` must outlive the update's scheduling. A new scheduling of the update drops it.
  void countFrames(Node* target, CountedFrames* counts);
  // Replaces a call-back already scheduled under (target, key).
  void schedule(Node* target, std::function<void(float)> fn, float interval, unsigned repeat,
                float delay, const std::string& key);
  void unschedule(Node* target, const std::string& key);
  void unscheduleAll(Node* target);
  bool isScheduled(const Node* target, const std::string& key) const;
  // Target-less call-backs of the platform itself (key must be unique).
  void scheduleGlobal(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                      const std::string& key);
  void unscheduleGlobal(const std::string& key);

  // Updates of targets that are not running, or are paused, do not advance.
  void runUpdates(float dt);
  void runTimers(float dt);
  // A node that enters counts its waiting updates and timers from this moment.
  void restamp(const Node* target);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  void addAction(Action* action, Node* target);
  // Has the tweens that wait unstepped set what they owe the target (see Node::freshen).
  void freshen(Node* target);
  // Whether pure tweens may wait unstepped (the default); off, they are stepped in every frame,
  // as a reference for what waiting must leave unchanged.
  void setTweensWait(bool on);
  // Whether an entry left without actions is made again for the next target (the default); off,
  // every target's entry is new, as a reference for what reuse must leave unchanged.
  void setEntriesReused(bool on);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);
  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  // Advances the actions of running, unpaused targets.
  void update(float dt);
  // A node that enters counts its waiting actions from this moment.
  void restamp(const Node* target);
  // The steps made so far, of actions that did not wait through the frame.
  uint64_t stepsMade() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace stage
