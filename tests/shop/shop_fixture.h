#pragma once
// The purchase shop on the real floor, with the Java part's answers sent straight to the bridge's
// natives as its callbacks would send them: a bought pack, a completed video, a status word.
#include <string>

#include "bridge/demo_class.h"
#include "bridge/natives.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "core/time_stamps.h"
#include "shop/dpe_shop.h"
#include "shop/free_diamond.h"
#include "tests/floor/building_fixture.h"

struct Balances {
  double diamonds, badges;
  static Balances now() { return {getTotalDiamond(), getTotalCupan()}; }
};

class ShopTest : public BuildingTest {
 protected:
  void SetUp() override {
    BuildingTest::SetUp();
    setBalances(0, 0);
    openFloor();
  }

 public:
  void wait(double s) { advanceTo(now() + s); }
  void step() { frame(); }
  void tap(const stage::Node* n) { tapNode(n); }
  static void setBalances(double diamonds, double badges) {
    savestore::setDouble("GameTotalDiamond", diamonds);
    savestore::setDouble("GameTotalCupan", badges);
    savestore::flush();
  }
  // The shop the floor holds, or null.
  DPE_Shop* shop() const { return dynamic_cast<DPE_Shop*>(popup()); }
  // The shop opened by the floor on a page (0 Diamond, 1 Badge, 2 Exchange).
  DPE_Shop* openShop(int page) {
    floor_->OpenPurchaseShop(page == 2 ? 2 : 0);
    frame();
    // The exchange page's buttons pass over the bottom thumbs while the shop slides in: its taps
    // wait until it is up.
    if (page == 2) wait(0.4);
    DPE_Shop* s = shop();
    if (s && page == 1) s->ResetLayer(1);
    return s;
  }
  // A row button pressed and released as the engine would send it.
  static void tapRow(DPE_Shop* s, int page, int row) {
    stage::ui::Button* b = s->RowButtons[static_cast<size_t>(page)][static_cast<size_t>(row)];
    for (TouchType type : {TouchType::BEGAN, TouchType::ENDED}) {
      if (page == 0) s->DiamondButtonPressed(b, type);
      else s->BadgeButtonPressed(b, type);
    }
  }
  // The store's answer to a purchase of a row's pack.
  static void bought(int page, int row) { javanatives::InAppPurchased(demoClass::purchaseId(DPE_Shop::PackNumber(page, row))); }
  static bool anyFlagSet() {
    for (int n = 1; n <= 10; ++n)
      if (demoClass::checkInApp(demoClass::purchaseId(n))) return true;
    return false;
  }
  // The free row tapped and its video asked for; the video's answer is left to the test.
  void requestFreeOffer(DPE_Shop* s, int page) {
    tapRow(s, page, 0);
    wait(0.2);
    auto* offer = dynamic_cast<FreeDiamond*>(s->getChildByTag(PopupBase::kChildPopupTag));
    ASSERT_NE(offer, nullptr);
    tapNode(offer->WatchButton);
    wait(0.5);
  }
  // A panel thumb that replaces the open popup (the coming-soon notice's).
  void pressThumb() {
    touchDown(worldCentre(floor_->BottomThumb[0]));
    touchUp(worldCentre(floor_->BottomThumb[0]));
    frame();
  }
  // Its close, tapped until it takes (the shop ignores taps while busy after a tap).
  void closeShop(DPE_Shop* s) {
    for (int i = 0; i < 100 && s->IsTouchOn(); ++i) {
      tapNode(s->CloseButton);
      if (s->IsTouchOn()) wait(0.05);
    }
  }
  // The shop's exchange buttons, tapped once each with the busy time between.
  void tapExchange(stage::Node* button) {
    tapNode(button);
    wait(0.6);
  }
};
