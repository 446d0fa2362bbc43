/*
 * Keeps the game's settings in a table in memory that is loaded from a file when the store opens;
 * reads and writes touch that table and leave the disk to flushes. A write marks its key as dirty,
 * and a flush copies the dirty rows out under one lock, then commits them under a second lock, so
 * readers and writers carry on meanwhile. A batch holds back the commits of all threads until its
 * outermost end. If the file cannot be used, the same calls work on memory alone. One instance per
 * process is made on first use and lives until it is closed explicitly.
 */
#include "engine/settings.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "engine/seams.h"
#include "engine/settings_file.h"
#include "engine/settings_keys.h"

namespace stage {

namespace {

using settings_file::Rows;
using settings_file::Type;
using settings_file::typeName;
using settings_file::Value;

const char* kTag = "settings";

// Lives outside any store so that it also reaches stores opened later: open() reads it, while
// setSync() writes it and updates the open store itself.
std::atomic<bool> g_normalSync{false};

// Floats are kept as their bit pattern in the integer field of a Value: 1.0f becomes 0x3F800000,
// 1065353216. The unchanged-value test in set() thus compares bits, so 0.0 and -0.0 count as
// different and a NaN equals the same NaN.
uint32_t floatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
float bitsFloat(uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}
int64_t doubleBits(double d) {
  int64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}
double bitsDouble(int64_t u) {
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

// mkdir -p of the folder that holds path.
void makeParentDirs(const std::string& path) {
  // The search starts at 1 so that a leading slash does not yield an empty name.
  // "/a/b/settings.db" makes "/a", then "/a/b"; the last part is never made, as no slash follows
  // it.
  for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
    std::string dir = path.substr(0, pos);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
      logTagged(LogLevel::Error, kTag, "cannot create folder %s: %s", dir.c_str(), std::strerror(errno));
  }
}

// lstat does not follow links, so a dangling symlink also counts as a taken name.
bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// An empty HOME counts as unset; then comes the user's entry in the password database, and last
// the current folder.
std::string homeDir() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid())) return pw->pw_dir;
  return ".";
}

}  // namespace

// The mutex field guards the cache, the dirty set, the counters and the batch fields. io is held
// across a whole commit, so commits run one at a time.
struct Settings::Impl {
  std::string path;
  settings_file::SaveLock lock;
  settings_file::File file;  // guarded by io
  Storage storage = Storage::Memory;
  std::string problem;
  settings_file::KeyTable cache;  // the whole store; every read is served from here
  std::set<std::string> dirty;  // keys written since they last reached the file
  bool failing = false;       // the last commit failed
  uint64_t flushes = 0, commits = 0;
  double flushSeconds = 0;  // wall time spent in flush(), the wait for the disk included
  double flushCpuSeconds = 0;  // CPU time of the flushing threads in flush()
  // The open batch: its thread and depth; a flush asked for inside it.
  std::thread::id batchOwner;
  int batchDepth = 0;
  bool batchFlushDue = false;
  size_t waitingFlushes = 0;
  std::condition_variable batchClosed;
  // Lock order: io, then mutex. Reads and writes take only mutex, so they never wait for the disk.
  mutable std::mutex mutex;
  std::mutex io;

  explicit Impl(std::string p) : path(std::move(p)) {}
  ~Impl() {
    file.close();   // folds the log into the file while the lock still keeps others out
    lock.release();
  }

  // Call with mutex held, since it reads both the depth and the owner.
  bool inOwnBatch() const { return batchDepth > 0 && batchOwner == std::this_thread::get_id(); }

  // --- opening (with io and mutex held, or before any other thread sees the store) ---

  void memoryOnly(Storage why, const std::string& reason) {
    storage = why;
    problem = reason;
    cache.clear();
    if (why == Storage::InUse)
      logTagged(LogLevel::Error, kTag, "the saved game %s is in use by another process; this run keeps its settings "
                "in memory only", path.c_str());
    else
      logTagged(LogLevel::Error, kTag, "settings file %s cannot be used (%s); this run keeps its settings in memory "
                "only and leaves the file untouched", path.c_str(), reason.c_str());
  }

  // "settings.db" -> "settings.db.corrupt-20261227-142800", with "-2", "-3"... if that is taken.
  std::string asideName() const {
    std::tm tm = localTime(wallNow());
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path + ".corrupt-" + stamp;
    std::string name = base;
    // The name with "-wal" must be free too, because the log moves along under it and rename
    // replaces an existing file. If the plain name is taken, the first one tried next ends in
    // "-2".
    for (int n = 2; exists(name) || exists(name + "-wal"); ++n) name = base + "-" + std::to_string(n);
    return name;
  }

  // Loads the store from its path, or falls back to memory. The lock comes before the file is
  // touched, so a save held by another process is not even opened.
  void open() {
    cache.clear();
    dirty.clear();
    failing = false;
    makeParentDirs(path);
    std::string error;
    // reopenFromDisk() closes the file but keeps the lock, so on that path it is still held and
    // must not be acquired again.
    if (!lock.held()) {
      switch (lock.acquire(path + "-lock", &error)) {
        case settings_file::SaveLock::Result::Held: break;
        case settings_file::SaveLock::Result::InUse: return memoryOnly(Storage::InUse, "in use by another process");
        case settings_file::SaveLock::Result::Failed: return memoryOnly(Storage::Memory, error);
      }
    }
    // Read once, so that a second open after a corrupt file uses the same mode as the first.
    const bool normal = g_normalSync.load();
    Rows loaded;
    settings_file::File::Open result = file.open(path, normal, &loaded, &error);
    if (result == settings_file::File::Open::Unusable) return memoryOnly(Storage::Memory, error);
    if (result == settings_file::File::Open::Corrupt) {
      // Never delete a player's file: move it, with its log, out of the way and start afresh.
      std::string aside = asideName();
      // The database moves first: if that fails, its log and index are still beside it and nothing
      // has changed.
      if (std::rename(path.c_str(), aside.c_str()) != 0)
        return memoryOnly(Storage::Memory, error + "; cannot move it aside: " + std::strerror(errno));
      // SQLite finds the log by the database's name, so both take the new stem. Left behind, the
      // old log would sit beside the fresh database under the name SQLite looks for.
      for (const char* suffix : {"-wal", "-shm"}) {
        if (exists(path + suffix)) std::rename((path + suffix).c_str(), (aside + suffix).c_str());
      }
      logTagged(LogLevel::Error, kTag, "settings file %s cannot be used (%s); moved it to %s and started a fresh store",
                path.c_str(), error.c_str(), aside.c_str());
      // One retry only: a second result other than Ok, Corrupt included, ends in memory rather
      // than moving files again.
      if (file.open(path, normal, &loaded, &error) != settings_file::File::Open::Ok)
        return memoryOnly(Storage::Memory, error);
    }
    for (auto& [key, value] : loaded) cache.at(key) = std::move(value);
    storage = Storage::File;
    problem.clear();
  }

  // --- writes ---

  void set(const std::string& key, Value v) {
    std::lock_guard<std::mutex> lock(mutex);
    // A missing key is stored even when the value equals the default: setting false on a new key
    // makes hasKey() true and leaves a row to commit.
    if (const Value* found = cache.find(key)) {
      const Value& was = *found;
      // The same value again changes nothing on disk, so the next flush need not write.
      if (was.type == v.type && was.num == v.num && was.str == v.str) return;
#ifndef NDEBUG
      if (was.type != v.type)
        logTagged(LogLevel::Warn, kTag, "key \"%s\" was stored as %s and is now written as %s", key.c_str(),
                  typeName(was.type), typeName(v.type));
#endif
    }
    // Keys are marked, not writes: ten writes to one key between two flushes become one row with
    // the last value.
    dirty.insert(key);
    cache.at(key) = std::move(v);
  }

  // Inside this thread's own batch it only notes that a commit is due. The mutex is released
  // before commitPending(), which locks it again and would otherwise deadlock.
  void flush() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      ++flushes;
      if (inOwnBatch()) {
        batchFlushDue = true;
        return;
      }
    }
    commitPending();
  }

  // Commits every pending write. Waits while another thread's batch is open: its writes are
  // pending too, and half of them must never reach the file. The file is not held while waiting,
  // so the batch's own thread can still use it.
  void commitPending() {
    // Evaluate with mutex held. A thread's own batch does not hold it up, or it would wait for
    // itself.
    auto mayCommit = [this] { return batchDepth == 0 || inOwnBatch(); };
    std::unique_lock<std::mutex> ioLock(io, std::defer_lock);
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      if (!mayCommit()) {
        ++waitingFlushes;
        batchClosed.wait(lock, mayCommit);
        --waitingFlushes;
      }
      // Taking io while holding mutex would reverse the lock order and could deadlock with
      // reopenFromDisk(). So mutex is dropped, io taken, then mutex again, and the batch test
      // repeated because a batch may have begun in the gap.
      lock.unlock();
      ioLock.lock();
      lock.lock();
      if (mayCommit()) break;
      ioLock.unlock();  // a batch began meanwhile
    }
    // Holding io means any earlier commit has ended. If it failed, its keys are back in the set,
    // so an empty set here means no write is still on its way to the file.
    if (dirty.empty()) return;
    if (!file.isOpen()) {
      dirty.clear();  // memory is the store
      return;
    }
    std::vector<std::pair<std::string, Value>> rows;
    rows.reserve(dirty.size());
    // Values are copied while mutex is held, so a later write cannot alter a row in the middle of
    // the commit.
    for (const std::string& key : dirty) rows.emplace_back(key, cache.at(key));
    // Cleared before the commit, not after: a key written while the disk is busy marks itself
    // again and is not wiped by this flush.
    dirty.clear();
    ++commits;
    // io stays locked, so a newer copy of a key cannot reach the file ahead of this one.
    lock.unlock();
    std::string error;
    const bool ok = file.commit(rows, &error);
    lock.lock();
    if (ok) {
      if (failing)
        logTagged(LogLevel::Info, kTag, "settings file %s is written again", path.c_str());
      failing = false;
      return;
    }
    // Kept for the next flush; a key written again meanwhile is pending already, with its new value.
    for (const auto& row : rows) dirty.insert(row.first);
    // Only the first failure in a row is logged. The count can include keys written during the
    // commit.
    if (!failing)
      logTagged(LogLevel::Error, kTag, "cannot write settings file %s (%s); %zu changes stay in memory and are "
                "written at the next flush", path.c_str(), error.c_str(), dirty.size());
    failing = true;
  }

  void beginBatch() {
    std::unique_lock<std::mutex> lock(mutex);
    if (inOwnBatch()) {
      ++batchDepth;
      return;
    }
    // Waits for any open batch, as the nested case has returned above. Setting owner and depth
    // under the same lock lets just one waiting thread in.
    batchClosed.wait(lock, [this] { return batchDepth == 0; });
    batchOwner = std::this_thread::get_id();
    batchDepth = 1;
    batchFlushDue = false;
  }

  // With begin, begin, flush, end, end, the first end lowers the depth to 1 and returns; the
  // second reaches 0 and commits once. If no flush was asked for, the writes stay pending for a
  // later one.
  void endBatch() {
    bool commit = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      // The owner test comes first, so a call from a thread without the open batch leaves the
      // depth alone.
      if (!inOwnBatch() || --batchDepth > 0) return;
      batchOwner = std::thread::id();
      commit = batchFlushDue;
      batchFlushDue = false;
    }
    // Waiting flushes and waiting batches share this condition, so all are woken and each tests
    // its own condition again.
    batchClosed.notify_all();
    if (commit) commitPending();
  }

  // --- reads ---

  // The stored value of key when it has type t; null when the key is missing or of another type.
  const Value* find(std::string_view key, Type t) const {
    // Call with mutex held and copy the value out before releasing it, since the pointer leads
    // into the live table.
    const Value* v = cache.find(key);
    if (!v) return nullptr;
    if (v->type != t) {
#ifndef NDEBUG
      logTagged(LogLevel::Warn, kTag, "key \"%.*s\" is stored as %s but read as %s; reading the default",
                static_cast<int>(key.size()), key.data(), typeName(v->type), typeName(t));
#endif
      return nullptr;
    }
    return v;
  }
};

// --- the process-wide store ---------------------------------------------------------------------

namespace {

std::mutex& instanceMutex() {
  static std::mutex m;
  return m;
}
// Not destroyed by the exit handlers: a thread of the Java part may still write while the process
// ends, and an exit without a flush must leave what a kill would. A host closes it explicitly.
// Set and cleared under instanceMutex; read without it by every use of the open store.
std::atomic<Settings*> g_instance{nullptr};
// An empty string means no path has been chosen yet. Access it under instanceMutex.
std::string& pathSlot() {
  static std::string* p = new std::string;
  return *p;
}

}  // namespace

// The acquire load pairs with the release store below, so a thread that sees the pointer also sees
// the finished store. The second look under the lock keeps two first callers from opening it
// twice.
Settings* Settings::getInstance() {
  if (Settings* open = g_instance.load(std::memory_order_acquire)) return open;
  std::lock_guard<std::mutex> lock(instanceMutex());
  Settings* s = g_instance.load(std::memory_order_relaxed);
  if (!s) {
    if (pathSlot().empty()) pathSlot() = defaultPath("munchmill");
    s = new Settings(pathSlot());
    g_instance.store(s, std::memory_order_release);
  }
  return s;
}

std::string Settings::defaultPath(const std::string& appName) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is invalid and ignored.
  std::string base = xdg && xdg[0] == '/' ? std::string(xdg) : homeDir() + "/.local/share";
  return base + "/" + appName + "/settings.db";
}

void Settings::setPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(instanceMutex());
  // The pointer is cleared before the old store is destroyed, which closes its file and releases
  // its lock. Pointers obtained earlier from getInstance() must not be used after this.
  delete g_instance.exchange(nullptr);
  pathSlot() = path;
}

std::string Settings::getPath() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  if (pathSlot().empty()) pathSlot() = defaultPath("munchmill");
  return pathSlot();
}

void Settings::closeInstance() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  delete g_instance.exchange(nullptr);
}

std::vector<std::string> Settings::filesOf(const std::string& path) {
  return {path, path + "-wal", path + "-shm", path + "-lock", path + settings_file::kNewSuffix};
}

void Settings::setSync(Sync sync) {
  // Set before looking for an open store, so one opened afterwards picks it up in open().
  g_normalSync = sync == Sync::Normal;
  std::lock_guard<std::mutex> lock(instanceMutex());
  if (Settings* s = g_instance.load()) {
    std::lock_guard<std::mutex> io(s->impl_->io);
    s->impl_->file.setNormalSync(sync == Sync::Normal);
  }
}

Settings::Sync Settings::sync() {
  std::lock_guard<std::mutex> io(impl_->io);
  return impl_->file.isOpen() && impl_->file.syncLevel() == 1 ? Sync::Normal : Sync::Full;
}

Settings::Storage Settings::storage() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->storage;
}

std::string Settings::storageProblem() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->problem;
}

Settings::Settings(const std::string& path) : impl_(new Impl(path)) { impl_->open(); }

// Defined here because unique_ptr needs the complete Impl to delete it.
Settings::~Settings() = default;

bool Settings::getBoolForKey(std::string_view key) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  const Value* v = impl_->find(key, Type::Bool);
  return v && v->num != 0;
}

int Settings::getIntegerForKey(std::string_view key) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  const Value* v = impl_->find(key, Type::Int);
  return v ? static_cast<int>(v->num) : 0;
}

float Settings::getFloatForKey(std::string_view key) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  const Value* v = impl_->find(key, Type::Float);
  return v ? bitsFloat(static_cast<uint32_t>(v->num)) : 0.0f;
}

double Settings::getDoubleForKey(std::string_view key) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  const Value* v = impl_->find(key, Type::Double);
  return v ? bitsDouble(v->num) : 0.0;
}

std::string Settings::getStringForKey(std::string_view key) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  const Value* v = impl_->find(key, Type::String);
  return v ? v->str : std::string();
}

void Settings::setBoolForKey(const std::string& key, bool v) { impl_->set(key, Value{Type::Bool, v ? 1 : 0, {}}); }

void Settings::setIntegerForKey(const std::string& key, int v) { impl_->set(key, Value{Type::Int, v, {}}); }

void Settings::setFloatForKey(const std::string& key, float v) {
  // Widened from unsigned, so the upper half is zero: -1.0f is stored as 3212836864, and the
  // getter narrows it back to the same 32 bits.
  impl_->set(key, Value{Type::Float, static_cast<int64_t>(floatBits(v)), {}});
}

void Settings::setDoubleForKey(const std::string& key, double v) {
  impl_->set(key, Value{Type::Double, doubleBits(v), {}});
}

void Settings::setStringForKey(const std::string& key, const std::string& v) {
  impl_->set(key, Value{Type::String, 0, v});
}

bool Settings::hasKey(std::string_view key) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->cache.find(key) != nullptr;
}

namespace {
std::atomic<bool> gFlushCpuTiming{false};

// With timing off it returns 0 without a system call, so a flush adds nothing to the CPU total.
double threadCpuSeconds() {
  if (!gFlushCpuTiming.load(std::memory_order_relaxed)) return 0;
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
}  // namespace

// The time covers waiting for another thread's batch as well as the commit. It is added under
// mutex because several threads may flush at once.
void Settings::flush() {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = threadCpuSeconds();
  impl_->flush();
  const double cpu = threadCpuSeconds() - cpuStart;
  const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->flushSeconds += spent;
  impl_->flushCpuSeconds += cpu;
}

bool Settings::takeBoolForKey(const std::string& key) {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Value* v = impl_->cache.find(key);
    if (!v || v->type != Type::Bool || v->num == 0) return false;
    // Changed in place because set() would lock the mutex already held here; the key must
    // therefore be marked dirty by hand.
    v->num = 0;
    impl_->dirty.insert(key);
  }
  // Runs after the block has released mutex, which flush() takes itself. In this thread's own
  // batch the commit waits for the batch's end.
  flush();
  return true;
}

void Settings::beginBatch() { impl_->beginBatch(); }

void Settings::endBatch() { impl_->endBatch(); }

// Takes io alone, so it waits for a running commit while reads and writes go on.
void Settings::checkpoint() {
  std::lock_guard<std::mutex> io(impl_->io);
  impl_->file.checkpoint();
}

uint64_t Settings::getFlushCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->flushes;
}

double Settings::getFlushSeconds() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->flushSeconds;
}

void Settings::setFlushCpuTiming(bool on) { gFlushCpuTiming.store(on, std::memory_order_relaxed); }

double Settings::getFlushCpuSeconds() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->flushCpuSeconds;
}

uint64_t Settings::getCommitCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->commits;
}

size_t Settings::waitingFlushes() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->waitingFlushes;
}

size_t Settings::pendingCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->dirty.size();
}

void Settings::reopenFromDisk() {
  std::lock_guard<std::mutex> io(impl_->io);
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->file.close();
  impl_->open();
}

std::vector<Settings::Entry> Settings::entries() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  std::vector<const settings_file::KeyTable::Row*> sorted;
  sorted.reserve(impl_->cache.size());
  for (const auto& row : impl_->cache.rows()) sorted.push_back(&row);
  // Sorts pointers rather than copying rows; they stay valid because mutex is held to the end.
  std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->key < b->key; });
  std::vector<Entry> out;
  out.reserve(sorted.size());
  for (const auto* row : sorted) {
    const std::string& key = row->key;
    const Value& v = row->value;
    char buf[40];
    std::string text;
    switch (v.type) {
      case Type::Bool: text = v.num ? "true" : "false"; break;
      case Type::Int: text = std::to_string(v.num); break;
      case Type::Float:
        // Nine significant digits are enough to read back the same float, and 17 the same double:
        // 0.1f prints as 0.100000001.
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(bitsFloat(static_cast<uint32_t>(v.num))));
        text = buf;
        break;
      case Type::Double:
        std::snprintf(buf, sizeof buf, "%.17g", bitsDouble(v.num));
        text = buf;
        break;
      case Type::String: text = v.str; break;
    }
    out.push_back({key, typeName(v.type), text});
  }
  return out;
}

}  // namespace stage
