// The machines of each floor's line and their idle animations.
#include "floor/machine_pieces.h"
#include "floor/machine_tables.h"
#include "floor/playarea.h"

void Playarea::CreateAllItemOnFloor(int floor, stage::Node* wall) {
  line::BuildFloorLine(*this, floor, wall);
}

void Playarea::SetHueEffect(stage::Node* light, float step, float interval) {
  if (light) line::CycleHue(light, step, interval);
}
