#include "engine/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <pwd.h>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/seams.h"

namespace stage {

namespace {

const char* kTag = "settings";

// Stored type codes; part of the file format.
enum class Type : int { Bool = 1, Int = 2, Float = 3, Double = 4, String = 5 };

const char* typeName(Type t) {
  switch (t) {
    case Type::Bool: return "bool";
    case Type::Int: return "int";
    case Type::Float: return "float";
    case Type::Double: return "double";
    case Type::String: return "string";
  }
  return "?";
}

// One value. Numbers live in num: bool and int as themselves, float and double as their bit
// patterns, so every value comes back bit for bit (NaN payloads and -0.0 included).
struct Value {
  Type type = Type::Int;
  int64_t num = 0;
  std::string str;
};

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
  for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
    std::string dir = path.substr(0, pos);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
      logTagged(LogLevel::Error, kTag, "cannot create folder %s: %s", dir.c_str(), std::strerror(errno));
  }
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// A text or blob column as bytes (an empty blob comes back as a null pointer).
std::string columnBytes(sqlite3_stmt* s, int col) {
  const void* p = sqlite3_column_blob(s, col);
  return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

std::string homeDir() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid())) return pw->pw_dir;
  return ".";
}

}  // namespace

struct Settings::Impl {
  std::string path;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  bool inTransaction = false;
  std::map<std::string, Value> cache;  // the whole store; every read is served from here
  std::set<std::string> unflushed;     // keys written since the last commit
  uint64_t flushes = 0;
  mutable std::mutex mutex;

  explicit Impl(std::string p) : path(std::move(p)) {}
  ~Impl() { close(); }

  void close() {
    for (sqlite3_stmt** s : {&upsert, &begin, &commit}) {
      sqlite3_finalize(*s);
      *s = nullptr;
    }
    // Closing with a transaction open rolls it back: what was not flushed is gone, as after a kill.
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    inTransaction = false;
  }

  std::string lastError() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  bool exec(const char* sql, std::string* error) {
    char* msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
    *error = msg ? msg : lastError();
    sqlite3_free(msg);
    return false;
  }

  // Opens path, checks it and loads every row. On failure returns the SQLite result code and
  // leaves the connection closed.
  int tryOpen(const std::string& file, std::string* error) {
    cache.clear();
    unflushed.clear();
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) rc = openChecked(file, error);
    else *error = lastError();
    if (rc != SQLITE_OK) {
      close();
      cache.clear();
    }
    return rc;
  }

  int openChecked(const std::string& file, std::string* error) {
    sqlite3_busy_timeout(db, 5000);
    sqlite3_extended_result_codes(db, 0);
    // integrity_check answers with one row "ok" or with the problems found.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
      std::string verdict;
      while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(check, 0);
        if (!verdict.empty()) verdict += "; ";
        verdict += t ? reinterpret_cast<const char*>(t) : "";
      }
      sqlite3_finalize(check);
      if (rc != SQLITE_DONE) {
        *error = lastError();
        return rc;
      }
      if (verdict != "ok") {
        *error = "integrity check: " + verdict;
        return SQLITE_CORRUPT;
      }
    } else {
      *error = lastError();
      return rc;
    }
    // WAL: a commit is one append to the log, and a log without its commit record is ignored on
    // the next open, so a kill never leaves half a flush. FULL syncs the log at every commit, so
    // a flush survives a power cut too.
    const bool inMemory = file == ":memory:";
    sqlite3_stmt* mode = nullptr;
    rc = sqlite3_prepare_v2(db, inMemory ? "PRAGMA journal_mode" : "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
    if (rc != SQLITE_OK) {
      *error = lastError();
      return rc;
    }
    rc = sqlite3_step(mode);
    std::string journal = rc == SQLITE_ROW && sqlite3_column_text(mode, 0)
                              ? reinterpret_cast<const char*>(sqlite3_column_text(mode, 0))
                              : "";
    sqlite3_finalize(mode);
    if (rc != SQLITE_ROW || (journal != "wal" && !inMemory)) {
      *error = rc == SQLITE_ROW ? "cannot switch to WAL (journal mode " + journal + ")" : lastError();
      return rc == SQLITE_ROW ? SQLITE_CANTOPEN : rc;
    }
    if (!exec("PRAGMA synchronous=FULL", error)) return sqlite3_errcode(db);
    if (!exec("CREATE TABLE IF NOT EXISTS settings("
              " key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, num INTEGER, str BLOB) WITHOUT ROWID",
              error))
      return sqlite3_errcode(db);
    const struct {
      sqlite3_stmt** stmt;
      const char* sql;
    } statements[] = {
        {&upsert, "INSERT OR REPLACE INTO settings(key, type, num, str) VALUES(?1, ?2, ?3, ?4)"},
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
    };
    for (const auto& s : statements) {
      rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
      if (rc != SQLITE_OK) {
        *error = lastError();
        return rc;
      }
    }
    return load(error);
  }

  int load(std::string* error) {
    sqlite3_stmt* all = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, num, str FROM settings", -1, &all, nullptr);
    if (rc != SQLITE_OK) {
      *error = lastError();
      return rc;
    }
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
      std::string key = columnBytes(all, 0);
      int type = sqlite3_column_int(all, 1);
      if (type < static_cast<int>(Type::Bool) || type > static_cast<int>(Type::String)) {
        logTagged(LogLevel::Warn, kTag, "key \"%s\" has unknown type %d; ignored", key.c_str(), type);
        continue;
      }
      Value v;
      v.type = static_cast<Type>(type);
      v.num = sqlite3_column_int64(all, 2);
      if (v.type == Type::String) {
        v.str = columnBytes(all, 3);
      }
      cache[key] = std::move(v);
    }
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) {
      *error = lastError();
      return rc;
    }
    return SQLITE_OK;
  }

  // "settings.db" -> "settings.db.corrupt-20261227-142800", with "-2", "-3"... if that is taken.
  std::string asideName() const {
    std::tm tm = localTime(wallNow());
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path + ".corrupt-" + stamp;
    std::string name = base;
    for (int n = 2; exists(name) || exists(name + "-wal"); ++n) name = base + "-" + std::to_string(n);
    return name;
  }

  void open() {
    makeParentDirs(path);
    std::string error;
    int rc = tryOpen(path, &error);
    if (rc == SQLITE_OK) return;
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
      // Another process holds the file: it is not broken, so leave it where it is.
      logTagged(LogLevel::Error, kTag, "settings file %s is locked (%s); this run keeps its settings in memory only",
                path.c_str(), error.c_str());
      openInMemory();
      return;
    }
    if (exists(path)) {
      // Never delete a player's file: move it, with its log, out of the way and start afresh.
      std::string aside = asideName();
      if (std::rename(path.c_str(), aside.c_str()) != 0) {
        logTagged(LogLevel::Error, kTag, "settings file %s cannot be opened (%s) nor moved aside (%s); "
                  "this run keeps its settings in memory only", path.c_str(), error.c_str(), std::strerror(errno));
        openInMemory();
        return;
      }
      for (const char* suffix : {"-wal", "-shm"}) {
        if (exists(path + suffix)) std::rename((path + suffix).c_str(), (aside + suffix).c_str());
      }
      logTagged(LogLevel::Error, kTag, "settings file %s cannot be used (%s); moved it to %s and started a fresh store",
                path.c_str(), error.c_str(), aside.c_str());
    }
    rc = tryOpen(path, &error);
    if (rc == SQLITE_OK) return;
    logTagged(LogLevel::Error, kTag, "cannot create settings file %s (%s); this run keeps its settings in memory only",
              path.c_str(), error.c_str());
    openInMemory();
  }

  void openInMemory() {
    std::string error;
    if (tryOpen(":memory:", &error) != SQLITE_OK)
      logTagged(LogLevel::Error, kTag, "cannot open an in-memory store either (%s); nothing will be kept", error.c_str());
  }

  // --- writes ---

  bool step(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
  }

  void ensureTransaction() {
    if (inTransaction || !db) return;
    if (step(begin)) inTransaction = true;
    else logTagged(LogLevel::Error, kTag, "cannot start a transaction on %s: %s", path.c_str(), lastError().c_str());
  }

  void writeRow(const std::string& key, const Value& v) {
    if (!db) return;
    ensureTransaction();
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, static_cast<int>(v.type));
    sqlite3_bind_int64(upsert, 3, v.num);
    if (v.type == Type::String)
      sqlite3_bind_blob(upsert, 4, v.str.data(), static_cast<int>(v.str.size()), SQLITE_STATIC);
    else
      sqlite3_bind_null(upsert, 4);
    if (!step(upsert))
      logTagged(LogLevel::Error, kTag, "cannot write key \"%s\": %s", key.c_str(), lastError().c_str());
    sqlite3_clear_bindings(upsert);
  }

  void set(const std::string& key, Value v) {
    std::lock_guard<std::mutex> lock(mutex);
#ifndef NDEBUG
    auto it = cache.find(key);
    if (it != cache.end() && it->second.type != v.type)
      logTagged(LogLevel::Warn, kTag, "key \"%s\" was stored as %s and is now written as %s", key.c_str(),
                typeName(it->second.type), typeName(v.type));
#endif
    writeRow(key, v);
    unflushed.insert(key);
    cache[key] = std::move(v);
  }

  void flush() {
    std::lock_guard<std::mutex> lock(mutex);
    ++flushes;
    if (!inTransaction) return;
    if (step(commit)) {
      inTransaction = false;
      unflushed.clear();
      return;
    }
    logTagged(LogLevel::Error, kTag, "cannot commit to %s: %s", path.c_str(), lastError().c_str());
    if (sqlite3_get_autocommit(db)) {
      // SQLite gave the transaction up (disk full, I/O error): write the keys again so that the
      // next flush still has them.
      inTransaction = false;
      for (const std::string& key : unflushed) writeRow(key, cache[key]);
    }
  }

  // --- reads ---

  // The stored value of key when it has type t; null when the key is missing or of another type.
  const Value* find(const std::string& key, Type t) const {
    auto it = cache.find(key);
    if (it == cache.end()) return nullptr;
    if (it->second.type != t) {
#ifndef NDEBUG
      logTagged(LogLevel::Warn, kTag, "key \"%s\" is stored as %s but read as %s; reading the default",
                key.c_str(), typeName(it->second.type), typeName(t));
#endif
      return nullptr;
    }
    return &it->second;
  }
};

// --- the process-wide store ---------------------------------------------------------------------

namespace {

std::mutex& instanceMutex() {
  static std::mutex m;
  return m;
}
// Never destroyed at exit: a thread of the Java part may still write while the process ends, and
// an exit without a flush must leave what a kill would.
Settings*& instanceSlot() {
  static Settings* s = nullptr;
  return s;
}
std::string& pathSlot() {
  static std::string* p = new std::string;
  return *p;
}

}  // namespace

Settings* Settings::getInstance() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  Settings*& s = instanceSlot();
  if (!s) {
    if (pathSlot().empty()) pathSlot() = defaultPath("munchmill");
    s = new Settings(pathSlot());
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
  delete instanceSlot();
  instanceSlot() = nullptr;
  pathSlot() = path;
}

std::string Settings::getPath() {
  std::lock_guard<std::mutex> lock(instanceMutex());
  if (pathSlot().empty()) pathSlot() = defaultPath("munchmill");
  return pathSlot();
}

Settings::Settings(const std::string& path) : impl_(new Impl(path)) { impl_->open(); }

Settings::~Settings() = default;

bool Settings::getBoolForKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  const Value* v = impl_->find(key, Type::Bool);
  return v && v->num != 0;
}

int Settings::getIntegerForKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  const Value* v = impl_->find(key, Type::Int);
  return v ? static_cast<int>(v->num) : 0;
}

float Settings::getFloatForKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  const Value* v = impl_->find(key, Type::Float);
  return v ? bitsFloat(static_cast<uint32_t>(v->num)) : 0.0f;
}

double Settings::getDoubleForKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  const Value* v = impl_->find(key, Type::Double);
  return v ? bitsDouble(v->num) : 0.0;
}

std::string Settings::getStringForKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  const Value* v = impl_->find(key, Type::String);
  return v ? v->str : std::string();
}

void Settings::setBoolForKey(const std::string& key, bool v) { impl_->set(key, Value{Type::Bool, v ? 1 : 0, {}}); }

void Settings::setIntegerForKey(const std::string& key, int v) { impl_->set(key, Value{Type::Int, v, {}}); }

void Settings::setFloatForKey(const std::string& key, float v) {
  impl_->set(key, Value{Type::Float, static_cast<int64_t>(floatBits(v)), {}});
}

void Settings::setDoubleForKey(const std::string& key, double v) {
  impl_->set(key, Value{Type::Double, doubleBits(v), {}});
}

void Settings::setStringForKey(const std::string& key, const std::string& v) {
  impl_->set(key, Value{Type::String, 0, v});
}

bool Settings::hasKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->cache.count(key) != 0;
}

void Settings::flush() { impl_->flush(); }

uint64_t Settings::getFlushCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->flushes;
}

void Settings::reopenFromDisk() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->close();
  impl_->open();
}

std::vector<Settings::Entry> Settings::entries() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  std::vector<Entry> out;
  out.reserve(impl_->cache.size());
  for (const auto& [key, v] : impl_->cache) {
    char buf[40];
    std::string text;
    switch (v.type) {
      case Type::Bool: text = v.num ? "true" : "false"; break;
      case Type::Int: text = std::to_string(v.num); break;
      case Type::Float:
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
