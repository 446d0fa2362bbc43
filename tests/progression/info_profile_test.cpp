// The info popup's Profile page: the totals of a saved game, the three refreshed every second,
// the game time's text, and the leaderboard button once per tap with its clamped score.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/achievements.h"
#include "tests/progression/info_fixture.h"

using stage::Vec2;

namespace {

// Each test writes its values to the saved game, opens a popup over them and compares label text
// read by row number, 0 to 8, or the Java calls found in the timeline. Time is virtual and moves
// only through waits, so refresh moments can be checked to a tenth of a second.
class InfoProfileTest : public InfoTest {
 protected:
  // The first half second belongs to open(), the second lets the tab tap settle before a test
  // touches the page.
  MCP_info* openProfile() {
    MCP_info* p = open();
    tapNode(p->TabButton[2]);
    wait(0.5);
    return p;
  }
  // Reads the popup opened last, so open() or openProfile() must have run first.
  std::string value(int row) const { return popup->ProfileLabels[static_cast<size_t>(row)]->getString(); }
  static void setDouble(const char* key, double x) {
    savestore::setDouble(key, x);
    savestore::flush();
  }
  std::vector<std::string> leaderboardCalls() const {
    std::vector<std::string> out;
    for (const gametest::Event& e : timeline())
      if (e.what.find("java submitScore") == 0 || e.what.find("java showLeaderboard") == 0) out.push_back(e.what);
    return out;
  }
};

TEST_F(InfoProfileTest, ShowsTheSavedTotals) {
  setDouble("GameTotalCoin", 1234567);
  setDouble("GameTotalDiamond", 250);
  for (int row : {0, 5, 42}) addAchivementProgress(row, 100);
  // Just under 100 does not count: three rows at 100 and this one give the "3" expected below.
  addAchivementProgress(7, 99.9f);
  savestore::setInt("HowManyTimesContractSigned", 3);
  savestore::setFloat("setProfit", 4.0f);
  setDouble("GameTotalCurrentHonor", 1500);
  setDouble("GameTotalCupan", 40);
  setDouble("GameTotalReceiveHonor", 75);
  setDouble("setTotalGameTime", 3725);
  openProfile();
  // The time is 3725 = 1 * 3600 + 2 * 60 + 5.
  const char* const expected[9] = {"1.2Mi", "250", "3", "3", "4", "1.5K", "40", "75", "01:02:05"};
  for (int row = 0; row < 9; ++row) EXPECT_EQ(value(row), expected[row]) << "row " << row;
  EXPECT_EQ(popup->ProfileLayer->getPosition(), Vec2(0, 0));
}

TEST_F(InfoProfileTest, CoinsReceivedHonorAndTimeFollowEverySecondTheOthersStay) {
  setDouble("GameTotalCoin", 100);
  setDouble("GameTotalDiamond", 100);
  setDouble("GameTotalReceiveHonor", 100);
  setDouble("setTotalGameTime", 0);
  MCP_info* p = open();  // refreshed whichever page shows
  // open() has already waited 0.5 s, so the two checks below fall about 0.9 s and 1.1 s into the
  // popup's life, on either side of its first refresh.
  const double opened = now();
  setDouble("GameTotalCoin", 5000);
  setDouble("GameTotalDiamond", 7);
  setDouble("GameTotalReceiveHonor", 12);
  setDouble("GameTotalCupan", 9);
  setDouble("setTotalGameTime", 59);
  advanceTo(opened + 0.4);
  EXPECT_EQ(value(0), "100");
  advanceTo(opened + 0.6);
  EXPECT_EQ(value(0), "5.0K");
  EXPECT_EQ(value(7), "12");
  EXPECT_EQ(value(8), "00:00:59");
  EXPECT_EQ(value(1), "100") << "the diamonds as the popup opened";
  EXPECT_EQ(value(6), "0");
  EXPECT_EQ(p->EventsLayer->getPosition(), Vec2(0, 0));
}

TEST_F(InfoProfileTest, TheGameTimeShowsWholeHoursMinutesAndSeconds) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Fractions are dropped, hours run past 24 without turning into days, NaN reads as zero, and a
  // huge time stops at the largest 32-bit int of hours with no minutes or seconds.
  const Case cases[] = {
      {0, "00:00:00"},          {3725, "01:02:05"},        {59.99, "00:00:59"},
      {360000, "100:00:00"},    {86399, "23:59:59"},       {std::nan(""), "00:00:00"},
      {1e300, "2147483647:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    setDouble("setTotalGameTime", c.seconds);
    MCP_info* p = open();
    EXPECT_EQ(value(8), c.text);
    // Every popup is added under the same tag and depth, so each leaves before the next case opens
    // its own.
    p->removeFromParent();
  }
}

TEST_F(InfoProfileTest, TheLeaderboardSubmitsTheClampedScoreThenShowsTheBoardOncePerTap) {
  installJava("submitScore", "(Ljava/lang/String;I)V");
  installJava("showLeaderboard", "(Ljava/lang/String;)V");
  struct Case {
    double honor;
    const char* score;
  };
  // The Java side takes a 32-bit int: fractions are cut toward zero, so -3.5 gives -3, and 1e12
  // stops at the int maximum.
  const Case cases[] = {{12.9, "12"}, {1e12, "2147483647"}, {-3.5, "-3"}, {std::nan(""), "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    setDouble("setLeaderBoardScoreSubmit_Honor", c.honor);
    MCP_info* p = openProfile();
    // Drops the calls of earlier cases, as the counts below are exact.
    javaTimes_->clear();
    stage::Sprite* button = p->LeaderboardButton;
    stage::Node* caption = button->getChildByTag(PopupBase::kCaptionTag);
    const Vec2 at = worldCentre(button);
    touchDown(at, 0);
    EXPECT_EQ(button->getPictureName(), "MCP_Pro_leaderBTN_Press.png");
    EXPECT_EQ(caption->getPosition(), Vec2(button->getContentSize().width / 2 + 3, button->getContentSize().height / 2 - 2));
    // A second finger on it while the first is down is the same tap.
    touchDown(at, 1);
    touchUp(at, 1);
    // The picture is back once the second finger lifts, though the first is still down; the calls
    // are compared after both are up, so the two touches together may give one pair only.
    EXPECT_EQ(button->getPictureName(), "MCP_Pro_leaderBTN.png");
    touchUp(at, 0);
    const std::string board = "java submitScore \"" + LeaderboardId[0] + "\" " + c.score;
    EXPECT_EQ(leaderboardCalls(), (std::vector<std::string>{board, "java showLeaderboard \"" + LeaderboardId[0] + "\""}));
    EXPECT_EQ(caption->getPosition(), Vec2(button->getContentSize().width / 2 + 3, button->getContentSize().height / 2 + 8));
    // The next tap is a tap of its own.
    tapNode(button);
    // Two calls from the first tap and two from this one: the button works again after each
    // release.
    EXPECT_EQ(leaderboardCalls().size(), 4u);
    p->removeFromParent();
  }
}

}  // namespace
