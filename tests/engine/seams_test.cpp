/*
 * Checks the process-wide hooks for random numbers, wall time and log output. Each test installs a
 * source, clock or sink, drives the free functions that go through it, then puts the default back
 * by passing nullptr, because whatever is installed stays in force for the tests that follow. The
 * random tests also compare system draws across threads and a fork, and the time test converts
 * each moment to calendar fields and back. The log tests share a fixture that collects lines in
 * memory.
 */
#include "engine/seams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using stage::LogLevel;

TEST(SeamsTest, ScriptedRandomCyclesItsListThroughTheSeam) {
  auto scripted = std::make_shared<stage::ScriptedRandom>(std::vector<uint32_t>{7, 0, 4294967295u});
  stage::setRandomSource(scripted);
  std::vector<uint32_t> got;
  // Odd turns call randomSeed and even turns random32, so the expected list holds only if both
  // advance one shared position: seven draws over three values end on the first value again.
  for (int i = 0; i < 7; ++i) got.push_back(i % 2 ? stage::randomSeed() : stage::random32());
  stage::setRandomSource(nullptr);
  EXPECT_EQ(got, (std::vector<uint32_t>{7, 0, 4294967295u, 7, 0, 4294967295u, 7}));
  EXPECT_EQ(scripted->drawsMade(), 7u);
  // An empty script still answers, with 0.
  EXPECT_EQ(stage::ScriptedRandom({}).next32(), 0u);

  // Back on the system source: draws are no longer the script.
  std::set<uint32_t> distinct;
  for (int i = 0; i < 64; ++i) distinct.insert(stage::random32());
  // Random 32-bit values may repeat by chance, so up to three duplicates among the 64 draws are
  // tolerated.
  EXPECT_GT(distinct.size(), 60u);
}

TEST(SeamsTest, SystemDrawsAreFreshAcrossRefillsThreadsAndAForkedChild) {
  stage::setRandomSource(nullptr);
  // Enough draws to refill the buffer several times: no block is handed out twice.
  std::set<uint64_t> pairs;
  // Joining two draws into 64 bits makes a chance collision among 1000 values negligible, so a
  // repeat means that buffered output was handed out twice.
  auto pair = [] { return static_cast<uint64_t>(stage::random32()) << 32 | stage::random32(); };
  for (int i = 0; i < 500; ++i) pairs.insert(pair());
  std::vector<uint64_t> other(500);
  // The join comes before the results are merged, so neither vector nor set needs a lock.
  std::thread([&] {
    for (uint64_t& p : other) p = pair();
  }).join();
  for (uint64_t p : other) pairs.insert(p);
  EXPECT_EQ(pairs.size(), 1000u);

  // A child forked with draws left in the buffer does not repeat the parent's next draws.
  stage::random32();
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so it never returns into the test runner or runs the parent's
  // exit handlers.
  if (child == 0) {
    uint64_t draws[4];
    for (uint64_t& d : draws) d = pair();
    const bool ok = ::write(fds[1], draws, sizeof draws) == static_cast<ssize_t>(sizeof draws);
    ::_exit(ok ? 0 : 1);
  }
  ::close(fds[1]);
  uint64_t fromChild[4] = {};
  size_t got = 0;
  // A read may return fewer bytes than asked, hence the loop. With the parent's write end closed,
  // a child that dies early gives end of file instead of blocking here.
  while (got < sizeof fromChild) {
    const ssize_t n = ::read(fds[0], reinterpret_cast<char*>(fromChild) + got, sizeof fromChild - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(got, sizeof fromChild);
  for (uint64_t d : fromChild) {
    // A copied buffer would give both processes the same values in the same order, so each child
    // draw is compared with the parent's draw at the same position, then with the 1000 earlier
    // ones.
    const uint64_t mine = pair();
    EXPECT_NE(d, mine);
    EXPECT_EQ(pairs.count(d), 0u);
  }
}

TEST(SeamsTest, ManualClockDrivesWallNow) {
  auto clock = std::make_shared<stage::ManualClock>(1000);
  stage::setWallClock(clock);
  EXPECT_EQ(stage::wallNow(), 1000);
  clock->advance(121);
  EXPECT_EQ(stage::wallNow(), 1121);
  clock->set(5);
  EXPECT_EQ(stage::wallClock().now(), 5);
  stage::setWallClock(nullptr);
  EXPECT_GT(stage::wallNow(), 1700000000);  // the system clock again
}

TEST(SeamsTest, LocalTimeAndMakeTimeRoundTripInUtc) {
  // ctest runs every test with TZ=UTC; so does this one when started by hand.
  ::setenv("TZ", "UTC", 1);
  // Months and days of the year count from 0, as in std::tm, while the year is written in full.
  // For 29 February the day of the year is 31 + 28 = 59.
  struct Case {
    std::time_t t;
    int year, mon, mday, hour, min, sec, yday;
  } cases[] = {
      {0, 1970, 0, 1, 0, 0, 0, 0},
      {951782400, 2000, 1, 29, 0, 0, 0, 59},            // leap day
      {1798761599, 2026, 11, 31, 23, 59, 59, 364},      // last second of a year
      {1798381680, 2026, 11, 27, 14, 28, 0, 360},
      {-1, 1969, 11, 31, 23, 59, 59, 364},
  };
  for (const Case& c : cases) {
    std::tm tm = stage::localTime(c.t);
    EXPECT_EQ(tm.tm_year + 1900, c.year) << c.t;
    EXPECT_EQ(tm.tm_mon, c.mon) << c.t;
    EXPECT_EQ(tm.tm_mday, c.mday) << c.t;
    EXPECT_EQ(tm.tm_hour, c.hour) << c.t;
    EXPECT_EQ(tm.tm_min, c.min) << c.t;
    EXPECT_EQ(tm.tm_sec, c.sec) << c.t;
    EXPECT_EQ(tm.tm_yday, c.yday) << c.t;
    EXPECT_EQ(stage::makeTime(tm), c.t);
  }
  // The conversion back normalises out-of-range fields: month 0, day 0 is 31 December before.
  std::tm tm = stage::localTime(1798381680);
  tm.tm_mon = 0;
  tm.tm_mday = 0;
  tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  EXPECT_EQ(stage::makeTime(tm), 1767139200);  // 2025-12-31 00:00:00
}

// Collects log lines under a mutex, since the sink can be called from several threads. Tests read
// lines_ without the lock, so writers must be joined first.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stage::setLogSink([this](LogLevel level, const std::string& tag, const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back({level, tag, line});
    });
  }
  // The sink captures this, so it must be removed before the fixture is destroyed. The level is
  // reset too, because a test may have lowered it.
  void TearDown() override {
    stage::setLogSink(nullptr);
    stage::setLogLevel(LogLevel::Info);
  }
  struct Line {
    LogLevel level;
    std::string tag, text;
  };
  std::mutex mutex_;
  std::vector<Line> lines_;
};

TEST_F(LogTest, FormatsTagsAndFiltersByLevel) {
  stage::log("Per Second Coin %f", 12.5);
  stage::logTagged(LogLevel::Warn, "settings", "%s=%d\n", "k", 3);
  stage::logTagged(LogLevel::Debug, "stage", "hidden");
  // A long text shows that formatting does not cut the line at a small fixed size.
  std::string longText(1000, 'q');
  stage::logTagged(LogLevel::Error, "x", "%s!", longText.c_str());
  stage::setLogLevel(LogLevel::Debug);
  stage::logTagged(LogLevel::Debug, "stage", "shown");

  // Five calls leave four lines: the first Debug line falls below the default Info level.
  ASSERT_EQ(lines_.size(), 4u);
  EXPECT_EQ(lines_[0].tag, "stage");
  EXPECT_EQ(lines_[0].level, LogLevel::Info);
  EXPECT_EQ(lines_[0].text, "Per Second Coin 12.500000");
  EXPECT_EQ(lines_[1].tag, "settings");
  EXPECT_EQ(lines_[1].text, "k=3");  // one trailing newline is dropped
  EXPECT_EQ(lines_[2].text, longText + "!");
  EXPECT_EQ(lines_[3].text, "shown");
}

TEST_F(LogTest, DefaultSinkWritesTagAndLineToStderr) {
  stage::setLogSink(nullptr);
  ::testing::internal::CaptureStderr();
  stage::log("Gap == %f", 1.0);
  stage::logTagged(LogLevel::Debug, "stage", "not shown");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[stage] Gap == 1.000000\n");
}

TEST_F(LogTest, LinesFromTwoThreadsArriveWhole) {
  auto writer = [](const char* tag) {
    for (int i = 0; i < 200; ++i) stage::logTagged(LogLevel::Info, tag, "%s line %d", tag, i);
  };
  std::thread a(writer, "java"), b(writer, "engine");
  a.join();
  b.join();
  ASSERT_EQ(lines_.size(), 400u);
  // Lines of the two threads may interleave freely, but each thread's own must stay in order, so
  // each tag has its own counter.
  int next[2] = {0, 0};
  for (const Line& l : lines_) {
    int who = l.tag == "java" ? 0 : 1;
    EXPECT_EQ(l.text, l.tag + " line " + std::to_string(next[who]++));
  }
}

}  // namespace
