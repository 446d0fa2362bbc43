#pragma once
// The label factory of nearly every text: the game's TTF font in English, the platform's system
// font in every other language.
#include <functional>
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

// How a label looks, with the defaults most texts use, so that a text is written as the few
// things that differ: Text(60, 400, 52).Bold(), Text(38).Align(LEFT, TOP).Colour(...).
struct LabelStyle {
  std::string font = "ARLRDBD.TTF";
  float size = 30;
  stage::Size box;  // 0 leaves that axis unbounded
  stage::TextHAlignment h = stage::TextHAlignment::CENTER;
  stage::TextVAlignment v = stage::TextVAlignment::CENTER;
  stage::Color4B colour = stage::Color4B::WHITE;
  bool bold = false;
  bool underline = false;
  bool shrink = true;  // shrink the text to fit its box; otherwise let it stick out
  bool systemFont = false;  // the platform's system font in every language
  stage::Color4B outline = stage::Color4B::BLACK;
  int outlineWidth = 0;  // 0: no outline
  float lineSpacing = 0;

  LabelStyle& Font(const std::string& f) { font = f; return *this; }
  LabelStyle& Size(float s) { size = s; return *this; }
  LabelStyle& Box(float w, float hgt) { box = stage::Size(w, hgt); return *this; }
  LabelStyle& Align(stage::TextHAlignment ha, stage::TextVAlignment va = stage::TextVAlignment::CENTER) {
    h = ha; v = va; return *this;
  }
  LabelStyle& Colour(const stage::Color4B& c) { colour = c; return *this; }
  LabelStyle& Colour(uint8_t r, uint8_t g, uint8_t b) { colour = stage::Color4B(r, g, b, 255); return *this; }
  LabelStyle& Bold() { bold = true; return *this; }
  LabelStyle& Underline() { underline = true; return *this; }
  LabelStyle& NoShrink() { shrink = false; return *this; }
  LabelStyle& SystemFont() { systemFont = true; return *this; }
  LabelStyle& Outline(const stage::Color4B& c, int width) { outline = c; outlineWidth = width; return *this; }
  LabelStyle& LineSpacing(float extra) { lineSpacing = extra; return *this; }
};

// A style of that size and box.
inline LabelStyle Text(float size, float boxWidth = 0, float boxHeight = 0) {
  return LabelStyle().Size(size).Box(boxWidth, boxHeight);
}

// A label of that style, not yet added anywhere: LabelCreate's set-up, then bold, outline, line
// spacing and underline.
stage::Label* MakeLabel(const std::string& text, const LabelStyle& style);
// The same, placed and added to parent (default z-order, no tag), like LabelCreate.
stage::Label* LabelCreate(stage::Node* parent, const std::string& text, const stage::Vec2& position,
                          const LabelStyle& style);

// After a text change the label is fitted to its box again, as overflow off and then shrink would.
void Refit(stage::Label* label);
// New text, then the re-fit. Null labels are skipped.
void SetTextAndRefit(stage::Label* label, const std::string& text);

// Countdowns tick on their own node: the ticker under tag is replaced by one calling tick every
// second, so removing the node ends it.
void RestartSecondTicker(stage::Node* node, int tag, std::function<void()> tick);

// Name of the underline child a style with underline adds.
extern const char* const kUnderlineName;
