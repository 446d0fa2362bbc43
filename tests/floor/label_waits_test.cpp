// A label with a box lays its text out when the layout is first read: over a minute of all ten
// floors automated, whose counters, countdowns and prices change every second, every label must
// show bit for bit what labels laid out at every change show, whenever it is read.
#include <random>
#include <string>
#include <vector>

#include "engine/label.h"
#include "tests/floor/building_fixture.h"

namespace {

using stage::Label;

class LabelWaitsTest : public BuildingTest {
 protected:
  void TearDown() override {
    Label::setLayoutsWait(true);
    BuildingTest::TearDown();
  }

  // Every label of the scene: its text and content size, and its layout where full is set.
  std::vector<std::string> look(bool full) {
    std::vector<std::string> out;
    for (Label* l : findAll<Label>()) {
      std::string s = "\"" + l->getString() + "\" " + hex(l->getContentSize().width) + "x" +
                      hex(l->getContentSize().height);
      if (full) {
        s += " at " + hex(l->getRenderingFontSize()) + " text " + hex(l->getTextSize().width) + "x" +
             hex(l->getTextSize().height) + (l->fitsBox() ? " fits" : " too big");
        for (const Label::Glyph& g : l->getGlyphs())
          s += " " + std::to_string(g.codepoint) + "@" + hex(g.pen.x) + "," + hex(g.pen.y) + "/" + hex(g.box.size.width) +
               (g.visible ? "" : " clamped");
        for (const Label::Line& line : l->getLines()) s += " |" + hex(line.x) + "," + hex(line.baseline);
      }
      out.push_back(s);
    }
    return out;
  }

  std::vector<std::vector<std::string>> play(bool wait) {
    std::mt19937 g(5);
    std::vector<uint32_t> draws;
    for (int i = 0; i < 4096; ++i) draws.push_back(g());
    setRandomDraws(draws);
    Label::setLayoutsWait(wait);
    setCoins(1e9);
    openFloors(10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    for (int i = 0; i < 10; ++i) setDuration(i, 2.5);
    openFloor();
    std::vector<std::vector<std::string>> looks;
    for (int f = 1; f <= 60 * 70; ++f) {
      if (f % 900 == 0) floor_->FloorScrollView->jumpToPercentVertical((f / 900) % 2 ? 100.0f : 0.0f);
      frame();
      if (f % 7 == 0) looks.push_back(look(f % 63 == 0));
    }
    return looks;
  }
};

TEST_F(LabelWaitsTest, LabelsLaidOutWhenReadShowWhatLabelsLaidOutAtEveryChangeShow) {
  const auto eager = play(false);
  TearDown();
  SetUp();
  const auto waited = play(true);
  ASSERT_EQ(waited.size(), eager.size());
  for (size_t k = 0; k < eager.size(); ++k) {
    ASSERT_EQ(waited[k].size(), eager[k].size()) << "look " << k;
    for (size_t i = 0; i < eager[k].size(); ++i) ASSERT_EQ(waited[k][i], eager[k][i]) << "look " << k << ", label " << i;
  }
}

}  // namespace
