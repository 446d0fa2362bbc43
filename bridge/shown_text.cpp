/*
 * Routes player-facing text through one replaceable hook; a null hook returns it unchanged.
 */
#include "bridge/shown_text.h"

namespace {

ShownTextHook g_hook = nullptr;

}  // namespace

void SetShownTextHook(ShownTextHook hook) { g_hook = hook; }
std::string ShownText(const std::string& text) { return g_hook ? g_hook(text) : text; }
