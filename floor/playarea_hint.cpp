#include "floor/playarea_hint.h"

#include "ui/screen_kit.h"

PlayareaHint* PlayareaHint::create() { return CreateInitialised<PlayareaHint>(); }

bool PlayareaHint::init() {
  // Will build the overlay (hole, dimmer, bubble, guide, finger) hidden, with its touch listener.
  return Layer::init();
}

void PlayareaHint::ShowHint(int, float, bool) {
  // Will show the step's hole or speech after its delay.
}

void PlayareaHint::TapCallBack() {
  // Will hide the step just done and show the next one after its delay.
}

void PlayareaHint::RemoveAllHint() {
  // Will clear the walk-through's running flag and remove the overlay.
}
