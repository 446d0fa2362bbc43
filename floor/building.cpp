// The factory building inside the floor's scroll view.
#include "floor/playarea.h"

void Playarea::ScrollPlayareaCreate() {
  // Will build the scroll view with the storage, truck, ATM and mission buttons and the ten floors.
}
