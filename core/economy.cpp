#include "core/economy.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/saved_game.h"
#include "core/store_io.h"
#include "engine/seams.h"

namespace {

constexpr int kFloors = 10;
constexpr int kMaxMode = 3;

// Banked honor divides the fame step and the profit factor; all of it may have been spent, and
// honor purchases may leave less than 1, which still divides.
double honorDivisor() {
  const double h = getTotalCurrentHonor();
  return h > 0 ? h : 1.0;
}

// A quotient by a tiny banked honor may overflow: it stays the largest finite value.
double keptFinite(double x) {
  const double top = std::numeric_limits<double>::max();
  return std::clamp(x, -top, top);
}

}  // namespace

double getPerSecondCoin() {
  double s = 0;
  const int unlocked = getHowManyUnlockFactoryShuttor();
  for (int i = 0; i < kFloors; ++i) {
    if (i < unlocked && isAutoCollectFactory(i)) s += getPerItemFloorRewardPrize(i) / getDurationToMakeOneItem(i);
  }
  const double result = s < 4 ? 5 : s;
  stage::log("Per Second Coin %f", result);
  return result;
}

namespace {

int quantityInMode(int mode, int floor) {
  switch (mode) {
    case 0: return 1;
    case 1: return 5;
    case 2: return 10;
    case kMaxMode: return getMaxMultiplyValue(floor);
    default: return 1;
  }
}

}  // namespace

int getBuyMaxMultiplyValue(int floor) { return quantityInMode(getBuyMaxReachNo(), floor); }

double getHowManyCoinToUpgrade_Floor(int floor, bool single) {
  return getHowManyCoinToUpgrade_Floor(floor, single, getBuyMaxReachNo());
}

double getHowManyCoinToUpgrade_Floor(int floor, bool single, int mode) {
  const double c = savestore::getDouble(savestore::key("setHowManyCoinToUpgrade_Store%d", floor));
  if (mode == kMaxMode) return single ? c : getMaxMultiplyCoin(floor);
  const int q = quantityInMode(mode, floor);
  if (single || q < 2) return c;
  // Growth times quantity in float, not a geometric sum.
  const float f = getMultiplyValue(floor) * static_cast<float>(q);
  return c * static_cast<double>(f);
}

void saveBuyMaxMultiplyNumber() {
  if (getBuyMaxReachNo() != kMaxMode) return;
  for (int i = 0; i < kFloors; ++i) {
    double c = getHowManyCoinToUpgrade_Floor(i, true);
    const double coins = getTotalCoin();
    const double g = static_cast<double>(getMultiplyValue(i));
    // A cost that is not positive and finite, or one that does not grow, would never end the walk.
    const bool walkEnds = c > 0 && std::isfinite(c) && g > 1 && std::isfinite(g);
    if (coins < c || !walkEnds) {
      setMaxMultiplyValue(i, 0);
      setMaxMultiplyCoin(i, c);
      continue;
    }
    double left = coins;
    int k = 0;
    do {
      left -= c;
      c *= g;
      ++k;
    } while (left >= c);
    setMaxMultiplyValue(i, k);
    setMaxMultiplyCoin(i, coins - left);
  }
}

void setCoinDifferenceToIncreaseOneFame() {
  const int last = WhichCountryOpen();
  const double step = keptFinite((getCountryPrize(last + 1) - getCountryPrize(last)) / (2 * honorDivisor()));
  stage::log("setCoinDifferenceToIncreaseOneFame =>%f", step);
  savestore::setDouble("setCoinDifferenceToIncreaseOneFame", step);
  savestore::flush();
}

void setTotalReceivedFame2Logic() {
  const double p = getCountryPrize(WhichCountryOpen());
  const double coins = getTotalCoin();
  const double d = getCoinDifferenceToIncreaseOneFame();
  const int n = getCounterIncreaseOneFame();
  if (!(coins > p)) return;
  // The counter is an int that is never reset: compared in double, and it stops at its top.
  const double counter = n;
  int grant = 0;
  for (int tier : {1000, 250, 50, 5, 3}) {
    if (coins > p + d * (counter + tier)) {
      grant = tier;
      break;
    }
  }
  if (grant == 0 && coins > p + d * counter) grant = 1;
  grant = static_cast<int>(std::min<long long>(grant, static_cast<long long>(std::numeric_limits<int>::max()) - n));
  if (grant <= 0) return;
  setCounterIncreaseOneFame(grant);
  INCTotalReceiveHonor(grant);
  setLeaderBoardScoreSubmit_Honor(grant);
}

double getIncreaseProfit() {
  const double received = getTotalReceiveHonor();
  stage::log("Total Received Fame = %f", received);
  const double r = received / (2 * honorDivisor()) + 1;
  return r >= 4 ? 4 : r;
}
