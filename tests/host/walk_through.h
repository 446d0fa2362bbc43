#pragma once
// A new player's first steps, played through what the player sees: the title's play button and
// the walk-through from its first words to the truck popup's close. Sessions that start where a
// new install stands after it derive from this.
#include <algorithm>
#include <cmath>

#include "core/saved_game.h"
#include "floor/playarea.h"
#include "floor/playarea_hint.h"
#include "floor/truck_upgrade_popup.h"
#include "tests/screens/game_fixture.h"

namespace hosttest {

class WalkThroughPlayer : public gametest::GameTest {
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
    const stage::Vec2 from(320, dy > 0 ? 300 : 900);
    touchDown(from);
    for (int k = 1; k <= 20; ++k) {
      touchMove(stage::Vec2(from.x, from.y + dy * k / 20));
      frame();
    }
    touchUp(stage::Vec2(from.x, from.y + dy));
    frame();
  }
  bool onView(Playarea* f, stage::Node* n) const {
    const float y = worldCentre(n).y;
    return y > f->FloorScrollView->getPositionY() + 20 && y < 980;
  }

  // The player's own play: each idle floor started, each floor upgraded up to level 5 as its
  // coins allow, the next floor unlocked as soon as its plate is available; once a second until
  // done() or for at most seconds.
  template <class Done>
  void PlayFloorsUntil(Playarea* f, Done done, int seconds) {
    int nextToShow = 0;
    for (int second = 0; second < seconds && !done(); ++second) {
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
  }

  // From a fresh launch to the end of the walk-through: the floor, or null (with a failure) where
  // a step did not come.
  Playarea* PlayWalkThrough() {
    launch();
    installJava("CheckInstalledAppVersion", "()Z", javapart::JValue(false));
    advanceTo(4.5);
    tapPoint(216, 365);
    Playarea* f = runUntilLayer<Playarea>(6);
    if (!f) return fail("the floor did not come");
    if (!untilStep(f, 0, 7)) return fail("step 0");
    tapPoint(320, 300);
    if (!untilStep(f, 1, 2)) return fail("step 1");
    tapPoint(320, 300);
    if (!untilStep(f, 2, 2)) return fail("step 2");
    tapNode(f->UnlockButton[0]);
    if (!untilStep(f, 3, 9)) return fail("step 3");
    tapNode(f->UpgradeButton[0]);
    if (!untilStep(f, 4, 2)) return fail("step 4");
    for (int k = 0; k < framesFor(30) && !f->TapToStartCover[0]->isVisible(); ++k) frame();
    tapNode(f->FloorTapArea[0]);
    if (!untilStep(f, 5, 2)) return fail("step 5");
    for (int k = 0; k < framesFor(60) && f->TruckButton->getOpacity() != 255; ++k) frame();
    tapNode(f->TruckButton);
    auto* truck = dynamic_cast<TruckUpgradePopup*>(f->getChildByTag(Playarea::kPopupTag));
    if (!truck) return fail("the truck popup did not open");
    if (!untilStep(truck, 7, 2)) return fail("step 7");
    tapNode(truck->TruckBuyButton);
    if (!untilStep(truck, 8, 2)) return fail("step 8");
    tapNode(truck->TruckPopupClose);
    wait(1);
    if (hint(f)) return fail("the walk-through is still on the floor");
    return f;
  }

 private:
  static Playarea* fail(const char* what) {
    ADD_FAILURE() << "walk-through: " << what;
    return nullptr;
  }
};

}  // namespace hosttest
