// The remembered lookups of files against the rule searched out on the disk each time: a relative
// name's hit is kept until the search changes or a purge, a miss for under a second of ticked
// frames, an absolute name's hit never.
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/frame_clock.h"
#include "tests/engine/media/media_test.h"

namespace stage {
namespace test {
namespace {

class Reference {
 public:
  void setSearch(const std::string& root, const std::vector<std::string>& paths) {
    root_ = root;
    paths_ = paths;
    purge();
  }
  void purge() {
    found_.clear();
    missed_.clear();
  }
  std::string lookup(const std::string& name) {
    if (name.empty()) return "";
    const double now = detail::tickedSeconds();
    const bool absolute = name[0] == '/';
    if (!absolute && found_.count(name)) return found_[name];
    auto miss = missed_.find(name);
    if (miss != missed_.end()) {
      if (now - miss->second < FileUtils::kMissSeconds && now >= miss->second) return "";
      missed_.erase(miss);
    }
    std::string path;
    if (absolute) {
      if (isFile(name)) path = name;
    } else {
      std::vector<std::string> dirs;
      for (const std::string& p : paths_) dirs.push_back(p[0] == '/' ? p : join(root_, p));
      dirs.push_back(root_);
      for (const std::string& d : dirs) {
        if (isFile(join(d, name))) {
          path = join(d, name);
          break;
        }
      }
    }
    if (path.empty()) {
      if (missed_.size() >= 4096) missed_.clear();
      missed_[name] = now;
    } else if (!absolute) {
      found_[name] = path;
    }
    return path;
  }

 private:
  static std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
  }
  static bool isFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
  std::string root_;
  std::vector<std::string> paths_;
  std::map<std::string, std::string> found_;
  std::map<std::string, double> missed_;
};

class FilesLookup : public MediaTest {
 protected:
  FileUtils* files() { return FileUtils::getInstance(); }
  void search(const std::vector<std::string>& paths) {
    files()->setSearchPaths(paths);
    reference_.setSearch(root(), paths);
  }
  std::string root() const { return scratch_ + "/root"; }
  // Every name, looked up in both, twice each (the second time from what is remembered).
  void expectSameLookups(const std::vector<std::string>& names, const std::string& when) {
    for (int pass = 0; pass < 2; ++pass) {
      for (const std::string& n : names) {
        const std::string want = reference_.lookup(n);
        EXPECT_EQ(files()->fullPathForFilename(n), want) << when << ": \"" << n << "\"";
        EXPECT_EQ(files()->isFileExist(n), !reference_.lookup(n).empty()) << when << ": \"" << n << "\"";
      }
    }
  }
  Reference reference_;
};

TEST_F(FilesLookup, RememberedLookupsGiveWhatTheRuleFindsOnTheDisk) {
  writeFile("root/a.txt", "");
  writeFile("root/b.txt", "");
  writeFile("root/hd/a.txt", "");
  writeFile("other/c.txt", "");
  files()->setAssetRoot(root());
  const std::string other = scratch_ + "/other";
  const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt", "hd/a.txt", "late.txt", "dup.txt",
                                          other + "/abs.txt", other + "/c.txt", "", "hd"};
  enum class Do { Search, Write, Remove, Tick, Purge };
  struct Step {
    Do what;
    std::vector<std::string> args;  // search paths, or one file under the scratch folder
    double seconds = 0;
  };
  const std::vector<Step> steps = {
      {Do::Search, {}},
      {Do::Write, {"root/late.txt"}},
      {Do::Write, {"other/abs.txt"}},
      {Do::Tick, {}, 0.5},                 // both misses still remembered
      {Do::Tick, {}, 0.6},                 // and now looked for again
      {Do::Remove, {"root/a.txt"}},        // a relative hit stays remembered
      {Do::Remove, {"other/abs.txt"}},     // an absolute one is looked for each time
      {Do::Search, {"hd", "hd"}},          // a folder twice
      {Do::Write, {"root/lz/c.txt"}},
      {Do::Search, {"hd", "lz"}},          // two folders of one length
      {Do::Write, {"root/hd/dup.txt"}},
      {Do::Tick, {}, 1.0},
      {Do::Search, {"", "hd"}},            // the root itself first
      {Do::Write, {"root/dup.txt"}},
      {Do::Purge, {}},
      {Do::Search, {other, "hd/", "."}},   // an absolute folder, a slash, the root by another name
      {Do::Remove, {"root/hd/a.txt"}},
      {Do::Tick, {}, 0.2},
      {Do::Purge, {}},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    switch (s.what) {
      case Do::Search: search(s.args); break;
      case Do::Write: writeFile(s.args[0], ""); break;
      case Do::Remove: std::remove((scratch_ + "/" + s.args[0]).c_str()); break;
      case Do::Tick: tickFrames(framesFor(s.seconds)); break;
      case Do::Purge:
        files()->purgeCachedEntries();
        reference_.purge();
        break;
    }
    expectSameLookups(names, "after step " + std::to_string(i));
  }

  // A flood of one-off misses forgets the misses, never a remembered hit.
  search({});
  expectSameLookups({"b.txt", "late.txt", "gone.txt"}, "before the flood");
  std::remove((scratch_ + "/root/b.txt").c_str());
  writeFile("root/gone.txt", "");
  for (int i = 0; i < 4100; ++i) {
    const std::string n = "once" + std::to_string(i) + ".png";
    ASSERT_EQ(files()->isFileExist(n), !reference_.lookup(n).empty());
  }
  expectSameLookups({"b.txt", "late.txt", "gone.txt"}, "after the flood");
}

}  // namespace
}  // namespace test
}  // namespace stage
