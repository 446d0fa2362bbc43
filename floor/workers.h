#pragma once
// Managers, master chefs, the flying bonus object and the clouds.
#include "engine/ui_button.h"

struct PlayareaWorkers {
  static constexpr int kFlyingObjectTag = 547;
  static constexpr int kFlyingObjectZ = 15;
  static constexpr int kFlyingRewardZ = 100;
  // The streak at which the next object is the board.
  static constexpr int kFlyingBoardStreak = 3;

  // The flying bonus object while one exists (a child of the floor scene), else null.
  stage::ui::Button* FlyingObject = nullptr;
  // Tapped objects in a row; 0 when the scene is made.
  int FlyingObjectCount = 0;
  // The board's reward kind (1 or 2) waiting for the floor to have no popup open, 0 when none.
  int FlyingRewardWaiting = 0;
};
