#include "engine/files.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/frame_clock.h"
#include "engine/seams.h"

namespace stage {

namespace {
bool isAbsolute(const std::string& p) { return !p.empty() && p[0] == '/'; }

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

FileUtils::FileUtils() = default;

void FileUtils::setAssetRoot(const std::string& dir) {
  std::lock_guard<std::mutex> lock(mutex_);
  root_ = dir;
  found_.clear();
  missed_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  std::lock_guard<std::mutex> lock(mutex_);
  paths_ = paths;
  found_.clear();
  missed_.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (front) paths_.insert(paths_.begin(), path);
  else paths_.push_back(path);
  found_.clear();
  missed_.clear();
}

void FileUtils::purgeCachedEntries() {
  std::lock_guard<std::mutex> lock(mutex_);
  found_.clear();
  missed_.clear();
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (name.empty()) return "";
  const double now = detail::tickedSeconds();
  std::lock_guard<std::mutex> lock(mutex_);
  if (!isAbsolute(name)) {
    auto it = found_.find(name);
    if (it != found_.end()) return it->second;
  }
  auto miss = missed_.find(name);
  if (miss != missed_.end()) {
    if (now - miss->second < kMissSeconds && now >= miss->second) return "";
    missed_.erase(miss);
  }
  std::string path = search(name);
  if (path.empty()) {
    // Names that are polled come back often; a flood of one-off names must not grow this.
    if (missed_.size() >= 4096) missed_.clear();
    missed_[name] = now;
  } else if (!isAbsolute(name)) {
    found_[name] = path;
  }
  return path;
}

std::string FileUtils::search(const std::string& name) const {
  if (isAbsolute(name)) return isRegularFile(name) ? name : "";
  for (const std::string& p : paths_) {
    std::string dir = isAbsolute(p) ? p : join(root_, p);
    std::string candidate = join(dir, name);
    if (isRegularFile(candidate)) return candidate;
  }
  std::string candidate = join(root_, name);
  if (isRegularFile(candidate)) return candidate;
  return "";
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

bool FileUtils::getContents(const std::string& name, std::string& out) const {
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
