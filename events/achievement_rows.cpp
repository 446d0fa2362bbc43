/*
 * Holds the fixed table of achievements and derives from it what the list needs: a description for
 * each row and the order of the slots. Plain rows translate a fixed sentence, while coin rows put
 * a goal read from the store into their format. StackOrder works only from the states passed to
 * it.
 */
#include "events/achievement_rows.h"

#include "core/store_io.h"
#include "core/text_format.h"
#include "ui/multi_language.h"
#include "ui/number_format.h"

namespace {

// The spacing of the coin descriptions differs between groups of rows, as shipped.
constexpr const char* kA = "%s %s %s ";
// The three slots take the translated Make, the amount and the translated Coins, in that order.
constexpr const char* kB = "%s  %s %s ";
constexpr const char* kC = "%s  %s %s";
constexpr const char* kD = "%s %s %s";

}  // namespace

// The index is the row's identity: claim flags and coin goals are stored by it, so reordering or
// inserting rows would mix up saved games. Each row has either a description or a format, never
// both. The array size is fixed, so a forgotten entry would still compile and leave null pointers
// in the last row.
const AchievementRow kAchievementTable[kAchievementRows] = {
    {"Cup Cake Floor", "Start Cup Cake Production", 3, nullptr},
    {"Brownie Floor", "Start Brownie Production", 3, nullptr},
    {"Cookies Floor", "Start Cookies Production", 3, nullptr},
    {"Ice Cream Floor", "Start Ice Cream Production", 3, nullptr},
    {"Choco Cup Cake Floor", "Start Choco Cup Cake Production", 4, nullptr},
    {"Macaron Floor", "Start Macaron Production", 4, nullptr},
    {"Donut Floor", "Start Donut Production", 7, nullptr},
    {"Waffle Floor", "Start Waffle Production", 10, nullptr},
    {"Pan Cake Floor", "Start Pan Cake Production", 13, nullptr},
    {"Cake Floor", "Start Cake Production", 13, nullptr},
    {"Welcome Honor", "Rise To Honor For 1st Time", 12, nullptr},
    {"Honorable", "Rise To Honor For 5 Times", 8, nullptr},
    {"Honor 10", "Rise To Honor For 10 Times", 10, nullptr},
    {"The Event", "Complete 1 Event", 7, nullptr},
    {"All In One", "Complete 1 Event In All Floors", 11, nullptr},
    {"20-20", "Complete 20 Events", 8, nullptr},
    {"50 Over", "Complete 50 Events", 11, nullptr},
    {"Forever", "Buy One Permanent Power-Up", 9, nullptr},
    {"High-Five", "Buy Any 5 Permanent Power-Up", 10, nullptr},
    {"Master Chef", "Purchase 3 Master Chef", 7, nullptr},
    {"Manager Work", "Auto-Tap For Every Floor", 9, nullptr},
    {"Beginner", "Gain 1000 Honor Points", 9, nullptr},
    {"Recognition", "Gain 10 K Honor Points", 14, nullptr},
    {"Honor Star", "Gain 1 M Honor Points", 7, nullptr},
    {"Honor King", "Gain 1 B Honor Points", 8, nullptr},
    {"Let's Start", nullptr, 4, kA},
    {"More Coins", nullptr, 5, kA},
    {"I Need Coins", nullptr, 5, kA},
    {"Millionaire", nullptr, 6, kA},
    {"Billionaire", nullptr, 6, kA},
    {"Billion Century", nullptr, 7, kA},
    {"Trillionaire", nullptr, 7, kA},
    {"100 Tea", nullptr, 8, kA},
    {"A-Qua", nullptr, 8, kB},
    {"Lots Of Qua", nullptr, 9, kB},
    {"Coin Solvency", nullptr, 9, kC},
    {"Upper Middle Class", nullptr, 10, kD},
    {"Increasing Digits", nullptr, 10, kD},
    {"Coins Love", nullptr, 11, kD},
    {"Gift Coins", nullptr, 11, kD},
    {"Coin Man", nullptr, 11, kD},
    {"I Got Some", nullptr, 12, kD},
    {"Coins Crush", nullptr, 12, kD},
};

std::string AchievementDescription(int row) {
  if (row < 0 || row >= kAchievementRows) return "";
  const AchievementRow& r = kAchievementTable[row];
  // The format, not the row number, decides the kind. A row with a format therefore has to be 25
  // or above, or the goal index below turns negative.
  if (!r.coinFormat) return MultiLanguage(r.description);
  // Row 30 reads goal 30 - 25 = 5. The key's spelling is part of the saved data and has to stay as
  // it is.
  const double goal = savestore::getDouble(savestore::key("setAchieventCoinProgressValue%d", row - kFirstCoinRow));
  return format(r.coinFormat, MultiLanguage("Make"), valueConverter(goal, false), MultiLanguage("Coins"));
}

// One pass per group keeps row order inside each group: in progress, claimed, claimable, in
// progress gives 2, 0, 3, 1. Each index appears once, and an empty input gives an empty order.
std::vector<int> StackOrder(const std::vector<RowState>& states) {
  std::vector<int> order;
  order.reserve(states.size());
  for (RowState group : {RowState::Claimable, RowState::InProgress, RowState::Claimed})
    for (size_t i = 0; i < states.size(); ++i)
      if (states[i] == group) order.push_back(static_cast<int>(i));
  return order;
}
