// The shop's poll of the bought flags and the free offer's video, and the free offer's cooldown.
#include <string>

#include "bridge/demo_class.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "core/text_format.h"
#include "core/time_stamps.h"
#include "engine/actions.h"
#include "shop/dpe_shop.h"
#include "ui/labels.h"
#include "ui/multi_language.h"
#include "ui/reward_effects.h"

using namespace stage;

namespace {

constexpr int kTickTag = 216210;

void credit(int page, double amount) {
  if (page == 0) INCTotalDiamond(amount);
  else INCTotalCupan(amount);
}

std::string countdownKey() { return format("isTimerShow_%d", SHOPFREEVIDEONO); }

std::string countdownText(int minutes, int seconds) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "Come Back in\n%.2d:%.2d", minutes, seconds);
  return buf;
}

}  // namespace

void DPE_Shop::update(float) {
  PollPurchases();
  PollFreeOffer();
}

Vec2 DPE_Shop::RowStart(int page, int row) const {
  ui::Button* b = RowButtons[static_cast<size_t>(page)][static_cast<size_t>(row)];
  if (ShownPage() != page || !b->getParent()) return BigPanel->getPosition();
  return convertToNodeSpace(b->getParent()->convertToWorldSpace(b->getPosition()));
}

void DPE_Shop::PollPurchases() {
  for (int page = 0; page < 2; ++page) {
    for (int row = 1; row < kPacks; ++row) {
      const std::string id = demoClass::purchaseId(PackNumber(page, row));
      if (!demoClass::checkInApp(id)) continue;
      {
        // The pack and its taken flag reach the disk in one commit (the take's flush): paid once,
        // never lost to a kill. Only this thread clears the flag, so the take cannot miss it.
        savestore::Batch batch;
        credit(page, PackAmount(page, row));
        if (!savestore::takeFlag(id)) continue;
      }
      ItemGotoPanelShow(this, page + 1, RowStart(page, row));
      runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { SelectedRow = -1; })));
    }
  }
}

void DPE_Shop::PollFreeOffer() {
  if (FreeRequest < 0 || !demoClass::isItemUnlock("item1")) return;
  const int page = FreeRequest;
  {
    // The credit and the cooldown's stamp together: the offer is claimed exactly when it is paid.
    savestore::Batch batch;
    credit(page, PackAmount(page, 0));
    SaveTimeForBooster(SHOPFREEVIDEONO);
    if (!savestore::takeFlag("item1")) return;
  }
  FreeRequest = -1;
  ItemGotoPanelShow(this, page + 1, RowStart(page, 0));
  UpdateTimerBDP();
  runAction(Sequence::create(DelayTime::create(page == 0 ? 0.1f : 0.5f), CallFunc::create([this] { SelectedRow = -1; })));
}

void DPE_Shop::UpdateTimerBDP() {
  if (!savestore::getBool(countdownKey())) return;
  const double t = getSavedTimeINTotalSecForBooster(SHOPFREEVIDEONO);
  Label* diamond = PriceLabels[0][0];
  if (t < kFreeCooldown) {
    // A clock set back shows the whole cooldown, never more.
    FreeSecondsLeft = t > 0 ? kFreeCooldown - t : kFreeCooldown;
    FreeSeconds = static_cast<int>(FreeSecondsLeft) % 60;
    FreeMinutes = static_cast<int>(FreeSecondsLeft / 60);
    for (Label* l : {PriceLabels[0][0], PriceLabels[1][0]}) {
      SetAvailable(l, false);
      l->setString(countdownText(FreeMinutes, FreeSeconds));
    }
    RestartSecondTicker(diamond, kTickTag, [this] { FreeTick(); });
  } else {
    diamond->stopAllActions();
    ShowFree();
    savestore::setBool(countdownKey(), false);
    savestore::flush();
  }
}

void DPE_Shop::FreeTick() {
  for (Label* l : {PriceLabels[0][0], PriceLabels[1][0]}) l->setString(countdownText(FreeMinutes, FreeSeconds));
  if (FreeMinutes >= 1) {
    if (FreeSeconds == 0) {
      --FreeMinutes;
      FreeSeconds = 59;
    } else {
      --FreeSeconds;
    }
  } else if (FreeSeconds > 0) {
    --FreeSeconds;
  } else {
    savestore::setBool(countdownKey(), false);
    savestore::flush();
    PriceLabels[0][0]->stopAllActionsByTag(kTickTag);
    ShowFree();
  }
}

void DPE_Shop::ShowFree() {
  for (Label* l : {PriceLabels[0][0], PriceLabels[1][0]}) {
    l->setString(MultiLanguage("Free"));
    SetAvailable(l, true);
  }
}
