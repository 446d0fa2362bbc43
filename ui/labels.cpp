/*
 * Builds text labels and keeps them fitted to their boxes. Both LabelCreate overloads end with a
 * label placed and added to its parent, the style-based one by way of MakeLabel. The font is
 * chosen from LanguageID while the label is made, so a later language change does not alter
 * existing labels. Refit and SetTextAndRefit work on finished labels; RestartSecondTicker stands
 * apart and drives a repeating one-second call.
 */
#include "ui/labels.h"

#include "engine/actions.h"
#include "ui/multi_language.h"

using namespace stage;

const char* const kSystemFontName = "Arial Rounded MT Bold";
const char* const kUnderlineName = "underline";

Label* LabelCreate(Node* parent, const std::string& text, const std::string& fontFile, const Vec2& position,
                   float fontSize, const Size& dimensions, Label::Overflow overflow, TextHAlignment hAlign,
                   TextVAlignment vAlign, const Color4B& color) {
  // For any language but 0, fontFile is ignored.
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

Label* MakeLabel(const std::string& text, const LabelStyle& style) {
  Label* label = LanguageID != 0 || style.systemFont ? Label::createWithSystemFont(text, kSystemFontName, style.size)
                                 : Label::createWithTTF(text, style.font, style.size);
  label->setDimensions(style.box.width, style.box.height);
  label->setTextColor(style.colour);
  label->setAlignment(style.h, style.v);
  label->setOverflow(style.shrink ? Label::Overflow::SHRINK : Label::Overflow::NONE);
  if (style.bold) label->enableBold();
  if (style.outlineWidth > 0) label->enableOutline(style.outline, style.outlineWidth);
  if (style.lineSpacing != 0) label->setLineSpacing(style.lineSpacing);
  // Comes last because bold, outline and spacing can change the measured text. The sums take the
  // text as centred in its box: a 200 x 40 text in a 400 x 52 box puts the rule at x = (400 - 200)
  // / 2 = 100 and y = (52 - 40) / 2 - 2 = 4.
  if (style.underline) {
    // A rule of the text's colour under the laid-out text; it keeps the width of the first text.
    const Size text = label->getTextSize();
    const Size box = label->getContentSize();
    LayerColor* rule = LayerColor::create(style.colour, text.width, 2);
    rule->setPosition((box.width - text.width) / 2, (box.height - text.height) / 2 - 2);
    label->addChild(rule, 0, kUnderlineName);
  }
  return label;
}

Label* LabelCreate(Node* parent, const std::string& text, const Vec2& position, const LabelStyle& style) {
  Label* label = MakeLabel(text, style);
  label->setPosition(position);
  parent->addChild(label);
  return label;
}

void Refit(Label* label) {
  if (!label) return;
  // A label that shrinks already is laid out again as it is: the unshrunk layout in between
  // would be replaced before anything saw it.
  if (label->getOverflow() != Label::Overflow::SHRINK) label->setOverflow(Label::Overflow::NONE);
  label->setOverflow(Label::Overflow::SHRINK);
}

void SetTextAndRefit(Label* label, const std::string& text) {
  if (!label) return;
  // A new text lays a shrinking label out afresh, as the re-fit would do again.
  if (label->getOverflow() == Label::Overflow::SHRINK && label->getString() != text) {
    label->setString(text);
    return;
  }
  // Reached for an unchanged text or a label that does not shrink yet; Refit then turns shrinking
  // on for good.
  label->setString(text);
  Refit(label);
}

void RestartSecondTicker(stage::Node* node, int tag, std::function<void()> tick) {
  // Without this a second call would leave two tickers running side by side. The delay leads the
  // sequence, so the first tick comes after a full second, not at once.
  node->stopAllActionsByTag(tag);
  stage::Action* ticker = stage::RepeatForever::create(
      stage::Sequence::create(stage::DelayTime::create(1.0f), stage::CallFunc::create(std::move(tick))));
  ticker->setTag(tag);
  node->runAction(ticker);
}
