// The info popup's Country page: the cards by country state, the carousel by arrows and icons
// (alternating taps included), the strip's scroll, and the move to another open country as one
// decision.
#include <string>
#include <vector>

#include "floor/playarea.h"
#include "tests/progression/info_fixture.h"
#include "ui/transition_round_fade.h"

using stage::Vec2;

namespace {

const Vec2 kCentre(314, 288), kRight(1140, 288), kLeft(-500, 288);

class InfoCountryTest : public InfoTest {
 protected:
  MCP_info* openCountry() {
    MCP_info* p = open();
    p->ResetLayer(1);
    return p;
  }
  // Taps an arrow, or an icon of the strip, and lets every move end.
  void next() { tapNode(popup->NextArrow); }
  void prev() { tapNode(popup->PrevArrow); }
  void settle() { wait(0.6); }
  static std::string stateText(stage::Sprite* card) {
    for (const char* t : {"RUNNING", "SET UP", "Coming Soon"})
      for (stage::Node* n : card->getChildren())
        if (textOf(n) == t) return t;
    return "";
  }
  // The card on show and only it: visible, at the centre, the others hidden away from it.
  void expectShown(int k) {
    EXPECT_EQ(popup->ShownIndex, k);
    EXPECT_EQ(visibleCards(), std::vector<int>{k});
    EXPECT_EQ(popup->CountryCard[static_cast<size_t>(k)]->getPosition(), kCentre);
    EXPECT_EQ(popup->SelectionFrame->getPosition(), popup->CountryIcon[static_cast<size_t>(k)]->getPosition());
  }
  stage::Scene* transition() const {
    stage::Scene* s = director()->getNextScene() ? director()->getNextScene() : scene();
    return dynamic_cast<TransitionRoundFade*>(s);
  }
};

TEST_F(InfoCountryTest, WithOnlyTheFirstCountryItRunsAndEveryOtherIsComingSoon) {
  countries({0}, 0);
  MCP_info* p = openCountry();
  EXPECT_EQ(p->CountryLayer->getPosition(), Vec2(0, 0));
  expectShown(0);
  for (size_t k = 0; k < 15; ++k) {
    SCOPED_TRACE(k);
    stage::Sprite* card = p->CountryCard[k];
    EXPECT_EQ(stateText(card), k == 0 ? "RUNNING" : "Coming Soon");
    EXPECT_EQ(card->getName(), k == 0 ? "" : "ComingSoon");
    EXPECT_EQ(card->getPictureName(), "MCP_CI_PrizeBTN.png");
    EXPECT_EQ(card->getPosition(), k == 0 ? kCentre : kRight);
    const stage::Color3B tint = p->CountryIcon[k]->getColor();
    EXPECT_EQ(tint.r, k == 0 ? 255 : 100);
  }
  EXPECT_EQ(p->RunningMarker->getPosition(), p->CountryIcon[0]->getPosition());
  EXPECT_EQ(textOf(p->CardBlurb[0]), "Hollywood must be hungry. Let's give them a mouthwatering taste of desserts.");
  // Neither the running card nor a coming-soon card does anything.
  tapNode(p->CountryCard[0]);
  next();
  settle();
  tapNode(p->CountryCard[1]);
  wait(1);
  EXPECT_FALSE(country_switch::UnderWay());
  EXPECT_EQ(transition(), nullptr);
  EXPECT_EQ(getWhichCountry(), 0);
}

TEST_F(InfoCountryTest, ASavedCountryOutsideTheListShowsTheFirst) {
  for (int stored : {99, -1, 15}) {
    SCOPED_TRACE(stored);
    countries({0, 1}, stored);
    MCP_info* p = openCountry();
    expectShown(0);
    EXPECT_EQ(p->RunningMarker->getPosition(), p->CountryIcon[0]->getPosition());
    EXPECT_EQ(stateText(p->CountryCard[0]), "RUNNING");
    EXPECT_EQ(stateText(p->CountryCard[1]), "SET UP");
    p->removeFromParent();
  }
}

TEST_F(InfoCountryTest, ArrowsWalkTheCardsRoundBothWays) {
  countries({0}, 0);
  MCP_info* p = openCountry();
  struct Step {
    bool forward;
    int shown;
    int left;  // the card that left, hidden at its spot
  };
  // Backward from 0 wraps to 14 coming in from the left; forward from 14 wraps to 0 from the right.
  const Step steps[] = {{false, 14, 0}, {false, 13, 14}, {true, 14, 13}, {true, 0, 14}, {true, 1, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.shown);
    s.forward ? next() : prev();
    stage::Sprite* in = p->CountryCard[static_cast<size_t>(s.shown)];
    frame();
    EXPECT_GT(std::abs(in->getPositionX() - (s.forward ? kRight.x : kLeft.x)), 0);
    EXPECT_LT(std::abs(in->getPositionX() - (s.forward ? kRight.x : kLeft.x)), 100) << "comes in from its side";
    settle();
    expectShown(s.shown);
    EXPECT_EQ(p->CountryCard[static_cast<size_t>(s.left)]->getPosition(), s.forward ? kLeft : kRight);
  }
}

TEST_F(InfoCountryTest, AlternatingArrowTapsWithinTheMoveLeaveOneCardOnShow) {
  countries({0, 1}, 0);
  struct Case {
    const char* taps;  // n next, p previous
    double apart;      // seconds between taps; an arrow takes a tap 0.4 s after its last
    int shown;
  };
  const Case cases[] = {{"np", 0.1, 0},     {"pn", 0.05, 0},    {"npn", 0.25, 1}, {"pnp", 0.25, 14},
                        {"npnp", 0.25, 0},  {"npn", 0.1, 0},    {"nn", 0.2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.taps) + " " + std::to_string(c.apart));
    MCP_info* p = openCountry();
    for (const char* t = c.taps; *t; ++t) {
      *t == 'n' ? next() : prev();
      wait(c.apart);
    }
    settle();
    expectShown(c.shown);
    // The strip follows the last card.
    const float range = p->IconStrip->getContentSize().width - p->IconStrip->getInnerContainerSize().width;
    const int column = c.shown > 7 ? c.shown - 8 : c.shown;
    EXPECT_NEAR(p->IconStrip->getInnerContainerPosition().x, range * column * 14.28f / 100, 0.01);
    p->removeFromParent();
    frame();
  }
}

TEST_F(InfoCountryTest, TheStripScrollsToTheShownIconsColumn) {
  countries({0}, 0);
  MCP_info* p = openCountry();
  const float range = p->IconStrip->getContentSize().width - p->IconStrip->getInnerContainerSize().width;
  ASSERT_LT(range, 0);
  struct Case {
    int card;
    float percent;
  };
  const Case cases[] = {{9, 14.28f}, {7, 99.96f}, {8, 0}, {14, 85.68f}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    while (p->ShownIndex != c.card) {
      next();
      wait(0.45);
    }
    settle();
    EXPECT_NEAR(p->IconStrip->getInnerContainerPosition().x, range * c.percent / 100, 0.01);
  }
}

TEST_F(InfoCountryTest, AnIconTapShowsItsCardFromItsSideAndHoldsThePopupHalfASecond) {
  countries({0, 1, 2}, 0);
  MCP_info* p = openCountry();
  tapNode(p->CountryIcon[3]);
  EXPECT_TRUE(p->Forward);
  wait(0.4);
  next();  // the popup is still held
  settle();
  expectShown(3);
  EXPECT_EQ(p->CountryCard[0]->getPosition(), kLeft);
  tapNode(p->CountryIcon[1]);
  EXPECT_FALSE(p->Forward);
  settle();
  expectShown(1);
  EXPECT_EQ(p->CountryCard[3]->getPosition(), kRight);
  // The icon of the card on show: the card comes in again and stays on show.
  tapNode(p->CountryIcon[1]);
  settle();
  expectShown(1);
  // An icon of the second row, after dragging the strip.
  touchDown(Vec2(500, 750));
  for (int k = 1; k <= 10; ++k) {
    touchMove(Vec2(500 - 40.0f * k, 750));
    frame();
  }
  touchUp(Vec2(100, 750));
  settle();
  tapNode(p->CountryIcon[13]);
  settle();
  expectShown(13);
}

TEST_F(InfoCountryTest, SetUpMovesTheFactoryOnceWithTheCountryWrittenInTheSameStep) {
  countries({0, 1}, 0);
  MCP_info* p = openCountry();
  stage::Sprite* card = p->CountryCard[1];
  EXPECT_EQ(stateText(card), "SET UP");
  EXPECT_EQ(card->getPictureName(), "MCP_CI_PurchaseBTN.png");
  next();
  settle();
  tapNode(card);
  EXPECT_TRUE(country_switch::UnderWay());
  // A second tap, on the card or the arrows, in the 0.4 s starts nothing more.
  wait(0.1);
  tapNode(card);
  prev();
  wait(0.25);
  EXPECT_EQ(getWhichCountry(), 0) << "nothing written before the move";
  EXPECT_EQ(transition(), nullptr);
  EXPECT_EQ(p->ShownIndex, 1);
  wait(0.1);
  ASSERT_NE(transition(), nullptr);
  stage::Settings::getInstance()->reopenFromDisk();
  EXPECT_EQ(getWhichCountry(), 1) << "on disk with the move";
  EXPECT_FALSE(country_switch::UnderWay());
  Playarea* floor = runUntilLayer<Playarea>(1);
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(transition(), nullptr);
  wait(1);
  EXPECT_EQ(runningLayer<Playarea>(), floor) << "one move";
}

TEST_F(InfoCountryTest, ThePopupReplacedInItsWaitStillMovesTheFactoryOnce) {
  countries({0, 1}, 1);
  // A second info popup, its first country's card ready under the first popup's page.
  MCP_info* other = openCountry();
  tapNode(other->PrevArrow);
  settle();
  other->ResetLayer(0);
  MCP_info* p = openCountry();
  // The current country runs; the first is open for a move back.
  EXPECT_EQ(stateText(p->CountryCard[1]), "RUNNING");
  EXPECT_EQ(stateText(p->CountryCard[0]), "SET UP");
  expectShown(1);
  prev();
  settle();
  tapNode(p->CountryCard[0]);
  // A panel thumb takes the popup away; the other popup asks for a move of its own meanwhile.
  wait(0.1);
  p->removeFromParent();
  other->ResetLayer(1);
  tapNode(other->CountryCard[0]);
  EXPECT_EQ(other->CountryCard[0]->getNumberOfRunningActions(), 0u) << "no second decision";
  wait(0.35);
  ASSERT_NE(transition(), nullptr);
  EXPECT_EQ(getWhichCountry(), 0);
  Playarea* floor = runUntilLayer<Playarea>(1);
  ASSERT_NE(floor, nullptr);
  wait(1);
  EXPECT_EQ(runningLayer<Playarea>(), floor) << "one move";
}

TEST_F(InfoCountryTest, AKillInTheWaitLeavesTheCountryAsItWas) {
  countries({0, 1}, 0);
  MCP_info* p = openCountry();
  next();
  settle();
  tapNode(p->CountryCard[1]);
  wait(0.2);
  savestore::killAfterOperations(0);
  wait(0.5);
  savestore::killAfterOperations(-1);
  stage::Settings::getInstance()->reopenFromDisk();
  EXPECT_EQ(getWhichCountry(), 0);
}

}  // namespace
