// A process killed in the middle of the saved game's writes, then started again through the real
// launch: the first install, the day's flags and the sale each reach the disk whole or not at all.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/saved_game.h"
#include "core/set_common_value.h"
#include "tests/app/launch_fixture.h"

namespace {

using Snapshot = std::map<std::string, std::string>;  // key -> "type:value"

class KillTest : public LaunchTest {
 protected:
  void TearDown() override {
    LaunchTest::TearDown();
    if (!devices_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(devices_, ignored);
    }
  }

  // A new device of its own: an empty save and the same draws as every other device. Kept on
  // memory where the machine has it: the tests launch dozens of devices.
  void device(const std::string& name) {
    clearProcess();
    if (devices_.empty()) {
      std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm/mm-kill-XXXXXX" : dir_ + "/devices-XXXXXX";
      std::vector<char> buf(base.begin(), base.end());
      buf.push_back('\0');
      devices_ = mkdtemp(buf.data()) ? buf.data() : dir_;
    }
    options_.savePath = devices_ + "/" + name + ".db";
    stage::Settings::setPath(options_.savePath);
    setRandomDraws({0x9E3779B9u, 0x12345678u, 0xDEADBEEFu, 7u});
  }
  // Every key but the marker that the skeleton-data walk of any launch after the first writes.
  Snapshot snapshot() {
    Snapshot out;
    for (const auto& e : store()->entries())
      if (e.key != "SpineDataFlag_") out[e.key] = e.type + ":" + e.value;
    return out;
  }
  // The keys where two snapshots differ, for a failure message.
  static std::string difference(const Snapshot& a, const Snapshot& b) {
    std::string out;
    for (const auto& [k, v] : a) {
      auto it = b.find(k);
      if (it == b.end()) out += " -" + k;
      else if (it->second != v) out += " " + k + "(" + v + " / " + it->second + ")";
    }
    for (const auto& [k, v] : b)
      if (!a.count(k)) out += " +" + k;
    return out;
  }
  // Some operation counts from 0 to total: a stride through them and every one near both ends.
  static std::vector<long> pointsUpTo(long total, long count) {
    std::vector<long> points;
    for (long n = 0; n <= std::min(total, 3L); ++n) points.push_back(n);
    const long step = std::max(1L, total / count);
    for (long n = 4; n < total - 3; n += step) points.push_back(n);
    for (long n = std::max(4L, total - 3); n <= total; ++n) points.push_back(n);
    return points;
  }
  std::string devices_;

  // Runs what, killed after n store operations (dropped writes and flushes, as in a dead process).
  template <class Fn>
  void killedAfter(long n, Fn what) {
    savestore::killAfterOperations(n);
    what();
    savestore::killAfterOperations(-1);
  }
};

}  // namespace

TEST_F(KillTest, AKillDuringTheFirstInstallIsCompletedByTheNextLaunch) {
  // The state a clean first launch and a second one leave, and the operations of the first.
  device("reference");
  savestore::clearOperationCount();
  ASSERT_TRUE(launch());
  const long total = savestore::operationCount();
  ASSERT_GT(total, 20);
  ASSERT_TRUE(relaunch());
  const Snapshot reference = snapshot();
  ASSERT_TRUE(store()->getBoolForKey("FirstInstall"));

  for (long n : pointsUpTo(total, 60)) {
    SCOPED_TRACE("killed after " + std::to_string(n) + " of " + std::to_string(total) + " operations");
    device("kill" + std::to_string(n));
    killedAfter(n, [&] { launch(); });
    ASSERT_TRUE(relaunch());
    const Snapshot now = snapshot();
    ASSERT_EQ(now, reference) << difference(reference, now);
  }
}

// The first install and its balance table are one commit each time they are written, not one
// per key: a first launch flushes hardly more often than a later one.
TEST_F(KillTest, AFirstLaunchWritesTheInstallInOneFlush) {
  long flushes = 0;
  savestore::setFlushObserver([&flushes] { ++flushes; });
  device("first");
  ASSERT_TRUE(launch());
  const long first = flushes;
  flushes = 0;
  clock().advance(24 * 3600);  // a new day: its flags are cleared again
  ASSERT_TRUE(relaunch());
  const long later = flushes;
  savestore::setFlushObserver(nullptr);
  // At most the install itself and the comment feed's first stamp with its flag (three flushes).
  EXPECT_LE(first - later, 1 + 3) << first << " flushes against " << later;
}

TEST_F(KillTest, AKillWhileANewDayClearsTheDailyFlagsLeavesTheOldDayOrTheNewDayWhole) {
  auto played = [&](const std::string& name) {
    device(name);
    clock().set(at(2026, 3, 15, 10, 0, 0));
    ASSERT_TRUE(launch());
    for (int i = 1; i <= 30; ++i) store()->setBoolForKey("Item" + std::to_string(i), true);
    store()->flush();
    clearProcess();
    store()->reopenFromDisk();
    clock().set(at(2026, 3, 16, 9, 0, 0));
  };
  played("count");
  savestore::clearOperationCount();
  ASSERT_TRUE(launch());
  const long total = savestore::operationCount();

  for (long n : pointsUpTo(total, 40)) {
    SCOPED_TRACE("killed after " + std::to_string(n) + " of " + std::to_string(total) + " operations");
    played("day" + std::to_string(n));
    killedAfter(n, [&] { launch(); });
    clearProcess();
    store()->reopenFromDisk();
    const int day = store()->getIntegerForKey("CurrentDay");
    ASSERT_TRUE(day == 15 || day == 16) << day;
    for (int i = 1; i <= 30; ++i) ASSERT_EQ(store()->getBoolForKey("Item" + std::to_string(i)), day == 15) << i;
    // And the next launch the same day finds the flags cleared.
    ASSERT_TRUE(launch());
    for (int i = 1; i <= 30; ++i) ASSERT_FALSE(store()->getBoolForKey("Item" + std::to_string(i))) << i;
  }
}

TEST_F(KillTest, AKillDuringASaleLeavesTheOldRunOrTheWholeNewOneForTheNextLaunch) {
  // A run in progress on a launched install.
  auto played = [&](const std::string& name) {
    device(name);
    ASSERT_TRUE(launch());
    store()->setDoubleForKey("GameTotalCoin", 5e6);
    store()->setDoubleForKey("GameTotalCurrentHonor", 420);
    store()->setDoubleForKey("GameTotalReceiveHonor", 840);
    store()->setDoubleForKey("setLockShuttorPrize4", 1);
    store()->setIntegerForKey("setHowManyUnlockFactoryShuttor", 5);
    store()->setFloatForKey("setProfit", 2);
    store()->flush();
  };
  played("before");
  ASSERT_TRUE(relaunch());
  const Snapshot before = snapshot();
  played("after");
  savestore::clearOperationCount();
  SetCommonValue::ResetAllData();
  const long total = savestore::operationCount();
  ASSERT_TRUE(relaunch());
  const Snapshot after = snapshot();
  // The new run: 100 coins, the honor banked, the table rewritten with the recorded profit factor.
  EXPECT_DOUBLE_EQ(getTotalCoin(), 100);
  EXPECT_DOUBLE_EQ(getTotalCurrentHonor(), 1260);
  EXPECT_DOUBLE_EQ(getTotalReceiveHonor(), 0);
  EXPECT_DOUBLE_EQ(getLockShuttorPrize(4), 103680);
  EXPECT_EQ(getHowManyUnlockFactoryShuttor(), 0);
  EXPECT_DOUBLE_EQ(getPerItemFloorRewardPrize(3), 8640);
  EXPECT_TRUE(store()->getBoolForKey("isFistTimeSetAllValue"));

  for (long n : pointsUpTo(total, 50)) {
    SCOPED_TRACE("killed after " + std::to_string(n) + " of " + std::to_string(total) + " operations");
    played("sale" + std::to_string(n));
    killedAfter(n, [] { SetCommonValue::ResetAllData(); });
    ASSERT_TRUE(relaunch());
    const Snapshot now = snapshot();
    if (n < total) {
      ASSERT_EQ(now, before) << difference(before, now);
    } else {
      ASSERT_EQ(now, after) << difference(after, now);
    }
  }
}
