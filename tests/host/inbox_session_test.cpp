// A scripted session of the fan comment inbox, in process on the virtual clock: the comments thumb
// opens the inbox, taps on the row buttons judge the comments (each judged row leaves and the
// rest move up, so the first row's buttons judge the next comment), the twentieth right judgement
// brings the reward popup, whose HURRAY pays its badges once, and the finished set leaves the feed
// empty.
#include <string>

#include "core/store_io.h"
#include "tests/host/scripted_session.h"
#include "tests/screens/game_fixture.h"

namespace {

class InboxSessionTest : public hosttest::ScriptedSession<> {};

TEST_F(InboxSessionTest, ACommentSetJudgedByTapsPaysTheTwentiethOnce) {
  StartSession();
  launch();
  setRandomDraws({1});  // the reward: 3 badges
  savestore::setDouble("GameTotalCupan", 0);
  SkipFirstRun();
  savestore::setBool("isFirstTimeCommentSectionHint", true);
  // The feed's last set ended on 1 January: set 0 is on show.
  savestore::setInt("SaveTimerSavedMonth22", 0);
  savestore::setInt("SaveTimerSavedMonthOfTheDay22", 1);
  savestore::setInt("setCommentRightANS", 18);
  savestore::flush();
  ASSERT_EQ(run("wait 3\ntap 216 365\nwait 7\n"), host::kExitOk) << err_.str();

  // Set 0: praise, praise, a complaint, praise, a complaint. The first row's right sign is at
  // (414, 740), its wrong sign at (544, 740).
  const std::string comments = "tap 110 993   # the comments thumb\nwait 1\n";
  ASSERT_EQ(run(comments +
                             "tap 414 740   # praise: right\nwait 0.6\n"
                             "expect setCommentRightANS 19\n"
                             "tap 414 740   # praise: right, the twentieth\nwait 1\n"
                             "expect GameTotalCupan 0\n"
                             "tap-text \"HURRAY\"\nwait 0.2\n"
                             "expect GameTotalCupan 3\n"
                             "expect setCommentRightANS 0\n"
                             "tap-text \"HURRAY\"\nwait 3\n"
                             "expect GameTotalCupan 3\n"),
            host::kExitOk)
      << err_.str();
  // Reopened: the three rows left, moved up to the top.
  ASSERT_EQ(run(comments +
                             "tap 544 740   # a complaint: wrong\nwait 0.6\n"
                             "tap 544 740   # praise: wrong, a mistake\nwait 0.6\n"
                             "tap 544 740   # a complaint: wrong\nwait 1\n"
                             "expect setCommentRightANS 1\n"
                             "expect WhichCommentShow 1\n"
                             "tap-text \"No Comment Available\"\n"
                             "expect GameTotalCupan 3\n"),
            host::kExitOk)
      << err_.str();
}

}  // namespace
