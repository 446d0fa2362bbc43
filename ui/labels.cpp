#include "ui/labels.h"

#include "ui/multi_language.h"

using namespace stage;

const char* const kSystemFontName = "Arial Rounded MT Bold";

Label* LabelCreate(Node* parent, const std::string& text, const std::string& fontFile, const Vec2& position,
                   float fontSize, const Size& dimensions, Label::Overflow overflow, TextHAlignment hAlign,
                   TextVAlignment vAlign, const Color4B& color) {
  Label* label = LanguageID != 0 ? Label::createWithSystemFont(text, kSystemFontName, fontSize)
                                 : Label::createWithTTF(text, fontFile, fontSize);
  label->setPosition(position);
  label->setDimensions(dimensions.width, dimensions.height);
  label->setTextColor(color);
  label->setAlignment(hAlign, vAlign);
  label->setOverflow(overflow);
  parent->addChild(label);
  return label;
}
