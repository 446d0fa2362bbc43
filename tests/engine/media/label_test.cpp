/*
 * Tests what a Label reports after it is created and changed: font file, size, lines, glyphs,
 * effects, and whether its text fits. Expected numbers come from the font's own metrics or from a
 * second label made fresh with the same settings, so few are written out by hand. Several tests
 * put one label through a series of setters, where each check depends on the state left by the
 * calls before it. The last test covers the helpers that find labels in a scene by their text.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/label.h"
#include "tests/engine/media/media_test.h"
#include "tests/support/label_find.h"

namespace stage {
namespace test {
namespace {

// A name for the alias table to resolve. Labels made with it end up with kBold, which is why
// expected metrics are read from kBold.
constexpr const char* kGameFont = "ARLRDBD.TTF";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Labels : public MediaTest {
 protected:
  // Advance width of a one-line text, summed from the font's own metrics.
  static float advanceOf(const std::string& font, float size, const std::string& text) {
    // Goes byte by byte, so it suits ASCII text only. The casts keep bytes from 0x80 up from
    // turning negative where char is signed.
    float w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      w += glyphMetrics(font, size, static_cast<unsigned char>(text[i])).advance;
      if (i > 0) w += kerning(font, size, static_cast<unsigned char>(text[i - 1]), static_cast<unsigned char>(text[i]));
    }
    return w;
  }
};

TEST_F(Labels, FontNamesMapThroughTheAliasTable) {
  EXPECT_EQ(resolveFontFile(kGameFont, false), kBold);
  EXPECT_EQ(resolveFontFile("Arial Rounded MT Bold", true), kBold);
  EXPECT_EQ(resolveFontFile("Some Font Nobody Has", true), kRegular);
  // Empties the log so that the message found below can only come from the lookup of the missing
  // file.
  clearLog();
  EXPECT_EQ(resolveFontFile("missing.ttf", false), kRegular);
  EXPECT_TRUE(logContains("missing.ttf"));
  Label* ttf = Label::createWithTTF("x", kGameFont, 20);
  EXPECT_EQ(ttf->getLabelType(), Label::Type::TTF);
  EXPECT_EQ(ttf->getFontFile(), kBold);
  Label* sys = Label::createWithSystemFont("x", "Arial Rounded MT Bold", 20);
  EXPECT_EQ(sys->getLabelType(), Label::Type::SYSTEM);
  EXPECT_EQ(sys->getFontFile(), kBold);
}

TEST_F(Labels, UnboundedContentSizeComesFromTheFontMetrics) {
  FontMetrics m = fontMetrics(kBold, 40);
  EXPECT_GT(m.lineHeight, 40);  // DejaVu's line height is larger than its em
  EXPECT_LT(m.lineHeight, 60);

  Label* l = Label::createWithTTF("Storage", kGameFont, 40);
  EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_NEAR(l->getContentSize().width, advanceOf(kBold, 40, "Storage"), 3);
  EXPECT_FLOAT_EQ(l->getContentSize().height, m.lineHeight);

  // Twice the size, twice the box; two lines, twice the height.
  Label* big = Label::createWithTTF("Storage", kGameFont, 80);
  EXPECT_NEAR(big->getContentSize().width, 2 * l->getContentSize().width, 0.5);
  Label* two = Label::createWithTTF("Daily\nMission", kGameFont, 40);
  EXPECT_EQ(two->getStringNumLines(), 2u);
  EXPECT_FLOAT_EQ(two->getContentSize().height, 2 * m.lineHeight);
  // The wider line sets the width, and "Mission" is wider than "Daily".
  EXPECT_NEAR(two->getContentSize().width, advanceOf(kBold, 40, "Mission"), 3);

  // No text means no lines, so the box is empty rather than one line high.
  EXPECT_EQ(Label::createWithTTF("", kGameFont, 40)->getContentSize(), Size(0, 0));
  // The box wins where it is set.
  Label* boxed = Label::createWithTTF("Storage", kGameFont, 30, Size(100, 29));
  // At size 30 a line of this font is higher than 29, yet the height that was set is kept.
  EXPECT_EQ(boxed->getContentSize(), Size(100, 29));
  // The outline grows the box by its width on each side.
  Label* outlined = Label::createWithTTF("Storage", kGameFont, 40);
  outlined->enableOutline(Color4B::BLACK, 2);
  EXPECT_NEAR(outlined->getContentSize().width, l->getContentSize().width + 4, 0.01);
  EXPECT_NEAR(outlined->getContentSize().height, l->getContentSize().height + 4, 0.01);
}

// shrinks tells whether the text is too big for the box at its full size; if not, the size must
// stay as it is.
struct ShrinkCase {
  const char* text;
  float size;
  Size box;
  bool shrinks;
};

TEST_F(Labels, ShrinkReducesTheSizeUntilTheTextFitsTheBox) {
  // Covers single lines, a forced line break, a long text that has to wrap, a text with room to
  // spare and an empty one.
  const std::vector<ShrinkCase> cases = {
      {"TAP TO START", 60, Size(215, 30), true},
      {"5:00", 50, Size(70, 40), true},
      {"Daily\nMission", 40, Size(65, 44), true},
      {"Hey, You Got Enough Honor Points Now. Time To Sign Agreement For More Profit.", 40, Size(195, 127), true},
      {"X1", 40, Size(200, 60), false},
      {"Level", 50, Size(57, 26), true},
      {"", 40, Size(50, 20), false},
  };
  for (const ShrinkCase& c : cases) {
    Label* l = Label::createWithTTF(c.text, kGameFont, c.size, c.box, TextHAlignment::CENTER, TextVAlignment::CENTER);
    // Checks the case itself: if the text already fitted in the default mode, shrinking it would
    // prove nothing.
    EXPECT_FALSE(c.shrinks && l->fitsBox()) << c.text << ": does not overflow unshrunk";
    l->setOverflow(Label::Overflow::SHRINK);
    EXPECT_TRUE(l->fitsBox()) << c.text;
    EXPECT_EQ(l->getContentSize(), c.box) << c.text;
    // getFontSize keeps the size asked for; only the rendering size goes down.
    EXPECT_EQ(l->getFontSize(), c.size) << c.text;
    if (c.shrinks) {
      EXPECT_LT(l->getRenderingFontSize(), c.size) << c.text;
      // The largest whole step that fits: one size up does not fit.
      Label* up = Label::createWithTTF(c.text, kGameFont, l->getRenderingFontSize() + 1, c.box);
      // Sizes go down in whole steps, so the next candidate is exactly one larger. This label is
      // left unshrunk to show whether that size overflows.
      EXPECT_FALSE(up->fitsBox()) << c.text;
    } else {
      EXPECT_EQ(l->getRenderingFontSize(), c.size) << c.text;
    }
    for (const Label::Glyph& g : l->getGlyphs()) {
      // Spaces have no ink and so no box to check. The half unit allowed below is for ink that
      // reaches slightly past a glyph's advance.
      if (g.box.size.width <= 0) continue;
      EXPECT_GE(g.box.getMinX(), -0.5f) << c.text;
      EXPECT_LE(g.box.getMaxX(), c.box.width + 0.5f) << c.text;
    }
  }
}

TEST_F(Labels, RefitAfterTextChange) {
  Label* l = Label::createWithTTF("1", kGameFont, 50, Size(70, 80));
  l->setOverflow(Label::Overflow::SHRINK);
  EXPECT_EQ(l->getRenderingFontSize(), 50);
  l->setString("10000000");
  // Turning shrinking off must bring back the full size at once and report the new text as too
  // big; turning it on again must fit that text, not the "1" from before.
  l->setOverflow(Label::Overflow::NONE);
  EXPECT_EQ(l->getRenderingFontSize(), 50);
  EXPECT_FALSE(l->fitsBox());
  l->setOverflow(Label::Overflow::SHRINK);
  EXPECT_LT(l->getRenderingFontSize(), 50);
  EXPECT_TRUE(l->fitsBox());
}

TEST_F(Labels, ATextShownBeforeLaysOutAsIfNewAndAChangedBoxIsNotTakenForTheOldOne) {
  // Writes a layout as one string, so a single comparison covers size, box, fit and glyph
  // positions, and a failure prints both sides. to_string gives six decimals; smaller differences
  // go unseen.
  auto layoutOf = [](const Label* l) {
    std::string out = std::to_string(l->getRenderingFontSize()) + " " + std::to_string(l->getContentSize().width) + "x" +
                      std::to_string(l->getContentSize().height) + (l->fitsBox() ? " fits" : " overflows");
    for (const Label::Glyph& g : l->getGlyphs())
      out += " " + std::to_string(g.pen.x) + "," + std::to_string(g.pen.y) + "/" + std::to_string(g.box.size.width);
    return out;
  };
  // A label that has never held another text or box, and so has no earlier layout it could reuse.
  auto fresh = [&](const std::string& text, Size box) {
    Label* l = Label::createWithTTF(text, kGameFont, 60, box, TextHAlignment::LEFT, TextVAlignment::CENTER);
    l->setOverflow(Label::Overflow::SHRINK);
    return layoutOf(l);
  };
  // A countdown going round its texts, more of them than the label keeps.
  Label* timer = Label::createWithTTF("00:00:02", kGameFont, 60, Size(70, 22), TextHAlignment::LEFT, TextVAlignment::CENTER);
  timer->setOverflow(Label::Overflow::SHRINK);
  // The second round brings back texts already shown. The list also ends with the text it starts
  // with, so round two begins by setting a string the label already has.
  for (int round = 0; round < 2; ++round)
    for (const char* text : {"00:00:02", "00:00:01", "00:00:00", "00:01:15", "1", "00:00:02"}) {
      timer->setString(text);
      EXPECT_EQ(layoutOf(timer), fresh(text, Size(70, 22))) << text;
    }
  // The same text in another box, and back.
  timer->setDimensions(140, 44);
  EXPECT_EQ(layoutOf(timer), fresh("00:00:02", Size(140, 44)));
  timer->setDimensions(70, 22);
  EXPECT_EQ(layoutOf(timer), fresh("00:00:02", Size(70, 22)));
  // Same text and box, but the shrunk layout must not be reused: at size 60 the text overflows.
  timer->setOverflow(Label::Overflow::NONE);
  EXPECT_FALSE(timer->fitsBox());
  // Refits and setters that give the label what it has, between changes, after a size set by hand.
  timer->setOverflow(Label::Overflow::SHRINK);
  // The repeated "00:00:01" makes setString a call without a change, and the two setters after it
  // also pass the values the label already has.
  for (const char* text : {"00:00:01", "00:00:01", "1", "00:00:01"}) {
    timer->setString(text);
    timer->setOverflow(Label::Overflow::SHRINK);
    timer->setDimensions(70, 22);
    EXPECT_EQ(layoutOf(timer), fresh(text, Size(70, 22))) << text;
    // Puts a size on the label that its layout did not produce. Setting the overflow mode it
    // already has must still bring back the 70 by 22 box, and the next pass starts from there.
    timer->setContentSize(Size(5, 5));
    timer->setOverflow(Label::Overflow::SHRINK);
    EXPECT_EQ(layoutOf(timer), fresh(text, Size(70, 22))) << text << ", after a size set by hand";
  }
}

TEST_F(Labels, WrapClampAndResizeHeight) {
  const std::string text = "Appreciate The Good Reviews & Block The Bad Reviews";
  // A height of 0 leaves the label free to grow downwards while the width of 200 makes it wrap.
  Label* wrapped = Label::createWithTTF(text, kGameFont, 30, Size(200, 0));
  EXPECT_GT(wrapped->getStringNumLines(), 2u);
  EXPECT_EQ(wrapped->getContentSize().width, 200);
  for (const Label::Line& line : wrapped->getLines()) EXPECT_LE(line.width, 200.01f);
  FontMetrics m = fontMetrics(kBold, 30);
  EXPECT_FLOAT_EQ(wrapped->getContentSize().height, m.lineHeight * wrapped->getStringNumLines());

  Label* resize = Label::createWithTTF(text, kGameFont, 30, Size(200, 40));
  resize->setOverflow(Label::Overflow::RESIZE_HEIGHT);
  // The height of 40 is ignored in this mode, so the result equals that of the label without a
  // height.
  EXPECT_EQ(resize->getContentSize(), wrapped->getContentSize());

  Label* clamp = Label::createWithTTF(text, kGameFont, 30, Size(200, 40));
  clamp->setOverflow(Label::Overflow::CLAMP);
  EXPECT_EQ(clamp->getContentSize(), Size(200, 40));
  // Both counts must end above zero: a clamp that hides everything or nothing fails. Glyphs
  // without ink are left out so that spaces cannot make up the count.
  size_t hidden = 0, shown = 0;
  for (const Label::Glyph& g : clamp->getGlyphs()) {
    if (g.box.size.width <= 0) continue;
    (g.visible ? shown : hidden)++;
    if (g.visible) {
      EXPECT_GE(g.box.getMinY(), -0.5f);
    }
  }
  EXPECT_GT(shown, 0u);
  EXPECT_GT(hidden, 0u);

  Label* noWrap = Label::createWithTTF(text, kGameFont, 30, Size(200, 0));
  // Without wrapping the width no longer breaks lines, and this text has no newline of its own.
  noWrap->enableWrap(false);
  EXPECT_EQ(noWrap->getStringNumLines(), 1u);
}

TEST_F(Labels, AlignmentPlacesLinesInTheBox) {
  struct Case {
    TextHAlignment h;
    TextVAlignment v;
  };
  const Size box(300, 100);
  for (const Case& c : {Case{TextHAlignment::LEFT, TextVAlignment::TOP}, Case{TextHAlignment::CENTER, TextVAlignment::CENTER},
                        Case{TextHAlignment::RIGHT, TextVAlignment::BOTTOM}}) {
    Label* l = Label::createWithTTF("ATM", kGameFont, 23, box, c.h, c.v);
    // Stops the test here, since the next line would read past the end of an empty list.
    ASSERT_EQ(l->getLines().size(), 1u);
    const Label::Line& line = l->getLines()[0];
    float expectX = c.h == TextHAlignment::LEFT ? 0 : c.h == TextHAlignment::CENTER ? (box.width - line.width) / 2
                                                                                      : box.width - line.width;
    EXPECT_NEAR(line.x, expectX, 0.01);
    FontMetrics m = fontMetrics(kBold, 23);
    // y grows upwards from the bottom of the box. For a single line the text height is the line
    // height, so bottom alignment puts the top of the text at exactly one line height.
    float top = c.v == TextVAlignment::TOP ? box.height : c.v == TextVAlignment::CENTER ? (box.height + m.lineHeight) / 2
                                                                                         : m.lineHeight;
    EXPECT_NEAR(line.baseline, top - m.ascender, 0.01);
    EXPECT_NEAR(l->getGlyphs()[0].pen.x, line.x, 0.01);
  }
}

TEST_F(Labels, EffectsAndTextAreKeptForTheRenderer) {
  Label* l = Label::createWithTTF("+5", kGameFont, 46);
  l->setTextColor(Color4B::YELLOW);
  l->enableOutline(Color4B::BLACK, 2);
  l->enableShadow();
  l->enableBold();
  EXPECT_EQ(l->getTextColor(), Color4B::YELLOW);
  EXPECT_EQ(l->getOutlineSize(), 2);
  EXPECT_TRUE(l->isShadowEnabled());
  EXPECT_GT(l->getBoldStrength(), 0);
  ASSERT_EQ(l->getGlyphs().size(), 2u);
  EXPECT_EQ(l->getGlyphs()[0].codepoint, U'+');
  l->disableEffect();
  EXPECT_FALSE(l->isOutlineEnabled());
  EXPECT_FALSE(l->isBoldEnabled());

  // UTF-8 text, and bytes that are not UTF-8, lay out without trouble.
  Label* u = Label::createWithTTF("Caf\xc3\xa9 \xff", kGameFont, 20);
  // Seven bytes but six characters: C3 A9 is one, at index 3, and the lone FF becomes U+FFFD at
  // index 5.
  EXPECT_EQ(u->getStringLength(), 6u);
  EXPECT_EQ(u->getGlyphs()[3].codepoint, 0xE9u);
  EXPECT_EQ(u->getGlyphs()[5].codepoint, 0xFFFDu);
}

TEST_F(Labels, SizesThatAreNotUsableLayOutNothing) {
  // Zero, negative, not a number and far too large. Each must leave the box as set and give a
  // finite rendering size of at most 4096.
  for (float size : {0.0f, -5.0f, std::nanf(""), 1e30f}) {
    Label* l = Label::createWithTTF("Level", kGameFont, size, Size(57, 26));
    l->setOverflow(Label::Overflow::SHRINK);
    EXPECT_EQ(l->getContentSize(), Size(57, 26)) << size;
    EXPECT_TRUE(std::isfinite(l->getRenderingFontSize())) << size;
    EXPECT_LE(l->getRenderingFontSize(), 4096) << size;
  }
}

TEST_F(Labels, FindLabelFindsVisibleLabelsByText) {
  Node* parent = Node::create();
  scene()->addChild(parent);
  Label* a = Label::createWithTTF("TAP TO START", kGameFont, 20);
  Label* b = Label::createWithTTF("TAP TO START", kGameFont, 20);
  Label* c = Label::createWithTTF("Storage", kGameFont, 20);
  parent->addChild(a);
  parent->addChild(b);
  scene()->addChild(c);
  EXPECT_EQ(testsupport::findLabel(scene(), "TAP TO START").size(), 2u);
  // Hides the parent only; the labels' own flags stay untouched, so the search has to take
  // ancestors into account. Passing false as the last argument finds them again.
  parent->setVisible(false);
  EXPECT_TRUE(testsupport::findLabel(scene(), "TAP TO START").empty());
  EXPECT_EQ(testsupport::findLabel(scene(), "TAP TO START", false).size(), 2u);
  EXPECT_EQ(testsupport::findLabel(scene(), "Storage"), std::vector<Label*>{c});
  EXPECT_EQ(testsupport::labelTexts(scene()), std::vector<std::string>{"Storage"});
}

}  // namespace
}  // namespace test
}  // namespace stage
