#include "engine/settings_file.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <sqlite3.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/seams.h"

namespace stage {
namespace settings_file {

namespace {

// Nobody else should ever hold the file's lock (the save lock keeps other games out), so a held
// one is an outside tool's: give up at once rather than stall the caller.
constexpr int kBusyTimeoutMs = 2;

bool isCorruption(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A text or blob column as bytes (an empty blob comes back as a null pointer).
std::string columnBytes(sqlite3_stmt* s, int col) {
  const void* p = sqlite3_column_blob(s, col);
  return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(s, col))) : std::string();
}

std::string columnText(sqlite3_stmt* s, int col) {
  const unsigned char* t = sqlite3_column_text(s, col);
  return t ? reinterpret_cast<const char*>(t) : "";
}

// "name" as an SQL identifier.
std::string quoted(const std::string& name) {
  std::string q = "\"";
  for (char c : name) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

bool step(sqlite3_stmt* s) {
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

// The columns of the settings table: name, declared type, NOT NULL, part of the primary key.
struct Column {
  const char* name;
  const char* type;
  bool notNull;
  bool key;
};
const Column kColumns[] = {
    {"key", "TEXT", true, true},
    {"type", "INTEGER", true, false},
    {"num", "INTEGER", false, false},
    {"str", "BLOB", false, false},
};

const char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS settings("
    " key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, num INTEGER, str BLOB) WITHOUT ROWID";

void (*g_newFileHook)(NewFileStep) = nullptr;

void reached(NewFileStep step) {
  if (g_newFileHook) g_newFileHook(step);
}

}  // namespace

void setNewFileHook(void (*hook)(NewFileStep)) { g_newFileHook = hook; }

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

// --- the save lock ------------------------------------------------------------------------------

SaveLock::Result SaveLock::acquire(const std::string& lockPath, std::string* error) {
  release();
  // Close-on-exec: a program the game starts must not carry the lock past the game's end.
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = "cannot create the lock file " + lockPath + ": " + std::strerror(errno);
    return Result::Failed;
  }
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) return Result::InUse;
    *error = "cannot lock " + lockPath + ": " + std::strerror(e);
    return Result::Failed;
  }
  fd_ = fd;
  return Result::Held;
}

void SaveLock::release() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor frees the lock
  fd_ = -1;
}

// --- the database -------------------------------------------------------------------------------

std::string File::lastError() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }

bool File::exec(const char* sql, std::string* error) {
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) == SQLITE_OK) return true;
  *error = msg ? msg : lastError();
  sqlite3_free(msg);
  return false;
}

File::Open File::open(const std::string& path, bool normalSync, Rows* rows, std::string* error) {
  close();
  rows->clear();
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT && !createNew(path, normalSync, error))
    return Open::Unusable;
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  Open result = Open::Ok;
  if (rc != SQLITE_OK) {
    *error = lastError();
    result = isCorruption(rc) ? Open::Corrupt : Open::Unusable;
  } else {
    result = openChecked(normalSync, rows, error);
  }
  if (result != Open::Ok) {
    close();
    rows->clear();
  }
  return result;
}

// A new save made in place would cost a rollback journal's four syncs and the switch to WAL's
// two. Made under another name, unsynced until whole, then renamed, it costs one sync (none for
// scripted runs): a kill or a power cut before the rename loses only the empty new file, which
// the next open makes again, and the first commit's sync of the log's folder makes the rename
// durable with it.
bool File::createNew(const std::string& path, bool normalSync, std::string* error) {
  const std::string part = path + kNewSuffix;
  ::unlink(part.c_str());  // left by a kill: nothing in it counts
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(part.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) == SQLITE_OK;
  if (ok) reached(NewFileStep::Made);
  // No journal, no sync: a half-made file is thrown away, never opened. The header's WAL mark is
  // set here, so that the save never passes through a rollback journal.
  const std::string script = std::string(
                                 "PRAGMA locking_mode=EXCLUSIVE; PRAGMA page_size=1024; PRAGMA journal_mode=OFF; "
                                 "PRAGMA synchronous=OFF; ") +
                             kCreateTable + "; PRAGMA journal_mode=WAL;";
  char* msg = nullptr;
  ok = ok && sqlite3_exec(db, script.c_str(), nullptr, nullptr, &msg) == SQLITE_OK;
  if (!ok) *error = msg ? msg : db ? sqlite3_errmsg(db) : "out of memory";
  sqlite3_free(msg);
  ok = sqlite3_close(db) == SQLITE_OK && ok;
  if (ok) reached(NewFileStep::Filled);
  if (ok && !normalSync) {
    // The file whole on disk before its name is: the first durable commit must never find an
    // empty file under it after a power cut.
    const int fd = ::open(part.c_str(), O_RDONLY | O_CLOEXEC);
    ok = fd >= 0 && ::fdatasync(fd) == 0;
    if (!ok) *error = "cannot sync " + part + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    if (ok) reached(NewFileStep::Synced);
  }
  if (ok) {
    // A log or index without its database belongs to some other file: SQLite drops them beside an
    // empty database as well.
    for (const char* suffix : {"-wal", "-shm"}) ::unlink((path + suffix).c_str());
    ok = ::rename(part.c_str(), path.c_str()) == 0;
    if (!ok) *error = "cannot rename " + part + ": " + std::strerror(errno);
    else reached(NewFileStep::Renamed);
  }
  if (!ok) ::unlink(part.c_str());
  return ok;
}

File::Open File::openChecked(bool normalSync, Rows* rows, std::string* error) {
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  sqlite3_extended_result_codes(db_, 0);
  auto failed = [&](int rc) { return isCorruption(rc) ? Open::Corrupt : Open::Unusable; };
  // Set before the first access: the one process that holds the save lock keeps the file's lock
  // for the whole session, and the log's index lives in memory instead of a shared file.
  if (!exec("PRAGMA locking_mode=EXCLUSIVE", error)) return failed(sqlite3_errcode(db_));
  int rc = checkIntegrity(error);
  if (rc != SQLITE_OK) return failed(rc);
  // Checked before anything is written, so that a file moved aside is the file as it was found.
  std::vector<std::string> drops;
  Open shape = checkSchema(&drops, error);
  if (shape != Open::Ok) return shape;
  // A file that opens but cannot be written is found here, not at the first flush.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    *error = "the file is read-only";
    return Open::Unusable;
  }
  // A new save gets small pages: a flush of a few keys then writes a frame of 1 KB to the log,
  // which most often lies in one block of the disk (a 4 KB page's frame always spans two). An
  // existing file keeps the page size it has.
  if (!exec("PRAGMA page_size=1024", error)) return failed(sqlite3_errcode(db_));
  // WAL: a commit is one append to the log, and a log without its commit record is ignored on
  // the next open, so a kill never leaves half a flush.
  sqlite3_stmt* mode = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
  if (rc != SQLITE_OK) {
    *error = lastError();
    return failed(rc);
  }
  rc = sqlite3_step(mode);
  const std::string journal = rc == SQLITE_ROW ? columnText(mode, 0) : "";
  sqlite3_finalize(mode);
  if (rc != SQLITE_ROW) {
    *error = lastError();
    return failed(rc);
  }
  if (journal != "wal") {
    *error = "cannot switch to WAL (journal mode " + journal + ")";
    return Open::Unusable;
  }
  setNormalSync(normalSync);
  // A short log: it reaches its full length, from where commits overwrite it in place (a sync with
  // no change to the file's size), within minutes of play, and a launch after a kill replays little.
  if (!exec("PRAGMA wal_autocheckpoint=100", error)) return failed(sqlite3_errcode(db_));
  if (!exec("BEGIN IMMEDIATE", error)) return failed(sqlite3_errcode(db_));
  for (const std::string& sql : drops) {
    if (shape == Open::Ok && !exec(sql.c_str(), error)) shape = failed(sqlite3_errcode(db_));
  }
  if (shape == Open::Ok && !exec(kCreateTable, error)) shape = failed(sqlite3_errcode(db_));
  if (shape == Open::Ok && !exec("COMMIT", error)) shape = failed(sqlite3_errcode(db_));
  if (shape != Open::Ok) {
    std::string ignored;
    exec("ROLLBACK", &ignored);
    return shape;
  }
  const struct {
    const char* sql;
    sqlite3_stmt** stmt;
  } prepared[] = {
      {"INSERT OR REPLACE INTO settings(key, type, num, str) VALUES(?1, ?2, ?3, ?4)", &upsert_},
      {"BEGIN IMMEDIATE", &begin_},
      {"COMMIT", &commit_},
      {"ROLLBACK", &rollback_},
  };
  rc = SQLITE_OK;
  for (const auto& p : prepared) {
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.stmt, nullptr);
  }
  if (rc == SQLITE_OK) rc = load(rows, error);
  else *error = lastError();
  return rc == SQLITE_OK ? Open::Ok : failed(rc);
}

int File::checkIntegrity(std::string* error) {
  // integrity_check answers with one row "ok" or with the problems found.
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) {
    *error = lastError();
    return rc;
  }
  std::string verdict;
  while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
    if (!verdict.empty()) verdict += "; ";
    verdict += columnText(check, 0);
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
  return SQLITE_OK;
}

// A trigger or a view could rewrite or hide the player's rows (and a unique index on a value column
// would delete rows at the next write): they hold no data of their own, and the statements that
// drop them go to drops. Other tables are someone else's and left alone.
File::Open File::checkSchema(std::vector<std::string>* drops, std::string* error) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT type, name, tbl_name FROM sqlite_schema", -1, &s, nullptr) != SQLITE_OK) {
    *error = lastError();
    return isCorruption(sqlite3_errcode(db_)) ? Open::Corrupt : Open::Unusable;
  }
  bool hasTable = false;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    const std::string type = columnText(s, 0), name = columnText(s, 1), table = columnText(s, 2);
    if (type == "trigger") drops->push_back("DROP TRIGGER IF EXISTS " + quoted(name));
    else if (type == "view") drops->push_back("DROP VIEW IF EXISTS " + quoted(name));
    else if (type == "index" && table == "settings" && name.rfind("sqlite_", 0) != 0)
      drops->push_back("DROP INDEX IF EXISTS " + quoted(name));
    else if (type == "table" && name == "settings") hasTable = true;
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) {
    *error = lastError();
    return isCorruption(rc) ? Open::Corrupt : Open::Unusable;
  }
  if (hasTable) {
    // Hidden and generated columns show in table_xinfo; the collation only in the column metadata.
    size_t n = 0;
    bool ok = sqlite3_prepare_v2(db_, "PRAGMA table_xinfo(settings)", -1, &s, nullptr) == SQLITE_OK;
    while (ok && sqlite3_step(s) == SQLITE_ROW) {
      const Column* want = n < std::size(kColumns) ? &kColumns[n] : nullptr;
      ok = want && columnText(s, 1) == want->name && strcasecmp(columnText(s, 2).c_str(), want->type) == 0 &&
           (sqlite3_column_int(s, 3) != 0) == want->notNull && (sqlite3_column_int(s, 5) != 0) == want->key &&
           sqlite3_column_int(s, 6) == 0;
      ++n;
    }
    sqlite3_finalize(s);
    ok = ok && n == std::size(kColumns);
    const char* collation = nullptr;
    ok = ok && sqlite3_table_column_metadata(db_, "main", "settings", "key", nullptr, &collation, nullptr, nullptr,
                                             nullptr) == SQLITE_OK &&
         collation && strcasecmp(collation, "BINARY") == 0;
    if (!ok) {
      *error = "the settings table has another shape";
      return Open::Corrupt;
    }
  }
  return Open::Ok;
}

int File::load(Rows* rows, std::string* error) {
  sqlite3_stmt* all = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, num, str FROM settings", -1, &all, nullptr);
  if (rc != SQLITE_OK) {
    *error = lastError();
    return rc;
  }
  while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
    std::string key = columnBytes(all, 0);
    int type = sqlite3_column_int(all, 1);
    if (type < static_cast<int>(Type::Bool) || type > static_cast<int>(Type::String)) {
      logTagged(LogLevel::Warn, "settings", "key \"%s\" has unknown type %d; ignored", key.c_str(), type);
      continue;
    }
    Value v;
    v.type = static_cast<Type>(type);
    v.num = sqlite3_column_int64(all, 2);
    if (v.type == Type::String) v.str = columnBytes(all, 3);
    // Rows come in key order (the BINARY collation orders bytes as std::string does).
    rows->insert_or_assign(rows->end(), std::move(key), std::move(v));
  }
  sqlite3_finalize(all);
  if (rc != SQLITE_DONE) {
    *error = lastError();
    return rc;
  }
  return SQLITE_OK;
}

bool File::run(sqlite3_stmt* s, std::string* error) {
  const int rc = sqlite3_step(s);
  const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
  if (!ok) *error = lastError();
  sqlite3_reset(s);
  return ok;
}

bool File::commit(const std::vector<std::pair<std::string, Value>>& rows, std::string* error) {
  if (!db_) {
    *error = "no file";
    return false;
  }
  std::string ignored;
  if (!run(begin_, error)) return false;
  for (const auto& [key, v] : rows) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(v.type));
    sqlite3_bind_int64(upsert_, 3, v.num);
    if (v.type == Type::String)
      sqlite3_bind_blob(upsert_, 4, v.str.data(), static_cast<int>(v.str.size()), SQLITE_STATIC);
    else
      sqlite3_bind_null(upsert_, 4);
    const bool ok = step(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (!ok) {
      *error = "key \"" + key + "\": " + lastError();
      if (!sqlite3_get_autocommit(db_)) run(rollback_, &ignored);
      return false;
    }
  }
  if (run(commit_, error)) return true;
  if (!sqlite3_get_autocommit(db_)) run(rollback_, &ignored);
  return false;
}

void File::setNormalSync(bool normal) {
  if (!db_) return;
  std::string ignored;
  exec(normal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", &ignored);
}

int File::syncLevel() {
  if (!db_) return 2;
  sqlite3_stmt* s = nullptr;
  int level = -1;
  if (sqlite3_prepare_v2(db_, "PRAGMA synchronous", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    level = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  return level;
}

void File::checkpoint() {
  if (!db_) return;
  std::string ignored;
  exec("PRAGMA wal_checkpoint(TRUNCATE)", &ignored);
}

void File::close() {
  for (sqlite3_stmt** s : {&upsert_, &begin_, &commit_, &rollback_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

}  // namespace settings_file
}  // namespace stage
