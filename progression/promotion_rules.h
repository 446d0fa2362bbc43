#pragma once
// The promotion popup's purchases as saved-game steps, apart from any widget: the list that the
// manager and honor rows share, the random price factors, and one purchase of each kind.
//
// A purchase checks its price against the balance of the moment, and writes the debit with
// everything it buys (price, level, row positions, Top and Bottom) in one batch. What it does to
// the floor is handed back, so that the caller applies it inside the same batch.
#include <cstdint>
#include <optional>

namespace promotion {

// The rows of a moving list stand in fixed slots `step` apart from `bottom` upward.
struct ListShape {
  int rows;
  float step;
  float bottom;
};
constexpr ListShape kManagerList{11, 139.0f, 70.0f};
constexpr ListShape kHonorList{10, 119.0f, 58.0f};
constexpr int kChefRows = 10;

enum class RowKind { Manager, Honor };

// The purchase-list rule for row k: the rows below it move up a step, Top advances (wrapping)
// when k was Top, and k goes to the bottom slot as the new Bottom.
void MoveList(RowKind kind, int k);

// a + w x r / 4294967295, r narrowed to single precision and the rest in double, as every random
// factor of the game. At r = 4294967295 the narrowing gives 2^32, a hair above a + w.
double RandomFactor(double a, double w, uint32_t r);

// What a manager purchase does to the floor (only when the popup is on the floor).
struct ManagerEffect {
  int floor;     // k - 1; -1 is the store manager
  int level;     // the level before the purchase
  bool automate;  // the floor's first manager: it restarts its runs by itself
  bool multiply;  // a later manager: the floor's profit multiplier grows by `level`
};
// The price factor ranges of the lists.
struct FactorRange {
  double low;
  double width;
};
constexpr FactorRange kManagerFactor{2.0, 0.2};
constexpr FactorRange kHonorFactor{1.5, 0.2};
constexpr FactorRange kOneTapFactor{1.4, 0.2};

// Buys manager row k when the coins reach its price now: debits it, prices the row from the
// Bottom row, raises its level and moves the list. Empty, with nothing written, otherwise.
std::optional<ManagerEffect> BuyManager(int k);

// What an honor or chef purchase does to the floor: the multiplier of `floor` grows by `level`.
struct ProfitEffect {
  int floor;
  int level;  // the new level
};
// Buys honor row k with current honor; factor is the single purchase's or One Tap Buy's.
std::optional<ProfitEffect> BuyHonor(int k, FactorRange factor);
// Buys a master chef for floor k with badges: the price grows by 5, 6 or 7, the level doubles,
// and daily mission kind 6 progresses.
std::optional<ProfitEffect> BuyMasterChef(int k);

// The picture and shadow numbers of a chef of this level.
int ChefPicture(int level);
int ChefShadow(int level);

// The sum "One Tap Buy" shows: the honor rows' prices in row order, each taken while what is
// left of the honor reaches it.
double OneTapSum(double honor);

}  // namespace promotion
