/*
 * Maps each currency to its saved-game getter and deduction, with Charge asking CanAfford first so
 * both apply the same rule.
 */
#include "core/currency.h"

#include <cmath>

#include "core/saved_game.h"

double Balance(Currency c) {
  switch (c) {
    case Currency::Coins: return getTotalCoin();
    case Currency::Diamonds: return getTotalDiamond();
    case Currency::Badges: return getTotalCupan();
    case Currency::Honor: return getTotalCurrentHonor();
  }
  return 0;
}

bool CanAfford(Currency c, double price) {
  // Infinity is refused here as well, so it never reaches a deduction.
  if (!std::isfinite(price) || price < 0) return false;
  return price == 0 || Balance(c) >= price;
}

bool Charge(Currency c, double price) {
  if (!CanAfford(c, price)) return false;
  // A free purchase ends here, so it writes nothing to the balance and succeeds even at a negative
  // one.
  if (price == 0) return true;
  switch (c) {
    case Currency::Coins: DECTotalCoin(price); break;
    case Currency::Diamonds: DECTotalDiamond(price); break;
    case Currency::Badges: DECTotalCupan(price); break;
    case Currency::Honor: DECTotalCurrentHonor(price); break;
  }
  return true;
}

int PanelKind(Currency c) {
  switch (c) {
    case Currency::Coins: return 0;
    case Currency::Diamonds: return 1;
    case Currency::Badges: return 2;
    case Currency::Honor: return -1;
  }
  return -1;
}
