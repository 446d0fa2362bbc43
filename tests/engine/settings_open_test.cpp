// The store at open and under failing writes: what is moved aside, what runs in memory, the lock
// that keeps a save to one process, and the check of the file's schema.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "tests/engine/fault_vfs.h"
#include "tests/engine/settings_fixture.h"

namespace {

using namespace settings_test;

bool anyAside(const std::string& dir) {
  for (const std::string& n : filesIn(dir))
    if (n.find(".corrupt-") != std::string::npos) return true;
  return false;
}

// Helpers over the fixture's save and its collected log. The log helpers take logMutex_
// themselves, so a caller must not hold it already.
class SettingsOpenTest : public SettingsTest {
 protected:
  // A save with two keys, closed (its log folded into the file).
  void makeSave() {
    Settings* s = store();
    s->setDoubleForKey("GameTotalCoin", 1234.5);
    s->setBoolForKey("FirstInstall", true);
    s->flush();
    Settings::closeInstance();
  }
  void expectSave(Settings* s) {
    EXPECT_EQ(s->getDoubleForKey("GameTotalCoin"), 1234.5);
    EXPECT_TRUE(s->getBoolForKey("FirstInstall"));
  }
  void clearLog() {
    std::lock_guard<std::mutex> lock(logMutex_);
    log_.clear();
  }
  size_t logCount(const std::string& part) {
    std::lock_guard<std::mutex> lock(logMutex_);
    size_t n = 0;
    for (const std::string& l : log_) n += l.find(part) != std::string::npos;
    return n;
  }
};

TEST_F(SettingsOpenTest, AnOpenErrorKeepsTheFileUntouchedAndTheRunInMemory) {
  struct Case {
    const char* name;
    bool existingSave;
    std::function<void(faultvfs::Faults&, const std::string& path)> arrange;
  } cases[] = {
      {"disk I/O error", true, [](faultvfs::Faults& f, const std::string&) { f.ioError = true; }},
      {"file locked by another connection", true, [](faultvfs::Faults& f, const std::string&) { f.lockHeld = true; }},
      {"read-only file", true, [](faultvfs::Faults& f, const std::string&) { f.readOnly = true; }},
      {"full disk, no save yet", false, [](faultvfs::Faults& f, const std::string&) { f.diskFull = true; }},
      {"lock file cannot be made", true,
       [](faultvfs::Faults&, const std::string& path) {
         // mkdir fails on a name that exists, so a lock file left by makeSave goes first. A
         // directory in its place cannot be opened for writing.
         std::remove((path + "-lock").c_str());
         ASSERT_EQ(::mkdir((path + "-lock").c_str(), 0700), 0);
       }},
      {"stray log symlink", true,
       [](faultvfs::Faults&, const std::string& path) {
         // The link's target folder does not exist, so the log's name is taken, yet opening it
         // fails even when asked to create the file.
         ASSERT_EQ(::symlink("/nonexistent/folder/log", (path + "-wal").c_str()), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.existingSave) makeSave();
    const std::string before = readFile(path_);
    clearLog();
    {
      // Lives in this block only: the faults must be gone for the second relaunch below, and the
      // store is closed before they go.
      faultvfs::Installed vfs;
      c.arrange(vfs.faults(), path_);
      Settings* s = relaunch();
      EXPECT_EQ(s->storage(), Settings::Storage::Memory);
      EXPECT_NE(s->storageProblem(), "");
      EXPECT_EQ(logCount("keeps its settings in memory only and leaves the file untouched"), 1u) << joinedLog();
      // The run goes on in memory and never writes to the file.
      s->setDoubleForKey("GameTotalCoin", 300);
      s->flush();
      EXPECT_EQ(s->getDoubleForKey("GameTotalCoin"), 300);
      // 5000 microseconds is 5 ms, so an open or flush that keeps retrying a held lock shows up
      // here.
      EXPECT_LE(vfs.faults().sleptMicros.load(), 5000) << "waited for a lock";
      Settings::closeInstance();
    }
    EXPECT_FALSE(anyAside(dir_)) << joinedLog();
    EXPECT_TRUE(readFile(path_) == before) << "the file changed";
    // Once the trouble is gone the save is all there.
    ::rmdir((path_ + "-lock").c_str());
    // This unlinks the symlink itself, not its target. In the cases that made no directory or
    // link, the two clean-up calls have nothing to do.
    std::remove((path_ + "-wal").c_str());
    Settings* s = relaunch();
    EXPECT_EQ(s->storage(), Settings::Storage::File) << joinedLog();
    if (c.existingSave) expectSave(s);
    Settings::closeInstance();
    for (const std::string& n : filesIn(dir_)) std::remove((dir_ + "/" + n).c_str());
  }
}

TEST_F(SettingsOpenTest, AFailedWriteStaysPendingAndTheNextFlushWritesIt) {
  struct Case {
    const char* name;
    std::atomic<bool> faultvfs::Faults::*fault;
  } cases[] = {
      {"full disk", &faultvfs::Faults::diskFull},
      {"another connection wants the lock", &faultvfs::Faults::lockHeld},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeSave();
    clearLog();
    faultvfs::Installed vfs;
    Settings* s = relaunch();
    ASSERT_EQ(s->storage(), Settings::Storage::File) << joinedLog();
    (vfs.faults().*c.fault) = true;
    s->setIntegerForKey("CurrentDay", 27);
    s->flush();
    s->setBoolForKey("item1", true);
    s->flush();
    EXPECT_EQ(s->getIntegerForKey("CurrentDay"), 27);
    EXPECT_LE(vfs.faults().sleptMicros.load(), 5000) << "waited for a lock";
    // Two flushes failed, yet the message may appear once at most, so a lasting fault does not
    // fill the log.
    EXPECT_LE(logCount("stay in memory and are written at the next flush"), 1u) << joinedLog();
    (vfs.faults().*c.fault) = false;
    s->flush();  // nothing new: the pending writes go now
    EXPECT_EQ(s->pendingCount(), 0u);
    // The values now come from the file and not from the pending writes, so these checks show that
    // both failed flushes were made good.
    s = relaunch();
    EXPECT_EQ(s->getIntegerForKey("CurrentDay"), 27);
    EXPECT_TRUE(s->getBoolForKey("item1"));
    expectSave(s);
    Settings::closeInstance();
    std::remove(path_.c_str());
  }
}

TEST_F(SettingsOpenTest, ASecondProcessFindsTheSaveInUse) {
  makeSave();
  const std::string before = readFile(path_);
  // Another process's lock: a descriptor of its own on the lock file.
  int other = ::open((path_ + "-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(other, 0);
  // A flock lock belongs to the open file description, not to the process, so a second open in
  // this same process conflicts with the store's as another process's would.
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  Settings* s = relaunch();
  EXPECT_EQ(s->storage(), Settings::Storage::InUse);
  EXPECT_NE(joinedLog().find("is in use by another process"), std::string::npos) << joinedLog();
  // A run that finds the save in use does not show its contents: the key is in the file but not
  // here.
  EXPECT_FALSE(s->hasKey("GameTotalCoin"));
  s->setDoubleForKey("GameTotalCoin", 1);
  s->flush();
  Settings::closeInstance();
  EXPECT_TRUE(readFile(path_) == before) << "the file changed";
  ::close(other);

  s = relaunch();
  ASSERT_EQ(s->storage(), Settings::Storage::File);
  expectSave(s);
  // While the store is open the lock is its, and no program it starts inherits it.
  other = ::open((path_ + "-lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
  bool found = false;
  // Each name here is a descriptor number and a link to the file it has open. One of them may be
  // the listing's own, closed by now, which is why a failed readlink is skipped.
  for (const std::string& fd : filesIn("/proc/self/fd")) {
    char target[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the returned length. The
    // kernel gives the resolved path, so path_ must be absolute and free of symlinks to match.
    ssize_t n = ::readlink(("/proc/self/fd/" + fd).c_str(), target, sizeof target - 1);
    if (n <= 0 || std::string(target, static_cast<size_t>(n)) != path_ + "-lock") continue;
    found = true;
    EXPECT_NE(::fcntl(std::stoi(fd), F_GETFD) & FD_CLOEXEC, 0);
  }
  // Without this the loop could match nothing and the close-on-exec check would pass unrun.
  EXPECT_TRUE(found);
  // Reopening within the process keeps the lock.
  s->reopenFromDisk();
  EXPECT_EQ(s->storage(), Settings::Storage::File);
  expectSave(s);
}

// Builds a save at path from SQL, as some other program might have left it.
void writeDatabase(const std::string& path, const std::string& sql) {
  // The store must be closed and the path must not hold these tables yet, or CREATE TABLE fails. A
  // failed assertion leaves just this helper, not the calling test.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* msg = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
  sqlite3_free(msg);
  sqlite3_close(db);
}

// Gives the first column of the first row as text, so a count of none is "0". On failure it gives
// an error message instead, which then shows up in the caller's comparison.
std::string countRows(const std::string& path, const std::string& query) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return "cannot open";
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, query.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  else
    out = sqlite3_errmsg(db);
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

// WITHOUT ROWID keeps the rows in the primary key's own tree, so sqlite_schema lists no automatic
// index for it. The index count of "0" in the test below relies on that.
const char kTable[] =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, num INTEGER, str BLOB) "
    "WITHOUT ROWID;";
// GameTotalCoin = 1234.5 as a double's bits; FirstInstall = true.
const char kRows[] =
    "INSERT INTO settings VALUES('GameTotalCoin', 4, 4653144203864309760, NULL);"
    "INSERT INTO settings VALUES('FirstInstall', 1, 1, NULL);";

TEST_F(SettingsOpenTest, TriggersViewsAndExtraIndexesAreDroppedOtherTablesLeftAlone) {
  writeDatabase(path_, std::string(kTable) + kRows +
                           "CREATE TRIGGER wipe AFTER INSERT ON settings BEGIN DELETE FROM settings; END;"
                           "CREATE TRIGGER keep BEFORE UPDATE ON settings BEGIN SELECT RAISE(IGNORE); END;"
                           "CREATE VIEW everything AS SELECT * FROM settings;"
                           "CREATE UNIQUE INDEX one_per_type ON settings(type);"
                           "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('mine');");
  Settings* s = relaunch();
  ASSERT_EQ(s->storage(), Settings::Storage::File) << joinedLog();
  expectSave(s);
  // A second double is what one_per_type would refuse, an insert is what wipe would answer by
  // emptying the table, and an update of GameTotalCoin is what keep would silently skip.
  s->setDoubleForKey("GameTotalDiamond", 20);
  s->setDoubleForKey("GameTotalCoin", 300);
  s->flush();
  s = relaunch();
  EXPECT_EQ(s->getDoubleForKey("GameTotalCoin"), 300);
  EXPECT_EQ(s->getDoubleForKey("GameTotalDiamond"), 20);
  EXPECT_TRUE(s->getBoolForKey("FirstInstall"));
  Settings::closeInstance();
  EXPECT_FALSE(anyAside(dir_));
  EXPECT_EQ(countRows(path_, "SELECT count(*) FROM sqlite_schema WHERE type IN ('trigger', 'view', 'index')"), "0");
  EXPECT_EQ(countRows(path_, "SELECT text FROM notes"), "mine");
}

TEST_F(SettingsOpenTest, ASettingsTableOfAnotherShapeCountsAsCorrupt) {
  // In order: no str column, an extra column, no primary key, a key that ignores case, a computed
  // str, and a key column under another name.
  const char* shapes[] = {
      "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, num INTEGER);",
      "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, num INTEGER, str BLOB, x);",
      "CREATE TABLE settings(key TEXT NOT NULL, type INTEGER NOT NULL, num INTEGER, str BLOB);",
      "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL COLLATE NOCASE, type INTEGER NOT NULL, num INTEGER, "
      "str BLOB) WITHOUT ROWID;",
      "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, num INTEGER, "
      "str BLOB AS (num + 1));",
      "CREATE TABLE settings(name TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, num INTEGER, str BLOB);",
  };
  for (const char* shape : shapes) {
    SCOPED_TRACE(shape);
    writeDatabase(path_, shape);
    const std::string before = readFile(path_);
    // A clock that stands still makes the time stamp in the moved file's name known beforehand.
    stage::setWallClock(std::make_shared<stage::ManualClock>(1798381680));  // 2026-12-27 14:28:00 UTC
    Settings* s = relaunch();
    EXPECT_EQ(s->storage(), Settings::Storage::File);
    EXPECT_NE(joinedLog().find("another shape); moved it to " + path_ + ".corrupt-20261227-142800"),
              std::string::npos)
        << joinedLog();
    EXPECT_TRUE(readFile(path_ + ".corrupt-20261227-142800") == before);
    s->setIntegerForKey("CurrentDay", 27);
    s->flush();
    EXPECT_EQ(relaunch()->getIntegerForKey("CurrentDay"), 27);
    Settings::closeInstance();
    // writeDatabase needs a path with no settings table, and the log is cleared below so that an
    // earlier case's message cannot satisfy the next search.
    for (const std::string& n : filesIn(dir_)) std::remove((dir_ + "/" + n).c_str());
    clearLog();
  }
}

}  // namespace
