#pragma once
// The process's contact with the world outside the frame clock: wall-clock time, randomness and
// the log. Each is one injectable source, so tests set any date, any draw and read every line.
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stage {

// --- wall clock ---------------------------------------------------------------------------------
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual std::time_t now() = 0;
};
// The clock in force (the system clock unless one was installed).
WallClock& wallClock();
void setWallClock(std::shared_ptr<WallClock> clock);  // null restores the system clock
std::time_t wallNow();
// localtime / mktime of the C library, in the process's time zone (TZ).
std::tm localTime(std::time_t t);
std::time_t makeTime(std::tm tm);

// A clock that stands still until moved.
class ManualClock : public WallClock {
 public:
  explicit ManualClock(std::time_t t = 0) : t_(t) {}
  std::time_t now() override { return t_; }
  void set(std::time_t t) { t_ = t; }
  void advance(std::time_t seconds) { t_ += seconds; }

 private:
  std::time_t t_;
};

// --- randomness ---------------------------------------------------------------------------------
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Uniform over 0..4294967295, as arc4random.
  virtual uint32_t next32() = 0;
};
// The system source is getrandom(2), buffered per thread and dropped in a forked child.
RandomSource& randomSource();
void setRandomSource(std::shared_ptr<RandomSource> src);  // null restores the system source
inline uint32_t random32() { return randomSource().next32(); }
// A seed for a Mersenne Twister, as a random device would give it; drawn from the same source.
inline uint32_t randomSeed() { return randomSource().next32(); }

// Plays back a fixed list of draws (cycling), for tests.
class ScriptedRandom : public RandomSource {
 public:
  explicit ScriptedRandom(std::vector<uint32_t> draws) : draws_(std::move(draws)) {}
  uint32_t next32() override;
  size_t drawsMade() const { return count_; }

 private:
  std::vector<uint32_t> draws_;
  size_t count_ = 0;
};

// --- log ----------------------------------------------------------------------------------------
enum class LogLevel { Debug, Info, Warn, Error };
using LogSink = std::function<void(LogLevel, const std::string& tag, const std::string& line)>;
// printf-like; the default sink writes "[tag] line" to stderr at Info and above.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logTagged(LogLevel level, const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));
void setLogSink(LogSink sink);  // null restores the default
void setLogLevel(LogLevel minimum);  // lines below it reach no sink; Info at start

}  // namespace stage
