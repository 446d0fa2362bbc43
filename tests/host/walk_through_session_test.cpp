// A new player's first minutes, played as the player plays them: the title's play button, the
// walk-through from its first words to the truck popup's close, then taps on the floors, their
// upgrades and unlocks until four floors are open. What the host's `save` writes of the money and
// the levels afterwards is the golden.
#include <string>
#include <vector>

#include "core/saved_game.h"
#include "core/process_values.h"
#include "host/stored_values.h"
#include "tests/host/golden.h"
#include "tests/host/walk_through.h"

namespace {

// The saved game's money and level keys.
bool moneyOrLevel(const std::string& key) {
  static const char* const kKeys[] = {"GameTotalCoin", "GameTotalDiamond", "GameTotalCupan", "GameTotalCurrentHonor",
                                      "setHowManyUnlockFactoryShuttor", "setHowManyTimeUpgrade_Truck",
                                      "setHowManyCoinToUpgrade_Truck", "setTruckMovementSpeed", "setTruckSpeed",
                                      "isPlayareaWalkThroughHintRunning"};
  static const char* const kFamilies[] = {"setHowManyTimeUpgrade_Store", "setHowManyCoinToUpgrade_Store",
                                          "setPerItemFloorRewardPrize", "StarComeFirstTime"};
  for (const char* k : kKeys)
    if (key == k) return true;
  for (const char* f : kFamilies)
    if (key.rfind(f, 0) == 0 && key.size() > std::string(f).size() && std::isdigit(static_cast<unsigned char>(key.back())))
      return true;
  return false;
}

class WalkThroughSession : public hosttest::WalkThroughPlayer {};

TEST_F(WalkThroughSession, ANewInstallPlaysThroughTheWalkThroughToFourOpenFloors) {
  Playarea* f = PlayWalkThrough();
  ASSERT_NE(f, nullptr);
  ASSERT_FALSE(isHintPlayareaRunning);

  // Then the player's own play, at most 15 minutes.
  PlayFloorsUntil(f, [] { return getHowManyUnlockFactoryShuttor() >= 4; }, 900);
  ASSERT_EQ(getHowManyUnlockFactoryShuttor(), 4);
  wait(3);

  std::vector<stage::Settings::Entry> kept;
  for (stage::Settings::Entry& e : stage::Settings::getInstance()->entries())
    if (moneyOrLevel(e.key)) kept.push_back(e);
  hosttest::expectTextGolden("walk_through_session.json", host::settingsJson(kept));
}

}  // namespace
