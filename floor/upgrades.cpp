// Floor upgrades, buy quantities, milestones, floor unlocks and the truck's level text.
#include "floor/playarea.h"

void Playarea::StorePurchasePressed(stage::Object*, stage::ui::Widget::TouchEventType) {
  // Will upgrade the floor by the buy quantity when affordable.
}

void Playarea::LevelUpUpgrade(int, bool) {
  // Will redraw the floor's level label and bar and, with the star check, light stars and fire milestones.
}

void Playarea::MileStoneAchivedMessagePopup(int) {
  // Will pay a milestone's reward and show its banner.
}

void Playarea::MileStoneBuyMoreMessagePopup(int) {
  // Will show the "Buy 10 More" bubble.
}

void Playarea::LockShuttorButtonPressed(stage::Object*, stage::ui::Widget::TouchEventType) {
  // Will unlock the next floor when affordable.
}

void Playarea::BuyNextValueChange() {
  // Will refresh every floor's buy quantity, upgrade cost and level display.
}

void Playarea::UpdateButtonValue(float) {
  // Will mark each floor's upgrade and unlock buttons and the truck button affordable or not.
}

void Playarea::ProfitMultiPly(int, int, bool) {
  // Will add to a floor's profit multiplier.
}

void Playarea::TruckUpgradeCallBack() {
  // Will write the truck's level after an upgrade.
}
