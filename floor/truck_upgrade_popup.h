#pragma once
// The "Shipment Truck" popup: truck levels bought with coins at the floors' buy quantity, priced
// with the truck's own factors. Opened by the floor's truck button; on closing it refreshes the
// floor's MAX figures (it does not call the floor's popup-close hook).
#include <array>

#include "engine/label.h"
#include "engine/progress_timer.h"
#include "engine/sprite.h"
#include "ui/popup.h"

class PlayareaHint;

namespace truck {

// The factors of the truck's prices, as the game computes them in single precision.
constexpr float kQuantityFactor = 1.14f;
constexpr double kNextBaseFactor = 1.18;
constexpr double kSpeedPerLevel = 0.01;
constexpr float kCloseBusy = 4;

struct Offer {
  int quantity;
  double price;
};
// The quantity and price of the next purchase for the buy-quantity mode, the single-level base
// and the coins on hand.
Offer PriceFor(int mode, double base, double coins);

}  // namespace truck

class TruckUpgradePopup : public PopupBase {
 public:
  static TruckUpgradePopup* create();
  bool init() override;

  void Create_PlayArea();
  void BuyMaxAction();
  void UpdateButtonValue();
  void LevelUpUpgrade();
  // Taps ignored for t seconds from now (a busy time already running is replaced).
  void Touch_Method(float t);

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;

  stage::Sprite* TruckPopupBusy = nullptr;
  stage::Layer* TruckPopupPanel = nullptr;
  stage::Sprite* TruckPopupClose = nullptr;
  stage::Sprite* TruckBuyButton = nullptr;
  stage::Label* TruckPriceLabel = nullptr;
  stage::Label* TruckQuantityLabel = nullptr;
  stage::Label* TruckSpeedLabel = nullptr;
  stage::Label* TruckNextSpeedLabel = nullptr;
  stage::Label* TruckPopupLevelLabel = nullptr;
  stage::ProgressTimer* TruckPopupLevelBar = nullptr;
  std::array<stage::Sprite*, 5> TruckPopupStars{};
  double TruckPrice = 0;
  int TruckQuantity = 1;
  PlayareaHint* TruckPopupHint = nullptr;

 private:
  void BuyPressed();
  void ClosePressed();
  void ShowSpeeds();
  void StarCheck();
  // The popup's own walk-through overlay while it is still a child, else null.
  PlayareaHint* OwnHint() const;
  // The level the stars show, so that a new block of 250 starts unlit.
  int starsShownFor_ = -1;
};
