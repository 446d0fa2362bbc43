#include <string>
#include <vector>

#include "engine/files.h"
#include "tests/engine/media/media_test.h"

namespace stage {
namespace test {
namespace {

class Files : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    writeFile("root/a.txt", "root a");
    writeFile("root/b.txt", "root b");
    writeFile("root/hd/a.txt", "hd a");
    writeFile("root/lang/en/a.txt", "en a");
    writeFile("other/c.txt", "other c");
    files()->setAssetRoot(scratch_ + "/root");
  }
  FileUtils* files() { return FileUtils::getInstance(); }
};

TEST_F(Files, SearchPathsComeFirstInOrderThenTheRoot) {
  struct Case {
    std::vector<std::string> paths;
    const char* name;
    const char* content;  // "" when not found
  };
  const std::string other = scratch_ + "/other";
  const std::vector<Case> cases = {
      {{}, "a.txt", "root a"},
      {{"hd"}, "a.txt", "hd a"},
      {{"lang/en", "hd"}, "a.txt", "en a"},
      {{"hd", "lang/en"}, "a.txt", "hd a"},
      {{"hd"}, "b.txt", "root b"},            // not in the search path: the root has it
      {{other}, "c.txt", "other c"},          // an absolute search path
      {{}, "c.txt", ""},
      {{"hd"}, "hd/a.txt", "hd a"},           // a relative name with a folder, from the root
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    files()->setSearchPaths(c.paths);
    EXPECT_EQ(files()->getStringFromFile(c.name), c.content) << c.name;
    EXPECT_EQ(files()->isFileExist(c.name), *c.content != '\0') << c.name;
  }
}

TEST_F(Files, OnePathReplacesAllAndAddingPutsInFrontOrBack) {
  files()->setSearchPaths({"hd", "lang/en"});
  files()->setSearchPath("lang/en");
  EXPECT_EQ(files()->getSearchPaths(), std::vector<std::string>{"lang/en"});
  files()->addSearchPath("hd", true);
  EXPECT_EQ(files()->getStringFromFile("a.txt"), "hd a");
  files()->setSearchPath("lang/en");
  files()->addSearchPath("hd");
  EXPECT_EQ(files()->getStringFromFile("a.txt"), "en a");
}

TEST_F(Files, FullPathsAndAbsoluteNames) {
  EXPECT_EQ(files()->fullPathForFilename("b.txt"), scratch_ + "/root/b.txt");
  EXPECT_EQ(files()->fullPathForFilename(scratch_ + "/other/c.txt"), scratch_ + "/other/c.txt");
  EXPECT_EQ(files()->fullPathForFilename(scratch_ + "/other/none.txt"), "");
  // A folder is not a file.
  EXPECT_FALSE(files()->isFileExist("hd"));
  std::string out = "stale";
  EXPECT_FALSE(files()->getContents("none.txt", out));
  EXPECT_EQ(out, "");
}

TEST_F(Files, FilesThatAppearLaterAreFoundWithinASecondAndRemovedOnesForgottenOnPurge) {
  // A miss is remembered for under a second of ticked frames, relative and absolute names alike.
  const std::string absolute = scratch_ + "/other/late.txt";
  EXPECT_FALSE(files()->isFileExist("late.txt"));
  EXPECT_FALSE(files()->isFileExist(absolute));
  writeFile("root/late.txt", "late");
  writeFile("other/late.txt", "late");
  tickFrames(framesFor(0.9));
  EXPECT_FALSE(files()->isFileExist("late.txt"));
  EXPECT_FALSE(files()->isFileExist(absolute));
  tickFrames(framesFor(0.1) + 1);
  EXPECT_TRUE(files()->isFileExist("late.txt"));
  EXPECT_TRUE(files()->isFileExist(absolute));
  // Paused frames count too: a file the Java part downloads while the game is paused is found.
  EXPECT_FALSE(files()->isFileExist("later.txt"));
  writeFile("root/later.txt", "later");
  director()->pause();
  tickFrames(framesFor(1) + 1);
  director()->resume();
  EXPECT_TRUE(files()->isFileExist("later.txt"));
  // A purge forgets a miss at once.
  EXPECT_FALSE(files()->isFileExist("latest.txt"));
  writeFile("root/latest.txt", "latest");
  files()->purgeCachedEntries();
  EXPECT_TRUE(files()->isFileExist("latest.txt"));
  files()->setSearchPath("hd");
  writeFile("root/hd/b.txt", "hd b");
  EXPECT_EQ(files()->getStringFromFile("b.txt"), "hd b");
  // Removed under a remembered hit: a purge forgets it.
  std::remove((scratch_ + "/root/hd/b.txt").c_str());
  files()->purgeCachedEntries();
  EXPECT_EQ(files()->getStringFromFile("b.txt"), "root b");
}

}  // namespace
}  // namespace test
}  // namespace stage
