#pragma once
// The first-run walk-through overlay over the floor (tag 6261 on the play screen).
#include "engine/node.h"

class PlayareaHint : public stage::Layer {
 public:
  // Told by the floor's handlers that the highlighted action was done.
  void TapCallBack();
};
