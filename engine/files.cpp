/*
 * Turns file names into full paths and reads whole files and property lists. Lookups take mutex_
 * and go through resolve, which answers from known_ where it can and otherwise lets search try the
 * prefixes in order. Changing the root or the search paths calls searchChanged, which rebuilds the
 * prefixes and forgets earlier answers. The lock covers only the lookup; files are opened and
 * parsed after it is released.
 */
#include "engine/files.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/frame_clock.h"
#include "engine/seams.h"

namespace stage {

namespace {
bool isAbsolute(const std::string& p) { return !p.empty() && p[0] == '/'; }

// Both "res" and "res/" with "a.png" give "res/a.png". An empty dir leaves the name alone, so it
// is then relative to the working directory.
std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

FileUtils* FileUtils::getInstance() {
  static FileUtils instance;
  return &instance;
}

// Gives prefixes_ its one entry, "", so lookups work before a root is set.
FileUtils::FileUtils() { searchChanged(); }

void FileUtils::setAssetRoot(const std::string& dir) {
  std::lock_guard<std::mutex> lock(mutex_);
  root_ = dir;
  searchChanged();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  std::lock_guard<std::mutex> lock(mutex_);
  paths_ = paths;
  searchChanged();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (front) paths_.insert(paths_.begin(), path);
  else paths_.push_back(path);
  searchChanged();
}

void FileUtils::purgeCachedEntries() {
  std::lock_guard<std::mutex> lock(mutex_);
  known_.clear();
  misses_ = 0;
}

// With root "assets" and paths "hd" and "/data", the prefixes become "assets/hd/", "/data/" and
// "assets/".
void FileUtils::searchChanged() {
  known_.clear();
  misses_ = 0;
  prefixes_.clear();
  auto add = [this](const std::string& dir) {
    std::string prefix = join(dir, "");  // "" stays "", a folder gets its one slash
    // The same folder twice finds nothing new the second time.
    for (const std::string& p : prefixes_)
      if (p == prefix) return;
    prefixes_.push_back(std::move(prefix));
  };
  for (const std::string& p : paths_) add(isAbsolute(p) ? p : join(root_, p));
  add(root_);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (name.empty()) return "";
  std::lock_guard<std::mutex> lock(mutex_);
  // The returned copy is made before the lock is released, so callers never hold the reference
  // that a later lookup may change.
  return resolve(name);
}

bool FileUtils::isFileExist(const std::string& name) const {
  if (name.empty()) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  return !resolve(name).empty();
}

const std::string& FileUtils::resolve(const std::string& name) const {
  const double now = detail::tickedSeconds();
  auto it = known_.find(name);
  if (it != known_.end()) {
    const Known& k = it->second;
    if (!k.path.empty()) return k.path;
    // A miss at 10.0 is answered from memory at 10.9 and searched again at 11.0. The second test
    // searches again at once if the clock has gone back.
    if (now - k.missedAt < kMissSeconds && now >= k.missedAt) return k.path;
  }
  if (!search(name, &found_)) {
    if (it == known_.end()) {
      // Names that are polled come back often; a flood of one-off names must not grow this.
      if (misses_ >= 4096) {
        // Only misses are dropped; hits stay. The erased iterators do no harm, since it is the end
        // here and is set anew below.
        for (auto m = known_.begin(); m != known_.end();) m = m->second.path.empty() ? known_.erase(m) : std::next(m);
        misses_ = 0;
      }
      it = known_.emplace(name, Known{}).first;
      ++misses_;
    }
    it->second.missedAt = now;
    return it->second.path;
  }
  // An absolute path that exists is checked on disk at each call, while one that does not exist is
  // remembered like any other miss.
  if (isAbsolute(name)) {
    if (it != known_.end()) {
      known_.erase(it);
      --misses_;
    }
    return found_;
  }
  if (it == known_.end()) {
    it = known_.emplace(name, Known{}).first;
  } else {
    // A remembered hit has returned above, so an entry found here was a miss and now stops
    // counting as one.
    --misses_;
  }
  it->second.path = found_;
  return it->second.path;
}

bool FileUtils::search(const std::string& name, std::string* path) const {
  if (isAbsolute(name)) {
    *path = name;
    return isRegularFile(name);
  }
  for (const std::string& prefix : prefixes_) {
    path->assign(prefix).append(name);
    if (isRegularFile(*path)) return true;
  }
  return false;
}

bool FileUtils::getContents(const std::string& name, std::string& out) const {
  // Cleared first, so a failure leaves no old contents. An empty file counts as read: out is ""
  // and the result is true.
  out.clear();
  std::string path = fullPathForFilename(name);
  if (path.empty()) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream os;
  os << in.rdbuf();
  out = os.str();
  return true;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
  std::string s;
  getContents(name, s);
  return s;
}

namespace {
bool readPlistFile(const FileUtils& files, const std::string& name, Value& root) {
  std::string text;
  if (!files.getContents(name, text)) {
    logTagged(LogLevel::Warn, "files", "dictionary file \"%s\" not found", name.c_str());
    return false;
  }
  PlistResult r = parsePlist(text);
  if (!r.ok) {
    logTagged(LogLevel::Warn, "files", "dictionary file \"%s\" is malformed: %s", name.c_str(), r.error.c_str());
    return false;
  }
  root = std::move(r.root);
  return true;
}
}  // namespace

ValueMap FileUtils::getValueMapFromFile(const std::string& name) const {
  Value root;
  if (!readPlistFile(*this, name, root)) return {};
  if (root.getType() != Value::Type::MAP) {
    logTagged(LogLevel::Warn, "files", "dictionary file \"%s\" does not hold a dictionary", name.c_str());
    return {};
  }
  // Without the move the map would be copied, since it is reached through a member call and not
  // returned as a local.
  return std::move(root.asValueMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& name) const {
  Value root;
  if (!readPlistFile(*this, name, root)) return {};
  if (root.getType() != Value::Type::VECTOR) {
    logTagged(LogLevel::Warn, "files", "dictionary file \"%s\" does not hold an array", name.c_str());
    return {};
  }
  return std::move(root.asValueVector());
}

}  // namespace stage
