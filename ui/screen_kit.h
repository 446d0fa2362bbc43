#pragma once
// The set-up every screen and popup shares: its analytics name with the promotion hidden, the
// keyboard listener that is enabled a moment after opening, the touch listener, and the two-phase
// create().
#include <functional>
#include <string>

#include "engine/events.h"
#include "engine/node.h"

// Sends the screen's analytics name and hides the cross-promotion popup and button.
void AnnounceScreen(const std::string& analyticsName);

// A keyboard listener on owner, disabled now and enabled after enableAfter seconds (a one-shot
// on owner under key). onRelease may be empty: the key then does nothing.
stage::EventListenerKeyboard* AddBackKeyListener(stage::Node* owner, std::function<void(stage::KeyCode)> onRelease,
                                                 float enableAfter = 1.0f, const std::string& key = "EnabledKeyBack");

// A one-by-one touch listener on owner.
stage::EventListenerTouchOneByOne* AddTouchListener(stage::Node* owner, bool swallow,
                                                    std::function<bool(stage::Touch*)> began,
                                                    std::function<void(stage::Touch*)> moved = nullptr,
                                                    std::function<void(stage::Touch*)> ended = nullptr);

// Allocates T, runs its init() and hands it to the pool; null when init() fails.
template <class T>
T* CreateInitialised() {
  auto* layer = new T();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

// A new scene holding a new T.
template <class T>
stage::Scene* SceneWith() {
  stage::Scene* scene = stage::Scene::create();
  if (T* layer = T::create()) scene->addChild(layer);
  return scene;
}
