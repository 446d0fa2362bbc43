/*
 * Registers the truck popup's maker; the maker ignores its tab argument.
 */
#include "floor/openers.h"

#include "floor/truck_upgrade_popup.h"
#include "ui/popup_openers.h"

void RegisterFloorOpeners() {
  RegisterOpener(Opener::Truck, [](int) -> stage::Node* { return TruckUpgradePopup::create(); });
}
