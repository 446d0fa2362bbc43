#pragma once
// Touches and keys. One-by-one touch listeners are bound to nodes and dispatched topmost first in
// draw order: global z, then the scene graph order (children above their parent, siblings by
// local z and order of addition; children of negative local z are drawn under their parent).
// Only listeners of nodes in the running scene are asked; visibility is not looked at. Moved,
// ended and cancelled go to the listeners that claimed the touch in began. Several listeners of
// one node are asked in order of registration.
#include <functional>
#include <memory>
#include <vector>

#include "engine/base.h"
#include "engine/object.h"

namespace stage {

class Node;

class Touch {
 public:
  int getId() const { return id_; }
  // Window (design) coordinates, origin bottom-left.
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }

  int id_ = 0;
  Vec2 location_, previous_, start_;
};

class Event {
 public:
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }

 private:
  bool stopped_ = false;
};

enum class KeyCode { BACK, ESCAPE, MENU, OTHER };

class EventListener : public Object {
 public:
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  Node* getNode() const { return node_; }

  Node* node_ = nullptr;
  bool enabled_ = true;
  bool registered_ = false;
};

class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create();
  // Read after onTouchBegan returns, so a listener may switch it off inside began.
  void setSwallowTouches(bool s) { swallow_ = s; }
  bool isSwallowTouches() const { return swallow_; }

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

  bool swallow_ = false;
  std::vector<int> claimed_;  // ids of the touches this listener claimed
};

class EventListenerKeyboard : public EventListener {
 public:
  static EventListenerKeyboard* create();
  using Handler = std::function<void(KeyCode, Event*)>;
  Handler onKeyPressed;
  Handler onKeyReleased;
};

class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();
  // The listener is retained and lives until removed or until its node is destroyed.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* node);
  size_t getListenerCount() const;

  // The dispatcher's own switch, on from the start. It is apart from the input lock a transition
  // holds (Director::setInputEnabled): switching it on never lifts that lock, so a popup that
  // enables the dispatcher while the round transition runs lets no touch through early.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // Injection (tests, the host): window coordinates.
  void touchBegan(int id, Vec2 location);
  void touchMoved(int id, Vec2 location);
  void touchEnded(int id, Vec2 location);
  void touchCancelled(int id, Vec2 location);
  void keyPressed(KeyCode key);
  void keyReleased(KeyCode key);

 private:
  using KeyHandler = EventListenerKeyboard::Handler;
  void dispatchKey(KeyCode key, KeyHandler EventListenerKeyboard::*handler);
  // Whether input reaches listeners now: the switch on and no transition's lock.
  bool accepting() const;
  bool enabled_ = true;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace stage
