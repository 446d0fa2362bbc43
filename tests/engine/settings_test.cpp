/*
 * Checks what the store gives back after a flush, a reopen, a new launch, a killed process, a
 * damaged file or an unusable folder. The usual path is that store() hands out the instance, the
 * setters change it, flush() puts the changes on disk, and relaunch() or reopenFromDisk() reads
 * them again, so that the checks see the file and not memory. After a relaunch the test goes on
 * with the pointer it returned. A test that edits the save by hand first calls setPath, which
 * closes the store. The tests share the fixture's path and collected log.
 */
#include "engine/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/seams.h"
#include "tests/engine/settings_fixture.h"

namespace {

using namespace settings_test;

// Comparing bits rather than values tells +0 from -0 and lets a NaN equal itself, neither of which
// == does. memcpy does this without breaking the aliasing rules.
uint32_t bitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
uint64_t bitsOf(double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}
float floatFromBits(uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}
double doubleFromBits(uint64_t u) {
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

TEST_F(SettingsTest, EveryTypeRoundTripsBeforeFlushAfterReopenAndAfterRelaunch) {
  Settings* s = store();
  s->setBoolForKey("isFistTimeSetAllValue", true);
  s->setBoolForKey("FalseFlag", false);
  s->setIntegerForKey("setHowManyUnlockFactoryShuttor", std::numeric_limits<int>::min());
  s->setIntegerForKey("Max", std::numeric_limits<int>::max());
  s->setFloatForKey("setMultiplyValue3", 1.07f);
  // The value is far above a float's maximum of about 3.4e38, so a store that passed it through a
  // float would give infinity.
  s->setDoubleForKey("GameTotalCoin", 1.2345678901234567e300);
  s->setStringForKey("TempItem", "WelcomeBackVideo2X");
  // The explicit length keeps the null byte inside the string: four bytes, the last of which is
  // not valid UTF-8.
  s->setStringForKey("Bytes", std::string("a\0b\xff", 4));
  s->setStringForKey("EmptyText", "");

  auto check = [](Settings* st, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_TRUE(st->getBoolForKey("isFistTimeSetAllValue"));
    EXPECT_FALSE(st->getBoolForKey("FalseFlag"));
    // A missing key reads false as well, so only hasKey shows that the stored false was kept.
    EXPECT_TRUE(st->hasKey("FalseFlag"));
    EXPECT_EQ(st->getIntegerForKey("setHowManyUnlockFactoryShuttor"), std::numeric_limits<int>::min());
    EXPECT_EQ(st->getIntegerForKey("Max"), std::numeric_limits<int>::max());
    EXPECT_EQ(bitsOf(st->getFloatForKey("setMultiplyValue3")), bitsOf(1.07f));
    EXPECT_EQ(bitsOf(st->getDoubleForKey("GameTotalCoin")), bitsOf(1.2345678901234567e300));
    EXPECT_EQ(st->getStringForKey("TempItem"), "WelcomeBackVideo2X");
    EXPECT_EQ(st->getStringForKey("Bytes"), std::string("a\0b\xff", 4));
    EXPECT_EQ(st->getStringForKey("EmptyText"), "");
    EXPECT_TRUE(st->hasKey("EmptyText"));
  };
  check(s, "unflushed");
  s->flush();
  s->reopenFromDisk();
  check(s, "reopened from disk");
  check(relaunch(), "new launch");
}

TEST_F(SettingsTest, FloatAndDoubleKeepEveryBit) {
  const uint32_t floats[] = {
      0x00000000u,  // +0
      0x80000000u,  // -0
      0x00000001u,  // smallest denormal
      0x807fffffu,  // largest negative denormal
      0x7f7fffffu,  // max
      0xff800000u,  // -inf
      0x7fc00000u,  // quiet NaN
      0x7fc12345u,  // NaN with a payload
      0xffbfffffu,  // negative NaN, full payload
      0x3f88f5c3u,  // 1.07f
  };
  // First row: +0, -0, the smallest and the largest denormal. Second row: the maximum, +inf and
  // two quiet NaNs with payloads, the last one negative.
  const uint64_t doubles[] = {
      0x0000000000000000ull, 0x8000000000000000ull, 0x0000000000000001ull, 0x000fffffffffffffull,
      0x7fefffffffffffffull, 0x7ff0000000000000ull, 0x7ff8000000000001ull, 0xfff80000deadbeefull,
      0x3fd5555555555555ull,  // 1/3
      0x4415af1d78b58c40ull,  // 1e20
  };
  Settings* s = store();
  for (size_t i = 0; i < std::size(floats); ++i) s->setFloatForKey("f" + std::to_string(i), floatFromBits(floats[i]));
  for (size_t i = 0; i < std::size(doubles); ++i)
    s->setDoubleForKey("d" + std::to_string(i), doubleFromBits(doubles[i]));
  s->flush();
  s = relaunch();
  for (size_t i = 0; i < std::size(floats); ++i)
    EXPECT_EQ(bitsOf(s->getFloatForKey("f" + std::to_string(i))), floats[i]) << "float " << i;
  for (size_t i = 0; i < std::size(doubles); ++i)
    EXPECT_EQ(bitsOf(s->getDoubleForKey("d" + std::to_string(i))), doubles[i]) << "double " << i;
}

TEST_F(SettingsTest, MissingKeysReadTheZeroOfTheirTypeAndTheEmptyKeyIsAKey) {
  Settings* s = store();
  EXPECT_FALSE(s->getBoolForKey("never"));
  EXPECT_EQ(s->getIntegerForKey("never"), 0);
  EXPECT_EQ(bitsOf(s->getFloatForKey("never")), 0u);   // +0.0, not -0.0
  EXPECT_EQ(bitsOf(s->getDoubleForKey("never")), 0u);
  EXPECT_EQ(s->getStringForKey("never"), "");
  EXPECT_FALSE(s->hasKey("never"));
  EXPECT_FALSE(s->hasKey(""));

  // A callback with no pending request name sets the flag of the empty name.
  s->setBoolForKey("", true);
  s->flush();
  EXPECT_TRUE(relaunch()->getBoolForKey(""));
  EXPECT_TRUE(store()->hasKey(""));
  EXPECT_FALSE(store()->hasKey("never"));
}

TEST_F(SettingsTest, ReadWithAnotherTypeGivesTheDefault) {
  Settings* s = store();
  s->setIntegerForKey("SpineIndex", 7);
  s->setDoubleForKey("GameTotalDiamond", 250.0);
  // No conversion takes place: the stored 7 does not come back as 7.0.
  EXPECT_EQ(s->getDoubleForKey("SpineIndex"), 0.0);
  EXPECT_FALSE(s->getBoolForKey("GameTotalDiamond"));
  EXPECT_EQ(s->getStringForKey("SpineIndex"), "");
  EXPECT_EQ(s->getIntegerForKey("SpineIndex"), 7);  // the value itself is untouched
  std::string log = joinedLog();
#ifndef NDEBUG
  // The message is expected only in builds without NDEBUG; a build with it gives the same defaults
  // silently.
  EXPECT_NE(log.find("[settings] key \"SpineIndex\" is stored as int but read as double"), std::string::npos) << log;
  EXPECT_NE(log.find("\"GameTotalDiamond\" is stored as double but read as bool"), std::string::npos) << log;
#else
  EXPECT_EQ(log, "");
#endif
}

TEST_F(SettingsTest, ReopenFromDiskKeepsExactlyTheLastFlush) {
  Settings* s = store();
  uint64_t flushes = s->getFlushCount();
  s->setDoubleForKey("GameTotalCoin", 100.0);
  s->setIntegerForKey("HowManyTimesContractSigned", 1);
  s->flush();
  s->setDoubleForKey("GameTotalCoin", 250.0);      // overwritten, not flushed
  s->setIntegerForKey("HowManyTimesContractSigned", 2);
  s->setBoolForKey("item1", true);                  // new, not flushed
  EXPECT_EQ(s->getDoubleForKey("GameTotalCoin"), 250.0);
  EXPECT_EQ(s->getFlushCount(), flushes + 1);

  s->reopenFromDisk();
  EXPECT_EQ(s->getDoubleForKey("GameTotalCoin"), 100.0);
  EXPECT_EQ(s->getIntegerForKey("HowManyTimesContractSigned"), 1);
  EXPECT_FALSE(s->hasKey("item1"));

  // The store stays usable: the next flush lands.
  s->setBoolForKey("item1", true);
  s->flush();
  s->flush();  // an empty flush is counted too
  EXPECT_EQ(s->getFlushCount(), flushes + 3);
  EXPECT_TRUE(relaunch()->getBoolForKey("item1"));
}

TEST_F(SettingsTest, KilledProcessLeavesTheLastFlush) {
  // The parent holds no connection across the fork.
  Settings::setPath(path_);
  // Output still buffered at the fork would exist in both processes and could be printed twice.
  std::fflush(nullptr);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Settings* s = Settings::getInstance();
    for (int i = 0; i < 50; ++i) s->setIntegerForKey("k" + std::to_string(i), i);
    s->setStringForKey("TempItem", "item1");
    s->flush();
    // Every numbered key but k0 now differs from its flushed value, -7 against 7 for k7, so a
    // later write that leaked into the save would be seen.
    for (int i = 0; i < 50; ++i) s->setIntegerForKey("k" + std::to_string(i), -i);
    s->setStringForKey("TempItem", "OneMoreSpin");
    s->setBoolForKey("unflushed", true);
    // More than SQLite's page cache holds, so uncommitted pages spill into the log file.
    for (int i = 0; i < 40; ++i) s->setStringForKey("big" + std::to_string(i), std::string(100000, 'b'));
    ::_exit(0);  // no flush, no clean-up: as good as a kill
  }
  int status = 0;
  // The wait comes before the parent opens the save, since the child holds its lock until it ends.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  Settings* s = Settings::getInstance();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(s->getIntegerForKey("k" + std::to_string(i)), i) << i;
  EXPECT_EQ(s->getStringForKey("TempItem"), "item1");
  EXPECT_FALSE(s->hasKey("unflushed"));
  EXPECT_FALSE(s->hasKey("big0"));
  // 50 numbered keys and TempItem: nothing new from the second round has slipped in.
  EXPECT_EQ(s->entries().size(), 51u);
}

// Rewrites one byte range of a file in place.
void clobber(const std::string& path, long offset, const std::string& bytes) {
  // "r+b" changes bytes in place; opening with "w" would cut the file to nothing first.
  FILE* f = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, offset, SEEK_SET);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

TEST_F(SettingsTest, UnusableFileIsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    bool garbage;  // else: a real store with a damaged page
  } cases[] = {{"text file", true}, {"damaged page", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.garbage) {
      std::ofstream(path_, std::ios::binary) << "<?xml version=\"1.0\"?><userDefaultRoot>not a database";
    } else {
      Settings* s = store();
      // 400 strings of 100 bytes fill about 40,000 bytes, so the file has pages past the first to
      // damage.
      for (int i = 0; i < 400; ++i) s->setStringForKey("row" + std::to_string(i), std::string(100, 'x'));
      s->flush();
      Settings::setPath(path_);  // close: the log is folded into the file
      // A log still beside the file could hold a good copy of the damaged page and hide the
      // damage.
      ASSERT_FALSE(fileExists(path_ + "-wal"));
      // This overwrites bytes 4104 to 4615. The SQLite header at the start of the file stays
      // whole, so unlike the text file this one still looks like a database at first.
      clobber(path_, 4096 + 8, std::string(512, '\x5a'));  // inside a page past the first
    }
    const std::string before = readFile(path_);
    // The name of the moved file carries the clock's time, so a fixed clock makes it predictable.
    auto clock = std::make_shared<stage::ManualClock>(1798381680);  // 2026-12-27 14:28:00 UTC
    stage::setWallClock(clock);

    Settings* s = relaunch();
    const std::string aside = path_ + ".corrupt-20261227-142800";
    ASSERT_TRUE(fileExists(aside)) << joinedLog();
    EXPECT_EQ(readFile(aside), before);
    EXPECT_NE(joinedLog().find("moved it to " + aside), std::string::npos) << joinedLog();
    EXPECT_TRUE(s->entries().empty());

    s->setIntegerForKey("CurrentDay", 27);
    s->flush();
    EXPECT_EQ(relaunch()->getIntegerForKey("CurrentDay"), 27);

    // Clean up for the next case: the aside file stays where it is, never overwritten.
    Settings::setPath(path_);
    std::remove(path_.c_str());
    std::remove(aside.c_str());
    std::lock_guard<std::mutex> lock(logMutex_);
    log_.clear();
  }
}

TEST_F(SettingsTest, SecondAsideOfTheSameSecondGetsItsOwnName) {
  stage::setWallClock(std::make_shared<stage::ManualClock>(1798381680));
  for (int round = 0; round < 2; ++round) {
    // Closes the store of the round before, so that the file can be overwritten with nothing
    // holding it open.
    Settings::setPath(path_);
    std::ofstream(path_, std::ios::binary) << "garbage " << round;
    store();
  }
  EXPECT_EQ(readFile(path_ + ".corrupt-20261227-142800"), "garbage 0");
  // The clock stands still, so round 1 wants the name that round 0 took and gets "-2" added.
  EXPECT_EQ(readFile(path_ + ".corrupt-20261227-142800-2"), "garbage 1");
}

TEST_F(SettingsTest, WithoutAUsableFolderTheRunKeepsItsSettingsInMemory) {
  std::ofstream(dir_ + "/file") << "a file where a folder should be";
  Settings::setPath(dir_ + "/file/munchmill/settings.db");
  Settings* s = Settings::getInstance();
  s->setDoubleForKey("GameTotalCoin", 100.0);
  s->flush();
  EXPECT_EQ(s->getDoubleForKey("GameTotalCoin"), 100.0);
  EXPECT_EQ(s->getFlushCount(), 1u);
  EXPECT_NE(joinedLog().find("keeps its settings in memory only"), std::string::npos) << joinedLog();
  EXPECT_EQ(joinedLog().find("nothing will be kept"), std::string::npos) << joinedLog();
}

TEST_F(SettingsTest, DefaultPathFollowsXdgDataHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // setenv may invalidate the pointers getenv returned, so the values are copied now. The old
  // pointers are used afterwards only to tell set from unset.
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  struct Case {
    const char* xdg;  // null: unset
    const char* expected;
  } cases[] = {
      {"/data/x", "/data/x/munchmill/settings.db"},
      {nullptr, "/home/p/.local/share/munchmill/settings.db"},
      {"", "/home/p/.local/share/munchmill/settings.db"},
      {"relative/dir", "/home/p/.local/share/munchmill/settings.db"},  // relative is invalid
  };
  ::setenv("HOME", "/home/p", 1);
  for (const Case& c : cases) {
    if (c.xdg) ::setenv("XDG_DATA_HOME", c.xdg, 1);
    else ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Settings::defaultPath("munchmill"), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  // A failed EXPECT above does not leave the test, so the environment is still put back for the
  // tests that follow.
  if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
  else ::unsetenv("HOME");

  // The folder of a store is made on first use.
  std::string nested = dir_ + "/a/b/settings.db";
  Settings::setPath(nested);
  Settings::getInstance()->setIntegerForKey("x", 1);
  Settings::getInstance()->flush();
  EXPECT_TRUE(fileExists(nested));
  EXPECT_EQ(Settings::getPath(), nested);
}

TEST_F(SettingsTest, WritesAndFlushesFromASecondThreadWhileReading) {
  Settings* s = store();
  s->setIntegerForKey("counter", 0);
  s->flush();
  constexpr int kWrites = 300;
  std::thread writer([s] {
    // As the Java part's callbacks do: write a flag, flush at once.
    for (int i = 1; i <= kWrites; ++i) {
      s->setIntegerForKey("counter", i);
      s->setBoolForKey("flag" + std::to_string(i % 7), true);
      s->flush();
    }
  });
  int last = 0;
  bool monotonic = true;
  while (last < kWrites) {
    int v = s->getIntegerForKey("counter");
    // The counter is written in rising order, so the reader may miss values but must never see a
    // lower one than before.
    if (v < last) monotonic = false;
    last = v;
    s->getBoolForKey("flag3");
    // The loop ends after the pass that reads 300, and that pass still writes it here, so
    // engineSide also ends at 300.
    s->setDoubleForKey("engineSide", last);  // the engine thread writes at the same time
    if (last % 50 == 0) s->flush();
  }
  // The thread uses s, so it must be joined before relaunch() closes that store.
  writer.join();
  s->flush();
  EXPECT_TRUE(monotonic);
  s = relaunch();
  EXPECT_EQ(s->getIntegerForKey("counter"), kWrites);
  EXPECT_EQ(s->getDoubleForKey("engineSide"), kWrites);
  // i % 7 runs through 0 to 6, so 300 writes set each of the seven flags.
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(s->getBoolForKey("flag" + std::to_string(i)));
}

TEST_F(SettingsTest, EntriesDumpEveryKeyWithItsTypeInKeyOrder) {
  Settings* s = store();
  // "b" is set before "a" so that the dump shows sorting by key and not the order of writing.
  s->setStringForKey("b", "text");
  s->setBoolForKey("a", true);
  s->setIntegerForKey("c", -42);
  s->setFloatForKey("d", 0.5f);
  s->setDoubleForKey("e", 0.1);
  std::string dump;
  for (const auto& e : s->entries()) dump += e.key + ":" + e.type + ":" + e.value + " ";
  // 0.1 has no exact double, and 17 significant digits give 0.10000000000000001; that many are
  // enough to read back the same double.
  EXPECT_EQ(dump, "a:bool:true b:string:text c:int:-42 d:float:0.5 e:double:0.10000000000000001 ");
}

}  // namespace
