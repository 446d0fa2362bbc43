// The label factory and the translation hook.
#include <gtest/gtest.h>

#include "engine/label.h"
#include "engine/node.h"
#include "tests/ui/ui_test.h"
#include "ui/labels.h"
#include "ui/multi_language.h"

using namespace stage;

namespace {

class LabelsTest : public ui_test::UiTest {
 protected:
  void TearDown() override {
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
  EXPECT_EQ(label->getStringNumLines(), 1u);
  EXPECT_TRUE(label->fitsBox());
}

TEST_F(LabelsTest, MultiLanguageIsTheIdentity) {
  for (const char* text : {"", "Collect", "Hey, There'a Cooking Contest Going On!\n"}) {
    EXPECT_EQ(MultiLanguage(text), text);
  }
}

}  // namespace
