// A scripted session of the whole end of a run, in process on the virtual clock: a saved game one
// honor point short of the contract, played from the splash until the floor grants that point,
// the Evolution screen, the contract signed for free, the sale scene and the fresh floor. The
// saved game after it is compared with its golden JSON (the script's save).
#include <fstream>
#include <sstream>

#include "core/store_io.h"
#include "tests/host/golden.h"
#include "tests/host/scripted_session.h"
#include "tests/screens/game_fixture.h"

namespace {

class SaleSessionTest : public hosttest::ScriptedSession<> {};

TEST_F(SaleSessionTest, FromASavedGameNearTheThresholdThroughTheSaleToAFreshFloor) {
  StartSession(false);
  setRandomDraws({0x9E3779B9u, 0x12345678u, 7u});
  launch();
  // A run that has earned 839 of the 840 honor points the contract asks for, its first run done.
  savestore::setInt("setHowManyUnlockFactoryShuttor", 1);
  savestore::setDouble("GameTotalReceiveHonor", 839);
  savestore::setDouble("GameTotalCoin", 2000001);
  SkipFirstRun();
  savestore::setBool("isFirstTimeContractSignHint", true);
  savestore::flush();
  // The player opens that saved game again.
  clearProcess();
  stage::Settings::getInstance()->reopenFromDisk();
  setRandomDraws({0x9E3779B9u, 0x12345678u, 7u});
  launch();

  // The title's play, the floor; above the country's price the floor grants the missing point.
  ASSERT_EQ(run("wait 3\ntap 216 365\nwait 7\nexpect GameTotalReceiveHonor 840\n"), host::kExitOk)
      << err_.str();
  Playarea* floor = runningLayer<Playarea>();
  ASSERT_NE(floor, nullptr);
  const stage::Vec2 agreement = worldCentre(floor->BottomThumb[3]);
  const std::string save = ::testing::TempDir() + "sale_session.json";
  std::ostringstream script;
  script << "tap " << agreement.x << " " << agreement.y << "   # AGREEMENT: the Evolution screen\n"
         << "wait 1\n"
         << "tap 187 204    # Rise Your Honor: the contract\n"
         << "wait 1\n"
         << "tap 448 255    # GET MORE HONOR: the free sale\n"
         << "wait 1\n"
         << "tap 320 568    # the sale scene takes no taps\n"
         << "back\n"
         << "wait 10\n"
         << "expect GameTotalCurrentHonor 1260\n"
         << "expect GameTotalReceiveHonor 0\n"
         << "expect GameTotalCoin 100\n"
         << "expect HowManyTimesContractSigned 1\n"
         << "expect setProfit 2\n"
         << "save " << save << "\n";
  ASSERT_EQ(run(script.str()), host::kExitOk) << err_.str();
  EXPECT_NE(runningLayer<Playarea>(), nullptr) << "a fresh floor";
  std::ifstream in(save);
  std::ostringstream json;
  json << in.rdbuf();
  hosttest::expectTextGolden("sale_session_save.json", json.str());
}

}  // namespace
