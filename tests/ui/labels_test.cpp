// The label factory and the translation hook.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/label.h"
#include "engine/node.h"
#include "tests/ui/ui_test.h"
#include "ui/labels.h"
#include "ui/multi_language.h"

using namespace stage;

namespace {

// Makes labels through the factory and checks font, placement and layout, then checks that a label
// given new text ends up laid out like a new one. The factory picks the font by the global
// LanguageID, so a test sets it before making a label and the fixture puts it back afterwards.
// Most labels hang on a parent held by a local Ref, which keeps them alive for the test without a
// scene.
class LabelsTest : public ui_test::UiTest {
 protected:
  void TearDown() override {
    // The font test ends with 3 here, and a label made by a later test would get the system font.
    LanguageID = 0;
    UiTest::TearDown();
  }
};

TEST_F(LabelsTest, FontByLanguage) {
  struct Case {
    int language;
    Label::Type type;
    const char* font;
  };
  // Language 0 keeps the font file that was asked for; 1 and 3 get a system font by name, whatever
  // file the caller passed.
  for (const Case& c : {Case{0, Label::Type::TTF, "ARLRDBD.TTF"}, Case{1, Label::Type::SYSTEM, "Arial Rounded MT Bold"},
                        Case{3, Label::Type::SYSTEM, "Arial Rounded MT Bold"}}) {
    SCOPED_TRACE(c.language);
    LanguageID = c.language;
    Ref<Node> parent(Node::create());
    Label* label = LabelCreate(parent.get(), "Collect", "ARLRDBD.TTF", Vec2(10, 20), 40, Size(195, 127),
                               Label::Overflow::SHRINK, TextHAlignment::CENTER, TextVAlignment::BOTTOM,
                               Color4B(6, 42, 87, 255));
    EXPECT_EQ(label->getLabelType(), c.type);
    EXPECT_EQ(label->getFontName(), c.font);
    EXPECT_EQ(label->getFontSize(), 40);
    EXPECT_EQ(label->getString(), "Collect");
    EXPECT_EQ(label->getParent(), parent.get());
    EXPECT_EQ(label->getLocalZOrder(), 0);
    EXPECT_EQ(label->getTag(), -1);
    EXPECT_EQ(label->getPosition(), Vec2(10, 20));
    EXPECT_EQ(label->getDimensions(), Size(195, 127));
    EXPECT_EQ(label->getTextColor(), Color4B(6, 42, 87, 255));
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::CENTER);
    EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::BOTTOM);
    EXPECT_EQ(label->getOverflow(), Label::Overflow::SHRINK);
  }
}

TEST_F(LabelsTest, ZeroDimensionsLeaveTheLabelUnbounded) {
  Ref<Node> parent(Node::create());
  Label* label = LabelCreate(parent.get(), "A rather long caption", "ARLRDBD.TTF", Vec2(), 40, Size(0, 0),
                             Label::Overflow::NONE, TextHAlignment::LEFT, TextVAlignment::TOP, Color4B::WHITE);
  // A width of 0 means no wrapping, so even a long caption stays on one line and counts as
  // fitting.
  EXPECT_EQ(label->getStringNumLines(), 1u);
  EXPECT_TRUE(label->fitsBox());
}

// Whatever happened to a label before, a re-fit leaves it as a label made afresh with its text
// and box and shrunk to fit.
TEST_F(LabelsTest, ARefitLeavesTheLayoutOfAFreshShrunkLabel) {
  LabelStyle style;
  style.box = Size(120, 40);
  style.size = 32;
  Ref<Node> parent(Node::create());
  // One label goes through all the steps, so each starts from what the last one left behind.
  Label* label = LabelCreate(parent.get(), "1.2K", Vec2(), style);
  struct Step {
    const char* what;
    const char* text;
    std::function<void()> before;
  };
  // The order matters: the repeated "7" tests an unchanged text only because it follows the first,
  // and the long text must shrink again after a short one.
  const std::vector<Step> steps = {
      {"a text too long for the box", "123456789.00 Quint", [] {}},
      {"a short one", "7", [] {}},
      {"the same again", "7", [] {}},
      {"the long one back", "123456789.00 Quint", [] {}},
      {"after the overflow was switched off", "123456789.00 Quint",
       [&] { label->setOverflow(Label::Overflow::NONE); }},
      {"after a clamp", "88.8Mi", [&] { label->setOverflow(Label::Overflow::CLAMP); }},
      {"after a size set from outside", "88.8Mi", [&] { label->setContentSize(Size(3, 3)); }},
      {"a new text in a new box", "Some longer words here", [&] { label->setDimensions(60, 80); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.before();
    SetTextAndRefit(label, step.text);
    LabelStyle fresh = style;
    // The box is read back from the label, since the last step changes it from 120 x 40 to 60 x
    // 80.
    fresh.box = label->getDimensions();
    Ref<Label> want(MakeLabel(step.text, fresh));
    // Comes back to SHRINK even when the step had set NONE or CLAMP.
    EXPECT_EQ(label->getOverflow(), Label::Overflow::SHRINK);
    EXPECT_EQ(label->getRenderingFontSize(), want->getRenderingFontSize());
    EXPECT_EQ(label->getContentSize(), want->getContentSize());
    EXPECT_EQ(label->getTextSize(), want->getTextSize());
    EXPECT_EQ(label->fitsBox(), want->fitsBox());
    // The loop indexes both lists by one counter, so unequal lengths must stop the test first.
    ASSERT_EQ(label->getGlyphs().size(), want->getGlyphs().size());
    for (size_t i = 0; i < want->getGlyphs().size(); ++i) {
      EXPECT_EQ(label->getGlyphs()[i].pen, want->getGlyphs()[i].pen) << i;
      EXPECT_EQ(label->getGlyphs()[i].line, want->getGlyphs()[i].line) << i;
    }
  }
}

TEST_F(LabelsTest, MultiLanguageIsTheIdentity) {
  for (const char* text : {"", "Collect", "Hey, There'a Cooking Contest Going On!\n"}) {
    // The text comes back unchanged, the closing line break included.
    EXPECT_EQ(MultiLanguage(text), text);
  }
}

}  // namespace
