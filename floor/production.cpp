// The production cycle: countdowns, boxes to storage through the lift, and the truck.
#include "floor/playarea.h"

void Playarea::UpdateTimerForTapToStart(int) {
  // Will start one production cycle of the floor with its countdown.
}

void Playarea::TapToStartPressed(stage::Object*, stage::ui::Widget::TouchEventType) {
  // Will start the tapped floor's run.
}

void Playarea::AutoCollectCallBack(int) {
  // Will start the floor's automated production once its manager is hired.
}

void Playarea::GiftCreateFromMachine(int, const stage::Vec2&) {
  // Will make the finished box at the end of the floor's line.
}

void Playarea::GiftMoveINLift(int) {
  // Will carry the box down the lift.
}

void Playarea::UpdateScoreBoard(int) {
  // Will add the floor's reward to storage and redraw the storage board.
}

void Playarea::TruckMovement() {
  // Will drive one truck trip, collect storage into coins and schedule the next trip.
}
