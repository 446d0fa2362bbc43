#include "events/openers.h"

#include "ui/popup_openers.h"

void RegisterEventsOpeners() {
  // Opener::Contest will open the contest entry.
  // Opener::Comments will open the fan comment inbox.
  // Opener::Achievements will open the achievements popup.
  // Opener::Mission will open the daily mission popup.
}
