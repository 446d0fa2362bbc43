// What a flush promises: a process killed at any moment keeps every commit whose flush returned,
// in either sync mode; and a flush with nothing changed does no I/O.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/settings.h"
#include "tests/engine/settings_fixture.h"

namespace {

using namespace settings_test;

// Forks a child that commits without end and reports each flush through a pipe, kills it, then
// opens the same file in the parent and compares it with the last report.
TEST_F(SettingsTest, AKilledProcessKeepsEveryCommitWhoseFlushReturned) {
  struct Case {
    Settings::Sync sync;
    int acksBeforeKill;
  } cases[] = {{Settings::Sync::Full, 1}, {Settings::Sync::Full, 150}, {Settings::Sync::Normal, 1},
               {Settings::Sync::Normal, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE((c.sync == Settings::Sync::Full ? "full, " : "normal, ") + std::to_string(c.acksBeforeKill));
    Settings::setSync(c.sync);
    Settings::closeInstance();  // the child opens its own
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    // Output still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(acks[0]);
      Settings* s = Settings::getInstance();
      // If the store did not open as asked, the child exits by itself. The parent then sees end of
      // file and the signal check below fails with that status.
      if (s->storage() != Settings::Storage::File || s->sync() != c.sync) ::_exit(3);
      for (int i = 1;; ++i) {
        s->setIntegerForKey("counter", i);
        s->setStringForKey("text", std::string(static_cast<size_t>(i % 300), 'x'));
        s->flush();
        // The number is sent only after flush returns, so any number the parent reads stands for a
        // finished commit.
        if (::write(acks[1], &i, sizeof i) != sizeof i) ::_exit(4);
        // A negative counter after the kill would mean that an unflushed write had reached the
        // file.
        s->setIntegerForKey("counter", -i);  // never flushed
      }
    }
    ::close(acks[1]);
    int last = 0, got = 0;
    // Blocks until enough reports have come, so the kill lands after at least that many commits.
    // Numbers still queued in the pipe are drained after it.
    for (int n = 0; n < c.acksBeforeKill && ::read(acks[0], &got, sizeof got) == sizeof got; ++n) last = got;
    ::kill(child, SIGKILL);
    while (::read(acks[0], &got, sizeof got) == sizeof got) last = got;  // flushes that returned meanwhile
    ::close(acks[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_GT(last, 0);

    Settings* s = relaunch();
    EXPECT_EQ(s->storage(), Settings::Storage::File) << "the killed process left its lock";
    const int counter = s->getIntegerForKey("counter");
    EXPECT_GE(counter, last);
    EXPECT_LE(counter, last + 1);  // the flush in flight at the kill may have landed
    // Both keys are written before one flush, so they must land together. With last at 150, a
    // counter of 151 needs a text of 151 characters; 150 would mean half a commit.
    EXPECT_EQ(s->getStringForKey("text"), std::string(static_cast<size_t>(counter % 300), 'x'));
    Settings::closeInstance();
    std::remove(path_.c_str());
  }
  // The sync mode outlives the store instance, so it is put back for later tests.
  Settings::setSync(Settings::Sync::Full);
}

// A mode change reaches the store that is already open and also holds for the next one opened.
TEST_F(SettingsTest, TheGameSyncsFullyUnlessToldOtherwise) {
  Settings* s = store();
  EXPECT_EQ(s->sync(), Settings::Sync::Full);
  Settings::setSync(Settings::Sync::Normal);
  EXPECT_EQ(s->sync(), Settings::Sync::Normal);
  EXPECT_EQ(relaunch()->sync(), Settings::Sync::Normal);
  Settings::setSync(Settings::Sync::Full);
  EXPECT_EQ(store()->sync(), Settings::Sync::Full);
}

TEST_F(SettingsTest, AFlushWithNothingChangedDoesNoIo) {
  Settings* s = store();
  s->setDoubleForKey("GameTotalCoin", 300);
  s->setFloatForKey("AdScaleRatio", 1.0f);
  s->setStringForKey("TempItem", "item1");
  s->flush();
  const uint64_t commits = s->getCommitCount();
  const std::string log = readFile(path_ + "-wal");
  // Without this check, two empty reads of the log would compare equal and prove nothing.
  ASSERT_FALSE(log.empty());

  s->flush();
  // The launch writes its ad keys with the same values every time.
  s->setDoubleForKey("GameTotalCoin", 300);
  s->setFloatForKey("AdScaleRatio", 1.0f);
  s->setStringForKey("TempItem", "item1");
  s->flush();
  EXPECT_EQ(s->getCommitCount(), commits);
  EXPECT_TRUE(readFile(path_ + "-wal") == log) << "the log changed";

  // Any other bits are a change: -0.0 after +0.0, another type, another text.
  s->setDoubleForKey("Zero", 0.0);
  s->flush();
  // The order matters, as each entry changes what the one before left. -0.0 equals 0.0 as a
  // number, so only a comparison of bits sees it; integer 0 then differs from it by type.
  const struct {
    const char* what;
    void (*write)(Settings*);
  } changes[] = {
      {"-0.0", [](Settings* st) { st->setDoubleForKey("Zero", -0.0); }},
      {"int", [](Settings* st) { st->setIntegerForKey("Zero", 0); }},
      {"text", [](Settings* st) { st->setStringForKey("TempItem", "item2"); }},
  };
  for (const auto& change : changes) {
    const uint64_t before = s->getCommitCount();
    change.write(s);
    s->flush();
    EXPECT_EQ(s->getCommitCount(), before + 1) << change.what;
  }
  s = relaunch();
  EXPECT_EQ(s->getIntegerForKey("Zero"), 0);
  // An absent key also reads as integer 0, so hasKey is what shows the entry survived.
  EXPECT_TRUE(s->hasKey("Zero"));
  EXPECT_EQ(s->getStringForKey("TempItem"), "item2");
}

}  // namespace
