// One production run's animation along a floor's machines.
#include "floor/playarea.h"

void Playarea::FoodProcess(int) {
  // Will run the floor's item along its machines and hand the box over at the end.
}
