#include "progression/openers.h"

#include "progression/pm_popup.h"
#include "ui/popup_openers.h"

void RegisterProgressionOpeners() {
  RegisterOpener(Opener::Promote, [](int) -> stage::Node* { return PM_Popup::create(); });
}
