// The boosters' effects on the floor.
#include "floor/playarea.h"

int Playarea::PermenantBoosterStartCallBack(int) {
  // Will apply a permanent booster to the floors.
  return 0;
}
