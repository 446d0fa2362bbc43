// The label's layout (cached metrics, sizes only measured while shrinking, kept layouts laid out
// again in their own buffers) against the plain reference, bit for bit.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/label.h"
#include "tests/engine/media/label_reference.h"
#include "tests/engine/media/media_test.h"

namespace stage {
namespace test {
namespace {

using Overflow = Label::Overflow;

// Texts that take different ways through line breaking, kerning and decoding. The literal is split
// before "100" because a hex escape takes in every hex digit after it, so joined up the digits
// would become part of the escape.
const char* const kTexts[] = {
    "",
    "5:00",
    "00:00:01",
    "1.2K",
    "Storage",
    "Daily\nMission",
    "AWAY To Pay LT. Vy, \"fly\" Wo.",  // kerned pairs both ways round
    "Hey, You Got Enough Honor Points Now. Time To Sign Agreement For More Profit.",
    "  spaces  around  ",
    "A\n\nB\n",
    "Hey, You\nGot Enough\nHonor Points Now. Time To Sign",  // the last paragraph wraps most
    "Caf\xc3\xa9 \xe2\x82\xac" "100 \xff",  // outside ASCII, and a byte that is not UTF-8
    "tab\there\x01",                       // control characters
    "Supercalifragilisticexpialidocious",
};

// The flag picks which of the two factories make() calls, so both ways of naming a font are held
// to the same reference.
struct Font {
  const char* name;
  bool system;
};
const Font kFonts[] = {{"ARLRDBD.TTF", false}, {"Arial Rounded MT Bold", true}, {"missing.ttf", false}};

struct Box {
  float width, height;
};
// Boxes with neither side set, with one side set and with both, down to 3 by 3, which is smaller
// than the smallest font size tried.
const Box kBoxes[] = {{0, 0}, {150, 20}, {70, 22}, {85, 40}, {200, 0}, {65, 44}, {0, 30}, {3, 3}};

const Overflow kOverflows[] = {Overflow::NONE, Overflow::CLAMP, Overflow::SHRINK, Overflow::RESIZE_HEIGHT};

// Values left at false or zero make no call in applyLook(), so the first look is a label whose
// style was never touched. Wrapping is the reverse: true is the one left alone.
struct Look {
  bool bold;
  int outline;
  float lineSpacing;
  bool wrap;
};
// Line spacing below minus the line height makes more lines take less height.
const Look kLooks[] = {{false, 0, 0, true}, {true, 0, 0, true}, {false, 2, 6, true}, {true, 0, -40, true},
                       {false, 0, 0, false}};

const float kSizes[] = {24, 50, 7.5f};

struct Alignment {
  TextHAlignment h;
  TextVAlignment v;
};
// These are not a loop of their own but are dealt out by the running case number. Seven shares no
// factor with the 3 sizes, 5 looks, 4 overflows and 8 boxes, 480 cases a text, so the same
// combination meets another alignment with the next text: 480 % 7 moves it on by 4.
const Alignment kAlignments[] = {
    {TextHAlignment::LEFT, TextVAlignment::TOP},      {TextHAlignment::CENTER, TextVAlignment::CENTER},
    {TextHAlignment::RIGHT, TextVAlignment::BOTTOM},  {TextHAlignment::LEFT, TextVAlignment::CENTER},
    {TextHAlignment::CENTER, TextVAlignment::BOTTOM}, {TextHAlignment::RIGHT, TextVAlignment::TOP},
    {TextHAlignment::CENTER, TextVAlignment::TOP}};

Label* make(const Font& font, const std::string& text, float size, const Box& box, const Alignment& a) {
  return font.system ? Label::createWithSystemFont(text, font.name, size, Size(box.width, box.height), a.h, a.v)
                     : Label::createWithTTF(text, font.name, size, Size(box.width, box.height), a.h, a.v);
}

// The label already has its text, box and alignment from make(), so these calls change an existing
// label. The overflow comes last and meets the finished look.
void applyLook(Label* l, const Look& look, Overflow overflow) {
  if (look.bold) l->enableBold();
  if (look.outline) l->enableOutline(Color4B::BLACK, look.outline);
  if (look.lineSpacing != 0) l->setLineSpacing(look.lineSpacing);
  if (!look.wrap) l->enableWrap(false);
  l->setOverflow(overflow);
}

// A counter, a countdown and a blinking text on labels that shrink, wrap and clamp; more texts
// than a label keeps layouts of, with returns to earlier ones and settings changed in between.
const std::vector<std::string> kChangedTexts = {"00:00:02", "00:00:01", "00:00:00",       "1", "1.2K",
                                                "00:00:02", "999.9Bi",  "00:00:01",       "1", "Daily\nMission",
                                                "",         "00:00:00", "1.2K"};
struct Step {
  const char* what;
  void (*change)(Label*);
};
// Twelve settings against thirteen texts: the pairing slips by one each round, so "00:00:02" at
// the front meets "nothing", then "same overflow", then "wider". Some entries undo the one before,
// which brings back earlier settings; the font, spacing and alignment changes stay on the label
// for the rounds that follow.
const Step kSettings[] = {
    {"nothing", [](Label*) {}},
    {"same overflow", [](Label* l) { l->setOverflow(l->getOverflow()); }},
    {"wider", [](Label* l) { l->setDimensions(l->getWidth() + 40, l->getHeight()); }},
    {"narrower", [](Label* l) { l->setDimensions(std::max(0.0f, l->getWidth() - 40), l->getHeight()); }},
    {"bigger", [](Label* l) { l->setSystemFontSize(l->getFontSize() + 6); }},
    {"smaller", [](Label* l) { l->setSystemFontSize(l->getFontSize() - 6); }},
    {"bold", [](Label* l) { l->enableBold(); }},
    {"plain", [](Label* l) { l->disableEffect(); }},
    {"size by hand", [](Label* l) { l->setContentSize(Size(5, 5)); }},
    {"other font", [](Label* l) { l->setTTFFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", l->getFontSize()); }},
    {"spaced", [](Label* l) { l->setLineSpacing(-35); }},
    {"right", [](Label* l) { l->setAlignment(TextHAlignment::RIGHT, TextVAlignment::BOTTOM); }},
};

class LabelLayouts : public MediaTest {
 protected:
  // The switch is static and so shared by all labels. Putting it back here, not at the end of a
  // test, covers a test that an ASSERT leaves early.
  void TearDown() override {
    Label::setLayoutsWait(true);
    MediaTest::TearDown();
  }
};

TEST_F(LabelLayouts, EveryTextFontBoxAndOverflowLaysOutAsTheReference) {
  size_t cases = 0, shrunk = 0, wrapped = 0;
  for (const Font& font : kFonts)
    for (const char* text : kTexts)
      for (const Box& box : kBoxes)
        for (Overflow overflow : kOverflows)
          for (const Look& look : kLooks)
            for (float size : kSizes) {
              // The number of cases so far picks the alignment, so it must go up once per case,
              // after this line.
              const Alignment& a = kAlignments[cases % (sizeof kAlignments / sizeof kAlignments[0])];
              Label* l = make(font, text, size, box, a);
              applyLook(l, look, overflow);
              const std::string diff = differencesFromReference(*l);
              ASSERT_EQ(diff, "") << font.name << " \"" << text << "\" " << size << " in " << box.width << "x"
                                  << box.height << ", overflow " << static_cast<int>(overflow) << ", bold "
                                  << look.bold << " outline " << look.outline << " spacing " << look.lineSpacing
                                  << " wrap " << look.wrap;
              ++cases;
              // Counted to show that shrinking really happened; a table whose texts all fitted
              // would match the reference and prove little.
              if (l->getRenderingFontSize() < size) ++shrunk;
              const std::string t = text;
              // Line breaks alone give one line more than there are breaks: "Daily\nMission" has
              // one break and two lines, so a third line can only come from wrapping.
              if (l->getStringNumLines() > 1 + static_cast<size_t>(std::count(t.begin(), t.end(), '\n'))) ++wrapped;
            }
  // The table reaches the paths it is for.
  EXPECT_GT(shrunk, cases / 10);
  // The table makes 20160 cases, so more than 2016 must have wrapped, and as many shrunk.
  EXPECT_GT(wrapped, cases / 10);
}

TEST_F(LabelLayouts, EveryPrintablePairAndCharacterMeasuresAsTheFontSays) {
  // Each pair of printable characters side by side once, and some beyond ASCII.
  std::string text;
  // The 95 characters from space to tilde give 9025 pairs. The loops end at 126, one below the top
  // of a signed char, so the increment does not overflow.
  for (char a = ' '; a <= '~'; ++a)
    for (char b = ' '; b <= '~'; ++b) {
      text += a;
      text += b;
    }
  // Two-byte and three-byte characters side by side, then one next to a plain letter, for pairs
  // that lie partly or wholly outside ASCII.
  text += "\xc3\xa9\xe2\x82\xac\xc3\xa9 \xc3\x80V";
  for (const Font& font : kFonts)
    for (Box box : {Box{0, 0}, Box{600, 0}}) {
      // The second box, 600 wide, puts the same pairs through line breaking as well as measuring.
      Label* l = make(font, text, 19, box, kAlignments[1]);
      ASSERT_EQ(differencesFromReference(*l), "") << font.name << " " << box.width;
    }
}

// One label lives through all 39 steps of an overflow mode, so a layout kept from an earlier text
// or setting that is wrongly used again shows up as a difference.
TEST_F(LabelLayouts, ALabelChangedAgainAndAgainShowsWhatAFreshOneWould) {
  for (Overflow overflow : {Overflow::SHRINK, Overflow::NONE, Overflow::CLAMP, Overflow::RESIZE_HEIGHT}) {
    Label* l = Label::createWithTTF("5:00", "ARLRDBD.TTF", 50, Size(85, 40), TextHAlignment::CENTER,
                                    TextVAlignment::CENTER);
    l->setOverflow(overflow);
    size_t step = 0;
    for (int round = 0; round < 3; ++round)
      for (const std::string& text : kChangedTexts) {
        // The step count runs on across rounds; starting it again each round would give every text
        // the same setting each time.
        const Step& s = kSettings[step++ % (sizeof kSettings / sizeof kSettings[0])];
        l->setString(text);
        // Checked before the setting changes too, or a wrong layout for the new text could be
        // hidden by the relayout that the setting causes.
        ASSERT_EQ(differencesFromReference(*l), "") << "\"" << text << "\", overflow " << static_cast<int>(overflow);
        s.change(l);
        if (std::string(s.what) == "size by hand") {
          // Only a relayout puts the laid-out box back; the next setter does.
          l->setOverflow(l->getOverflow());
        }
        ASSERT_EQ(differencesFromReference(*l), "")
            << "\"" << text << "\" then " << s.what << ", overflow " << static_cast<int>(overflow);
      }
  }
}

// A label with a box lays its text out when its layout is first read: whichever getter reads
// first, after however many changes, it reads what a label laid out at every change shows, and
// its content size is current after each change.
TEST_F(LabelLayouts, ALayoutMadeWhenFirstReadIsTheOneEveryChangeWouldHaveMade) {
  // Hexadecimal floats show each bit of the value, so comparing strings compares floats exactly;
  // rounded decimals could make two near values look equal.
  auto f = [](float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%a", static_cast<double>(v));
    return std::string(b);
  };
  auto size = [&](Size s) { return f(s.width) + "x" + f(s.height); };
  // One reader for each thing a layout gives. Each returns a tagged string, so runs can be
  // compared entry by entry and a failure says which reader differed.
  const std::vector<std::function<std::string(const Label&)>> reads = {
      [&](const Label& l) { return "size " + f(l.getRenderingFontSize()); },
      [&](const Label& l) { return "text " + size(l.getTextSize()); },
      [&](const Label& l) { return std::string(l.fitsBox() ? "fits" : "too big"); },
      [&](const Label& l) { return "bold " + f(l.getBoldStrength()); },
      [&](const Label& l) { return "lines " + std::to_string(l.getStringNumLines()); },
      [&](const Label& l) {
        std::string s = "glyphs";
        for (const Label::Glyph& g : l.getGlyphs())
          s += " " + std::to_string(g.codepoint) + "@" + f(g.pen.x) + "," + f(g.pen.y) + "/" + f(g.box.origin.x) + "," +
               f(g.box.origin.y) + "," + size(g.box.size) + (g.visible ? "" : " clamped");
        return s;
      },
      [&](const Label& l) {
        std::string s = "laid";
        for (const Label::Line& line : l.getLines())
          s += " " + f(line.width) + "," + f(line.x) + "," + f(line.baseline) + "," + std::to_string(line.firstGlyph) +
               "+" + std::to_string(line.glyphCount);
        return s;
      },
  };
  // Plays the same script with layouts made at every change or put off until read, and returns all
  // that was seen. Nothing but the switch differs between the two runs, so their lists must be
  // equal.
  auto run = [&](bool wait, Overflow overflow, size_t readEvery) {
    // Set before the label is created, so that its first layout follows the switch too.
    Label::setLayoutsWait(wait);
    Label* l = Label::createWithTTF("5:00", "ARLRDBD.TTF", 50, Size(85, 40), TextHAlignment::CENTER,
                                    TextVAlignment::CENTER);
    l->setOverflow(overflow);
    std::vector<std::string> seen;
    size_t step = 0;
    for (int round = 0; round < 3; ++round)
      for (const std::string& text : kChangedTexts) {
        const Step& s = kSettings[step % (sizeof kSettings / sizeof kSettings[0])];
        l->setString(text);
        // The content size is noted after each change, even in steps where no reader runs.
        seen.push_back(size(l->getContentSize()));
        s.change(l);
        seen.push_back(size(l->getContentSize()));
        // With 3, six changes pile up before the readers run, a text and a setting in each of
        // three steps.
        if (++step % readEvery == 0) {
          // The starting reader turns with the step, because the first one to run is the one that
          // finds the layout still to be made. At step 1 reading starts with the text size and
          // ends with the font size.
          for (size_t r = 0; r < reads.size(); ++r) seen.push_back(reads[(r + step) % reads.size()](*l));
          seen.push_back(size(l->getContentSize()));  // a read leaves a size set by hand
        }
      }
    return seen;
  };
  for (Overflow overflow : kOverflows)
    for (size_t readEvery : {1, 3, 7}) {
      const std::vector<std::string> eager = run(false, overflow, readEvery);
      const std::vector<std::string> waited = run(true, overflow, readEvery);
      // The number of entries depends on how often the readers run, not on the switch: reading
      // every 3 steps gives 78 content sizes and 13 rounds of 8, 182 in all. It is asserted before
      // the loop because the loop indexes both lists.
      ASSERT_EQ(waited.size(), eager.size());
      for (size_t i = 0; i < eager.size(); ++i)
        ASSERT_EQ(waited[i], eager[i]) << "overflow " << static_cast<int>(overflow) << ", read every " << readEvery
                                       << ", look " << i;
    }
}

}  // namespace
}  // namespace test
}  // namespace stage
