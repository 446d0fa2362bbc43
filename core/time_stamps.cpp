#include "core/time_stamps.h"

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

double getSavedTimeINTotalSecForBooster(int id) {
  const std::time_t now = stage::wallNow();
  const std::tm today = stage::localTime(now);
  std::tm stamp = today;
  stamp.tm_mon = savestore::getInt(key("SaveTimerSavedMonth%d", id));
  stamp.tm_mday = savestore::getInt(key("SaveTimerSavedMonthOfTheDay%d", id));
  stamp.tm_hour = savestore::getInt(key("SaveTimerSavedHour%d", id));
  stamp.tm_min = savestore::getInt(key("SaveTimerSavedMin%d", id));
  stamp.tm_sec = savestore::getInt(key("SaveTimerSavedSec%d", id));
  // The stamp's own daylight-saving state, not today's: across a change the two differ by an hour.
  stamp.tm_isdst = -1;
  double elapsed = std::difftime(now, stage::makeTime(stamp));
  if (elapsed < 0) {
    // The stamp keeps no year: one that lies ahead of now was made last year.
    stamp.tm_year = today.tm_year - 1;
    stamp.tm_isdst = -1;
    elapsed = std::difftime(now, stage::makeTime(stamp));
  }
  return elapsed;
}
