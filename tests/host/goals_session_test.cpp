// A scripted session of the achievements and the daily mission, in process on the virtual clock:
// a done achievement claimed from the top panel's thumb, a done mission claimed from the floor's
// mission button, each paid once, and claiming again pays nothing.
#include <sstream>

#include "core/achievements.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "engine/settings.h"
#include "events/achievement_popup.h"
#include "events/daily_mission_popup.h"
#include "tests/host/scripted_session.h"
#include "tests/screens/game_fixture.h"

namespace {

class GoalsSessionTest : public hosttest::ScriptedSession<> {};

TEST_F(GoalsSessionTest, AScriptClaimsAnAchievementAndADailyMissionOnceEach) {
  StartSession();
  launch();
  savestore::setDouble("GameTotalDiamond", 0);
  savestore::setBool("isFirstTimeDailyMission", true);
  SkipFirstRun();
  // Floor 1's shutter bought: "Brownie Floor" is done; the ATM mission done too.
  stage::Settings::getInstance()->setFloatForKey("addAchivementProgress1", 100);
  CreateMission(5, true);
  stage::Settings::getInstance()->setFloatForKey("addMissionProgress5", 100);
  savestore::flush();
  const double prize = savestore::getDouble("MissionPrizeAmount");
  ASSERT_EQ(run("wait 3\ntap 216 365\nwait 7\n"), host::kExitOk) << err_.str();
  Playarea* floor = runningLayer<Playarea>();
  ASSERT_NE(floor, nullptr);
  const double coins = getTotalCoin();

  // The achievements thumb; the done row is listed first.
  ASSERT_EQ(run(tapAt(floor->TopThumb[2], "the achievements thumb") + "wait 1\n"), host::kExitOk) << err_.str();
  auto* achievements = dynamic_cast<AchievementPopup*>(floor->getChildByTag(Playarea::kPopupTag));
  ASSERT_NE(achievements, nullptr);
  ASSERT_EQ(achievements->RowInSlot(0), 1);
  std::ostringstream script;
  script << tapAt(achievements->ClaimButton[1], "Claim: Brownie Floor") << "wait 1\n"
         << "expect GameTotalDiamond 3\n"
         << "expect AchievementClaim1 true\n"
         << tapAt(achievements->ClaimButton[1], "Claim again: the row went to the bottom") << "wait 1\n"
         << "expect GameTotalDiamond 3\n"
         << tapAt(achievements->CloseButton, "close") << "wait 2\n";
  ASSERT_EQ(run(script.str()), host::kExitOk) << err_.str();
  ASSERT_EQ(floor->getChildByTag(Playarea::kPopupTag), nullptr);

  // The mission button; its claim pays the prize and draws the next mission at once.
  ASSERT_EQ(run(tapAt(floor->MissionButton, "the mission button") + "wait 1\n"), host::kExitOk) << err_.str();
  auto* mission = dynamic_cast<DailyMissionPopup*>(floor->getChildByTag(Playarea::kPopupTag));
  ASSERT_NE(mission, nullptr);
  setRandomDraws({2});  // the next mission: the flying rewards
  script.str("");
  script << "tap-text \"Claim\"\n"
         << "wait 0.5\n"
         << "expect GameTotalCoin " << coins + prize << "\n"
         << "tap-text \"Claim\"\n"
         << "wait 5\n"
         << "tap-text \"Claim\"\n"
         << "wait 1\n"
         << "expect GameTotalCoin " << coins + prize << "\n"
         << "expect addMissionProgress5 0\n"
         << tapAt(mission->CloseButton, "close") << "wait 2\n"
         << "expect GameTotalCoin " << coins + prize << "\n";
  ASSERT_EQ(run(script.str()), host::kExitOk) << err_.str();
  EXPECT_EQ(floor->getChildByTag(Playarea::kPopupTag), nullptr);
  EXPECT_EQ(getMissionCurrent(), 2);
}

}  // namespace
