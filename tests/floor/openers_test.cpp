// The floor's popup openers as a mechanism: guards, replacing, thumb looks, z and tag.
#include <cstdio>

#include "engine/ui_button.h"
#include "screens/upcoming_popup.h"
#include "tests/floor/floor_fixture.h"

using Opener = Playarea::Opener;
using stage::Vec2;

namespace {

// The format must take exactly one int. snprintf cuts the result to 63 characters, which the
// picture names here stay well under: "TP_Thumb_%d.png" with 4 gives "TP_Thumb_4.png".
std::string format(const char* f, int i) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, i);
  return buf;
}

// Opens a floor with test popups in place of the real ones, so a test can tell which opener ran
// from the open popup's row name and from made(), which still counts popups that have since been
// replaced.
class OpenersTest : public FloorTest {
 protected:
  void SetUp() override {
    FloorTest::SetUp();
    // The casts of popup() to TestPopup in the tests below rest on this call.
    installTestPopups();
    openFloor();
    // A fatal failure in SetUp keeps the test body from running, so the tests use floor_ without
    // checking it.
    ASSERT_NE(floor_, nullptr);
    frame();
  }
  // The open popup's row name, "" when none.
  std::string open() const { return popup() ? popup()->getName() : ""; }
  // Moves the time that the tap guards go by. The interstitial's interval follows clock() instead,
  // which is advanced separately.
  void wait(double s) { advanceTo(now() + s); }
  // Bottom thumbs act on touch begin.
  void pressBottom(int i) {
    // The matching touch up leaves no touch held down for the next press.
    touchDown(worldCentre(floor_->BottomThumb[i]));
    touchUp(worldCentre(floor_->BottomThumb[i]));
  }
};

}  // namespace

TEST_F(OpenersTest, ASecondTopThumbReplacesTheFirstAndTheSameThumbDoesNothing) {
  Playarea* f = floor_;
  tapNode(f->TopThumb[0]);
  ASSERT_EQ(open(), rowName(Opener::Settings));
  stage::Node* first = popup();
  // Replacing the popup takes it off the floor, which may drop its last reference. Holding one
  // here keeps first valid for the parent check, and the release after it balances this.
  first->retain();
  EXPECT_EQ(first->getLocalZOrder(), Playarea::kPopupZ);
  // Opacity 254 marks the thumb whose popup is open, 255 one at rest. The eye can't tell them
  // apart, so tests must compare the exact value.
  EXPECT_EQ(f->TopThumb[0]->getOpacity(), 254);
  EXPECT_EQ(f->TopThumb[0]->getCurrentPictureName(), "TP_SelectedThumb_0.png");

  // Within the 0.2 s guard another thumb is ignored.
  wait(0.1);
  tapNode(f->TopThumb[1]);
  EXPECT_EQ(made(Opener::Comments), 0);
  // The same thumb does nothing.
  wait(0.2);
  // 0.3 s have been waited since the popup opened, so the guard is over and the tap is refused
  // only because this thumb's popup is already open.
  tapNode(f->TopThumb[0]);
  EXPECT_EQ(made(Opener::Settings), 1);
  EXPECT_EQ(popup(), first);

  // Another thumb closes the open popup and opens its own.
  tapNode(f->TopThumb[1]);
  EXPECT_EQ(open(), rowName(Opener::Comments));
  EXPECT_EQ(first->getParent(), nullptr);
  first->release();
  EXPECT_EQ(f->TopThumb[0]->getOpacity(), 255);
  EXPECT_EQ(f->TopThumb[0]->getCurrentPictureName(), "TP_Thumb_0.png");
  EXPECT_EQ(f->TopThumb[1]->getOpacity(), 254);
  EXPECT_EQ(f->TopThumb[1]->getCurrentPictureName(), "TP_SelectedThumb_1.png");

  // The shop thumbs open their tabs and keep their pictures.
  struct Row {
    int thumb;
    Opener row;
    int tab;
  };
  // A tab of -1 is what an opener without a tab hands to its popup. The 0.25 s wait before each
  // tap outlasts the 0.2 s guard left by the row before.
  const Row rows[] = {{4, Opener::BadgeShop, 1}, {5, Opener::DiamondShop, 0}, {2, Opener::Achievements, -1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.thumb);
    wait(0.25);
    tapNode(f->TopThumb[r.thumb]);
    ASSERT_EQ(open(), rowName(r.row));
    EXPECT_EQ(static_cast<TestPopup*>(popup())->tab, r.tab);
    EXPECT_EQ(f->TopThumb[r.thumb]->getOpacity(), 254);
    if (r.thumb >= 4) {
      EXPECT_EQ(f->TopThumb[r.thumb]->getCurrentPictureName(), format("TP_Thumb_%d.png", r.thumb));
    }
  }
  // Exactly one popup child at any time.
  size_t popups = 0;
  // The comparison adds 1 for a child with the popup tag and 0 for any other, so a replaced popup
  // left on the floor would make the sum 2.
  for (stage::Node* n : f->getChildren()) popups += n->getTag() == Playarea::kPopupTag;
  EXPECT_EQ(popups, 1u);
  for (const std::string& name : stage::missingPictures()) ADD_FAILURE() << "missing picture " << name;
}

TEST_F(OpenersTest, TwoBottomThumbTapsWithinTheGuardOpenOnlyTheFirst) {
  Playarea* f = floor_;
  pressBottom(0);
  ASSERT_EQ(open(), rowName(Opener::Upcoming));
  EXPECT_TRUE(f->BottomThumbSelected[0]->isVisible());
  EXPECT_FALSE(f->BottomThumb[0]->isVisible());
  // The plain thumb takes the open mark even though it is hidden behind its selected twin.
  EXPECT_EQ(f->BottomThumb[0]->getOpacity(), 254);
  EXPECT_TRUE(f->BottomThumbLabel[0]->isVisible());

  wait(0.1);
  pressBottom(1);
  EXPECT_EQ(open(), rowName(Opener::Upcoming));
  EXPECT_EQ(made(Opener::Info), 0);
  // The same thumb again does nothing.
  wait(0.1);
  // The two waits add up to the full 0.2 s, and the next press on thumb 1 is accepted with no
  // further wait. So neither the refused press at 0.1 s nor this one starts the guard anew.
  pressBottom(0);
  EXPECT_EQ(made(Opener::Upcoming), 1);

  // After the guard the next thumb replaces it.
  pressBottom(1);
  EXPECT_EQ(open(), rowName(Opener::Info));
  EXPECT_TRUE(f->BottomThumb[0]->isVisible());
  EXPECT_FALSE(f->BottomThumbSelected[0]->isVisible());
  EXPECT_EQ(f->BottomThumb[0]->getOpacity(), 255);
  EXPECT_TRUE(f->BottomThumbSelected[1]->isVisible());

  // Closing resets every thumb.
  f->PopupCloseCallBack();
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(f->BottomThumb[i]->isVisible()) << i;
    EXPECT_FALSE(f->BottomThumbSelected[i]->isVisible()) << i;
    EXPECT_EQ(f->BottomThumb[i]->getOpacity(), 255) << i;
  }
}

TEST_F(OpenersTest, BottomThumbsShowTheInterstitialAtMostOncePer120Seconds) {
  // Saving the time now puts the first press, 0 s later, inside the interval, so the first row
  // expects no ad.
  SaveTimeForBooster(FULLSCREENADNO);
  struct Row {
    long wait;
    int thumb;
    size_t ads;
  };
  // Each tap lands after the guard; the thumbs alternate so every tap is accepted.
  const Row rows[] = {{0, 0, 0}, {121, 1, 1}, {100, 2, 1}, {21, 3, 2}, {0, 4, 2}};
  for (const Row& r : rows) {
    clock().advance(r.wait);
    wait(0.2);
    pressBottom(r.thumb);
    EXPECT_EQ(javaCalls("showInterstitialAd"), r.ads) << "thumb " << r.thumb;
  }
  // A tap the guard refuses shows nothing.
  clock().advance(500);
  // The 500 s pass the ad interval but not the tap guard, which still runs from the last press, so
  // the guard alone can be what holds the ad back.
  pressBottom(5);
  EXPECT_EQ(javaCalls("showInterstitialAd"), 2u);
}

TEST_F(OpenersTest, TheLeftButtonsDoNothingWhileAPopupIsOpen) {
  Playarea* f = floor_;
  // Spin and the profit multiplier open at their z when nothing is open.
  tapNode(f->SpinButton);
  ASSERT_EQ(open(), rowName(Opener::Spin));
  EXPECT_EQ(popup()->getLocalZOrder(), 19);
  // Drawn over the three, dimmer and frame.
  for (stage::ui::Button* b : {f->SpinButton, f->ProfitX3Button, f->BoosterStorageButton}) {
    EXPECT_LT(b->getLocalZOrder(), popup()->getLocalZOrder());
  }
  // Taking the tagged child off is enough for the next button to open its popup; no close
  // call-back has to run.
  f->removeChildByTag(Playarea::kPopupTag);
  tapNode(f->ProfitX3Button);
  ASSERT_EQ(open(), rowName(Opener::ProfitX3));
  EXPECT_EQ(popup()->getLocalZOrder(), 26626);
  // With a popup open, none of the three reacts.
  setBoosterCounterInStorage(2, 1);
  wait(3.1);
  // The button must be showing here, or its refusal below would prove nothing about the open
  // popup.
  ASSERT_TRUE(f->BoosterStorageButton->isVisible());
  for (stage::ui::Button* b : {f->SpinButton, f->ProfitX3Button, f->BoosterStorageButton}) tapNode(b);
  // The single spin and profit popups are the ones opened earlier in this test; the taps just made
  // add none.
  EXPECT_EQ(made(Opener::Spin), 1);
  EXPECT_EQ(made(Opener::ProfitX3), 1);
  EXPECT_EQ(made(Opener::BoosterStorage), 0);
  // Once closed the storage opens.
  f->removeChildByTag(Playarea::kPopupTag);
  tapNode(f->BoosterStorageButton);
  EXPECT_EQ(open(), rowName(Opener::BoosterStorage));
  // A hidden storage button opens nothing.
  f->removeChildByTag(Playarea::kPopupTag);
  f->BoosterStorageButton->setVisible(false);
  // The handler is called directly so that its own visibility check is tested, whatever touch
  // handling does with a hidden button. The count of 1 is the opening just before.
  f->UIButtonPressed(f->BoosterStorageButton, stage::ui::Widget::TouchEventType::ENDED);
  EXPECT_EQ(made(Opener::BoosterStorage), 1);
}

TEST_F(OpenersTest, TheATMAndMissionButtonsWaitForNoPopupWhileTheTruckReplacesIt) {
  Playarea* f = floor_;
  // The building is not part of the scene yet: hand the floor the three buttons it would make.
  using stage::ui::Button;
  using TouchType = stage::ui::Widget::TouchEventType;
  // truck picks the handler: the ATM and mission buttons share one, the truck has its own.
  auto make = [f](int tag, Vec2 at, bool truck) {
    Button* b = Button::create("PA_BTN_SPIN.png", "PA_BTN_SPIN.png", "PA_BTN_SPIN.png", stage::ui::Widget::TextureResType::PLIST);
    b->setTag(tag);
    b->setPosition(at);
    if (truck)
      b->addTouchEventListener([f](stage::Object* s, TouchType t) { f->TruckButtonPressed(s, t); });
    else
      b->addTouchEventListener([f](stage::Object* s, TouchType t) { f->ATM_MissionButtonPressed(s, t); });
    // Z 20 puts the buttons above the ATM popup at 19, as the mission and truck buttons are tapped
    // while it is open.
    f->addChild(b, 20);
    return b;
  };
  f->ATMButton = make(5001, Vec2(593, 264), false);
  f->MissionButton = make(5002, Vec2(475, 300), false);
  f->TruckButton = make(-1, Vec2(300, 500), true);

  tapNode(f->ATMButton);
  ASSERT_EQ(open(), rowName(Opener::ATM));
  EXPECT_EQ(popup()->getLocalZOrder(), 19);
  tapNode(f->MissionButton);
  EXPECT_EQ(made(Opener::Mission), 0);
  // The truck replaces whatever is open, at z 100, only while affordable.
  f->TruckButton->setOpacity(254);
  // The two truck taps differ only in the button's opacity, so that is what the handler goes by:
  // 254 is refused, 255 accepted.
  tapNode(f->TruckButton);
  EXPECT_EQ(open(), rowName(Opener::ATM));
  f->TruckButton->setOpacity(255);
  tapNode(f->TruckButton);
  ASSERT_EQ(open(), rowName(Opener::Truck));
  EXPECT_EQ(popup()->getLocalZOrder(), 100);
  f->removeChildByTag(Playarea::kPopupTag);
  tapNode(f->MissionButton);
  EXPECT_EQ(open(), rowName(Opener::Mission));
}

TEST_F(OpenersTest, ThePurchaseShopReplacesTheOpenPopupOnTheAskedTab) {
  Playarea* f = floor_;
  struct Row {
    int kind, tab;
  };
  // The kind is not the tab's index: kinds 0 and 1 both lead to tab 0, kind 2 to tab 2.
  const Row rows[] = {{1, 0}, {0, 0}, {2, 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    wait(0.3);
    tapNode(f->TopThumb[0]);
    ASSERT_EQ(open(), rowName(Opener::Settings));
    // Called straight after the thumb's tap with no wait, so the thumbs' guard does not hold this
    // opener back. Thumb 5 is then marked as open although nobody tapped it.
    f->OpenPurchaseShop(r.kind);
    ASSERT_EQ(open(), rowName(Opener::PurchaseShop));
    EXPECT_EQ(static_cast<TestPopup*>(popup())->tab, r.tab);
    EXPECT_EQ(f->TopThumb[5]->getOpacity(), 254);
    EXPECT_EQ(f->TopThumb[0]->getOpacity(), 255);
  }
}

TEST_F(OpenersTest, TheBuyThumbCyclesTheQuantity) {
  Playarea* f = floor_;
  // The floor starts at X1, so the first tap gives X5 and the fourth comes back round to X1.
  const char* names[] = {"X5", "X10", "MAX", "X1", "X5"};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    wait(0.45);
    tapNode(f->TopThumb[3]);
    EXPECT_EQ(f->BuyQuantityModeLabel->getString(), names[k]);
    // Dots fill from the left up to the mode. At k = 2 the mode is 3 and all four are lit; at k =
    // 3 it wraps to 0 and only the first stays lit.
    const int mode = (k + 1) % 4;
    for (int j = 0; j < 4; ++j)
      EXPECT_EQ(f->BuyQuantityDot[j]->getPictureName(), j <= mode ? "TP_BuyMaxDotselected.png" : "TP_BuyMaxDotUnselected.png") << j;
    // Within the 0.4 s guard a second tap does nothing.
    wait(0.2);
    tapNode(f->TopThumb[3]);
    EXPECT_EQ(f->BuyQuantityModeLabel->getString(), names[k]);
  }
  // Unlike the other top thumbs used here, this one opens no popup.
  EXPECT_EQ(popup(), nullptr);
}

// Runs on FloorTest, without the test popups, so the thumb makes the real notice; the dynamic_cast
// checks that.
TEST_F(FloorTest, TheComingSoonNoticeOpensFromTheFirstBottomThumbAndClosesThroughTheFloor) {
  Playarea* f = openFloor();
  frame();
  touchDown(worldCentre(f->BottomThumb[0]));
  touchUp(worldCentre(f->BottomThumb[0]));
  auto* notice = dynamic_cast<UpcomingPopup*>(f->getChildByTag(Playarea::kPopupTag));
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->getLocalZOrder(), 19);
  EXPECT_TRUE(f->BottomThumbSelected[0]->isVisible());
  // The streamed name is evaluated only when the check fails, that is when the set is not empty,
  // so begin() is valid there.
  EXPECT_TRUE(stage::missingPictures().empty()) << *stage::missingPictures().begin();
  advanceTo(now() + 1.0);
  tapNode(notice->closeButton());
  // The thumb is still selected 0.35 s after the tap and reset 0.1 s later, so the floor hears of
  // the close in between. The notice itself may stay until the last wait is over.
  advanceTo(now() + 0.35);
  EXPECT_TRUE(f->BottomThumbSelected[0]->isVisible());
  advanceTo(now() + 0.1);
  EXPECT_FALSE(f->BottomThumbSelected[0]->isVisible()) << "the floor was told of the close";
  EXPECT_TRUE(f->BottomThumb[0]->isVisible());
  advanceTo(now() + 2.0);
  EXPECT_EQ(f->getChildByTag(Playarea::kPopupTag), nullptr);
}

TEST_F(FloorTest, TheComingSoonNoticeOnAnotherParentClosesWithoutTheFloor) {
  director()->replaceScene(stage::Scene::create());
  frame();
  // The parent is a plain layer, not a Playarea, so the notice must close and remove itself
  // without a floor to tell.
  stage::Layer* holder = stage::Layer::create();
  scene()->addChild(holder);
  UpcomingPopup* notice = UpcomingPopup::create();
  holder->addChild(notice, 19, Playarea::kPopupTag);
  advanceTo(now() + 1.0);
  tapNode(notice->closeButton());
  advanceTo(now() + 3.0);
  EXPECT_EQ(holder->getChildByTag(Playarea::kPopupTag), nullptr);
  EXPECT_TRUE(effectPlayed("close tap.mp3"));
}

TEST_F(FloorTest, ABottomThumbReplacesTheOpenComingSoonNotice) {
  // Only the Info opener is swapped, so thumb 0 still makes the real notice and thumb 1 a popup
  // known by its name.
  Playarea::popupFactory(Playarea::Opener::Info) = [](Playarea*, int tab) -> stage::Node* { return TestPopup::make("info", tab); };
  Playarea* f = openFloor();
  frame();
  touchDown(worldCentre(f->BottomThumb[0]));
  touchUp(worldCentre(f->BottomThumb[0]));
  ASSERT_NE(dynamic_cast<UpcomingPopup*>(f->getChildByTag(Playarea::kPopupTag)), nullptr);
  advanceTo(now() + 1.0);
  // The notice is not closed first. The name check below then shows that the popup tag leads to
  // the new popup.
  touchDown(worldCentre(f->BottomThumb[1]));
  touchUp(worldCentre(f->BottomThumb[1]));
  stage::Node* open = f->getChildByTag(Playarea::kPopupTag);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->getName(), "info");
  EXPECT_TRUE(f->BottomThumbSelected[1]->isVisible());
  EXPECT_FALSE(f->BottomThumbSelected[0]->isVisible());
}
