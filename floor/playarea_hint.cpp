#include "floor/playarea_hint.h"

void PlayareaHint::TapCallBack() {
  // Will hide the step just done and show the next one after its delay.
}
