#pragma once
// The durable key-value settings store. Writes land in an open transaction; flush() commits it,
// so after a kill at any moment the file holds exactly the state of the last completed flush.
// Reads see unflushed writes. Safe to call from any thread.
#include <cstdint>
#include <memory>
#include <string>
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

  // A missing key reads false, 0, 0.0 or "". A key keeps one type: a read with another type
  // reads the default (and is logged in debug builds); a write with another type replaces it.
  bool getBoolForKey(const std::string& key);
  int getIntegerForKey(const std::string& key);
  float getFloatForKey(const std::string& key);
  double getDoubleForKey(const std::string& key);
  std::string getStringForKey(const std::string& key);
  void setBoolForKey(const std::string& key, bool v);
  void setIntegerForKey(const std::string& key, int v);
  void setFloatForKey(const std::string& key, float v);
  void setDoubleForKey(const std::string& key, double v);
  void setStringForKey(const std::string& key, const std::string& v);
  bool hasKey(const std::string& key);
  void flush();

  // --- test hooks ---
  uint64_t getFlushCount() const;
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
