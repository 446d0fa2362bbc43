// The munchmill program itself, run as a person runs it: a timed headless run of the game on a
// fresh save and again on the same save, and a game script that fails an expectation.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/settings.h"
#include "tests/host/test_scenes.h"

namespace {

using hosttest::HostRun;
using hosttest::runHost;

// Removes what an earlier run left but does not create the folder. A test that puts files there
// before the program has run must create it first.
std::string freshDir(const std::string& name) {
  std::string dir = ::testing::TempDir() + name;
  std::filesystem::remove_all(dir);
  return dir;
}

TEST(HostBinary, ThreeSecondsHeadlessOnAFreshSaveReportTheLaunch) {
  const std::string save = freshDir("host_seconds");
  HostRun first = runHost("--seconds 3 --save " + save);
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_NE(first.output.find("java: com/tovrel/brindlequay/Analytics.setTrackerWithTrackingId"), std::string::npos)
      << first.output;
  EXPECT_NE(first.output.find("settings written:\n"), std::string::npos);
  EXPECT_NE(first.output.find("  FirstInstall = bool true\n"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("  GameTotalCoin = double 300\n"), std::string::npos);
  // Game time runs at 60 frames a second, so 3 seconds make 180 frames and the 1 second below
  // makes 60.
  EXPECT_NE(first.output.find("ran 180 frames\n"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(save + "/settings.db"));

  // The same save again: the install is not repeated.
  HostRun second = runHost("--seconds 1 --save " + save);
  ASSERT_EQ(second.status, 0) << second.output;
  // The program prints the settings it wrote, so an install done twice would show its flag in this
  // output.
  EXPECT_EQ(second.output.find("FirstInstall"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("ran 60 frames\n"), std::string::npos);
}

TEST(HostBinary, GameScriptExitStatusesFollowTheScript) {
  const std::string save = freshDir("host_script");
  const std::string script = ::testing::TempDir() + "host_script.txt";
  // The leading clock line is the time the launch sees: the first install stamps timer 99 then.
  std::ofstream(script) << "clock 2026-01-03 12:34:00\nwait 1\nexpect CurrentDay 3\nexpect SaveTimerSavedHour99 12\n"
                           "expect GameTotalCoin 300\nexpect GameTotalCoin 301\n";
  HostRun r = runHost("--script " + script + " --save " + save);
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find(script + ":6: expect: GameTotalCoin is double 300, expected 301"), std::string::npos)
      << r.output;

  // The last line would fail if it were reached, so status 0 shows that quit ends the script
  // there. The temporary stream closes at the end of the statement, which puts the whole script on
  // disk before the program starts.
  std::ofstream(script, std::ios::trunc) << "wait 1\nshot " << save << "/shot.png\nquit\nexpect GameTotalCoin 1\n";
  r = runHost("--script " + script + " --save " + save);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(std::filesystem::exists(save + "/shot.png"));
}

// The stand-in Java part's cross-promotion pictures are files in the save folder, so the title's
// button shows them.
TEST(HostBinary, TheTitleShowsTheCrossPromotionButton) {
  const std::string save = freshDir("host_promotion");
  const std::string script = ::testing::TempDir() + "host_promotion.txt";
  std::ofstream(script) << "clock 2026-01-05 10:00:00\nwait 4.5\ntree " << save << "/title.txt\nquit\n";
  HostRun r = runHost("--script " + script + " --save " + save);
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* name : {"MoreAppsButton_1.png", "MoreAppsButton_2.png", "MoreAppsPopup_1.png"}) {
    EXPECT_TRUE(std::filesystem::exists(save + "/promotion/" + name)) << name;
  }
  std::ifstream in(save + "/title.txt");
  std::string line, button, picture;
  // Keeps the button's line, then takes the first later line with a picture as the button's own.
  // Lines before the button are passed over, so another node's picture cannot be mistaken for it.
  while (std::getline(in, line)) {
    if (line.find("MoreAppBTNCommon ") != std::string::npos) button = line;
    else if (!button.empty() && picture.empty() && line.find("picture=") != std::string::npos) picture = line;
  }
  ASSERT_FALSE(button.empty()) << "no cross-promotion button on the title";
  EXPECT_NE(picture.find("visible=1 picture=\"" + save + "/promotion/MoreAppsButton_1.png\""), std::string::npos)
      << picture;
}

TEST(HostBinary, ASessionEndingBeforeItsFirstFrameLeavesNothingBehind) {
  // Under AddressSanitizer a leak would turn the exit status into a failure.
  const std::string save = freshDir("host_noframe");
  HostRun timed = runHost("--seconds 0 --save " + save);
  EXPECT_EQ(timed.status, 0) << timed.output;
  EXPECT_NE(timed.output.find("ran 0 frames\n"), std::string::npos) << timed.output;
  const std::string script = ::testing::TempDir() + "host_noframe.txt";
  // With quit as its only line, the script ends without asking for any time to pass.
  std::ofstream(script) << "quit\n";
  HostRun quit = runHost("--script " + script + " --save " + save);
  EXPECT_EQ(quit.status, 0) << quit.output;
}

TEST(HostBinary, TheReadmesFirstScriptTapsPlayAndReachesTheFloor) {
  std::ifstream readme(std::string(MM_SOURCE_DIR) + "/README.md");
  std::string line, script;
  // Takes the first indented printf line of the README, from its opening quote to the last quote
  // on the line. A change to that line's indent or quoting makes the test fail with no script
  // found.
  while (std::getline(readme, line)) {
    const std::string start = "    printf '";
    if (line.compare(0, start.size(), start) != 0) continue;
    script = line.substr(start.size(), line.rfind('\'') - start.size());
    break;
  }
  ASSERT_FALSE(script.empty()) << "no scripted example in the README";
  std::string text;
  // Does the part of printf that the example needs: a backslash followed by n becomes a line
  // break, and any other character is copied as it stands.
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '\\' && i + 1 < script.size() && script[i + 1] == 'n') {
      text += '\n';
      ++i;
    } else {
      text += script[i];
    }
  }
  std::string tree;
  {
    std::istringstream lines(text);
    // Finds the file the script dumps its tree to, so the README may choose the name. If there are
    // several tree lines, the last one counts.
    while (std::getline(lines, line))
      if (line.rfind("tree ", 0) == 0) tree = line.substr(5);
  }
  ASSERT_FALSE(tree.empty()) << text;

  const std::string dir = freshDir("host_readme");
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/play.txt") << text;
  // Runs inside the folder because the script's file names are relative; the tree is then looked
  // for there.
  HostRun r = runHost("--script play.txt --save " + dir + "/save", "cd " + dir + " && ");
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(dir + "/" + tree);
  std::ostringstream dump;
  dump << in.rdbuf();
  // The line break and the two spaces pin Playarea to one depth of the tree, so the name appearing
  // elsewhere in the dump does not count.
  EXPECT_NE(dump.str().find("\n  Playarea "), std::string::npos) << dump.str().substr(0, 400);
}

TEST(HostBinary, AScriptOpensPromoteAndTakesAllTheManagersItsCoinsReach) {
  // A save past the first run: the panels released and a million coins.
  const std::string dir = freshDir("host_promote");
  // This short run makes the install and its balance table, so the edits below change a complete
  // save. It also creates the folder that play.txt is written to.
  ASSERT_EQ(runHost("--seconds 1 --save " + dir + "/save").status, 0);
  stage::Settings::setPath(dir + "/save/settings.db");
  stage::Settings* store = stage::Settings::getInstance();
  store->setBoolForKey("isAutoCollectHintRunning", false);
  store->setBoolForKey("isPlayareaWalkThroughHintRunning", false);
  store->setDoubleForKey("GameTotalCoin", 1e6);
  // The changes must be on disk and the store closed before the next run, since an open store
  // holds the lock on the save.
  store->flush();
  stage::Settings::closeInstance();

  // Take All buys the first six managers, 350 + 590 + 15000 + 100000 + 250000 + 500000 coins, and
  // stops before the seventh (4000000).
  std::ofstream(dir + "/play.txt") << "clock 2026-01-05 10:00:00\nwait 4.5\ntap 216 365\nwait 7\n"
                                      "tap 268 40\nwait 1\ntree promote.txt\ntap-text \"Take All\"\nwait 3\n"
                                      "expect GameTotalCoin 134060\nexpect Manager6Level 1\nexpect Manager5Level 2\n";
  // The six prices add up to 865940, which leaves 134060 of the million. Managers count from 0, so
  // Manager5 is the sixth, bought and now at level 2, and Manager6 is the seventh, still at level
  // 1.
  HostRun r = runHost("--script play.txt --save " + dir + "/save", "cd " + dir + " && ");
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(dir + "/promote.txt");
  std::ostringstream dump;
  dump << in.rdbuf();
  EXPECT_NE(dump.str().find(" PM_Popup tag=2121 "), std::string::npos) << dump.str().substr(0, 400);
}

TEST(HostBinary, AScriptCannotWriteOverTheSavedGame) {
  const std::string save = freshDir("host_overwrite");
  const std::string script = ::testing::TempDir() + "host_overwrite.txt";
  std::ofstream(script) << "wait 1\n";
  // Makes a real save first, so that the script below has a file it could overwrite.
  ASSERT_EQ(runHost("--script " + script + " --save " + save).status, 0);

  // Refused before the game starts, so nothing of the save is touched.
  std::ofstream(script, std::ios::trunc) << "wait 1\nsave " << save << "/settings.db\n";
  HostRun r = runHost("--script " + script + " --save " + save);
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find(script + ":2: save: " + save + "/settings.db would write over the saved game's file " + save +
                          "/settings.db\n"),
            std::string::npos)
      << r.output;
  std::ofstream(script, std::ios::trunc) << "expect FirstInstall true\nexpect GameTotalCoin 300\n";
  r = runHost("--script " + script + " --save " + save);
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST(HostBinary, WithoutADisplayItSaysHowToRunHeadless) {
  // Unsetting the three variables gives the same result on a desktop as on a machine without a
  // screen.
  HostRun r = runHost("--save " + freshDir("host_nodisplay"), "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
  EXPECT_EQ(r.status, 3) << r.output;
  EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("munchmill --seconds"), std::string::npos);
  EXPECT_NE(r.output.find("munchmill --script FILE"), std::string::npos);
}

}  // namespace

namespace {

// A headless run never loads the window library (the dynamic loader names every library it
// loads), and --ready-fd hands a launch timer its line once the first frame has run.
TEST(HostBinary, AHeadlessRunSignalsItsFirstFrameAndNeverLoadsTheWindowLibrary) {
  const std::string dir = freshDir("host_ready");
  // The shell opens ready.txt for descriptor 3 before the program starts, so the folder has to
  // exist by then.
  std::filesystem::create_directories(dir);
  const std::string script = dir + "/one.txt", ready = dir + "/ready.txt";
  std::ofstream(script) << "wait 0.1\n";
  HostRun r = runHost("--script " + script + " --save " + dir + "/save --ready-fd 3 3>" + ready, "env LD_DEBUG=libs ");
  EXPECT_EQ(r.status, 0) << r.output;
  // Shows that the loader's trace was really captured; without it, the absence of libSDL2 below
  // would prove nothing.
  EXPECT_NE(r.output.find("libpng"), std::string::npos) << "the loader's trace is missing";
  EXPECT_EQ(r.output.find("libSDL2"), std::string::npos);
  std::ifstream in(ready);
  std::string line;
  EXPECT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "first frame");

  // A value that is not a number is refused as a bad argument, with status 2.
  HostRun bad = runHost("--seconds 1 --ready-fd x");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.output.find("--ready-fd needs a file descriptor number"), std::string::npos) << bad.output;
}

}  // namespace
