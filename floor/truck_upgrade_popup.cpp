// The truck upgrade popup: price and quantity, the purchase in one batch with its debit, the level,
// bar and stars, and the walk-through's last two steps.
#include "floor/truck_upgrade_popup.h"

#include <cmath>
#include <vector>

#include "core/process_values.h"
#include "core/currency.h"
#include "core/economy.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "core/text_format.h"
#include "engine/actions.h"
#include "engine/seams.h"
#include "floor/playarea.h"
#include "floor/playarea_hint.h"
#include "floor/upgrades.h"
#include "ui/effects.h"
#include "ui/floor_hub.h"
#include "ui/labels.h"
#include "ui/layout.h"
#include "ui/multi_language.h"
#include "ui/number_format.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;

namespace truck {

// Works out how many levels one tap buys and their total price. Mode 1 is 5 levels, mode 2 is 10,
// mode 3 as many as the coins cover, and other modes a single level.
Offer PriceFor(int mode, double base, double coins) {
  // If the coins do not cover the base, the offer is one level at the full base, so the popup
  // still shows a price while CanAfford() turns the button off.
  if (mode == 3) {
    // The walk would not end on a base that is not a positive number.
    if (base > coins || !(base > 0) || !std::isfinite(base)) return {1, base};
    // Each further level costs kQuantityFactor times the one before. If the factor were 2, a base
    // of 100 and 1000 coins would buy levels at 100, 200 and 400; 300 coins are left, 800 is too
    // much, and the offer is 3 levels for 700.
    double price = base, rest = coins;
    int steps = 0;
    for (;;) {
      rest -= price;
      ++steps;
      const double next = price * static_cast<double>(kQuantityFactor);
      stage::log("TotalCoinLastDisplay  %f", next);
      // Negated so that a NaN ends the loop as well.
      if (!(next <= rest)) break;
      price = next;
    }
    return {steps, coins - rest};
  }
  const int n = mode == 1 ? 5 : mode == 2 ? 10 : 1;
  // A fixed batch is priced flat, not level by level: 5 levels cost 5 times kQuantityFactor times
  // the base, while a single level costs just the base.
  const float factor = n < 2 ? 1.0f : static_cast<float>(n) * kQuantityFactor;
  return {n, static_cast<double>(factor) * base};
}

}  // namespace truck

namespace {

using layout::H;
using layout::W;

constexpr int kHintZ = 100;
constexpr int kWalkThroughTag = 6261;
constexpr int kBuyStep = 7;

// The rows are built once and shared by later popups. Create_PlayArea() finds the widgets by these
// names, so renaming a row means changing it there too. Labels with empty text are filled in after
// the build.
const std::vector<layout::Row>& Rows() {
  const LabelStyle white = Text(34, 200, 36).Bold();
  const LabelStyle value = Text(40, 120, 40).Colour(6, 42, 87).Bold();
  static const std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Layer("panel"),
      layout::Picture("frame", "Common_MediumPopupBG.png").In("panel").At(318, 547),
      layout::Label("title", "Shipment Truck").In("panel").At(322, 827).Style(Text(50, 360, 52).Bold()),
      layout::Picture("truck", "TU_Truck.png").In("panel").At(354, 624),
      layout::Picture("arrival", "TU_Arrivalnext.png").In("panel").At(328, 450),
      layout::Label("currentCaption", "Current Speed").In("panel").At(198, 500).Style(white),
      layout::Label("nextCaption", "Next Speed").In("panel").At(457, 500).Style(white),
      layout::Label("speed", "").In("panel").At(230, 450).Style(value),
      layout::Label("nextSpeed", "").In("panel").At(488, 450).Style(value),
      layout::Picture("level", "TU_level.png").In("panel").At(212, 309),
      layout::Label("levelText", "").In("level").At(W(0.5f), H(0.5f)).Z(1).Style(Text(30, 200, 30).Bold()),
      layout::Picture("quantityPlate", "TU_BuyMax.png").In("panel").At(568, 381),
      layout::Label("quantity", "").In("quantityPlate").At(53, 21.5f).Style(Text(30, 80, 30).Bold()),
      layout::Picture("buy", "TU_BuyButton.png").In("panel").At(478, 333),
      layout::Picture("upgradeText", "TU_upgrade.png").In("buy").At(40.5f, 40.5f),
      layout::Picture("coin", "TU_coin.png").In("buy").At(99.5f, 41.5f),
      layout::Label("price", "").In("buy").At(132.5f, 43.5f).Style(Text(32, 90, 34).Bold()),
      layout::Picture("close", "Common_PopupCloseBTN_Big.png").In("panel").At(579, 824),
  };
  return rows;
}

const char* const kStarOff = "TU_Star_1.png";
const char* const kStarOn = "TU_Star_2.png";

}  // namespace

TruckUpgradePopup* TruckUpgradePopup::create() { return CreateInitialised<TruckUpgradePopup>(); }

bool TruckUpgradePopup::init() {
  if (!initPopup({"Munchmill : TruckUpgradePopup", true, 1.0f})) return false;
  Create_PlayArea();
  if (isHintPlayareaRunning) {
    // The walk-through's last two steps live on the popup: over buy, then over close.
    if ((TruckPopupHint = PlayareaHint::create())) {
      // The tag is how OwnHint() finds the overlay again.
      addChild(TruckPopupHint, kHintZ, kWalkThroughTag);
      TruckPopupHint->ShowHint(kBuyStep, 1, false);
    }
  }
  return true;
}

// Builds the widgets and fills them from the saved game. The stars are set directly to their state
// here, without the animation StarCheck() gives to newly earned ones.
void TruckUpgradePopup::Create_PlayArea() {
  const layout::Widgets w = layout::Build(this, Rows());
  // The dimmer is also the popup's guard: Touch_Method() runs its delay on this same node.
  TruckPopupBusy = w.sprite("dimmer");
  SetGuard(TruckPopupBusy);
  TruckPopupPanel = w.layer("panel");
  TruckPopupClose = w.sprite("close");
  TruckBuyButton = w.sprite("buy");
  TruckPriceLabel = w.label("price");
  TruckQuantityLabel = w.label("quantity");
  TruckSpeedLabel = w.label("speed");
  TruckNextSpeedLabel = w.label("nextSpeed");
  TruckPopupLevelLabel = w.label("levelText");
  Sprite* levelBack = w.sprite("level");
  TruckPopupLevelBar = ProgressTimer::create(TPSprite::create("TU_level1.png"));
  TruckPopupLevelBar->setType(ProgressTimer::Type::BAR);
  // With the midpoint at x 0 and a change rate along x alone, the bar grows from left to right.
  TruckPopupLevelBar->setMidpoint(Vec2(0, 1));
  TruckPopupLevelBar->setBarChangeRate(Vec2(1, 0));
  TruckPopupLevelBar->setPercentage(0);
  TruckPopupLevelBar->setPosition(levelBack->getContentSize().width / 2, levelBack->getContentSize().height / 2);
  levelBack->addChild(TruckPopupLevelBar);

  const int level = getHowManyTimeUpgrade_Truck();
  for (int k = 0; k < upgrades::kStars; ++k) {
    const bool lit = upgrades::StarLit(level, k);
    Sprite* star = TPSprite::create(lit ? kStarOn : kStarOff);
    star->setPosition(127 + 42.0f * k, 360);
    // Availability doubles as the record of which stars are lit; StarCheck() reads it to skip
    // them.
    SetAvailable(star, lit);
    TruckPopupPanel->addChild(star);
    TruckPopupStars[static_cast<size_t>(k)] = star;
  }
  // Set before LevelUpUpgrade() leads to StarCheck(), so opening the popup does not look like a
  // change of star block.
  starsShownFor_ = level;
  ShowSpeeds();

  // Must come before UpdateButtonValue(), which judges the TruckPrice set here.
  BuyMaxAction();
  UpdateButtonValue();
  LevelUpUpgrade();
}

void TruckUpgradePopup::BuyMaxAction() {
  const truck::Offer offer = truck::PriceFor(getBuyMaxReachNo(), getHowManyCoinToUpgrade_Truck(), getTotalCoin());
  TruckQuantity = offer.quantity;
  TruckPrice = offer.price;
  SetTextAndRefit(TruckQuantityLabel, "X" + format("%d", TruckQuantity));
  SetTextAndRefit(TruckPriceLabel, valueConverter(TruckPrice, false));
}

void TruckUpgradePopup::UpdateButtonValue() {
  const bool can = CanAfford(Currency::Coins, TruckPrice);
  TPSprite::setTPTexture(TruckBuyButton, can ? "TU_BuyButton.png" : "TU_BuyButtonDisable.png");
  SetAvailable(TruckBuyButton, can);
}

// Shows the level and runs the bar from where it stands to its progress within the current
// milestone step. If the step were 50, level 67 would give 17 * 2 = 34 percent.
void TruckUpgradePopup::LevelUpUpgrade() {
  const int level = getHowManyTimeUpgrade_Truck();
  SetTextAndRefit(TruckPopupLevelLabel, MultiLanguage("Level ") + format("%d", level));
  const float to = static_cast<float>((level % upgrades::kMilestoneStep) * 2);
  // This also drops the StarCheck() of a fill still running. Nothing is lost, as the new fill ends
  // with its own check, which reads the level afresh.
  TruckPopupLevelBar->stopAllActions();
  TruckPopupLevelBar->runAction(Sequence::create(ProgressFromTo::create(0.2f, TruckPopupLevelBar->getPercentage(), to),
                                                 CallFunc::create([this] { StarCheck(); })));
}

void TruckUpgradePopup::StarCheck() {
  const int level = getHowManyTimeUpgrade_Truck();
  // Integer division gives the block a level lies in. Entering another block turns the stars off
  // before those earned in it are lit; if a block were 100 levels, going from 95 to 103 would do
  // so.
  if (starsShownFor_ / upgrades::kStarBlock != level / upgrades::kStarBlock) {
    for (Sprite* star : TruckPopupStars) {
      TPSprite::setTPTexture(star, kStarOff);
      SetAvailable(star, false);
    }
  }
  starsShownFor_ = level;
  for (int j = 0; j < upgrades::kStars - 1; ++j) {
    Sprite* star = TruckPopupStars[static_cast<size_t>(j)];
    // Stars already lit are passed over, so the animation plays just for new ones.
    if (!upgrades::StarLit(level, j) || IsAvailable(star)) continue;
    TPSprite::setTPTexture(star, kStarOn);
    SetAvailable(star, true);
    star->setScale(4);
    // Raised above its neighbours while it is oversized, then put back once it has landed.
    star->setLocalZOrder(10);
    star->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.3f, 1)),
                                     CallFunc::create([star] { star->setLocalZOrder(0); })));
  }
}

// Keeps the guard busy for t seconds. An earlier delay is stopped first, so the latest call
// decides how long.
void TruckUpgradePopup::Touch_Method(float t) {
  TruckPopupBusy->stopAllActions();
  TruckPopupBusy->runAction(DelayTime::create(t));
}

// Returns true whether or not a button was hit, so the popup claims the touch in each case.
bool TruckUpgradePopup::onTouchBegan(Touch* touch, Event*) {
  if (TapsBlocked()) return true;
  const Vec2 at = touch->getLocation();
  if (isTapped(TruckPopupClose, at, false)) {
    ClosePressed();
  } else if (isTapped(TruckBuyButton, at, false) && IsAvailable(TruckBuyButton)) {
    BuyPressed();
  }
  return true;
}

// Looked up on each use rather than through TruckPopupHint, so an overlay that is no longer a
// child gives null instead of a stale pointer.
PlayareaHint* TruckUpgradePopup::OwnHint() const { return dynamic_cast<PlayareaHint*>(getChildByTag(kWalkThroughTag)); }

// Buys the offer on display: checks the coins again, writes the purchase in one batch, then works
// out and shows the next offer.
void TruckUpgradePopup::BuyPressed() {
  // The tap pulse is the buy button's own guard: one purchase per tap while it plays.
  if (TruckBuyButton->getNumberOfRunningActions() > 0) return;
  // The button's look is refreshed only here; the coins decide now.
  if (!CanAfford(Currency::Coins, TruckPrice)) {
    UpdateButtonValue();
    return;
  }
  // Reached after both checks, so a refused tap does not move the walk-through on.
  if (PlayareaHint* hint = OwnHint()) hint->TapCallBack();
  TapEffect(TruckBuyButton);

  // Kept apart from the members, which BuyMaxAction() overwrites with the next offer.
  const int bought = TruckQuantity;
  const double paid = TruckPrice;
  // Read before the level is written; together with the level read back afterwards it tells which
  // milestones this purchase crossed.
  const int from = getHowManyTimeUpgrade_Truck();
  {
    // Levels, speed, debit, next base, displayed speed and the stars' marker: all or nothing.
    savestore::Batch purchase;
    setHowManyTimeUpgrade_Truck(bought);
    setTruckMovementSpeed(static_cast<float>(bought * truck::kSpeedPerLevel));
    Charge(Currency::Coins, paid);
    // The next base follows from the whole sum paid, not from the price of one level, so a larger
    // batch raises it further.
    setHowManyCoinToUpgrade_Truck(paid * truck::kNextBaseFactor);
    // The displayed speed falls by the levels bought (not by the next offer's quantity).
    setTruckSpeed(getTruckSpeed() - bought * truck::kSpeedPerLevel);
    const int to = getHowManyTimeUpgrade_Truck();
    if (!upgrades::MilestonesCrossed(from, to).empty()) {
      savestore::setInt(upgrades::kTruckStarMarker, to);
      savestore::flush();
    }
  }
  PurchaseButtonParticle(TruckPopupPanel, TruckBuyButton, 1, true);
  // Runs after the batch, so the new offer is made from the reduced coins and the new base. The
  // button is refreshed later, once TruckPrice holds the new price.
  BuyMaxAction();
  ShowSpeeds();
  if (FloorHub* floor = Floor()) floor->TruckUpgradeCallBack();
  UpdateButtonValue();
  LevelUpUpgrade();
}

void TruckUpgradePopup::ShowSpeeds() {
  // The shown speed falls by 0.01 a level and stops at 0.
  const double speed = std::max(0.0, getTruckSpeed());
  const double next = std::max(0.0, speed - truck::kSpeedPerLevel);
  SetTextAndRefit(TruckSpeedLabel, valueConverterDifferent(speed, true, true));
  SetTextAndRefit(TruckNextSpeedLabel, valueConverterDifferent(next, true, true));
}

void TruckUpgradePopup::ClosePressed() {
  if (PlayareaHint* hint = OwnHint()) hint->TapCallBack();
  TapEffect(TruckPopupClose);
  CloseTapSound();
  // Keeps the guard busy while the popup is closing, so a further tap does not start a second
  // close.
  Touch_Method(truck::kCloseBusy);
  FloorHub* floor = Floor();
  if (floor) floor->BuyNextValueChange();
  // Leaves time for the tap effect before the popup goes. The overlay is looked up again inside,
  // as the tap passed on above may have removed it.
  After(0.4f, [this, floor] {
    if (PlayareaHint* own = OwnHint()) {
      // Closing ends the walk-through. The floor's overlay is looked up by its tag, as it may have
      // removed itself; without it the popup's own overlay ends the walk-through.
      Node* floorLayer = floor ? floor->FloorLayer() : nullptr;
      auto* onFloor = floorLayer ? dynamic_cast<PlayareaHint*>(floorLayer->getChildByTag(kWalkThroughTag)) : nullptr;
      (onFloor ? onFloor : own)->RemoveAllHint();
    }
    PopupExitwithScale(this);
  });
}
