#include "shop/openers.h"

#include "shop/dpe_shop.h"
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
}
