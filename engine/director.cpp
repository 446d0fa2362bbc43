/*
 * Runs the frame loop, changes scenes and lets a transition hold two scenes at once. tick() runs
 * posted work, applies the scene stored by replaceScene(), then steps the scheduler and the
 * actions. A transition becomes the running scene, passes life-cycle calls to the scenes it holds,
 * and on finish() gives its place to the incoming one. The handedOver_ flag tells its exit code
 * whether that scene lives on.
 */
#include "engine/director.h"

#include "engine/actions.h"
#include "engine/events.h"
#include "engine/frame_clock.h"
#include "engine/scheduler.h"
#include "engine/seams.h"

namespace stage {

namespace {
Director* gInstance = nullptr;
}

Director* Director::getInstance() {
  if (!gInstance) gInstance = new Director();
  return gInstance;
}

Director* Director::existing() { return gInstance; }

void Director::reset() {
  Director* d = gInstance;
  if (!d) {
    // Objects can wait in the pool even if no director was ever made.
    AutoreleasePool::instance().drain();
    return;
  }
  // The pending scene has not been entered by the director, so it is dropped without exit calls.
  d->next_.reset();
  if (d->running_) {
    // The local reference keeps the scene alive through its exit calls after running_ is emptied.
    Ref<Scene> scene = d->running_;
    d->running_.reset();
    scene->onExitTransitionDidStart();
    scene->onExit();
    scene->cleanup();
  }
  AutoreleasePool::instance().drain();
  // Objects freed while the director goes find no director to unregister from.
  gInstance = nullptr;
  delete d;
  // Catches objects put into the pool while the director was being deleted.
  AutoreleasePool::instance().drain();
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      events_(std::make_unique<EventDispatcher>()) {}

Director::~Director() {
  if (gInstance == this) gInstance = nullptr;
  // Scenes go before the managers they unregister from (members die in reverse order).
  next_.reset();
  running_.reset();
}

void Director::setFrameSize(const Size& s) { frameSize_ = s; }

Size Director::getWinSize() const { return hasDesign_ ? designSize_ : frameSize_; }

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  designSize_ = Size(width, height);
  // A zero or negative side switches the design size off, and getWinSize() returns the frame size
  // again.
  hasDesign_ = width > 0 && height > 0;
  policy_ = policy;
}

// A 320 x 568 design on a 640 x 1136 frame gives 0.5 on both axes. The policy plays no part here.
Vec2 Director::getDesignScale() const {
  if (!hasDesign_ || frameSize_.width <= 0 || frameSize_.height <= 0) return Vec2(1, 1);
  return Vec2(designSize_.width / frameSize_.width, designSize_.height / frameSize_.height);
}

void Director::runWithScene(Scene* scene) {
  if (!scene) return;
  if (running_ || next_) {
    replaceScene(scene);
    return;
  }
  running_ = scene;
  scene->onEnter();
  scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
  if (!scene) return;
  // Only the latest request is kept; a second call before the next tick replaces the first.
  next_ = scene;
}

void Director::applySceneChange() {
  if (!next_) return;
  // Taken out of next_ before any hook runs, so a hook that calls replaceScene() queues a change
  // for the next tick instead of having it erased.
  Ref<Scene> incoming = next_;
  next_.reset();
  Ref<Scene> old = running_;
  // A transition already holds the old scene and sends it the exit calls itself, so making them
  // here would repeat them.
  const bool toTransition = dynamic_cast<TransitionScene*>(incoming.get()) != nullptr;
  if (old && !toTransition) {
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
  }
  // Set before the entry calls, so hooks that ask for the running scene get the new one.
  running_ = incoming;
  incoming->onEnter();
  incoming->onEnterTransitionDidFinish();
}

void Director::finishTransition(TransitionScene* transition) {
  // Ignores a transition that is not the running scene or has already handed over, so a repeated
  // finish() does nothing.
  if (running_.get() != transition || transition->handedOver_) return;
  // Assigning running_ below may drop the last other reference to the transition, whose exit calls
  // are still to come.
  Ref<Scene> keep = running_;
  // Must be set before the exit calls: with it, onExit() completes the incoming scene's entry
  // instead of ending it, and cleanup() leaves that scene alone.
  transition->handedOver_ = true;
  running_ = transition->getInScene();
  transition->onExitTransitionDidStart();
  transition->onExit();
  transition->cleanup();
}

void Director::pause() { paused_ = true; }
void Director::resume() { paused_ = false; }

void Director::setInputEnabled(bool enabled) { inputEnabled_ = enabled; }

void Director::tick() { tick(interval_); }

void Director::tick(float dt) {
  // A tick from inside a tick (a call-back driving the loop) would step the lists it is walking.
  if (ticking_) {
    logTagged(LogLevel::Warn, "stage", "tick() called from inside a tick; ignored");
    return;
  }
  ticking_ = true;
  detail::addTickedSeconds(dt);
  // Runs before the scene change, so a replaceScene() made by posted work takes effect in this
  // same tick. Both steps also run while paused.
  drainPosted();
  applySceneChange();
  if (!paused_) {
    ++frames_;
    ++detail::advanceFrame();
    // Advanced before the call-backs, so the total time they read already includes this frame.
    totalTime_ += dt;
    scheduler_->runUpdates(dt);
    scheduler_->runTimers(dt);
    actions_->update(dt);
  }
  AutoreleasePool::instance().drain();
  ticking_ = false;
}

void Director::post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard<std::mutex> lock(postedMutex_);
  posted_.push_back(std::move(fn));
  anyPosted_.store(true, std::memory_order_release);
}

void Director::drainPosted() {
  // A post that this tick must run came before it through a lock or a join, which makes the
  // flag seen; one racing with the tick may wait for the next, as it could before.
  if (!anyPosted_.load(std::memory_order_acquire)) return;
  // The list is swapped out and run without the lock. Work that calls post() therefore does not
  // deadlock, and what it adds waits for the next tick.
  std::vector<std::function<void()>> work;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    work.swap(posted_);
    anyPosted_.store(false, std::memory_order_relaxed);
  }
  for (auto& fn : work) fn();
}

// --- transition scene ----------------------------------------------------------------------------

bool TransitionScene::initWithDuration(float t, Scene* incoming) {
  if (!incoming) return false;
  duration_ = t;
  in_ = incoming;
  in_->retain();
  Director* d = Director::getInstance();
  // The outgoing scene is whichever one runs at this moment, not when the transition starts.
  out_ = d->getRunningScene();
  if (!out_) out_ = Scene::create();
  out_->retain();
  return true;
}

TransitionScene::~TransitionScene() {
  if (in_) in_->release();
  if (out_) out_->release();
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  Director::getInstance()->setInputEnabled(false);
  if (out_) out_->onExitTransitionDidStart();
  // The incoming scene gets only onEnter() here; the call that its transition has finished comes
  // from onExit() after the hand-over.
  if (in_) in_->onEnter();
}

void TransitionScene::onExit() {
  Scene::onExit();
  Director::getInstance()->setInputEnabled(true);
  if (out_ && out_->isRunning()) out_->onExit();
  if (in_) {
    // After a hand-over the incoming scene stays running and learns that its entry is complete. If
    // the transition is cut short, for example by another scene, it has to leave as well.
    if (handedOver_) in_->onEnterTransitionDidFinish();
    else if (in_->isRunning()) in_->onExit();
  }
}

void TransitionScene::cleanup() {
  Scene::cleanup();
  if (out_) out_->cleanup();
  if (in_ && !handedOver_) in_->cleanup();
}

void TransitionScene::finish() {
  if (in_) in_->setVisible(true);
  if (out_) out_->setVisible(false);
  // Comes last because the transition may be destroyed before this returns, so no member may be
  // used afterwards.
  Director::getInstance()->finishTransition(this);
}

// Changes visibility only; both scenes stay held and input stays off until finish().
void TransitionScene::hideOutShowIn() {
  if (in_) in_->setVisible(true);
  if (out_) out_->setVisible(false);
}

}  // namespace stage
