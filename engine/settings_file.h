#pragma once
// The settings store's file: one SQLite connection, opened and checked, that commits batches of
// rows; and the lock that keeps a save to one process. Used by settings.cpp only; not thread-safe.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace stage {
namespace settings_file {

// Stored type codes; part of the file format.
enum class Type : int { Bool = 1, Int = 2, Float = 3, Double = 4, String = 5 };
const char* typeName(Type t);

// One value. Numbers live in num: bool and int as themselves, float and double as their bit
// patterns, so every value comes back bit for bit (NaN payloads and -0.0 included).
struct Value {
  Type type = Type::Int;
  int64_t num = 0;
  std::string str;
};

using Rows = std::map<std::string, Value>;

// A brand-new save is made beside its place (path + kNewSuffix) and renamed into it once whole.
constexpr const char* kNewSuffix = "-new";
// The steps of making a new save, for the tests that end the process after each one.
enum class NewFileStep { Made, Filled, Synced, Renamed };
// Test only: called after each step (null: nothing).
void setNewFileHook(void (*hook)(NewFileStep));

// An exclusive advisory lock on a file beside the save, held while the store is open. The kernel
// frees it when the process ends, however it ends.
class SaveLock {
 public:
  enum class Result { Held, InUse, Failed };
  SaveLock() = default;
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;
  ~SaveLock() { release(); }
  Result acquire(const std::string& lockPath, std::string* error);
  bool held() const { return fd_ >= 0; }
  void release();

 private:
  int fd_ = -1;
};

class File {
 public:
  enum class Open {
    Ok,
    Corrupt,   // not a database, damaged, or a settings table of another shape: move it aside
    Unusable,  // any other error: leave the file alone
  };
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { close(); }

  // Opens, checks and loads the file at path into rows. On failure the connection is closed.
  Open open(const std::string& path, bool normalSync, Rows* rows, std::string* error);
  bool isOpen() const { return db_ != nullptr; }
  // Writes rows and commits them in one transaction; all or nothing.
  bool commit(const std::vector<std::pair<std::string, Value>>& rows, std::string* error);
  void setNormalSync(bool normal);
  // The synchronous level of the connection as SQLite reports it (2 FULL, 1 NORMAL).
  int syncLevel();
  void checkpoint();
  // Closing folds the log into the file; a transaction still open is rolled back.
  void close();

 private:
  static bool createNew(const std::string& path, bool normalSync, std::string* error);
  Open openChecked(bool normalSync, Rows* rows, std::string* error);
  int checkIntegrity(std::string* error);
  Open checkSchema(std::vector<std::string>* drops, std::string* error);
  int load(Rows* rows, std::string* error);
  bool exec(const char* sql, std::string* error);
  // Steps a prepared statement once and resets it; the error is the step's.
  bool run(sqlite3_stmt* s, std::string* error);
  std::string lastError() const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  // A flush's transaction, prepared once: parsing them took a sixth of a commit's own work.
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
};

}  // namespace settings_file
}  // namespace stage
