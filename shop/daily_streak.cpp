#include "shop/daily_streak.h"

#include <algorithm>

#include "core/store_io.h"
#include "engine/seams.h"

namespace dailystreak {

namespace {

// Days from 1 March of year 0 to y-m-d of the proleptic Gregorian calendar.
int daysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

int daysInMonth(int y, int m) {
  const int next = m == 12 ? daysFromCivil(y + 1, 1, 1) : daysFromCivil(y, m + 1, 1);
  return next - daysFromCivil(y, m, 1);
}

}  // namespace

int DayNumber(const std::tm& local) { return daysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday); }

int LastOpening(int stored, const std::tm& today) {
  if (stored < 1 || stored > 31) return stored;
  int y = today.tm_year + 1900;
  int m = today.tm_mon + 1;
  if (stored > today.tm_mday) {
    // Last month's, or the month before when last month was too short to have it.
    do {
      if (--m == 0) m = 12, --y;
    } while (daysInMonth(y, m) < stored);
  }
  return daysFromCivil(y, m, stored);
}

int GridSize(int streak) { return (std::max(streak, 9) + 8) / 9 * 9; }

bool Claimed(int box) { return savestore::getBool(savestore::key(kClaimedKey, box)); }

int OpenOn(std::time_t now) {
  const std::tm local = stage::localTime(now);
  const int today = DayNumber(local);
  const int last = LastOpening(savestore::getInt(kDateKey), local);
  const bool started = savestore::getBool(kStartedKey);
  const int count = savestore::getInt(kCountKey);
  savestore::Batch together;
  int streak;
  if (started && count >= 1 && last != 0 && today == last + 1) {
    streak = count + 1;
    savestore::setInt(kCountKey, streak);
  } else if (count >= 1 && today == last) {
    streak = count;
  } else {
    // A new streak: every box of the old one, claimed or not, is open again.
    streak = 1;
    savestore::setBool(kStartedKey, true);
    savestore::setInt(kCountKey, 1);
    for (int box = 0; box < GridSize(count); ++box) savestore::setBool(savestore::key(kClaimedKey, box), false);
  }
  savestore::setInt(kDateKey, today);
  savestore::flush();
  return streak;
}

}  // namespace dailystreak
