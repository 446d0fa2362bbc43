#include "host/output_guard.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "engine/settings.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The same file on disk: both exist and share device and inode.
bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

std::string realTarget(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  if (ec) p = path;
  // A link's own target may be a link again; the kernel gives up after 40.
  for (int hops = 0; hops < 40; ++hops) {
    const fs::path name = p.filename();
    if (name.empty() || name == "." || name == "..") return fs::weakly_canonical(p, ec).string();
    const fs::path parent = fs::weakly_canonical(p.parent_path(), ec);
    p = parent / name;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p.string();
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) return p.string();
    p = to.is_absolute() ? to : parent / to;
  }
  return p.string();
}

std::vector<std::string> storeFilesOf(const std::string& dbPath) {
  std::vector<std::string> files = stage::Settings::filesOf(dbPath);
  // SQLite opens a linked database where the link leads and keeps its log beside that.
  for (const std::string& f : stage::Settings::filesOf(realTarget(dbPath)))
    if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
  return files;
}

std::string storeFileAt(const std::string& path, const std::vector<std::string>& storeFiles) {
  const std::string target = realTarget(path);
  for (const std::string& f : storeFiles)
    if (target == realTarget(f) || sameFile(path, f)) return f;
  return "";
}

}  // namespace host
