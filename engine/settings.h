#pragma once
// The durable key-value settings store.
//
// Durability: when flush() returns, every write made before it is on disk. A flush is one
// SQLite commit in WAL mode with synchronous=FULL: the changed pages are appended to the log and
// the log is synced before the commit counts, so the last completed flush survives a killed
// process and a power cut, and a kill at any moment leaves exactly the state of the last
// completed flush (never half of one). A flush with nothing changed does no I/O. Under
// Sync::Normal (scripted test runs only) a flush survives a killed process but not a power cut.
//
// Writes and reads go to memory and never wait for the disk; unflushed writes are lost by a kill.
// A flush that fails (full disk, I/O error) keeps its writes pending and the next flush tries
// them again. A flush never waits more than a few milliseconds for a lock held by someone else.
//
// One save, one process: the store holds an advisory lock on a file beside it for as long as it
// is open. A file that is not a database, is damaged or has a settings table of another shape is
// moved aside and a fresh store starts. Any other problem at open (the lock held by another
// process, a full disk, no permission, a read-only file) leaves the file untouched: the run keeps
// its settings in memory only and never writes to it.
//
// Safe to call from any thread.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace stage {

class Settings {
 public:
  // The process-wide store; opened on first use at the path set by setPath, else at the default.
  static Settings* getInstance();
  // $XDG_DATA_HOME/munchmill/settings.db, else ~/.local/share/munchmill/settings.db
  static std::string defaultPath(const std::string& appName);
  // Closes the process-wide store (committing nothing) and opens the file at path next time.
  static void setPath(const std::string& path);
  static std::string getPath();
  // Closes the process-wide store, committing nothing and folding its log into the file; the next
  // getInstance() opens the same path again. For the end of the process, once no other thread
  // uses the store.
  static void closeInstance();
  // The files of the store at path: the database, its log and index, the lock file and the file a
  // new save is made in.
  static std::vector<std::string> filesOf(const std::string& path);

  enum class Sync { Full, Normal };
  // How commits reach the disk, for every store opened from now on and the open one; Full unless
  // set. Normal is for scripted test and replay runs, never for a player's game.
  static void setSync(Sync sync);
  // The mode in force on this store's connection (Full when it keeps no file).
  Sync sync();

  // Where this store keeps its settings.
  enum class Storage {
    File,    // the file at getPath()
    Memory,  // memory only: the file could not be used and is left untouched
    InUse,   // memory only: another process holds the save
  };
  Storage storage() const;
  // Why the store is not on its file ("" on File).
  std::string storageProblem() const;

  // A missing key reads false, 0, 0.0 or "". A key keeps one type: a read with another type
  // reads the default (and is logged in debug builds); a write with another type replaces it.
  // A read hashes the name it is given and makes no string of it.
  bool getBoolForKey(std::string_view key);
  int getIntegerForKey(std::string_view key);
  float getFloatForKey(std::string_view key);
  double getDoubleForKey(std::string_view key);
  std::string getStringForKey(std::string_view key);
  void setBoolForKey(const std::string& key, bool v);
  void setIntegerForKey(const std::string& key, int v);
  void setFloatForKey(const std::string& key, float v);
  void setDoubleForKey(const std::string& key, double v);
  void setStringForKey(const std::string& key, const std::string& v);
  bool hasKey(std::string_view key);
  void flush();
  // Reads a bool and, when it is true, clears it and flushes: the read and the clear are one step
  // under the store's lock, so a set from another thread is either taken here or left for the
  // next take, never lost between a read and a clear.
  bool takeBoolForKey(const std::string& key);

  // Writes that belong together: while a batch is open, flushes on its thread wait for its end
  // (the outermost endBatch commits once when one was asked for), and a flush from any other
  // thread waits until it closes, so no commit ever holds half a batch. Reads and writes go on.
  // Batches nest on one thread; a batch on another thread waits for the open one to close.
  void beginBatch();
  void endBatch();

  // Folds the log into the file and empties it, so the next open has nothing to replay.
  void checkpoint();

  // --- test hooks ---
  uint64_t getFlushCount() const;
  // Wall time spent in flush() so far (the disk's syncs included), for benchmarks.
  double getFlushSeconds() const;
  // CPU time of the flushing threads spent in flush() so far, their part of the syncs included;
  // counted only while switched on (two system calls a flush).
  double getFlushCpuSeconds() const;
  static void setFlushCpuTiming(bool on);
  // Commits that reached (or tried to reach) the file.
  uint64_t getCommitCount() const;
  // Writes not yet on disk.
  size_t pendingCount() const;
  // Flushes of other threads waiting for the open batch to close.
  size_t waitingFlushes() const;
  // Drops unflushed writes and reads the file again, as a new launch after a kill would.
  void reopenFromDisk();
  // Every key with its type and value as text, for dumps ("key", "int", "42").
  struct Entry { std::string key, type, value; };
  std::vector<Entry> entries();

  ~Settings();

 private:
  explicit Settings(const std::string& path);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace stage
