// Named time stamps: elapsed seconds in UTC, across daylight-saving changes and year ends, and
// after the clock went back or the zone moved.
#include <cmath>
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

// The clock set back or the zone moved west: the stamp now lies a little ahead of the local time.
// Less than 36 hours ahead counts as no time passed (the cooldown keeps running); only a stamp
// further ahead is last year's.
TEST_F(TimeStampTest, AStampLessThan36HoursAheadIsAClockOrZoneChange) {
  const struct {
    const char* what;
    const char* stampZone;
    std::time_t stamped;
    const char* readZone;
    std::time_t read;
    double elapsed;
  } cases[] = {
      {"clock back 60 s", "UTC", utc(2027, 5, 3, 10, 0, 0), "UTC", utc(2027, 5, 3, 9, 59, 0), 0},
      {"clock back 60 s across midnight", "UTC", utc(2027, 5, 4, 0, 0, 30), "UTC", utc(2027, 5, 3, 23, 59, 30), 0},
      {"clock back 35 h", "UTC", utc(2027, 5, 4, 12, 0, 0), "UTC", utc(2027, 5, 3, 1, 0, 0), 0},
      {"clock back 37 h: last year's", "UTC", utc(2027, 5, 4, 12, 0, 0), "UTC", utc(2027, 5, 2, 23, 0, 0),
       double(utc(2027, 5, 2, 23, 0, 0) - utc(2026, 5, 4, 12, 0, 0))},
      // 00:20 in Berlin is 23:20 of the day before in London; ten real minutes later it is 23:30.
      {"a zone west across midnight", "Europe/Berlin", utc(2027, 5, 3, 22, 20, 0), "Europe/London",
       utc(2027, 5, 3, 22, 30, 0), 0},
      {"a zone east", "Europe/London", utc(2027, 5, 3, 10, 0, 0), "Europe/Berlin", utc(2027, 5, 3, 10, 10, 0), 4200},
      {"31 December to 1 January", "UTC", utc(2026, 12, 31, 23, 59, 0), "UTC", utc(2027, 1, 1, 0, 1, 0), 120},
      // With no year kept, 1 January read on 31 December is this year's: almost a year.
      {"clock back 60 s across the year end", "UTC", utc(2027, 1, 1, 0, 0, 30), "UTC", utc(2026, 12, 31, 23, 59, 30),
       double(utc(2026, 12, 31, 23, 59, 30) - utc(2026, 1, 1, 0, 0, 30))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      ZoneGuard zone(c.stampZone);
      clock().set(c.stamped);
      SaveTimeForBooster(ATMVIDEONO);
    }
    ZoneGuard zone(c.readZone);
    clock().set(c.read);
    EXPECT_EQ(getSavedTimeINTotalSecForBooster(ATMVIDEONO), c.elapsed);
  }
}

// In the hour that daylight saving's end repeats, a stamp's local time names two moments: the
// result is never negative and never more than an hour off the real seconds.
TEST_F(TimeStampTest, TheRepeatedHourIsNeverNegativeNorMoreThanAnHourOff) {
  ZoneGuard berlin("Europe/Berlin");
  // 31 October 2027: 03:00 CEST (01:00 UTC) becomes 02:00 CET, so 02:00 to 03:00 local comes twice.
  const std::time_t first = utc(2027, 10, 31, 0, 0, 0);  // 02:00 CEST
  for (int stampMin = -30; stampMin <= 150; stampMin += 10) {
    for (int readMin = stampMin; readMin <= 150; readMin += 10) {
      SCOPED_TRACE(testing::Message() << "stamp at " << stampMin << " min, read at " << readMin << " min");
      clock().set(first + stampMin * 60);
      SaveTimeForBooster(SPINWHEELNO);
      clock().set(first + readMin * 60);
      const double real = (readMin - stampMin) * 60.0;
      const double got = getSavedTimeINTotalSecForBooster(SPINWHEELNO);
      EXPECT_GE(got, 0);
      EXPECT_LE(std::abs(got - real), 3600);
    }
  }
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
      // Even in the last hours of the year: no stamp lies ahead.
      {utc(2027, 12, 31, 12, 0, 0), double(utc(2027, 12, 31, 12, 0, 0) - utc(2026, 12, 31, 0, 0, 0))},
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
