// The Evolution screen and the contract: the rise threshold, the factor texts, the ways to sign,
// and the taps that a popup child or a help popup keeps from the screen.
#include <string>
#include <vector>

#include "progression/congo_popup.h"
#include "tests/progression/sale_fixture.h"
#include "ui/number_format.h"

namespace {

TEST_F(EvolutionTest, TheRiseButtonOpensTheContractFromTwiceTheCurrentHonor) {
  struct Case {
    double current, received;
    bool opens;
  };
  const std::vector<Case> cases = {
      {500, 1000, true}, {500, 999, false}, {500, 5000, true}, {420, 839, false},
      // All honor spent: any honor received, none too, opens it.
      {0, 0, true}, {0, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " / " + std::to_string(c.received));
    honor(c.current, c.received);
    open();
    wait(0.5);
    const double t0 = now();
    tapNode(screen->RiseButton);
    auto* agreement = dynamic_cast<AgreementPopup*>(screen->getChildByTag(2121));
    EXPECT_EQ(agreement != nullptr, c.opens);
    if (agreement) {
      EXPECT_EQ(agreement->getLocalZOrder(), CountryUpgrade::kContractZ);
    }
    frame();
    EXPECT_EQ(screen->InstructorBubble->isVisible(), !c.opens);
    if (!c.opens) {
      // A second tap runs beside the first; the first still hides the bubble 4.2 s after its tap.
      advanceTo(t0 + 2);
      tapNode(screen->RiseButton);
      advanceTo(t0 + 4.1);
      EXPECT_TRUE(screen->InstructorBubble->isVisible());
      advanceTo(t0 + 4.3);
      EXPECT_FALSE(screen->InstructorBubble->isVisible());
      EXPECT_EQ(screen->InstructorBubble->getScale(), 0);
      EXPECT_EQ(screen->getChildByTag(2121), nullptr);
    }
    screen->removeFromParent();
  }
}

TEST_F(EvolutionTest, TheContractShowsTheNextFactorAndNeverANumberThatIsNot) {
  struct Case {
    double current, received;
    const char* factor;
  };
  const std::vector<Case> cases = {
      {500, 1000, "2.00X"}, {500, 2000, "3.00X"}, {500, 3000, "4.00X"}, {500, 9000, "4.00X"},
      {420, 1050, "2.25X"},
      // No banked honor divides by 1.
      {0, 0, "1.00X"}, {0, 5, "3.50X"}, {0, 100, "4.00X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    honor(c.current, c.received);
    open();
    wait(0.5);
    AgreementPopup* sheet = contract();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->NextFactor->getString(), c.factor);
    EXPECT_EQ(sheet->CountryName->getString(), "USA");
    EXPECT_EQ(sheet->Flag->getPictureName(), "CU_CountryIMG_0.png");
    screen->removeFromParent();
  }
  // A stored country outside the list shows the first.
  savestore::setInt("CurrentCountry", 99);
  honor(500, 1000);
  open();
  wait(0.5);
  AgreementPopup* sheet = contract();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->CountryName->getString(), "USA");
}

TEST_F(EvolutionTest, TheDiamondWayOpensRiseToFameFromAHundredAndTheNoticeBelow) {
  for (double d : {100.0, 99.0}) {
    SCOPED_TRACE(d);
    honor(500, 1000);
    diamonds(d);
    open();
    wait(0.5);
    AgreementPopup* sheet = contract();
    ASSERT_NE(sheet, nullptr);
    sheet->retain();
    tapNode(sheet->DiamondButton);
    tapNode(sheet->DiamondButton);  // a second tap within the delay opens nothing more
    wait(1.0);
    EXPECT_EQ(sheet->getParent(), nullptr) << "the contract stays";
    sheet->release();
    int fame = 0, notices = 0;
    for (stage::Node* n : screen->getChildren()) {
      if (auto* f = dynamic_cast<RFD_Popup*>(n)) {
        ++fame;
        EXPECT_EQ(f->getLocalZOrder(), AgreementPopup::kRiseToFameZ);
        EXPECT_EQ(f->getTag(), 2121);
      }
      if (auto* i = dynamic_cast<InsufficentScreen*>(n)) {
        ++notices;
        EXPECT_EQ(i->kind(), 1);
      }
    }
    EXPECT_EQ(fame, d >= 100 ? 1 : 0);
    EXPECT_EQ(notices, d >= 100 ? 0 : 1);
    EXPECT_EQ(getTotalDiamond(), d) << "the contract charges nothing";
    if (d < 100) {
      // The notice keeps every tap from the screen under it.
      tapNode(screen->RiseButton);
      tapNode(screen->CharHelpButton);
      EXPECT_EQ(screen->getChildByTag(2121), nullptr);
      EXPECT_FALSE(screen->HelpOpen);
    }
    screen->removeFromParent();
  }
}

TEST_F(EvolutionTest, APopupChildKeepsEveryTapFromTheScreen) {
  honor(500, 1000);
  open();
  wait(0.5);
  AgreementPopup* sheet = contract();
  ASSERT_NE(sheet, nullptr);
  // Out of the way, so that no tap lands on the contract's own buttons.
  sheet->setPosition(100000, 100000);
  tapNode(screen->RiseButton);
  tapNode(screen->CharHelpButton);
  tapNode(screen->CloseButton);
  screen->CountryQuestionPressed(screen->CountryHelpButton, CountryUpgrade::TouchType::ENDED);
  wait(1.0);
  EXPECT_FALSE(screen->HelpOpen);
  EXPECT_NE(screen->getParent(), nullptr);
  EXPECT_TRUE(hub.calls.empty());
  int contracts = 0;
  for (stage::Node* n : screen->getChildren()) contracts += dynamic_cast<AgreementPopup*>(n) != nullptr;
  EXPECT_EQ(contracts, 1);

  // Closing the contract returns to the screen, which takes taps again; the contract calls no floor.
  sheet->setPosition(0, 0);
  tapNode(sheet->CloseButton);
  wait(1.0);
  EXPECT_EQ(screen->getChildByTag(2121), nullptr);
  EXPECT_TRUE(hub.calls.empty());
  tapNode(screen->CharHelpButton);
  EXPECT_TRUE(screen->HelpOpen);
}

TEST_F(EvolutionTest, AHelpPopupClosesOnTheFirstTapAnywhere) {
  honor(500, 1000);
  open();
  wait(0.5);
  // The country help answers its button's touch end only.
  screen->CountryQuestionPressed(screen->CountryHelpButton, CountryUpgrade::TouchType::BEGAN);
  EXPECT_FALSE(screen->HelpOpen);
  tapNode(screen->CountryHelpButton);
  EXPECT_TRUE(screen->HelpOpen);
  EXPECT_FALSE(screen->CountryList->isEnabled());
  wait(0.5);
  EXPECT_EQ(screen->CountryHelpDimmer->getOpacity(), 255);
  EXPECT_EQ(screen->CountryHelpBubble->getScale(), 1);
  // Even the rise button's tap only closes it.
  tapNode(screen->RiseButton);
  EXPECT_FALSE(screen->HelpOpen);
  EXPECT_TRUE(screen->CountryList->isEnabled());
  EXPECT_EQ(screen->CountryHelpDimmer->getOpacity(), 0);
  EXPECT_EQ(screen->CountryHelpBubble->getScale(), 0);
  EXPECT_EQ(screen->getChildByTag(2121), nullptr);

  tapNode(screen->CharHelpButton);
  EXPECT_TRUE(screen->HelpOpen);
  wait(0.5);
  tapPoint(20, 20);
  EXPECT_FALSE(screen->HelpOpen);
  EXPECT_EQ(screen->CharHelpBubble->getScale(), 0);
}

TEST_F(EvolutionTest, CloseSwitchesTouchOffForASecondAndCallsBackOnlyWithAFloor) {
  for (bool byFloor : {true, false}) {
    SCOPED_TRACE(byFloor ? "opened by the floor" : "opened by something else");
    hub.calls.clear();
    honor(500, 1000);
    open(byFloor);
    wait(0.5);
    CountryUpgrade* s = screen;
    s->retain();
    tapNode(s->CloseButton);
    EXPECT_FALSE(s->IsTouchOn());
    tapNode(s->RiseButton);  // touch is off: no contract
    EXPECT_EQ(s->getChildByTag(2121), nullptr);
    wait(0.3);
    EXPECT_TRUE(hub.calls.empty()) << "the close acts 0.4 s after the tap";
    wait(0.2);
    EXPECT_EQ(hub.calls, byFloor ? std::vector<std::string>{"closed"} : std::vector<std::string>{});
    wait(0.6);
    EXPECT_EQ(s->getParent(), nullptr);
    s->release();
  }
}

TEST_F(EvolutionTest, OnlyTheReceivedHonorFollowsTheSavedGameWhileOpen) {
  honor(1500, 250);
  savestore::setDouble("Country3PrizeForPurcchase", 990000000000000);
  savestore::flush();
  open();
  EXPECT_EQ(screen->CountryTiles[0]->getAnchorPoint(), stage::Vec2(0, 0));
  EXPECT_EQ(screen->CountryPrices[3]->getString(), valueConverter(990000000000000, false));
  EXPECT_EQ(screen->ProgressBar->getPercentage(), 2);
  EXPECT_EQ(screen->ReceivedHonorLabel->getString(), "250");
  const std::string current = screen->CurrentHonorNumber->getString() + screen->CurrentHonorUnit->getString();
  const std::string total = screen->TotalBonusNumber->getString() + screen->TotalBonusUnit->getString();
  EXPECT_EQ(current, valueConverterDifferent(1500, true, false) + valueConverterDifferent(1500, false, true));
  EXPECT_EQ(total, valueConverterDifferent(3000, true, false) + valueConverterDifferent(3000, false, true));
  honor(900, 777);
  wait(1.1);
  EXPECT_EQ(screen->ReceivedHonorLabel->getString(), "777");
  EXPECT_EQ(screen->CurrentHonorNumber->getString() + screen->CurrentHonorUnit->getString(), current);
  // The instructor keeps his queue filled: one pick of the five, then his idle again.
  EXPECT_TRUE(screen->Instructor->hasQueued(1) || screen->Instructor->getCurrent(1));
}

}  // namespace

namespace {

// The revenue popup: the same fixed amount on every opening, and both buttons only close it.
TEST_F(EvolutionTest, TheRevenuePopupShowsItsFixedAmountAndOnlyCloses) {
  for (bool yeay : {true, false}) {
    SCOPED_TRACE(yeay ? "YEAY!" : "close");
    Congo_Popup* congo = Congo_Popup::create();
    PopupBase::Link link;
    link.floor = &hub;
    congo->OpenedBy(link);  // a floor without a close callback: nothing to call back
    scene()->addChild(congo);
    frame();
    EXPECT_EQ(congo->AmountLabel->getString(), "5.5Tri");
    congo->retain();
    tapNode(yeay ? congo->YeayButton : congo->CloseButton);
    tapNode(yeay ? congo->YeayButton : congo->CloseButton);
    wait(1.0);
    EXPECT_EQ(congo->getParent(), nullptr);
    congo->release();
    EXPECT_TRUE(hub.calls.empty());
  }
}

}  // namespace
