// Scripted sessions over engine-only scenes: a script that taps, drags and waits against the
// golden tree dump, and what each command does and reports.
#include "host/session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/scene_dump.h"
#include "engine/settings.h"
#include "engine/ui_scroll_view.h"
#include "host/output_guard.h"
#include "host/program.h"
#include "host/script.h"
#include "tests/host/golden.h"
#include "tests/host/test_scenes.h"
#include "tests/support/engine_test.h"

namespace host {
namespace {

// Runs script text against a small scene of engine nodes, with no game and no Java part. A test
// calls run, then looks at the scene's nodes, the store, the clock or the files written. One
// session serves the whole test, so a second run goes on from the scene, store and clock that the
// first one left.
class HostSessionTest : public stage::test::EngineTest {
 protected:
  // The scene is put in and given a frame before the session is made, so the first command already
  // meets a running scene.
  void SetUp() override {
    EngineTest::SetUp();
    tap_ = hosttest::buildTapScene();
    director()->replaceScene(tap_.scene);
    tickFrames(1);
    session_ = std::make_unique<Session>(nullptr, std::make_shared<HostClock>(true));
  }
  // The session goes before the engine is taken down; as a plain member it would live until the
  // fixture is destroyed, after the engine's teardown.
  void TearDown() override {
    session_.reset();
    EngineTest::TearDown();
  }

  // Runs script text; returns the exit status, diagnostics in err_.
  int run(const std::string& text) {
    std::vector<Command> commands;
    ScriptError bad;
    // Text that does not parse is a mistake in the test itself, so it is recorded as a failure
    // here and not handed back as an exit status under test.
    if (!parseScript(text, commands, bad)) {
      ADD_FAILURE() << "line " << bad.line << ": " << bad.message;
      return -1;
    }
    // Emptied for each run, so a test can compare err_ whole with the messages of its latest run.
    err_.str("");
    // The name given here begins the diagnostics, as in "test.txt:1: ".
    return session_->run(commands, "test.txt", err_);
  }

  // A file that cannot be opened reads as an empty string, so comparing it with expected content
  // fails without a separate check. Binary mode keeps the bytes as written.
  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  hosttest::TapScene tap_;
  std::unique_ptr<Session> session_;
  std::ostringstream err_;
};

// Covers the commands together: two of the three taps land on the button, and the drag moves the
// list.
TEST_F(HostSessionTest, TapsDragsAndWaitsGiveTheGoldenTree) {
  ASSERT_EQ(run("wait 0.5\n"
                "tap-text \"Play\"\n"
                "tap 320 800   # the button's centre again\n"
                "tap 20 20     # nothing there\n"
                "drag 320 300 320 500 0.5\n"
                "wait 1.25\n"),
            kExitOk)
      << err_.str();
  // tap-text Play gives 1 and the tap at 320 800 gives 2; the tap at 20 20 hits nothing.
  EXPECT_EQ(tap_.counter->getString(), "Counter 2");
  // The finger goes from y 300 to 500, and the list follows it by the same 200, from -600 to -400.
  // The last wait leaves it there.
  EXPECT_FLOAT_EQ(tap_.list->getInnerContainerPosition().y, -600 + 200);
  // The dump covers the rest of the tree; the two checks above give a readable reason when the
  // common parts go wrong.
  hosttest::expectTextGolden("tap_scene_tree.txt", stage::dumpRunningScene());
}

// One value of each of four types is stored, in an order that is not alphabetical, so the saved
// file shows both how a type is written and that the keys come out sorted.
TEST_F(HostSessionTest, TreeShotAndSaveCommandsWriteTheirFiles) {
  stage::Settings* s = stage::Settings::getInstance();
  s->setIntegerForKey("Level", 7);
  s->setBoolForKey("Sound", true);
  s->setStringForKey("Name", "Anna \"A\"");
  s->setDoubleForKey("Coins", 12.5);
  const std::string dir = ::testing::TempDir();
  ASSERT_EQ(run("tree " + dir + "tree.txt\nshot " + dir + "shot.png\nsave " + dir + "save.json\n"), kExitOk)
      << err_.str();
  // The dump is taken again after the run, so this also needs the shot and the save to leave the
  // tree as it was.
  EXPECT_EQ(readFile(dir + "tree.txt"), stage::dumpRunningScene());
  stage::Image shot;
  // Reading the file back proves it is a PNG of the right size; its pixels are not compared.
  ASSERT_TRUE(stage::readPng(dir + "shot.png", shot));
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.height, 1136);
  EXPECT_EQ(readFile(dir + "save.json"),
            "{\n  \"Coins\": 12.5,\n  \"Level\": 7,\n  \"Name\": \"Anna \\\"A\\\"\",\n  \"Sound\": true\n}\n");
}

// The expected word is read according to the type stored: 7.0 matches the int 7, and 1 matches the
// bool true. A key that is not stored matches the default of whichever type the word suggests: 0,
// false or the empty string.
TEST_F(HostSessionTest, ExpectComparesTheStoredValueByItsType) {
  stage::Settings* s = stage::Settings::getInstance();
  s->setIntegerForKey("Level", 7);
  s->setBoolForKey("Sound", true);
  s->setStringForKey("Name", "two words");
  // The sum is 0.30000000000000004 as a double, yet expect Coins 0.3 must pass, so doubles are not
  // compared bit for bit.
  s->setDoubleForKey("Coins", 0.1 + 0.2);
  s->setFloatForKey("Scale", 0.3f);
  EXPECT_EQ(run("expect Level 7\nexpect Level 7.0\nexpect Sound true\nexpect Sound 1\n"
                "expect Name \"two words\"\nexpect Coins 0.3\nexpect Scale 0.3\n"
                "expect Missing 0\nexpect Missing false\nexpect Missing \"\"\n"),
            kExitOk)
      << err_.str();

  struct Case {
    const char* line;
    const char* message;
  };
  // A word that cannot be read as the stored type, such as seven for an int, is a failed
  // expectation and not a bad script. The messages name the type, and for a missing key also the
  // value it reads as.
  const Case failing[] = {
      {"expect Level 8", "test.txt:1: expect: Level is int 7, expected 8\n"},
      {"expect Sound false", "test.txt:1: expect: Sound is bool true, expected false\n"},
      {"expect Name two", "test.txt:1: expect: Name is string two words, expected two\n"},
      {"expect Level seven", "test.txt:1: expect: Level is int 7, expected seven\n"},
      {"expect Missing 3", "test.txt:1: expect: Missing is not stored (reads as 0), expected 3\n"},
  };
  for (const Case& c : failing) {
    EXPECT_EQ(run(c.line), kExitExpectFailed) << c.line;
    EXPECT_EQ(err_.str(), c.message);
  }
}

// Takes the edges of each number type and bytes that are not UTF-8 through both save and expect,
// which must agree on how a value is spelled.
TEST_F(HostSessionTest, SaveAndExpectTakeEveryValueAStoreCanHold) {
  stage::Settings* s = stage::Settings::getInstance();
  const double inf = std::numeric_limits<double>::infinity();
  // The smallest positive double. 5e-324 and the long form in the script both read back to it, and
  // the shorter one is what gets written.
  s->setDoubleForKey("Tiny", std::numeric_limits<double>::denorm_min());
  // NaN is not equal to itself in C++, so expect Nan NaN passes only if the comparison treats it
  // as a case of its own.
  s->setDoubleForKey("Nan", std::nan(""));
  s->setDoubleForKey("Up", inf);
  s->setDoubleForKey("Down", -inf);
  // Saved as 300.0, which keeps a whole double apart from an int in the file; expect still takes
  // plain 300.
  s->setDoubleForKey("Whole", 300);
  // Written as 0.3, the short form that reads back to the same float. Widened to double it would
  // be about 0.300000012.
  s->setFloatForKey("Third", 0.3f);
  s->setFloatForKey("TinyFloat", std::numeric_limits<float>::denorm_min());
  // The literal is split after \x80 because b is a hex digit and would be taken into the escape.
  s->setStringForKey("Bytes\xFF", "a\x80" "b\xC3\xA9\x01\n");
  const std::string path = ::testing::TempDir() + "every_value.json";
  ASSERT_EQ(run("save " + path + "\nexpect Tiny 4.9406564584124654e-324\nexpect Tiny 5e-324\nexpect Nan NaN\n"
                "expect Up Infinity\nexpect Down -Infinity\nexpect TinyFloat 1e-45\nexpect Third 0.3\n"
                "expect Whole 300\n"),
            kExitOk)
      << err_.str();
  // Each number reads back to its value; each byte that is not UTF-8 is a lone surrogate escape.
  EXPECT_EQ(readFile(path),
            "{\n  \"Bytes\\udcff\": \"a\\udc80b\xC3\xA9\\u0001\\n\",\n  \"Down\": -Infinity,\n  \"Nan\": NaN,\n"
            "  \"Third\": 0.3,\n  \"Tiny\": 5e-324,\n  \"TinyFloat\": 1e-45,\n  \"Up\": Infinity,\n"
            "  \"Whole\": 300.0\n}\n");

  const std::pair<std::string, std::string> failing[] = {
      {"expect Nan 0", "test.txt:1: expect: Nan is double NaN, expected 0\n"},
      {"expect Up -Infinity", "test.txt:1: expect: Up is double Infinity, expected -Infinity\n"},
      {"expect Up 1e308", "test.txt:1: expect: Up is double Infinity, expected 1e308\n"},
      {"expect Tiny 1", "test.txt:1: expect: Tiny is double 5e-324, expected 1\n"},
      {"expect Bytes\xFF x", "test.txt:1: expect: Bytes\\xff is string a\\x80b\xC3\xA9\\x01\\x0a, expected x\n"},
  };
  for (const auto& [line, message] : failing) {
    EXPECT_EQ(run(line), kExitExpectFailed) << line;
    EXPECT_EQ(err_.str(), message);
  }
}

// An output path is refused when it leads to one of the store's files, however it is spelled: by
// name, through a link to the file or its folder, through .., or by a hard link. Paths that merely
// resemble those names are written.
TEST_F(HostSessionTest, ShotTreeAndSaveNeverWriteOverTheSavedGamesFiles) {
  namespace fs = std::filesystem;
  const std::string dir = ::testing::TempDir() + "host_store_files";
  // Leftovers of an earlier run would make the link calls below throw.
  fs::remove_all(dir);
  fs::create_directories(dir + "/sub");
  const std::string db = dir + "/settings.db";
  // The temporary stream closes at the end of the statement, so the content is in the file before
  // anything links to it or checks it.
  std::ofstream(db) << "the saved game";
  std::ofstream(db + "-wal") << "its log";
  // A relative target is resolved from the link's own folder, not from the working directory.
  fs::create_symlink("settings.db", dir + "/link.png");
  // Writing through this link would create the index, so a check that looks only at existing files
  // would miss it.
  fs::create_symlink(db + "-shm", dir + "/dangling.png");  // the index does not exist yet
  fs::create_symlink(dir, dir + "/folder");
  // A hard link has no target to follow; only the identity of the file itself ties it to the
  // database.
  fs::create_hard_link(db, dir + "/hard.png");
  session_->setProtectedFiles(storeFilesOf(db));

  struct Case {
    std::string line;
    std::string hits;  // the store file refused, "" when the file is written
  };
  const Case cases[] = {
      {"save " + db, db},
      {"tree " + db + "-wal", db + "-wal"},
      {"save " + db + "-shm", db + "-shm"},
      {"tree " + db + "-lock", db + "-lock"},
      {"tree " + db + "-new", db + "-new"},
      {"shot " + dir + "/link.png", db},
      {"shot " + dir + "/dangling.png", db + "-shm"},
      {"save " + dir + "/folder/settings.db", db},
      {"tree " + dir + "/sub/../settings.db-lock", db + "-lock"},
      {"shot " + dir + "/hard.png", db},
      {"save " + db + ".json", ""},
      {"tree " + db + "-walnut", ""},
      {"shot " + dir + "/sub/settings.db.png", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The rest of the line is the path, which holds because these commands take one argument,
    // unquoted here.
    const std::string target = c.line.substr(c.line.find(' ') + 1);
    if (c.hits.empty()) {
      EXPECT_EQ(run(c.line), kExitOk) << err_.str();
      EXPECT_TRUE(fs::is_regular_file(target));
    } else {
      EXPECT_EQ(run(c.line), kExitBadScript);
      // The message gives the path as the script wrote it, then the store file it leads to.
      EXPECT_EQ(err_.str(), "test.txt:1: " + c.line.substr(0, c.line.find(' ')) + ": " + target +
                                " would write over the saved game's file " + c.hits + "\n");
    }
  }
  EXPECT_EQ(readFile(db), "the saved game");
  EXPECT_EQ(readFile(db + "-wal"), "its log");
  // A refused command must not even leave an empty file behind.
  EXPECT_FALSE(fs::exists(db + "-shm"));
  EXPECT_FALSE(fs::exists(db + "-lock"));
  fs::remove_all(dir);
}

TEST_F(HostSessionTest, ARunStopsAtTheFailingCommandAndQuitEndsIt) {
  EXPECT_EQ(run("tap-text \"Counter 0\"\nexpect Level 1\nwait 1\n"), kExitExpectFailed);
  EXPECT_EQ(err_.str(), "test.txt:2: expect: Level is not stored (reads as 0), expected 1\n");
  // Counted after the failing run, so the comparison below is about quit alone.
  uint64_t frames = director()->getFrameCount();
  // The expectation after quit would fail if it ran, so kExitOk shows that it did not.
  EXPECT_EQ(run("quit\nexpect Level 1\n"), kExitOk);
  EXPECT_EQ(director()->getFrameCount(), frames);
}

TEST_F(HostSessionTest, ARepeatedCommandRunsItsCountAndStopsAtItsFirstFailure) {
  const uint64_t frames = director()->getFrameCount();
  ASSERT_EQ(run("repeat 5 tap-text \"Play\"\nrepeat 3 wait 0.5\n"), kExitOk) << err_.str();
  EXPECT_EQ(tap_.counter->getString(), "Counter 5");
  // A tap-text takes 2 frames and half a second is 30, so 5 * 2 + 3 * 30 = 100 frames pass.
  EXPECT_EQ(director()->getFrameCount(), frames + 5 * 2 + 3 * 30);
  // A failure stops the run at its line, and quit ends it at its first time.
  EXPECT_EQ(run("wait 0.1\nrepeat 4 expect Level 1\n"), kExitExpectFailed);
  // One message, not four: the remaining repeats are dropped with the rest of the run.
  EXPECT_EQ(err_.str(), "test.txt:2: expect: Level is not stored (reads as 0), expected 1\n");
  EXPECT_EQ(run("repeat 3 quit\ntap-text \"Play\"\n"), kExitOk);
  // Still 5, so the tap after quit was not made.
  EXPECT_EQ(tap_.counter->getString(), "Counter 5");
}

// A text that matches no label, or more than one, is an error and not a guess at which was meant.
TEST_F(HostSessionTest, TapTextNeedsExactlyOneVisibleLabel) {
  EXPECT_EQ(run("tap-text \"Nowhere\""), kExitExpectFailed);
  // Only the start is compared, as the list of visible labels goes on after it.
  EXPECT_NE(err_.str().find("test.txt:1: tap-text: no visible label shows \"Nowhere\" (visible: \"Counter 0\""),
            std::string::npos)
      << err_.str();
  // The scene already shows a "Row 1" of its own, so this makes two.
  tap_.scene->addChild(stage::Label::createWithTTF("Row 1", hosttest::kFont, 20));
  EXPECT_EQ(run("tap-text \"Row 1\""), kExitExpectFailed);
  EXPECT_EQ(err_.str(), "test.txt:1: tap-text: 2 visible labels show \"Row 1\"\n");
  // The label still holds "Counter 0", since the failed lines tapped nothing, but a hidden label
  // does not count.
  tap_.counter->setVisible(false);
  EXPECT_EQ(run("tap-text \"Counter 0\""), kExitExpectFailed);
}

TEST_F(HostSessionTest, ClockAndBackgroundMoveTheWallClock) {
  ASSERT_EQ(run("clock 2026-03-04 05:06:07\n"), kExitOk);
  // 1772582400 is midnight of that day, and 05:06:07 adds 18367 seconds.
  EXPECT_EQ(stage::wallNow(), 1772600767);  // TZ=UTC
  uint64_t frames = director()->getFrameCount();
  ASSERT_EQ(run("background 3600\n"), kExitOk);
  // The hour passes on the wall clock alone; the frame count below shows that it is not played
  // through.
  EXPECT_EQ(stage::wallNow(), 1772600767 + 3600);
  // The command includes the return to the foreground, so the next line of a script meets a
  // running game.
  EXPECT_FALSE(director()->isPaused());
  EXPECT_EQ(director()->getFrameCount(), frames + 1);  // one frame after coming back
  ASSERT_EQ(run("wait 2\n"), kExitOk);
  // The wait adds its 2 seconds on top of the hour, so the jump is kept.
  EXPECT_EQ(stage::wallNow(), 1772600767 + 3602);
}

// The line parses well; it is refused when it runs, because the fixture gives the session a null
// Java part.
TEST_F(HostSessionTest, VideoAndPurchaseNeedAJavaPart) {
  EXPECT_EQ(run("video fail"), kExitBadScript);
  EXPECT_EQ(err_.str(), "test.txt:1: video: no Java part in this session\n");
}

TEST_F(HostSessionTest, AFileThatCannotBeWrittenStopsTheRun) {
  EXPECT_EQ(run("tree /no/such/folder/tree.txt"), kExitBadScript);
  EXPECT_EQ(err_.str(), "test.txt:1: cannot write /no/such/folder/tree.txt\n");
}

TEST(HostProgram, ABadScriptLineStopsBeforeTheLaunchWithItsLineNumber) {
  const std::string path = ::testing::TempDir() + "bad_script.txt";
  std::ofstream(path) << "# a script\nwait 1\nfly away\n";
  std::ostringstream out, err;
  EXPECT_EQ(runProgram({"--script", path}, out, err), kExitBadScript);
  EXPECT_EQ(err.str(), path + ":3: unknown command 'fly'\n");
  EXPECT_EQ(runProgram({"--script", path + ".missing"}, out, err), kExitBadScript);
}

TEST(HostProgram, ABadLineIsEchoedWithItsControlCharactersEscaped) {
  const std::string path = ::testing::TempDir() + "escaped_script.txt";
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBFwait 1\nfly\x1b[2J now\n";
  std::ostringstream out, err;
  EXPECT_EQ(runProgram({"--script", path}, out, err), kExitBadScript);
  EXPECT_EQ(err.str(), path + ":2: unknown command 'fly\\x1b[2J'\n");
}

// The reason at the end of a message tells a missing path from one of the wrong kind. A folder can
// be opened for reading on Linux and fails only when read, so a successful open proves nothing.
// The asset rows use a readable script, so that the asset folder is what fails.
TEST(HostProgram, AScriptAssetFolderOrSettingsFileThatCannotBeReadStopsTheStart) {
  const std::string dir = ::testing::TempDir() + "host_unreadable";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/file.txt") << "wait 1\n";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--script", dir}, "munchmill: cannot read the script " + dir + ": Is a directory\n"},
      {{"--script", dir + "/none.txt"}, "munchmill: cannot read the script " + dir + "/none.txt: No such file or directory\n"},
      {{"--script", dir + "/file.txt", "--assets", dir + "/none"},
       "munchmill: cannot read the asset folder " + dir + "/none: No such file or directory\n"},
      {{"--script", dir + "/file.txt", "--assets", dir + "/file.txt"},
       "munchmill: cannot read the asset folder " + dir + "/file.txt: Not a directory\n"},
      {{"--seconds", "1", "--config", dir + "/none.conf"},
       "munchmill: cannot read the settings file " + dir + "/none.conf: No such file or directory\n"},
      {{"--seconds", "1", "--config", dir}, "munchmill: cannot read the settings file " + dir + ": Is a directory\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(runProgram(c.args, out, err), kExitBadScript) << c.message;
    EXPECT_EQ(err.str(), c.message);
    // Errors go to the error stream alone.
    EXPECT_EQ(out.str(), "");
  }
  std::filesystem::remove_all(dir);
}

TEST(HostProgram, OptionsAreCheckedAndHelpShowsExamples) {
  std::ostringstream out, err;
  EXPECT_EQ(runProgram({"--help"}, out, err), kExitOk);
  EXPECT_NE(out.str().find("Examples:"), std::string::npos);
  EXPECT_NE(out.str().find("--script FILE"), std::string::npos);
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The last row names a script that the test never makes; the clash of options is what must be
  // reported.
  const Case bad[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--seconds"}, "--seconds needs a value"},
      {{"--seconds", "-1"}, "--seconds needs a number of seconds from 0 to 86400, got '-1'"},
      {{"--log", "loud"}, "--log needs debug, info, warn or error, got 'loud'"},
      {{"--window"}, "--window goes with --script"},
      {{"--seconds", "1", "--script", "x"}, "--seconds and --script cannot be combined"},
  };
  for (const Case& c : bad) {
    std::ostringstream o, e;
    EXPECT_EQ(runProgram(c.args, o, e), kExitBadScript) << c.message;
    // Searched for and not compared whole, so text around the message may change freely.
    EXPECT_NE(e.str().find(c.message), std::string::npos) << e.str();
  }
}

}  // namespace
}  // namespace host
