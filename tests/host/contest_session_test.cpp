// A scripted session of the chef contest, in process on the virtual clock: the CONTEST thumb, the
// first-time hint, Enter, round 1 won by repeated taps, the next round won too, then Quit; each
// round paid once, one entry spent for both.
#include <sstream>

#include "core/saved_game.h"
#include "core/store_io.h"
#include "events/contest_area.h"
#include "host/script.h"
#include "host/session.h"
#include "javapart/java_part.h"
#include "javapart/natives.h"
#include "tests/host/test_scenes.h"
#include "tests/screens/game_fixture.h"

namespace {

class ContestSessionTest : public gametest::GameTest {
 protected:
  int run(host::Session& session, const std::string& text) { return hosttest::runScript(session, text, "contest.txt", err_); }
  std::ostringstream err_;
};

TEST_F(ContestSessionTest, AScriptEntersTheContestAndWinsTwoRoundsByTapping) {
  javapart::JavaPart java(javapart::exportedNatives(), javapart::Threading::Worker);
  java.install();
  host::Session session(&java, std::make_shared<host::HostClock>(true));
  ASSERT_EQ(run(session, "clock 2026-01-05 10:00:00\n"), host::kExitOk) << err_.str();
  launch();
  savestore::setDouble("GameTotalDiamond", 0);
  savestore::setDouble("GameTotalCupan", 0);
  for (const char* done : {"isAutoCollectHintRunning", "isPlayareaWalkThroughHintRunning"}) savestore::setBool(done, false);
  savestore::flush();
  ASSERT_EQ(run(session, "wait 3\ntap 216 365\nwait 7\n"), host::kExitOk) << err_.str();
  Playarea* floor = runningLayer<Playarea>();
  ASSERT_NE(floor, nullptr);

  const stage::Vec2 thumb = worldCentre(floor->BottomThumb[5]);
  std::ostringstream script;
  script << "tap " << thumb.x << " " << thumb.y << "   # CONTEST\n"
         << "wait 3.5\n"
         << "tap 320 300   # the first-time hint\n"
         << "wait 1\n"
         << "tap-text \"Enter The Contest\"\n"
         << "wait 4\n"
         << "repeat 70 tap 320 600\n"
         << "wait 1\n"
         << "expect GameTotalDiamond 5\n"
         << "expect GameTotalCupan 1\n"
         << "expect ContestRemainingEntry 2\n"
         << "tap-text \"Round 2\"\n"
         << "wait 4\n"
         << "repeat 70 tap 320 600\n"
         << "wait 1\n"
         << "expect GameTotalDiamond 15\n"
         << "expect GameTotalCupan 3\n"
         << "expect Current_ContestRoundNumber 2\n"
         << "tap-text \"Quit\"\n"
         << "wait 2\n"
         << "expect GameTotalDiamond 15\n"
         << "expect GameTotalCupan 3\n"
         << "expect ContestRemainingEntry 2\n";
  ASSERT_EQ(run(session, script.str()), host::kExitOk) << err_.str();
  for (stage::Node* child : floor->getChildren()) EXPECT_EQ(dynamic_cast<ContestArea*>(child), nullptr);
  EXPECT_EQ(floor->getChildByTag(Playarea::kPopupTag), nullptr);
}

}  // namespace
