/*
 * Keeps the single sale that may be under way, as a flag and its terms, between the decision and
 * the scene that writes it. Begin stores both and shows the scene, at once or through a global
 * timer; that scene reads Current, calls Write and then Finish, which frees the place for another
 * sale.
 */
#include "progression/sale.h"

#include "core/achievements.h"
#include "core/currency.h"
#include "core/economy.h"
#include "core/saved_game.h"
#include "core/set_common_value.h"
#include "core/store_io.h"
#include "engine/director.h"
#include "engine/scheduler.h"
#include "progression/sold_out_popup.h"
#include "ui/transition_round_fade.h"

namespace sale {
namespace {

const char* const kTimerKey = "sale.begin";
constexpr float kIrisSeconds = 0.5f;

bool g_underWay = false;
Terms g_terms;

void ShowSaleScene() {
  stage::Scene* scene = SoldOutPopup::createScene();
  if (!scene) {
    // Without this a scene that could not be made would leave the flag set, and every later Begin
    // would be refused.
    Finish();
    return;
  }
  stage::Director::getInstance()->replaceScene(TransitionRoundFade::create(kIrisSeconds, scene));
}

}  // namespace

bool Begin(const Terms& terms, float delay) {
  if (g_underWay) return false;
  g_underWay = true;
  g_terms = terms;
  if (delay <= 0) {
    ShowSaleScene();
  } else {
    stage::Director::getInstance()->getScheduler()->scheduleGlobal([](float) { ShowSaleScene(); }, 0, 0, delay,
                                                                    kTimerKey);
  }
  return true;
}

bool UnderWay() { return g_underWay; }

Terms Current() { return g_underWay ? g_terms : Terms{}; }

// With 500 honor received, a paid bonus adds 100. It is added before ResetAllData, so that the
// reset finds it in the received honor.
void Write(const Terms& terms) {
  savestore::Batch whole;
  // A charge and what it buys together: the bonus only with the diamonds, which may have been
  // spent in the seconds since the tap.
  if (terms.diamonds > 0 && Charge(Currency::Diamonds, terms.diamonds) && terms.honorBonus)
    INCTotalReceiveHonor(getTotalReceiveHonor() * kHonorBonusPercent / 100);
  Achiv_RiseToHonorCounter();
  addMissionProgress(3, 1);
  setContractSignNumber(1);
  setProfit(getIncreaseProfit());
  SetCommonValue::ResetAllData();
}

void Finish() {
  g_underWay = false;
  g_terms = Terms{};
}

void Forget() { Finish(); }

}  // namespace sale
