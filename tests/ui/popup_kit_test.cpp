// A popup made with the kit only: its table, its buttons, the busy marker, back key, swallowing,
// nesting and closing as the base gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/currency.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "engine/actions.h"
#include "engine/events.h"
#include "engine/sprite.h"
#include "tests/ui/ui_test.h"
#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/popup.h"
#include "ui/screen_kit.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

// A small shop popup: a dimmer that is also the busy marker, a frame with a title, a close
// button, and a buy button with its caption that charges 100 diamonds.
class KitPopup : public PopupBase {
 public:
  static KitPopup* create() { return CreateInitialised<KitPopup>(); }

  // Sets up the base first and gives up if that fails, then builds the widgets, and binds guard
  // and taps last because they look widgets up by name.
  bool init() override {
    if (!initPopup({"Munchmill : KitPopup", true, 1.0f})) return false;
    // W and H take a share of the parent's size plus an offset: W(0.5f, -109) in the frame is
    // width / 2 - 109. Two tags are used twice on purpose of the lookup test: 7 by "buy" and
    // "other", kCaptionTag by "caption" and "note". The order of these rows therefore matters.
    widgets = layout::Build(this, {
        layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
        layout::Picture("frame", "Common_SmallPopupBG.png").At(320, 604),
        layout::Label("title", "Kit!").In("frame").At(W(0.5f, -109), H(1, -72)).Style(Text(60, 400, 52).Bold()),
        layout::Picture("close", "Common_PopupCloseBTN_Big.png").At(587, 788).Z(3),
        layout::Picture("buy", "EP_BTN_YES.png").At(197, 470).Tag(7),
        layout::Label("caption", "Buy").In("buy").At(W(0.5f), H(0.5f, 5)).Tag(kCaptionTag)
            .Style(Text(35).Box(150, 35).Colour(134, 51, 3).Outline(Color4B(129, 14, 0, 255), 1)),
        layout::Label("note", "second").In("buy").At(0, 0).Tag(kCaptionTag),
        layout::Picture("other", "INSU_StoreBTN.png").At(444, 470).Tag(7).Anchor(0, 1).Scale(0.5f, 2),
    });
    // The dimmer carries the waits, so while one runs on it the popup counts as busy.
    SetGuard(widgets.sprite("dimmer"));
    OnTap(widgets.sprite("close"), Tap::Do([this] { ClosePopup(Exit::ToDown); }).Sound(CloseTapSound).TouchOff(10));
    // Touching down plays the sound, swaps the picture and lowers the caption by 7. The action
    // itself follows after a wait on the guard, and taps are ignored while the button is
    // unavailable.
    OnTap(widgets.sprite("buy"), Tap::Do([this] {
                                   // Counts paid purchases, not taps: a refused charge leaves
                                   // bought as it was.
                                   if (Charge(Currency::Diamonds, 100)) ++bought;
                                 })
                                     .OnGuard()
                                     .Sound(PurchaseTapSound)
                                     .Pressed("EP_BTN_YES_Press.png", 7)
                                     .OnlyAvailable());
    return true;
  }
  // Counts the key without closing, so a test can press back several times on the same popup.
  void onKeyReleased(KeyCode, Event*) override { ++backKeys; }

  layout::Widgets widgets;
  int bought = 0;
  int backKeys = 0;
};

// Puts a fresh KitPopup on the scene for each test, with closed_ counting calls to its opener's
// callback. Tests tap widgets by name through w() and move time with wait(), whose seconds count
// from now, unlike the absolute times of advanceTo.
class PopupKitTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Loaded before create(), since building the popup makes sprites by picture name.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Munchmill-4.plist");
    popup_ = KitPopup::create();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use popup_ without
    // checking it.
    ASSERT_NE(popup_, nullptr);
    popup_->OpenedBy({[this] { ++closed_; }, nullptr});
    scene()->addChild(popup_, 19, 2121);
    // One frame runs before the test body, so the popup has been on the running scene for a tick.
    tickFrames(1);
  }
  void TearDown() override {
    SpriteFrameCache::getInstance()->removeAll();
    UiTest::TearDown();
  }
  void wait(double s) { advanceTo(now() + s); }
  Sprite* w(const char* name) const { return popup_->widgets.sprite(name); }
  static void setDiamonds(double x) {
    savestore::setDouble("GameTotalDiamond", x);
    savestore::flush();
  }

  // Not an owning pointer: the scene holds the popup. A test that reads it after it has closed
  // must retain it first.
  KitPopup* popup_ = nullptr;
  int closed_ = 0;
};

TEST_F(PopupKitTest, TheTableGivesTheNamedWidgetsAtTheirPlaces) {
  const layout::Widgets& t = popup_->widgets;
  ASSERT_NE(w("frame"), nullptr);
  const Size frame = w("frame")->getContentSize();
  // With an empty frame the title's expected place would shrink to (-109, -72) and prove little
  // about shares of the size.
  ASSERT_GT(frame.width, 0);

  struct Place {
    const char* name;
    Node* parent;
    Vec2 at;
    int z;
  };
  const Size buy = w("buy")->getContentSize();
  // Places inside a parent are worked out from its real size, so they hold for whatever size the
  // picture has. The dimmer's halves come out as 320 and 568 on the window.
  const Place places[] = {
      {"dimmer", popup_, {320, 568}, 0},
      {"frame", popup_, {320, 604}, 0},
      {"title", w("frame"), {frame.width / 2 - 109, frame.height - 72}, 0},
      {"close", popup_, {587, 788}, 3},
      {"caption", w("buy"), {buy.width / 2, buy.height / 2 + 5}, 0},
      {"other", popup_, {444, 470}, 0},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    Node* n = t.node(p.name);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getParent(), p.parent);
    EXPECT_FLOAT_EQ(n->getPositionX(), p.at.x);
    EXPECT_FLOAT_EQ(n->getPositionY(), p.at.y);
    EXPECT_EQ(n->getLocalZOrder(), p.z);
  }
  EXPECT_EQ(w("other")->getAnchorPoint(), Vec2(0, 1));
  EXPECT_FLOAT_EQ(w("other")->getScaleX(), 0.5f);
  EXPECT_FLOAT_EQ(w("other")->getScaleY(), 2.0f);

  // The label style reaches the label.
  stage::Label* title = t.label("title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->getString(), "Kit!");
  EXPECT_EQ(title->getFontName(), "ARLRDBD.TTF");
  EXPECT_FLOAT_EQ(title->getFontSize(), 60);
  EXPECT_EQ(title->getDimensions().width, 400);
  EXPECT_EQ(title->getDimensions().height, 52);
  EXPECT_TRUE(title->isBoldEnabled());
  // The style in the table names neither overflow nor alignment, so SHRINK and CENTER are what it
  // gives by default.
  EXPECT_EQ(title->getOverflow(), stage::Label::Overflow::SHRINK);
  EXPECT_EQ(title->getHorizontalAlignment(), TextHAlignment::CENTER);
  stage::Label* caption = t.label("caption");
  // The table gives three colour numbers; alpha must come out as 255.
  EXPECT_EQ(caption->getTextColor(), Color4B(134, 51, 3, 255));
  EXPECT_EQ(caption->getOutlineSize(), 1);
  EXPECT_FALSE(caption->isBoldEnabled());

  // A tag shared by two rows finds the first one added, in the table and in the scene graph.
  EXPECT_EQ(t.tagged(PopupBase::kCaptionTag), caption);
  EXPECT_EQ(w("buy")->getChildByTag(PopupBase::kCaptionTag), caption);
  EXPECT_EQ(t.tagged(7), w("buy"));
  EXPECT_EQ(popup_->getChildByTag(7), w("buy"));
  EXPECT_EQ(t.tagged(12345), nullptr);
}

// A wrong parent name must not lose the widget: the row is still built, lands on the root and
// leaves a log line naming the parent.
TEST_F(PopupKitTest, AnUnknownParentIsLoggedAndTheRowGoesOntoTheRoot) {
  Node* root = Node::create();
  scene()->addChild(root);
  layout::Widgets t = layout::Build(root, {layout::Label("lost", "x").In("nowhere").At(5, 6)});
  ASSERT_NE(t.label("lost"), nullptr);
  EXPECT_EQ(t.label("lost")->getParent(), root);
  EXPECT_TRUE(logContains("no widget named \"nowhere\""));
}

TEST_F(PopupKitTest, ABuyButtonShowsItsPressedLookActsOnceAfterItsWaitAndOnlyWhenAvailable) {
  // Enough for two purchases of 100 but not three: 250, 150, 50, then a refused charge.
  setDiamonds(250);
  Sprite* buy = w("buy");
  Node* caption = popup_->widgets.node("caption");
  const Vec2 captionAt = caption->getPosition();

  touchDown(worldCentre(buy));
  EXPECT_EQ(buy->getPictureName(), "EP_BTN_YES_Press.png");
  EXPECT_FLOAT_EQ(caption->getPositionY(), captionAt.y - 7);
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"purchase tap.mp3"});
  touchUp(worldCentre(buy));
  EXPECT_EQ(buy->getPictureName(), "EP_BTN_YES.png");
  EXPECT_EQ(caption->getPosition(), captionAt);

  // The wait runs on the dimmer: the popup is busy and a second tap does nothing.
  EXPECT_TRUE(popup_->IsBusy());
  // At 0.2 s the wait is still running, so both taps are dropped. By 0.45 s the action has run
  // once, and closed_ at 0 shows that the tap on close was not kept for later.
  wait(0.2);
  tapNode(buy);
  tapNode(w("close"));
  EXPECT_EQ(popup_->bought, 0);
  wait(0.25);
  EXPECT_EQ(popup_->bought, 1);
  EXPECT_DOUBLE_EQ(getTotalDiamond(), 150);
  EXPECT_FALSE(popup_->IsBusy());
  EXPECT_EQ(closed_, 0);

  // At opacity 254 the button ignores taps.
  SetAvailable(buy, false);
  tapNode(buy);
  wait(0.5);
  EXPECT_EQ(popup_->bought, 1);
  SetAvailable(buy, true);
  tapNode(buy);
  wait(0.5);
  EXPECT_EQ(popup_->bought, 2);
  // Not enough left: the action runs and the charge changes nothing.
  tapNode(buy);
  wait(0.5);
  EXPECT_EQ(popup_->bought, 2);
  EXPECT_DOUBLE_EQ(getTotalDiamond(), 50);
}

// Runs the same steps with the dimmer as guard and with no guard at all, so the busy time may not
// depend on having a node to wait on.
TEST_F(PopupKitTest, BusyForBlocksTapsForItsTimeWithOrWithoutAGuard) {
  struct Case {
    bool guard;
  };
  for (Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.guard);
    popup_->SetGuard(c.guard ? w("dimmer") : nullptr);
    popup_->BusyFor(1.0f);
    popup_->BusyFor(0.2f);  // a shorter busy time keeps the longer one
    EXPECT_TRUE(popup_->IsBusy());
    EXPECT_TRUE(popup_->TapsBlocked());
    // The 1 s from the first call still holds at 0.9 and has ended at 1.1. Had the 0.2 s call
    // replaced it, the popup would be free here.
    wait(0.9);
    EXPECT_TRUE(popup_->IsBusy());
    wait(0.2);
    EXPECT_FALSE(popup_->IsBusy());
    EXPECT_FALSE(popup_->TapsBlocked());
  }
}

// The first press comes while the listener is still disabled and is lost, not delivered later:
// after the wait the count goes from 0 to 1 with the second press. DisableKeyBack then stops the
// third.
TEST_F(PopupKitTest, TheBackKeyListenerWakesAfterItsDelayAndTheKeyReachesThePopup) {
  pressBack();
  EXPECT_EQ(popup_->backKeys, 0);
  EXPECT_FALSE(popup_->keyListener()->isEnabled());
  wait(1.05);
  EXPECT_TRUE(popup_->keyListener()->isEnabled());
  pressBack();
  EXPECT_EQ(popup_->backKeys, 1);
  popup_->DisableKeyBack();
  pressBack();
  EXPECT_EQ(popup_->backKeys, 1);
}

TEST_F(PopupKitTest, ASwallowingPopupShieldsWhatLiesUnderItAlsoWithTouchOff) {
  // A full-window listener under the popup.
  Node* under = Node::create();
  scene()->addChild(under, 0);
  int reached = 0;
  AddTouchListener(under, false, [&](Touch*) {
    ++reached;
    return true;
  });
  struct Case {
    bool swallow;
    bool touchOn;
    int reaches;
  };
  // The result follows the swallow flag alone; switching the popup's own touch off must not open a
  // hole to what lies below.
  const Case cases[] = {{true, true, 0}, {true, false, 0}, {false, true, 1}, {false, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.swallow << c.touchOn);
    reached = 0;
    popup_->SetSwallowTouches(c.swallow);
    if (c.touchOn) popup_->EnableTouch(); else popup_->DisableTouch();
    // A corner far from the button positions, so no button action mixes into the count.
    tapPoint(10, 10);
    EXPECT_EQ(reached, c.reaches);
  }
}

TEST_F(PopupKitTest, CloseRunsTheOpenersCallbackOnceThenSlidesOutAndIgnoresFurtherTaps) {
  // The popup leaves its parent during this test and is read afterwards; without this reference it
  // could be freed by then. The release at the end balances it.
  popup_->retain();
  tapNode(w("close"));
  EXPECT_FALSE(popup_->IsTouchOn());
  wait(0.2);
  tapNode(w("close"));
  EXPECT_EQ(closed_, 0);
  // Timeline from the first tap: at 0.2 s nothing has been called, at 0.45 s the callback has run
  // with the popup still on the scene, and at 0.85 s it is gone.
  wait(0.25);
  EXPECT_EQ(closed_, 1);
  EXPECT_EQ(popup_->getParent(), scene());
  wait(0.4);
  EXPECT_EQ(popup_->getParent(), nullptr);
  // The callback is spent: another close calls nobody.
  popup_->CloseCallBack();
  EXPECT_EQ(closed_, 1);
  popup_->release();
}

TEST_F(PopupKitTest, ANestedPopupBlocksTheOuterAndDoesNotCallTheOuterOpener) {
  // Plenty for both popups, so a count of 0 on the outer one cannot come from a lack of diamonds.
  setDiamonds(1000);
  KitPopup* inner = KitPopup::create();
  popup_->OpenChildPopup(inner, 100, PopupEntryWithScale);
  EXPECT_EQ(popup_->getChildByTag(PopupBase::kChildPopupTag), inner);
  EXPECT_EQ(inner->Floor(), nullptr);
  wait(0.35);
  EXPECT_TRUE(popup_->TapsBlocked());

  // Taps go to the inner popup only (it lies on top and swallows).
  tapNode(inner->widgets.sprite("buy"));
  wait(0.5);
  EXPECT_EQ(inner->bought, 1);
  EXPECT_EQ(popup_->bought, 0);

  tapNode(inner->widgets.sprite("close"));
  // Covers the wait before closing and the slide out, about 0.85 s in the closing test above.
  wait(1.0);
  EXPECT_EQ(popup_->getChildByTag(PopupBase::kChildPopupTag), nullptr);
  // closed_ belongs to the outer popup's opener, which must not hear of the inner one closing.
  EXPECT_EQ(closed_, 0);
  EXPECT_FALSE(popup_->TapsBlocked());
  tapNode(w("buy"));
  wait(0.5);
  EXPECT_EQ(popup_->bought, 1);
}

TEST_F(PopupKitTest, SelectingATabNamesItYellowAndParksTheOtherPages) {
  std::vector<Sprite*> buttons;
  std::vector<Node*> pages;
  for (int i = 0; i < 3; ++i) {
    buttons.push_back(Sprite::create());
    pages.push_back(Node::create());
    scene()->addChild(buttons.back());
    scene()->addChild(pages.back());
  }
  Tabs tabs{buttons, {}, pages, "PM_MainBTN.png", "PM_MainBTN_Selected.png"};
  // The last pick is outside the three tabs and must change nothing, so tab 0 from the pick before
  // stays shown.
  for (int pick : {2, 0, 7}) {
    SCOPED_TRACE(pick);
    tabs.Select(pick);
    const int shown = pick == 7 ? 0 : pick;
    EXPECT_EQ(tabs.Selected(), shown);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(buttons[i]->getName(), i == shown ? "YELLOW" : "BLUE");
      EXPECT_EQ(buttons[i]->getPictureName(), i == shown ? "PM_MainBTN_Selected.png" : "PM_MainBTN.png");
      EXPECT_EQ(pages[i]->getPosition(), i == shown ? Vec2(0, 0) : kParked);
    }
  }
}

}  // namespace
