// The parts of the floor scene that the building, production, upgrades, boosters and workers fill
// in. Until then the shell runs without them.
#include "floor/playarea.h"

void Playarea::ScrollPlayareaCreate() {
  // Will build the scroll view with the storage, truck, ATM and mission buttons and the ten floors.
}

void Playarea::BuyNextValueChange() {
  // Will refresh every floor's buy quantity, upgrade cost and level display.
}

void Playarea::UpdateButtonValue(float) {
  // Will mark each floor's upgrade and unlock buttons and the truck button affordable or not.
}

void Playarea::AutoCollectCallBack(int) {
  // Will start the floor's automated production once its manager is hired.
}

void Playarea::ProfitMultiPly(int, int, bool) {
  // Will multiply a floor's profit when it reaches a milestone.
}

void Playarea::PermenantBoosterStartCallBack(int) {
  // Will apply a permanent booster to the floors.
}

void Playarea::ManagerShow(int, int) {
  // Will show the hired manager walking its floor.
}

void Playarea::MasterChefShow(int, int) {
  // Will show the master chef on its floor with its multiplier.
}

void Playarea::TruckUpgradeCallBack() {
  // Will write the truck's level after an upgrade.
}
