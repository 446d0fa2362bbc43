#pragma once
// The daily bonus's login streak, kept in the store: consecutive calendar days of opening. The
// day of the last opening is stored as a day number; older saves stored its day of the month.
#include <ctime>

namespace dailystreak {

constexpr const char* kDateKey = "DailyBonusDate";
constexpr const char* kStartedKey = "FirstInstallDailyBonus";
constexpr const char* kCountKey = "CurrentDayCount";
constexpr const char* kClaimedKey = "DailyBonusCollected%d";

// Days of the local calendar date counted from 1 March of year 0, so every real date is far
// above 31 and never reads as a day of the month.
int DayNumber(const std::tm& local);
// The day number of the last opening from what was stored: 0 when never opened; a day of the
// month (1 to 31) is the latest such day not after today.
int LastOpening(int stored, const std::tm& today);
// The boxes the grid shows for a streak: at least nine, in whole rows of nine.
int GridSize(int streak);
// The opening's step at local time now: the streak kept, lengthened by a day, or restarted at 1
// with every claim cleared; all of it reaches the disk in one write. Returns the streak.
int OpenOn(std::time_t now);
// Whether box was claimed.
bool Claimed(int box);

}  // namespace dailystreak
