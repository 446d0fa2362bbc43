#pragma once
// The booster shop, the warehouse and the time travel on the real floor, opened as the player
// opens them, with the Java part's video answer sent straight to the bridge's natives.
#include <string>

#include "bridge/natives.h"
#include "ui/number_format.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "shop/booster_purchase.h"
#include "shop/booster_storage.h"
#include "shop/booster_table.h"
#include "shop/time_travel.h"
#include "tests/shop/shop_fixture.h"

// The shop's fixture (its floor, balances at 0, waits and taps) with the boosters' popups.
class BoosterTest : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    setCoins(0);
    // The first opening's hint is tested on its own; it takes the touches while it shows.
    savestore::setBool(BoosterPurchase::kHintKey, true);
    savestore::flush();
    openFloor();
  }

 public:
  using ShopTest::pressThumb;
  Playarea* floor() const { return floor_; }
  Playarea* reopenFloor() { return openFloor(); }
  static void setDiamonds(double d) {
    savestore::setDouble("GameTotalDiamond", d);
    savestore::flush();
  }
  static void store(int booster, int count) {
    setBoosterCounterInStorage(booster, count);
  }
  static double price(int booster) { return boostertable::kBoosters[static_cast<size_t>(booster)].price; }

  // The popups with the popup tag on the floor, in the order added.
  template <class T>
  T* onFloor() const {
    for (stage::Node* n : floor_->getChildren())
      if (n->getTag() == Playarea::kPopupTag)
        if (auto* t = dynamic_cast<T*>(n)) return t;
    return nullptr;
  }
  int popupsOnFloor() const {
    int n = 0;
    for (stage::Node* c : floor_->getChildren()) n += c->getTag() == Playarea::kPopupTag;
    return n;
  }

  // BOOSTER on the bottom panel.
  BoosterPurchase* openShop() {
    pressThumb(4);
    wait(1.0);
    return onFloor<BoosterPurchase>();
  }
  // The warehouse button, once its 3 s check has shown it.
  BoosterStorage* openWarehouse() {
    wait(3.1);
    floor_->UIButtonPressed(floor_->BoosterStorageButton, TouchType::ENDED);
    wait(1.0);
    return onFloor<BoosterStorage>();
  }
  void pressThumb(int i) {
    touchDown(worldCentre(floor_->BottomThumb[static_cast<size_t>(i)]));
    touchUp(worldCentre(floor_->BottomThumb[static_cast<size_t>(i)]));
    frame();
  }
  bool panelsArmed() const { return floor_->BottomThumb[4]->getOpacity() == 255 && floor_->BottomThumb[3]->getOpacity() == 255; }

  static void buy(BoosterPurchase* s, int booster) {
    stage::ui::Button* b = s->BuyButtons[static_cast<size_t>(booster)];
    s->BoosterBTNPressed(b, TouchType::BEGAN);
    s->BoosterBTNPressed(b, TouchType::ENDED);
  }
  static void use(BoosterStorage* s, int booster) {
    stage::ui::Button* b = s->UseButtons[static_cast<size_t>(booster)];
    s->BoosterUsePressed(b, TouchType::BEGAN);
    s->BoosterUsePressed(b, TouchType::ENDED);
  }
  // Its close, and the time for it to go.
  void closeShop(BoosterPurchase* s) {
    tapNode(s->CloseButton);
    wait(1.0);
  }
  // The Java part's answer to the video asked for last.
  static void videoWatched() { javanatives::getReward(); }
};
