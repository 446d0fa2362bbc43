#pragma once
// The hook every shown text passes through, and the language the player picked.
#include <string>

// 0 is English. Set by the language picker for the running process only; never stored.
extern int LanguageID;

// Translation is not done in the game: the text comes back unchanged.
std::string MultiLanguage(const std::string& text);
