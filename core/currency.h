#pragma once
// The one place that decides whether the player can pay a price, and that charges only then: a
// balance never goes below zero through a purchase, whatever a button's look says.
#include <string>

enum class Currency { Coins, Diamonds, Badges, Honor };

// The stored balance: "GameTotalCoin", "GameTotalDiamond", "GameTotalCupan", "GameTotalCurrentHonor".
double Balance(Currency c);

// Whether price can be paid from the balance now. A price that is negative or not a number is
// never affordable; a price of 0 always is.
bool CanAfford(Currency c, double price);

// Takes price off the balance (through DECTotalCoin and its siblings) when CanAfford, and
// changes nothing otherwise. Returns whether it charged.
bool Charge(Currency c, double price);

// The fly-to-panel kind of a currency (0 coins, 1 diamonds, 2 badges; -1 for honor, which has no
// counter to fly to).
int PanelKind(Currency c);
