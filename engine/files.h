#pragma once
// File lookup. Relative names are searched in the search paths, in order, and then in the asset
// root itself; a search path that is relative is taken relative to the asset root. Absolute names
// are used as they are.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/name_hash.h"
#include "engine/value.h"

namespace stage {

class FileUtils {
 public:
  static FileUtils* getInstance();

  // The folder that holds the app's assets (the host and the tests point it at assets/).
  void setAssetRoot(const std::string& dir);
  const std::string& getAssetRoot() const { return root_; }

  void setSearchPaths(const std::vector<std::string>& paths);
  // Replaces all search paths with one.
  void setSearchPath(const std::string& path) { setSearchPaths({path}); }
  void addSearchPath(const std::string& path, bool front = false);
  const std::vector<std::string>& getSearchPaths() const { return paths_; }

  // The full path of an existing file, or "" when none is found. A miss is remembered for up to
  // kMissSeconds of ticked frame time, so polling for a file that is not there stays cheap and a
  // file that appears later is still found within that time.
  static constexpr double kMissSeconds = 1.0;
  std::string fullPathForFilename(const std::string& name) const;
  bool isFileExist(const std::string& name) const;
  // The whole file; "" (and false from the overloads) when it cannot be read.
  std::string getStringFromFile(const std::string& name) const;
  bool getContents(const std::string& name, std::string& out) const;

  // A dictionary file (XML property list). A missing or malformed file, or one whose root is not
  // a dictionary, logs one line naming the file and the reason and gives an empty dictionary.
  ValueMap getValueMapFromFile(const std::string& name) const;
  // The same for a file whose root is an array.
  ValueVector getValueVectorFromFile(const std::string& name) const;

  // Forgets remembered lookups, hits and misses (after files were added or removed under the
  // search paths).
  void purgeCachedEntries();

 private:
  FileUtils();
  // With mutex_ held: the full path of name ("" when there is none), from what is remembered
  // or a search; valid until the next call.
  const std::string& resolve(const std::string& name) const;
  bool search(const std::string& name, std::string* path) const;
  // With mutex_ held, after the root or the search paths change: forgets every lookup and works
  // out the folders searched.
  void searchChanged();

  std::string root_;
  std::vector<std::string> paths_;
  std::vector<std::string> prefixes_;  // what goes before a relative name, in search order, each once
  mutable std::mutex mutex_;
  // A name's last lookup: its path, or "" with the ticked seconds of a miss. A hit of a relative
  // name is kept until the search changes; a miss for up to kMissSeconds.
  struct Known {
    std::string path;
    double missedAt = 0;
  };
  mutable std::unordered_map<std::string, Known, NameHash> known_;
  mutable size_t misses_ = 0;  // the misses among known_
  mutable std::string found_;  // an absolute name's path, which is not kept in known_
};

}  // namespace stage
