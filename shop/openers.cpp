#include "shop/openers.h"

#include "shop/atm_popup.h"
#include "shop/booster_purchase.h"
#include "shop/booster_storage.h"
#include "shop/dpe_shop.h"
#include "shop/flying_reward.h"
#include "shop/profit_multiplier_popup.h"
#include "shop/spin_wheel.h"
#include "shop/time_travel.h"
#include "shop/well_come_boss.h"
#include "ui/popup_openers.h"

namespace {

stage::Node* shopOn(int tab) {
  DPE_Shop* shop = DPE_Shop::create();
  if (shop) shop->WhichShopOpen(tab);
  return shop;
}

}  // namespace

void RegisterShopOpeners() {
  // The badge and diamond counters open their pages; the floor's OpenPurchaseShop gives the tab.
  RegisterOpener(Opener::BadgeShop, [](int) { return shopOn(1); });
  RegisterOpener(Opener::DiamondShop, [](int) { return shopOn(0); });
  RegisterOpener(Opener::PurchaseShop, [](int tab) { return shopOn(tab); });
  RegisterOpener(Opener::Booster, [](int) -> stage::Node* { return BoosterPurchase::create(); });
  RegisterOpener(Opener::Spin, [](int) -> stage::Node* { return SpinWheelPopup::create(); });
  RegisterOpener(Opener::ProfitX3, [](int) -> stage::Node* { return MultiplyProfitePopup::create(); });
  RegisterOpener(Opener::BoosterStorage, [](int) -> stage::Node* { return BoosterStorage::create(); });
  // The tab carries the hours of income the time travel pays.
  RegisterOpener(Opener::TimeTravel, [](int hours) -> stage::Node* {
    TimeTravel* popup = TimeTravel::create();
    if (popup) popup->CreatePlayarea(hours);
    return popup;
  });
  RegisterOpener(Opener::ATM, [](int) -> stage::Node* { return ATMPopup::create(); });
  RegisterOpener(Opener::WelcomeBack, [](int) -> stage::Node* { return WellComeBoss::create(); });
  // The tab carries the reward's kind, drawn by the floor.
  RegisterOpener(Opener::FlyingReward, [](int kind) -> stage::Node* {
    FlyingReward* popup = FlyingReward::create();
    if (popup) popup->Create_PlayArea(kind);
    return popup;
  });
}
