#pragma once
// The floor's openers table without the floor: every popup subsystem registers the popups it
// makes, by row, from one registration call of its own at start-up; the floor looks them up when
// a button opens one. So the floor includes no popup header and no popup includes the floor.
#include <functional>

namespace stage {
class Node;
}

// Every popup the floor opens, one per row of its openers table.
enum class Opener {
  Spin, ProfitX3, BoosterStorage,
  Settings, Comments, Achievements, BadgeShop, DiamondShop,
  Upcoming, Info, Promote, Agreement, Booster, Contest,
  ATM, Mission, Truck, PurchaseShop, WelcomeBack, FlyingReward, TimeTravel,
  Count
};

// Makes the popup of a row; tab is the shop's tab where a row opens the shop, the reward kind
// for the flying reward, the hours of income for the time travel, -1 elsewhere.
// Close callbacks and the floor's interface are handed over by the floor after making it.
using PopupMaker = std::function<stage::Node*(int tab)>;

// Registers (or with an empty maker, withdraws) the maker of a row.
void RegisterOpener(Opener row, PopupMaker make);
// The maker registered for a row; empty where none is registered.
const PopupMaker& RegisteredOpener(Opener row);
