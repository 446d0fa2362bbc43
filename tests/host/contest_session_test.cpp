// A scripted session of the chef contest, in process on the virtual clock: the CONTEST thumb, the
// first-time hint, Enter, round 1 won by repeated taps, the next round won too, then Quit; each
// round paid once, one entry spent for both.
#include <sstream>

#include "core/saved_game.h"
#include "core/store_io.h"
#include "events/contest_area.h"
#include "tests/host/scripted_session.h"
#include "tests/screens/game_fixture.h"

namespace {

class ContestSessionTest : public hosttest::ScriptedSession<> {};

TEST_F(ContestSessionTest, AScriptEntersTheContestAndWinsTwoRoundsByTapping) {
  StartSession();
  launch();
  savestore::setDouble("GameTotalDiamond", 0);
  savestore::setDouble("GameTotalCupan", 0);
  SkipFirstRun();
  Playarea* floor = PlayFromTitle();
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
  ASSERT_EQ(run(script.str()), host::kExitOk) << err_.str();
  for (stage::Node* child : floor->getChildren()) EXPECT_EQ(dynamic_cast<ContestArea*>(child), nullptr);
  EXPECT_EQ(floor->getChildByTag(Playarea::kPopupTag), nullptr);
}

}  // namespace
