// A new player's first minutes, played as the player plays them: the title's play button, the
// walk-through from its first words to the truck popup's close, then taps on the floors, their
// upgrades and unlocks until four floors are open. What the host's `save` writes of the money and
// the levels afterwards is the golden.
#include <algorithm>
#include <string>
#include <vector>

#include "core/saved_game.h"
#include "core/process_values.h"
#include "floor/playarea_hint.h"
#include "floor/truck_upgrade_popup.h"
#include "host/stored_values.h"
#include "tests/host/golden.h"
#include "tests/screens/game_fixture.h"

namespace {

using stage::Vec2;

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

class WalkThroughSession : public gametest::GameTest {
 protected:
  void wait(double s) { advanceTo(now() + s); }
  PlayareaHint* hint(stage::Node* host) const { return WalkThroughOn(host); }
  // Frames until the overlay on host shows step s and takes taps (at most seconds).
  bool untilStep(stage::Node* host, int s, double seconds) {
    for (int k = 0; k <= framesFor(seconds); ++k) {
      PlayareaHint* h = hint(host);
      if (h && h->HintStep == s && h->isVisible() && h->getScale() == 1 && !h->TapGuardBusy()) return true;
      frame();
    }
    return false;
  }
  // A drag on the building that brings the floor's wall to the middle of the view.
  void showFloor(Playarea* f, int i) {
    const float dy = 560 - worldCentre(f->FloorBG[static_cast<size_t>(i)]).y;
    if (std::abs(dy) < 40) return;
    const Vec2 from(320, dy > 0 ? 300 : 900);
    touchDown(from);
    for (int k = 1; k <= 20; ++k) {
      touchMove(Vec2(from.x, from.y + dy * k / 20));
      frame();
    }
    touchUp(Vec2(from.x, from.y + dy));
    frame();
  }
  bool onView(Playarea* f, stage::Node* n) const {
    const float y = worldCentre(n).y;
    return y > f->FloorScrollView->getPositionY() + 20 && y < 980;
  }
};

TEST_F(WalkThroughSession, ANewInstallPlaysThroughTheWalkThroughToFourOpenFloors) {
  launch();
  installJava("CheckInstalledAppVersion", "()Z", javapart::JValue(false));
  advanceTo(4.5);
  tapPoint(216, 365);
  Playarea* f = runUntilLayer<Playarea>(6);
  ASSERT_NE(f, nullptr);

  // The walk-through, every step through what the player sees.
  ASSERT_TRUE(untilStep(f, 0, 7));
  tapPoint(320, 300);
  ASSERT_TRUE(untilStep(f, 1, 2));
  tapPoint(320, 300);
  ASSERT_TRUE(untilStep(f, 2, 2));
  tapNode(f->UnlockButton[0]);
  ASSERT_TRUE(untilStep(f, 3, 9));
  tapNode(f->UpgradeButton[0]);
  ASSERT_TRUE(untilStep(f, 4, 2));
  for (int k = 0; k < framesFor(30) && !f->TapToStartCover[0]->isVisible(); ++k) frame();
  tapNode(f->FloorTapArea[0]);
  ASSERT_TRUE(untilStep(f, 5, 2));
  for (int k = 0; k < framesFor(60) && f->TruckButton->getOpacity() != 255; ++k) frame();
  tapNode(f->TruckButton);
  auto* truck = dynamic_cast<TruckUpgradePopup*>(f->getChildByTag(Playarea::kPopupTag));
  ASSERT_NE(truck, nullptr);
  ASSERT_TRUE(untilStep(truck, 7, 2));
  tapNode(truck->TruckBuyButton);
  ASSERT_TRUE(untilStep(truck, 8, 2));
  tapNode(truck->TruckPopupClose);
  wait(1);
  ASSERT_EQ(hint(f), nullptr);
  ASSERT_FALSE(isHintPlayareaRunning);

  // Then the player's own play: each idle floor started, each floor upgraded up to level 5 as its
  // coins allow, the next floor unlocked as soon as its plate is available; at most 15 minutes.
  int nextToShow = 0;
  for (int second = 0; second < 900 && getHowManyUnlockFactoryShuttor() < 4; ++second) {
    const int open = getHowManyUnlockFactoryShuttor();
    for (int i = 0; i <= std::min(open, 9); ++i) {
      const size_t k = static_cast<size_t>(i);
      const bool idle = i < open && f->TapToStartCover[k]->isVisible();
      const bool upgrade = i < open && getHowManyTimeUpgrade_Floor(i) < 5 && f->UpgradeButton[k]->getOpacity() == 255;
      const bool unlock = i == open && f->UnlockButton[k]->getOpacity() == 255;
      if (!idle && !upgrade && !unlock) continue;
      if (nextToShow != i) showFloor(f, i), nextToShow = i;
      if (idle && onView(f, f->FloorTapArea[k])) tapNode(f->FloorTapArea[k]);
      if (upgrade && onView(f, f->UpgradeButton[k])) tapNode(f->UpgradeButton[k]);
      if (unlock && onView(f, f->UnlockButton[k])) tapNode(f->UnlockButton[k]);
    }
    wait(1);
  }
  ASSERT_EQ(getHowManyUnlockFactoryShuttor(), 4);
  wait(3);

  std::vector<stage::Settings::Entry> kept;
  for (stage::Settings::Entry& e : stage::Settings::getInstance()->entries())
    if (moneyOrLevel(e.key)) kept.push_back(e);
  hosttest::expectTextGolden("walk_through_session.json", host::settingsJson(kept));
}

}  // namespace
