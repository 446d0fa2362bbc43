#pragma once
// The floor with four floors open, so the flying bonus object comes; every draw 0 unless a test
// pins others: look 0, 10 s before it comes in at y 400, flying to y 400, coins when tapped.
#include "tests/floor/building_fixture.h"

class FlyingObjectTest : public BuildingTest {
 protected:
  void SetUp() override {
    BuildingTest::SetUp();
    setRandomDraws({0});
  }

  stage::ui::Button* flyer() const { return floor_->FlyingObject; }
  bool flying() const { return flyer() && flyer()->getTag() == Playarea::kFlyingObjectTag && flyer()->getOpacity() == 255; }
  // Runs until the object is in the window, ready for a tap (at most 60 s).
  stage::ui::Button* waitUntilOnScreen() {
    for (int k = 0; k < framesFor(60); ++k) {
      if (flying() && flyer()->getPositionX() < 500) return flyer();
      frame();
    }
    return nullptr;
  }
  // A tap on the object where it is now.
  void tapFlyer() { tapNode(flyer()); }
  void wait(double s) { advanceTo(now() + s); }
};
