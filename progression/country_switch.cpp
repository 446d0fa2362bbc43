#include "progression/country_switch.h"

#include "core/saved_game.h"
#include "engine/director.h"
#include "engine/scheduler.h"
#include "ui/scene_hooks.h"
#include "ui/transition_round_fade.h"

namespace country_switch {
namespace {

const char* const kTimerKey = "country_switch.move";

bool g_underWay = false;
int g_country = 0;

void Move() {
  g_underWay = false;
  // Written before the new floor is built, so that it is built in its country; taken back when
  // no floor can be made, so the country never changes without the scene.
  const int before = getWhichCountry();
  setWhichCountry(g_country);
  stage::Scene* floor = MakeFloorScene();
  TransitionRoundFade* iris = floor ? TransitionRoundFade::create(kIrisSeconds, floor) : nullptr;
  if (!iris) {
    setWhichCountry(before);
    return;
  }
  stage::Director::getInstance()->replaceScene(iris);
}

}  // namespace

bool Begin(int country, float delay) {
  if (g_underWay) return false;
  g_underWay = true;
  g_country = country;
  if (delay <= 0) {
    Move();
  } else {
    stage::Director::getInstance()->getScheduler()->scheduleGlobal([](float) { Move(); }, 0, 0, delay, kTimerKey);
  }
  return true;
}

bool UnderWay() { return g_underWay; }

void Forget() {
  if (g_underWay)
    if (stage::Director* d = stage::Director::existing()) d->getScheduler()->unscheduleGlobal(kTimerKey);
  g_underWay = false;
  g_country = 0;
}

}  // namespace country_switch
