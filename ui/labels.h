#pragma once
// The label factory of nearly every text: the game's TTF font in English, the platform's system
// font in every other language.
#include <string>

#include "engine/label.h"

// Made, set up in this order (position, dimensions, text colour, alignment, overflow) and added to
// parent. A dimension of 0 leaves that axis unbounded.
stage::Label* LabelCreate(stage::Node* parent, const std::string& text, const std::string& fontFile,
                          const stage::Vec2& position, float fontSize, const stage::Size& dimensions,
                          stage::Label::Overflow overflow, stage::TextHAlignment hAlign,
                          stage::TextVAlignment vAlign, const stage::Color4B& color);

// The system font used outside English.
extern const char* const kSystemFontName;
