/*
 * Registers a factory for each front-screen popup, so that callers can open one by its Opener
 * value without including its class.
 */
#include "screens/openers.h"

#include "screens/setting_popup.h"
#include "screens/upcoming_popup.h"
#include "ui/popup_openers.h"

void RegisterScreenOpeners() {
  RegisterOpener(Opener::Upcoming, [](int) -> stage::Node* { return UpcomingPopup::create(); });
  RegisterOpener(Opener::Settings, [](int) -> stage::Node* { return SettingPopup::create(); });
}
