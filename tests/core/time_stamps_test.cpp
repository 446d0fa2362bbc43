// Named time stamps: elapsed seconds in UTC and across daylight-saving changes and year ends.
#include <cstdlib>
#include <map>
#include <ctime>
#include <optional>

#include "core/time_stamps.h"
#include "state_test.h"

namespace {

std::time_t utc(int year, int month1, int day, int hour, int min, int sec) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month1 - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = min;
  tm.tm_sec = sec;
  return timegm(&tm);
}

// Runs the test in another time zone and puts the old one back.
class ZoneGuard {
 public:
  explicit ZoneGuard(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneGuard() {
    if (old_) setenv("TZ", old_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

struct Span {
  const char* what;
  std::time_t stamped, read;
  double elapsed;
};

class TimeStampTest : public state_test::StateTest {
 protected:
  void check(const Span& c) {
    SCOPED_TRACE(c.what);
    clock().set(c.stamped);
    SaveTimeForBooster(FULLSCREENADNO);
    clock().set(c.read);
    EXPECT_EQ(getSavedTimeINTotalSecForBooster(FULLSCREENADNO), c.elapsed);
  }
};

TEST_F(TimeStampTest, ElapsedSecondsInUtc) {
  ZoneGuard utcZone("UTC");
  const Span cases[] = {
      {"same day", utc(2027, 5, 3, 10, 0, 0), utc(2027, 5, 3, 10, 2, 1), 121},
      {"read at the stamp", utc(2027, 5, 3, 10, 0, 0), utc(2027, 5, 3, 10, 0, 0), 0},
      {"month end", utc(2027, 1, 31, 23, 59, 30), utc(2027, 2, 1, 0, 0, 30), 60},
      {"year end: the stamp is from last year", utc(2026, 12, 31, 23, 59, 0), utc(2027, 1, 1, 0, 1, 0), 120},
      {"from December into March", utc(2027, 12, 31, 23, 0, 0), utc(2028, 3, 1, 0, 0, 0), (31 + 29) * 86400.0 + 3600},
      {"29 February read the next January", utc(2028, 2, 29, 12, 0, 0), utc(2029, 1, 1, 0, 0, 0),
       double(utc(2029, 1, 1, 0, 0, 0) - utc(2028, 2, 29, 12, 0, 0))},
      {"whole year", utc(2027, 1, 1, 0, 0, 5), utc(2027, 12, 31, 23, 59, 59), 365 * 86400.0 - 6},
  };
  for (const Span& c : cases) check(c);
}

TEST_F(TimeStampTest, ElapsedSecondsAcrossDaylightSavingChanges) {
  ZoneGuard berlin("Europe/Berlin");
  const Span cases[] = {
      // 01:59 CET to 03:01 CEST: two real minutes, not 3720 s.
      {"spring forward", utc(2027, 3, 28, 0, 59, 0), utc(2027, 3, 28, 1, 1, 0), 120},
      // 01:30 CEST to 03:30 CET: three real hours.
      {"fall back", utc(2027, 10, 30, 23, 30, 0), utc(2027, 10, 31, 2, 30, 0), 10800},
      {"summer to winter", utc(2027, 7, 1, 8, 0, 0), utc(2027, 12, 1, 8, 0, 0),
       double(utc(2027, 12, 1, 8, 0, 0) - utc(2027, 7, 1, 8, 0, 0))},
      {"same summer day", utc(2027, 7, 1, 8, 0, 0), utc(2027, 7, 1, 8, 2, 1), 121},
      {"year end in local time", utc(2027, 12, 31, 22, 59, 0), utc(2027, 12, 31, 23, 1, 0), 120},
  };
  for (const Span& c : cases) check(c);
}

TEST_F(TimeStampTest, NeverStampedReadsAsLastDayOfLastYearAtMidnight) {
  ZoneGuard utcZone("UTC");
  const struct {
    std::time_t now;
    double elapsed;
  } cases[] = {
      {utc(2027, 1, 1, 0, 0, 0), 86400},
      {utc(2027, 1, 1, 0, 0, 1), 86401},
      {utc(2027, 6, 1, 0, 0, 0), double(utc(2027, 6, 1, 0, 0, 0) - utc(2026, 12, 31, 0, 0, 0))},
  };
  for (const auto& c : cases) {
    clock().set(c.now);
    EXPECT_EQ(getSavedTimeINTotalSecForBooster(ATMVIDEONO), c.elapsed);
  }
}

TEST_F(TimeStampTest, StampWritesItsFlagAndFiveLocalFieldsOfItsIdOnly) {
  ZoneGuard utcZone("UTC");
  clock().set(utc(2027, 3, 14, 15, 9, 26));
  const uint64_t before = flushes();
  SaveTimeForBooster(FULLSCREENADNO);
  EXPECT_EQ(flushes() - before, 2u);
  std::map<std::string, std::string> seen;
  for (const auto& e : store().entries()) seen[e.key] = e.type + " " + e.value;
  const std::map<std::string, int> ints = {{"SaveTimerSavedMonth99", 2}, {"SaveTimerSavedMonthOfTheDay99", 14},
                                           {"SaveTimerSavedHour99", 15}, {"SaveTimerSavedMin99", 9},
                                           {"SaveTimerSavedSec99", 26}};
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_TRUE(store().getBoolForKey("isTimerShow_99"));
  for (const auto& [k, v] : ints) {
    SCOPED_TRACE(k);
    EXPECT_EQ(store().getIntegerForKey(k), v);
    EXPECT_EQ(seen[k].substr(0, 4), "int ");
  }
  EXPECT_EQ(seen["isTimerShow_99"].substr(0, 5), "bool ");
}


TEST_F(TimeStampTest, TimersDoNotShareStamps) {
  clock().set(utc(2027, 5, 3, 10, 0, 0));
  SaveTimeForBooster(SPINWHEELNO);
  clock().advance(100);
  SaveTimeForBooster(ATMVIDEONO);
  clock().advance(50);
  EXPECT_EQ(getSavedTimeINTotalSecForBooster(SPINWHEELNO), 150);
  EXPECT_EQ(getSavedTimeINTotalSecForBooster(ATMVIDEONO), 50);
  EXPECT_FALSE(store().getBoolForKey("isTimerShow_99"));
}

}  // namespace
