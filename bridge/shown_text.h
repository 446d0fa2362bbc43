#pragma once
// Texts the bridge shows the player (the purchase status in a message box) pass through the
// game's translation hook, which lives with the UI above the bridge; the start-up hands it over.
// Until then a text is shown as it is.
#include <string>

using ShownTextHook = std::string (*)(const std::string& text);

void SetShownTextHook(ShownTextHook hook);
std::string ShownText(const std::string& text);
