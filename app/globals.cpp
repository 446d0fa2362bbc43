/*
 * Returns the launch's globals to their load-time values, deleting the value map and dropping the
 * reference held on each shared animation.
 */
#include "app/globals.h"

#include "app/launch_tables.h"
#include "engine/animation.h"

void resetAppGlobals() {
  isIpad = false;
  IpadDifference = 0;
  I5_Width = 0;
  LeaderboardId.clear();
  delete towerPositions;
  towerPositions = nullptr;
  // Borrowed from the engine, so only the pointer is cleared.
  frameCache = nullptr;
  isHintPlayareaRunning = false;
  isIdelEarnCoinAvailable = false;
  music = 1;
  effects = 1;
  for (size_t i = 0; i < kSharedAnimationCount; ++i) {
    stage::Animation*& animation = *kSharedAnimations[i].global;
    if (animation) animation->release();
    animation = nullptr;
  }
}
