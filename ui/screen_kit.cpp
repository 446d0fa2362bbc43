/*
 * Wires a screen into analytics and input: it reports the name, hides the promotion, and ties
 * keyboard and touch listeners to an owner node. The listeners have scene-graph priority, so their
 * turn follows the owner's place in the scene.
 */
#include "ui/screen_kit.h"

#include "bridge/demo_class.h"
#include "bridge/google_analytics.h"
#include "engine/director.h"

using namespace stage;

void AnnounceScreen(const std::string& analyticsName) {
  GoogleAnalytics::sendScreen(analyticsName);
  demoClass::KIVPromotion_ShowHomeScreenPopup(false);
  demoClass::KIVPromotion_HideMoreButton();
}

EventListenerKeyboard* AddBackKeyListener(Node* owner, std::function<void(KeyCode)> onRelease, float enableAfter,
                                          const std::string& key) {
  auto* keys = EventListenerKeyboard::create();
  keys->onKeyReleased = [onRelease = std::move(onRelease)](KeyCode k, Event*) {
    if (onRelease) onRelease(k);
  };
  // Disabled before it is registered, so a key released while the screen is opening is ignored.
  keys->setEnabled(false);
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, owner);
  // The timer belongs to owner and is filed under key, so another timer on that node should use a
  // different key.
  owner->scheduleOnce([keys](float) { keys->setEnabled(true); }, enableAfter, key);
  return keys;
}

EventListenerTouchOneByOne* AddTouchListener(Node* owner, bool swallow, std::function<bool(Touch*)> began,
                                             std::function<void(Touch*)> moved, std::function<void(Touch*)> ended) {
  auto* touches = EventListenerTouchOneByOne::create();
  touches->setSwallowTouches(swallow);
  // Without a began handler each touch is claimed, which moved and ended depend on: they run only
  // for claimed touches.
  touches->onTouchBegan = [began = std::move(began)](Touch* t, Event*) { return began ? began(t) : true; };
  if (moved) touches->onTouchMoved = [moved = std::move(moved)](Touch* t, Event*) { moved(t); };
  if (ended) touches->onTouchEnded = [ended = std::move(ended)](Touch* t, Event*) { ended(t); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, owner);
  return touches;
}
