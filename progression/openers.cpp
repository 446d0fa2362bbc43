/*
 * Ties three popup openers to functions that each create a fresh popup node; they ignore their int
 * argument, and nothing is built at registration.
 */
#include "progression/openers.h"

#include "progression/country_upgrade.h"
#include "progression/mcp_info.h"
#include "progression/pm_popup.h"
#include "ui/popup_openers.h"

void RegisterProgressionOpeners() {
  RegisterOpener(Opener::Promote, [](int) -> stage::Node* { return PM_Popup::create(); });
  RegisterOpener(Opener::Info, [](int) -> stage::Node* { return MCP_info::create(); });
  RegisterOpener(Opener::Agreement, [](int) -> stage::Node* { return CountryUpgrade::create(); });
}
