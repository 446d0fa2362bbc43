#include "screens/web_pages.h"

#include <string>

#include "core/install_config.h"
#include "engine/platform.h"
#include "engine/seams.h"

void OpenWebPage(const char* key) {
  const std::string address = AppConfig::get(key);
  if (address.empty()) {
    // An empty address would open a blank browser page.
    stage::logTagged(stage::LogLevel::Warn, "links", "no address set for %s: nothing opened", key);
    return;
  }
  stage::openURL(address);
}
