// The machines of each floor's line and their idle animations.
#include "floor/playarea.h"

void Playarea::CreateAllItemOnFloor(int, stage::Node*) {
  // Will build the floor's line of machines on its wall and start their idle animations.
}

void Playarea::SetHueEffect(stage::Node*, float, float) {
  // Will make a light cycle its hue by step every interval.
}
