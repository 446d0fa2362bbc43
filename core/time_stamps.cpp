#include "core/time_stamps.h"

#include <algorithm>
#include <ctime>

#include "core/store_io.h"
#include "engine/seams.h"

using savestore::key;

void SaveTimeForBooster(int id) {
  savestore::setBool(key("isTimerShow_%d", id), true);
  savestore::flush();
  const std::tm now = stage::localTime(stage::wallNow());
  savestore::setInt(key("SaveTimerSavedMonth%d", id), now.tm_mon);
  savestore::setInt(key("SaveTimerSavedMonthOfTheDay%d", id), now.tm_mday);
  savestore::setInt(key("SaveTimerSavedHour%d", id), now.tm_hour);
  savestore::setInt(key("SaveTimerSavedMin%d", id), now.tm_min);
  savestore::setInt(key("SaveTimerSavedSec%d", id), now.tm_sec);
  savestore::flush();
}

namespace {

// A stamp that lies less than this far ahead of now was made before the clock went back or the
// zone moved west, not last year.
constexpr double kClockChange = 36 * 3600.0;

}  // namespace

double getSavedTimeINTotalSecForBooster(int id) {
  const std::time_t now = stage::wallNow();
  const std::tm today = stage::localTime(now);
  std::tm stamp = today;
  stamp.tm_mon = savestore::getInt(key("SaveTimerSavedMonth%d", id));
  stamp.tm_mday = savestore::getInt(key("SaveTimerSavedMonthOfTheDay%d", id));
  stamp.tm_hour = savestore::getInt(key("SaveTimerSavedHour%d", id));
  stamp.tm_min = savestore::getInt(key("SaveTimerSavedMin%d", id));
  stamp.tm_sec = savestore::getInt(key("SaveTimerSavedSec%d", id));
  // The stamp keeps no year: it is placed in this year, or in the last when it lies far ahead.
  // Each placement takes its own daylight-saving state, not today's: across a change the two
  // differ by an hour.
  auto elapsedIn = [&](int year) {
    std::tm t = stamp;
    t.tm_year = year;
    t.tm_isdst = -1;
    return std::difftime(now, stage::makeTime(t));
  };
  const double elapsed = elapsedIn(today.tm_year);
  if (elapsed >= 0) return elapsed;
  return -elapsed < kClockChange ? 0 : std::max(0.0, elapsedIn(today.tm_year - 1));
}
