// Managers, master chefs, the flying bonus object and the clouds.
#include "floor/playarea.h"

void Playarea::ManagerShow(int, int) {
  // Will show the hired manager on its floor (the store manager for -1).
}

void Playarea::ManagerMovement(int) {
  // Will walk the floor's manager once and start the next patrol.
}

void Playarea::RandomAni_StoreManager(float) {
  // Will pick the store manager's next animation.
}

void Playarea::MasterChefShow(int, int) {
  // Will show the master chef on its floor in the costume of its level.
}

void Playarea::MasterChefMovement(int) {
  // Will walk the floor's master chef once.
}

void Playarea::FlyingObjectCome() {
  // Will prepare the next flying bonus object.
}

void Playarea::FlyingObjectButtonPressed(stage::Object*, stage::ui::Widget::TouchEventType) {
  // Will open the flying reward popup for the tapped object.
}

void Playarea::CloudCreate(float) {
  // Will send one cloud across the sky.
}
