#pragma once
// The director owns the frame loop on a virtual clock. The caller drives it: tick() advances
// one frame of frame-interval seconds.
//
// Order of work inside one tick:
//   1. work handed over from other threads (post()), in the order posted
//   2. a pending scene change takes effect (the old scene exits and is cleaned up)
//   3. per-frame updates, by priority
//   4. interval and one-shot timers
//   5. actions
//   6. the autorelease pool is drained
// While paused, steps 3 to 5 are skipped and the frame clock stands still.
// Work started during steps 3 to 5 of a frame (an action run from a call-back, a timer scheduled
// by an update) counts from that frame's time: it first advances in the next frame. Work started
// between ticks, or in steps 1 and 2, advances in the coming frame.
// Touches and keys are injected between ticks.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base.h"
#include "engine/node.h"

namespace stage {

class Scheduler;
class ActionManager;
class EventDispatcher;
class TransitionScene;

enum class ResolutionPolicy { ExactFit, NoBorder, ShowAll, FixedWidth, FixedHeight };

class Director {
 public:
  static Director* getInstance();
  // The director if one exists, without making one (destructors use it).
  static Director* existing();
  // Tears everything down and starts afresh (tests and the host between runs): the running scene
  // exits and is cleaned up, the pool is drained, and the next getInstance() makes a new director.
  static void reset();

  // Device pixels.
  const Size& getFrameSize() const { return frameSize_; }
  void setFrameSize(const Size& s);
  // Design units once a design resolution is set, else the frame size.
  Size getWinSize() const;
  Size getVisibleSize() const { return getWinSize(); }
  Vec2 getVisibleOrigin() const { return {}; }
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  // Design units per device pixel on each axis (exact fit stretches).
  Vec2 getDesignScale() const;

  float getAnimationInterval() const { return interval_; }
  void setAnimationInterval(float seconds) { interval_ = seconds; }

  // Runs the first scene at once; with a scene already running it is replaceScene.
  void runWithScene(Scene* scene);
  // Takes effect at the start of the next tick. A transition scene keeps the old scene running
  // as its outgoing scene; any other scene makes the old one exit and be cleaned up.
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const { return running_.get(); }
  Scene* getNextScene() const { return next_.get(); }

  void pause();
  void resume();
  bool isPaused() const { return paused_; }

  // Input switch used by transitions; off means no touch or key reaches any listener.
  void setInputEnabled(bool enabled);
  bool isInputEnabled() const { return inputEnabled_; }

  // One frame. dt defaults to the frame interval.
  void tick();
  void tick(float dt);
  // Virtual seconds of frame time since start (frozen while paused).
  double getTotalTime() const { return totalTime_; }
  uint64_t getFrameCount() const { return frames_; }

  // Hands work from another thread to the start of the next tick.
  void post(std::function<void()> fn);

  Scheduler* getScheduler() const { return scheduler_.get(); }
  ActionManager* getActionManager() const { return actions_.get(); }
  EventDispatcher* getEventDispatcher() const { return events_.get(); }

  ~Director();

 private:
  friend class TransitionScene;
  Director();
  void applySceneChange();
  void drainPosted();
  // The transition hands over to its incoming scene at once.
  void finishTransition(TransitionScene* transition);

  Size frameSize_{640, 1136};
  Size designSize_;
  bool hasDesign_ = false;
  ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
  float interval_ = 1.0f / 60.0f;
  Ref<Scene> running_;
  Ref<Scene> next_;
  bool paused_ = false;
  bool inputEnabled_ = true;
  double totalTime_ = 0;
  uint64_t frames_ = 0;
  bool ticking_ = false;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actions_;
  std::unique_ptr<EventDispatcher> events_;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
  // Whether posted_ holds work: most ticks find none, and need not take the lock to see it.
  std::atomic<bool> anyPosted_{false};
};

// The transition scene base: holds the incoming and the outgoing scene while it runs.
// start(): input off, the outgoing scene is told its exit transition starts, the incoming scene
// enters. finish(): the incoming scene becomes the running scene and input comes back.
class TransitionScene : public Scene {
 public:
  bool initWithDuration(float t, Scene* incoming);
  ~TransitionScene() override;
  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  // Ends the transition: hands over to the incoming scene.
  void finish();
  // Hides the outgoing scene and shows the incoming one.
  void hideOutShowIn();
  Scene* getInScene() const { return in_; }
  Scene* getOutScene() const { return out_; }
  float getDuration() const { return duration_; }

 protected:
  Scene* in_ = nullptr;   // retained
  Scene* out_ = nullptr;  // retained; an empty scene when nothing was running
  float duration_ = 0;
  bool handedOver_ = false;

 private:
  friend class Director;
};

}  // namespace stage
