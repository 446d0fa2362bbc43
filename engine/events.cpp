/*
 * Delivers touches and keys to listeners bound to nodes. Each began or key builds a sorted list of
 * reachable listeners, retains it for the length of the loop and tests each listener again just
 * before its handler runs, since handlers may remove listeners or change the scene. touchBegan
 * records who claimed a touch id, and toClaimers sends the later phases of that id to those
 * claimers without sorting again. A registered listener holds one reference for its registration
 * and one for each claim; unregister and dropClaims give them back.
 */
#include "engine/events.h"

#include <algorithm>
#include <unordered_map>

#include "engine/director.h"
#include "engine/node.h"

namespace stage {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  auto* l = new EventListenerTouchOneByOne();
  l->autorelease();
  return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
  auto* l = new EventListenerKeyboard();
  l->autorelease();
  return l;
}

struct EventDispatcher::Impl {
  std::vector<EventListener*> listeners;  // retained, in order of registration
  // How many of them each node has: every freed node asks, and most have none.
  std::unordered_map<const Node*, size_t> perNode;
  std::unordered_map<int, Touch> touches;
  std::unordered_map<int, std::vector<EventListenerTouchOneByOne*>> claims;  // retained

  // Listeners held for one dispatch, so handlers may remove them (or free their node).
  struct Held {
    std::vector<EventListener*> list;
    explicit Held(std::vector<EventListener*> l) : list(std::move(l)) {
      for (EventListener* e : list) e->retain();
    }
    ~Held() {
      for (EventListener* e : list) e->release();
    }
  };

  // ordered() relies on this test: once one listener has passed it, the director and its running
  // scene are known to exist, so the walk there uses both without checking for null.
  static bool reachable(const EventListener* l) {
    if (!l->registered_ || !l->enabled_ || !l->node_) return false;
    Director* d = Director::existing();
    Scene* running = d ? d->getRunningScene() : nullptr;
    return running && l->node_->isRunning() && l->node_->getScene() == running;
  }

  // Listeners of the given kind on nodes of the running scene, topmost first.
  template <class L>
  std::vector<EventListener*> ordered() const {
    struct Candidate {
      EventListener* listener;
      float globalZ;
      size_t order;
      size_t registration;
    };
    std::vector<Candidate> cands;
    std::unordered_map<const Node*, std::vector<size_t>> byNode;
    for (size_t i = 0; i < listeners.size(); ++i) {
      EventListener* l = listeners[i];
      if (!dynamic_cast<L*>(l) || !reachable(l)) continue;
      // Indices, not pointers, because cands may reallocate while it grows.
      byNode[l->node_].push_back(cands.size());
      cands.push_back({l, l->node_->getGlobalZOrder(), 0, i});
    }
    if (cands.empty()) return {};
    // Draw order: children below zero under their parent, the rest above it.
    size_t counter = 0;
    // Numbers nodes in draw order. For a parent with children A (local z -1) and B (local z 0), A
    // gets 0, the parent 1 and B 2, so sorting downwards asks B, the parent, then A. The children
    // must already be in ascending local z, because the first loop stops at the first one that is
    // not negative.
    struct Visit {
      static void run(const Node* n, size_t& counter, std::unordered_map<const Node*, std::vector<size_t>>& byNode,
                      std::vector<Candidate>& cands) {
        const auto& children = n->getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
          run(children[i], counter, byNode, cands);
        auto it = byNode.find(n);
        if (it != byNode.end())
          for (size_t c : it->second) cands[c].order = counter;
        ++counter;
        for (; i < children.size(); ++i) run(children[i], counter, byNode, cands);
      }
    };
    Visit::run(Director::existing()->getRunningScene(), counter, byNode, cands);
    // Global z outranks the draw order: a listener at global z 1 and order 0 comes before one at
    // global z 0 and order 9. Registration counts upwards, unlike the other two keys.
    std::stable_sort(cands.begin(), cands.end(), [](const Candidate& a, const Candidate& b) {
      if (a.globalZ != b.globalZ) return a.globalZ > b.globalZ;
      if (a.order != b.order) return a.order > b.order;
      return a.registration < b.registration;
    });
    std::vector<EventListener*> out;
    out.reserve(cands.size());
    for (const Candidate& c : cands) out.push_back(c.listener);
    return out;
  }

  void dropClaims(int id) {
    auto it = claims.find(id);
    if (it == claims.end()) return;
    std::vector<EventListenerTouchOneByOne*> list;
    // The list leaves the map before anything is released: a release may destroy a listener along
    // with whatever its handlers captured, and that may call back into the dispatcher.
    list.swap(it->second);
    claims.erase(it);
    for (EventListenerTouchOneByOne* l : list) {
      l->claimed_.erase(std::remove(l->claimed_.begin(), l->claimed_.end(), id), l->claimed_.end());
      l->release();
    }
  }

  void unregister(EventListener* l) {
    auto it = std::find(listeners.begin(), listeners.end(), l);
    if (it == listeners.end()) return;
    listeners.erase(it);
    l->registered_ = false;
    // node_ is null here when removeEventListenersForTarget has already erased the count for the
    // whole node.
    if (l->node_) {
      auto n = perNode.find(l->node_);
      if (n != perNode.end() && --n->second == 0) perNode.erase(n);
    }
    if (auto* t = dynamic_cast<EventListenerTouchOneByOne*>(l)) {
      for (auto& [id, list] : claims) {
        auto at = std::find(list.begin(), list.end(), t);
        if (at != list.end()) {
          list.erase(at);
          // This cannot be the last reference: the one for the registration is held until the end
          // of the function.
          t->release();
        }
      }
      t->claimed_.clear();
    }
    l->release();
  }

  enum class Phase { Moved, Ended, Cancelled };
  void toClaimers(int id, Vec2 location, Phase phase) {
    auto t = touches.find(id);
    if (t == touches.end()) return;
    Touch& touch = t->second;
    // The old location moves to previous_ first, so getDelta() covers just this step: from (10,
    // 10) to (14, 10) it gives (4, 0).
    touch.previous_ = touch.location_;
    touch.location_ = location;
    std::vector<EventListener*> list;
    auto c = claims.find(id);
    // A copy, because a handler that removes a listener edits the claims list while this loop
    // runs.
    if (c != claims.end()) list.assign(c->second.begin(), c->second.end());
    Held held(list);
    Event ev;
    for (EventListener* e : held.list) {
      auto* l = static_cast<EventListenerTouchOneByOne*>(e);
      if (!reachable(l)) continue;  // its node left the running scene meanwhile
      switch (phase) {
        case Phase::Moved:
          if (l->onTouchMoved) l->onTouchMoved(&touch, &ev);
          break;
        case Phase::Ended:
          if (l->onTouchEnded) l->onTouchEnded(&touch, &ev);
          break;
        case Phase::Cancelled:
          if (l->onTouchCancelled) l->onTouchCancelled(&touch, &ev);
          break;
      }
      if (ev.isStopped()) break;
    }
    // Done after the loop so handlers can still read the touch, and done even if a handler stopped
    // the event, so the id does not stay claimed.
    if (phase != Phase::Moved) {
      dropClaims(id);
      touches.erase(id);
    }
  }
};

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>()) {}

EventDispatcher::~EventDispatcher() {
  std::vector<EventListener*> listeners;
  listeners.swap(impl_->listeners);
  std::vector<int> ids;
  // The ids are collected first because dropClaims erases from the map that would be iterated.
  for (auto& [id, list] : impl_->claims) ids.push_back(id);
  for (int id : ids) impl_->dropClaims(id);
  for (EventListener* l : listeners) {
    l->registered_ = false;
    l->release();
  }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  // A listener that is already registered stays on its first node; it must be removed before it
  // can be bound to another. The node itself is not retained.
  if (!listener || !node || listener->registered_) return;
  listener->retain();
  listener->node_ = node;
  listener->registered_ = true;
  impl_->listeners.push_back(listener);
  ++impl_->perNode[node];
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (listener) impl_->unregister(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
  auto n = impl_->perNode.find(node);
  if (n == impl_->perNode.end()) return;
  // Erasing the count and clearing node_ first makes unregister skip its own counting. It also
  // makes reachable() refuse a listener that a running dispatch still holds.
  impl_->perNode.erase(n);
  // Collected first, since unregister erases from the list being walked.
  std::vector<EventListener*> doomed;
  for (EventListener* l : impl_->listeners)
    if (l->node_ == node) doomed.push_back(l);
  for (EventListener* l : doomed) {
    l->node_ = nullptr;
    impl_->unregister(l);
  }
}

size_t EventDispatcher::getListenerCount() const { return impl_->listeners.size(); }

bool EventDispatcher::accepting() const {
  Director* d = Director::existing();
  return enabled_ && d && d->isInputEnabled();
}

void EventDispatcher::touchBegan(int id, Vec2 location) {
  if (!accepting()) return;
  // A began for an id that never ended starts afresh, without the earlier claimers.
  impl_->dropClaims(id);
  // The reference stays valid when a handler begins another touch, since unordered_map does not
  // move its elements when it grows.
  Touch& touch = impl_->touches[id];
  touch.id_ = id;
  touch.location_ = touch.previous_ = touch.start_ = location;
  Impl::Held held(impl_->ordered<EventListenerTouchOneByOne>());
  Event ev;
  for (EventListener* e : held.list) {
    auto* l = static_cast<EventListenerTouchOneByOne*>(e);
    if (!Impl::reachable(l) || !l->onTouchBegan) continue;
    const bool claimed = l->onTouchBegan(&touch, &ev);
    // A handler may have removed its own listener. Recording a claim then would keep a reference
    // that unregister has already had its chance to drop.
    if (claimed && l->registered_) {
      l->retain();
      impl_->claims[id].push_back(l);
      l->claimed_.push_back(id);
    }
    if (ev.isStopped()) break;
    // Read after began returned: a listener may let this touch through from inside began.
    if (claimed && l->swallow_) break;
  }
}

void EventDispatcher::touchMoved(int id, Vec2 location) {
  if (!accepting()) return;
  impl_->toClaimers(id, location, Impl::Phase::Moved);
}

void EventDispatcher::touchEnded(int id, Vec2 location) {
  if (!accepting()) return;
  impl_->toClaimers(id, location, Impl::Phase::Ended);
}

void EventDispatcher::touchCancelled(int id, Vec2 location) {
  if (!accepting()) return;
  impl_->toClaimers(id, location, Impl::Phase::Cancelled);
}

void EventDispatcher::keyPressed(KeyCode key) { dispatchKey(key, &EventListenerKeyboard::onKeyPressed); }
void EventDispatcher::keyReleased(KeyCode key) { dispatchKey(key, &EventListenerKeyboard::onKeyReleased); }

// The member pointer picks the pressed or released handler, so both share one loop. Keys have no
// claims: a release is sorted and offered anew, whoever took the press, until a handler stops it.
void EventDispatcher::dispatchKey(KeyCode key, KeyHandler EventListenerKeyboard::*handler) {
  if (!accepting()) return;
  Impl::Held held(impl_->ordered<EventListenerKeyboard>());
  Event ev;
  for (EventListener* e : held.list) {
    auto* l = static_cast<EventListenerKeyboard*>(e);
    const KeyHandler& handle = l->*handler;
    if (!Impl::reachable(l) || !handle) continue;
    handle(key, &ev);
    if (ev.isStopped()) break;
  }
}

}  // namespace stage
