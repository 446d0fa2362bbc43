#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "core/store_io.h"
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
        if (i == point) startCallback();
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

}  // namespace
