#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/store_io.h"
#include "core/text_format.h"
#include "state_test.h"

namespace {

using savestore::key;

class StoreBatchThreadTest : public state_test::StateTest {
 protected:
  // The Java part's callback on its own thread: a flag, a read, a flush. Returns once that flush
  // waits for the batch, or once it returned without waiting (a fault).
  void startCallback() {
    done_ = false;
    callback_ = std::thread([this] {
      stage::Settings* s = stage::Settings::getInstance();
      s->setBoolForKey("DoubleCoinVideo", true);  // writes and reads go on during a batch
      (void)s->getIntegerForKey("BatchKey0");
      s->flush();
      done_ = true;
    });
    while (store().waitingFlushes() == 0 && !done_) std::this_thread::yield();
    EXPECT_FALSE(done_) << "the other thread's flush returned inside the batch";
  }

  std::atomic<bool> done_{false};
  std::thread callback_;
};

TEST_F(StoreBatchThreadTest, AnotherThreadsFlushWaitsForTheWholeBatchAtEveryPoint) {
  constexpr int kWrites = 5;
  for (int point = 0; point <= kWrites; ++point) {
    SCOPED_TRACE("callback before write " + std::to_string(point));
    freshStore("batch" + std::to_string(point));
    const uint64_t commits = store().getCommitCount();
    {
      savestore::Batch batch;
      for (int i = 0; i < kWrites; ++i) {
        if (i == point) {
          startCallback();
          store().checkpoint();  // the file stays usable to the batch's thread meanwhile
        }
        savestore::setInt(key("BatchKey%d", i), point + 1);
        savestore::flush();
        store().flush();  // a direct flush on the batch's thread waits for its end too
        if (i == 2) {
          savestore::Batch nested;
          savestore::setInt("NestedKey", point + 1);
          savestore::flush();
        }
      }
      if (point == kWrites) startCallback();
      EXPECT_EQ(store().getCommitCount(), commits) << "a commit inside the batch";
      EXPECT_FALSE(done_);
      EXPECT_EQ(store().waitingFlushes(), 1u);
    }
    callback_.join();
    EXPECT_TRUE(done_);
    EXPECT_EQ(store().pendingCount(), 0u);
    store().reopenFromDisk();
    for (int i = 0; i < kWrites; ++i) EXPECT_EQ(savestore::getInt(key("BatchKey%d", i)), point + 1) << i;
    EXPECT_EQ(savestore::getInt("NestedKey"), point + 1);
    EXPECT_TRUE(savestore::getBool("DoubleCoinVideo"));
  }
}

// The Java part raises a video's flag on its own thread; the screen's per-frame poll takes it.
// However the two meet, every raise is taken exactly once and a taken flag is cleared on disk.
class TakeFlagThreadTest : public state_test::StateTest {
 protected:
  static void raise() {
    stage::Settings* s = stage::Settings::getInstance();
    s->setBoolForKey("RiseToFameDiamond", true);
    s->flush();
  }
};

TEST_F(TakeFlagThreadTest, AFlagRaisedAtAnyPointOfThePollIsTakenOnce) {
  // Not raised, raised before the poll, and raised again after it: one take per raise.
  EXPECT_FALSE(savestore::takeFlag("RiseToFameDiamond"));
  std::thread(raise).join();
  EXPECT_TRUE(savestore::takeFlag("RiseToFameDiamond"));
  EXPECT_FALSE(savestore::takeFlag("RiseToFameDiamond"));
  store().reopenFromDisk();
  EXPECT_FALSE(savestore::getBool("RiseToFameDiamond")) << "the clear was not flushed";
  std::thread(raise).join();
  EXPECT_TRUE(savestore::takeFlag("RiseToFameDiamond"));

  // Raised after the clear but before the clear's flush reaches the disk (the poll inside a batch):
  // the new raise stays for the next poll, in memory and on disk.
  std::thread late;
  std::thread(raise).join();
  {
    savestore::Batch batch;
    EXPECT_TRUE(savestore::takeFlag("RiseToFameDiamond"));
    late = std::thread(raise);
    while (store().waitingFlushes() == 0) std::this_thread::yield();
  }
  late.join();
  store().reopenFromDisk();
  EXPECT_TRUE(savestore::getBool("RiseToFameDiamond"));
  EXPECT_TRUE(savestore::takeFlag("RiseToFameDiamond"));

  // Raises racing the poll at every point of it: each waits until its flag was taken.
  constexpr int kRaises = 2000;
  std::atomic<int> raised{0};
  std::thread java([&] {
    for (int i = 0; i < kRaises; ++i) {
      while (stage::Settings::getInstance()->getBoolForKey("RiseToFameDiamond")) std::this_thread::yield();
      ++raised;
      raise();
    }
  });
  int taken = 0;
  while (taken < kRaises) {
    if (savestore::takeFlag("RiseToFameDiamond")) ++taken;
    ASSERT_LE(taken, raised.load());
  }
  java.join();
  EXPECT_EQ(taken, kRaises);
  EXPECT_FALSE(savestore::takeFlag("RiseToFameDiamond"));
  // A key of another type is no flag to take.
  savestore::setInt("RiseToFameDiamond", 1);
  EXPECT_FALSE(savestore::takeFlag("RiseToFameDiamond"));
  EXPECT_EQ(savestore::getInt("RiseToFameDiamond"), 1);
}

}  // namespace

namespace {

// Keys are made once and kept: each is the format's text with the index, also for a buffer that
// held another format at the same address, on any thread, and a key handed out earlier keeps
// its text.
TEST(StoreKeys, KeysAreTheFormatsTextsWhereverTheyComeFrom) {
  const char* const formats[] = {"setPerItemFloorRewardPrize%d", "Honor%dPrize", "Booster%dStoreInStorage",
                                 "addAchivementProgress%d", "%d"};
  const int indices[] = {0, 1, 9, 42, 63, 64, 65, 1000, -1, -7, 2147483647};
  for (int round = 0; round < 2; ++round)
    for (const char* fmt : formats)
      for (int i : indices) EXPECT_EQ(key(fmt, i), format(fmt, i)) << fmt << " " << i << " round " << round;

  char buffer[32] = "Manager%dPrize";
  const std::string& before = key(buffer, 3);
  std::snprintf(buffer, sizeof buffer, "MasterChef%%dLevel");
  EXPECT_EQ(key(buffer, 3), "MasterChef3Level");
  EXPECT_EQ(key(buffer, 70), "MasterChef70Level");
  std::snprintf(buffer, sizeof buffer, "Manager%%dPrize");
  EXPECT_EQ(key(buffer, 3), "Manager3Prize");
  EXPECT_EQ(before, "Manager3Prize");

  std::vector<std::string> seen;
  std::thread other([&] {
    for (int i : indices) seen.push_back(key("Honor%dPrize", i));
  });
  other.join();
  for (size_t k = 0; k < seen.size(); ++k) EXPECT_EQ(seen[k], format("Honor%dPrize", indices[k]));
}

}  // namespace
