/*
 * Carries out purchases against the saved game and hands back what the floor has to do. A purchase
 * reads its price and level, turns away a level that cannot grow, then opens a batch and charges;
 * the new price and level are written only after the charge succeeds. Manager and honor rows then
 * pass through MoveList, which reaches either list through a table of accessors, while chef rows
 * keep their places.
 */
#include "progression/promotion_rules.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "core/achievements.h"
#include "core/currency.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "engine/seams.h"

namespace promotion {

namespace {

struct ListKeys {
  float (*pos)(int);
  void (*setPos)(int, float);
  int (*top)();
  void (*setTop)(int);
  int (*bottom)();
  void (*setBottom)(int);
  ListShape shape;
};

const ListKeys& keysOf(RowKind kind) {
  static const ListKeys manager{getManagerPosY, setManagerPosY, getTopManager, setTopManager,
                                getBottomManager, setBottomManager, kManagerList};
  static const ListKeys honor{getHonorPosY, setHonorPosY, getTopHonor, setTopHonor,
                              getBottomHonor, setBottomHonor, kHonorList};
  return kind == RowKind::Manager ? manager : honor;
}

// Prices grow without end; one that would overflow stays at the largest finite amount.
double finite(double price) { return std::isfinite(price) ? price : DBL_MAX; }

double draw(FactorRange f) { return RandomFactor(f.low, f.width, stage::random32()); }

}  // namespace

// With manager rows at 348, 209 and 70, buying the one at 209 lifts the row at 70 to 209 and puts
// the bought row at 70; the row at 348 stays.
void MoveList(RowKind kind, int k) {
  const ListKeys& l = keysOf(kind);
  savestore::Batch together;
  const float yk = l.pos(k);
  for (int i = 0; i < l.shape.rows; ++i)
    if (i != k && yk > l.pos(i)) l.setPos(i, l.pos(i) + l.shape.step);
  // In the manager list Top 4 passes to 5, and Top 10 wraps to 0. Buying another row leaves Top
  // alone.
  if (l.top() == k) l.setTop(k + 1 == l.shape.rows ? 0 : k + 1);
  l.setPos(k, l.shape.bottom);
  l.setBottom(k);
}

double RandomFactor(double a, double w, uint32_t r) {
  return a + w * static_cast<double>(static_cast<float>(r)) / 4294967295.0;
}

std::optional<ManagerEffect> BuyManager(int k) {
  const double price = getManagerPrize(k);
  const int level = getManagerLevel(k);
  if (level == INT_MAX) return std::nullopt;
  savestore::Batch together;
  if (!Charge(Currency::Coins, price)) return std::nullopt;
  // Must come before MoveList, which makes k the Bottom row; after it, the new price would grow
  // from k's own old one. A Bottom price of 1000 and a factor of 2.1 give 2100.
  setManagerPrize(k, finite(getManagerPrize(getBottomManager()) * draw(kManagerFactor)));
  setManagerLevel(k, level + 1);
  MoveList(RowKind::Manager, k);
  // Row 3 at level 1 gives floor 2 with automate; at level 2 it gives floor 2 with multiply and
  // level 2. Row 0 at level 1 gives floor -1 with neither.
  return ManagerEffect{k - 1, level, level == 1 && k >= 1, level != 1};
}

std::optional<ProfitEffect> BuyHonor(int k, FactorRange factor) {
  const double price = getHonorPrize(k);
  const int level = getHonorLevel(k);
  if (level == INT_MAX) return std::nullopt;
  savestore::Batch together;
  if (!Charge(Currency::Honor, price)) return std::nullopt;
  setHonorPrize(k, finite(getHonorPrize(getBottomHonor()) * draw(factor)));
  setHonorLevel(k, level + 1);
  MoveList(RowKind::Honor, k);
  return ProfitEffect{k, level + 1};
}

std::optional<ProfitEffect> BuyMasterChef(int k) {
  const double price = getMasterChefPrize(k);
  const int level = getMasterChefLevel(k);
  // A level that cannot double any more buys nothing and so charges nothing.
  if (level > INT_MAX / 2) return std::nullopt;
  savestore::Batch together;
  if (!Charge(Currency::Badges, price)) return std::nullopt;
  addMissionProgress(6, 1);
  setMasterChefPrize(k, finite(price + static_cast<double>(stage::random32() % 3 + 5)));
  setMasterChefLevel(k, 2 * level);
  return ProfitEffect{k, 2 * level};
}

int ChefPicture(int level) { return level < 5 ? level : 5; }
int ChefShadow(int level) { return level < 2 ? 2 : level > 5 ? 5 : level; }

// A row that is too dear is skipped, not the end of the walk: honor 100 against prices 60, 50 and
// 30 takes 60, passes over 50, takes 30 and sums to 90. Nothing is written.
double OneTapSum(double honor) {
  double sum = 0, rest = honor;
  for (int i = 0; i < kHonorList.rows; ++i) {
    const double price = getHonorPrize(i);
    if (rest >= price) {
      sum += price;
      rest -= price;
    }
  }
  return sum;
}

}  // namespace promotion
