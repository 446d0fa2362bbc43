/*
 * Defines the language number and a text hook returning its input.
 */
#include "ui/multi_language.h"

int LanguageID = 0;

std::string MultiLanguage(const std::string& text) { return text; }
