#pragma once
// The first-run walk-through overlay over the floor (tag 6261 on the play screen) and over the
// truck upgrade popup.
#include "engine/node.h"

class PlayareaHint : public stage::Layer {
 public:
  static PlayareaHint* create();
  bool init() override;
  // Shows a step of the walk-through after delay seconds (the bool is not read).
  void ShowHint(int step, float delay, bool);
  // Told by the floor's handlers that the highlighted action was done.
  void TapCallBack();
  // Ends the walk-through for good and removes the overlay.
  void RemoveAllHint();
};
