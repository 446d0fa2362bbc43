#pragma once
// The 43 achievements as the popup lists them: title, description, diamond prize, and the order
// in which the rows are stacked.
#include <string>
#include <vector>

constexpr int kAchievementRows = 43;
// Rows 25..42 are measured against the stored coin goals 0..17.
constexpr int kFirstCoinRow = 25;

struct AchievementRow {
  const char* title;
  const char* description;  // null for a coin row: made from its coin goal
  int diamonds;
  const char* coinFormat;   // a coin row's "Make", amount, "Coins" format; null elsewhere
};
extern const AchievementRow kAchievementTable[kAchievementRows];

// The description shown for row i (coin rows read their goal from the store).
std::string AchievementDescription(int row);

// A row's state, as its tab's tag carries it.
enum class RowState { InProgress = 0, Claimed = 10, Claimable = 11 };
// The display order: claimable rows, then rows in progress, then claimed rows, each in row order.
std::vector<int> StackOrder(const std::vector<RowState>& states);
