// The insufficient-funds popup: its kinds, the way to the shop through the floor, its exits, and
// that a tap on it never reaches the popup under it, however that popup added it.
#include <string>
#include <vector>

#include "engine/ui_button.h"
#include "shop/insufficent_screen.h"
#include "tests/progression/promotion_fixture.h"
#include "ui/layout.h"
#include "ui/screen_kit.h"

using stage::Vec2;
using Strings = std::vector<std::string>;

namespace {

// A host popup with its own buttons where the notice's buttons will be: a picture under STORE
// and an engine button under "Cancle", as the shop's exchange buttons lie.
class HostPopup : public PopupBase {
 public:
  static HostPopup* create() { return CreateInitialised<HostPopup>(); }
  bool init() override {
    if (!initPopup({"", false, 1.0f})) return false;
    w = layout::Build(this, {
        layout::Picture("underStore", "EP_BTN_YES.png").At(424, 470),
        layout::Button("underCancel", "EP_BTN_YES.png").At(177, 470),
        layout::Picture("outside", "EP_BTN_YES.png").At(320, 150),
    });
    OnTap(w.sprite("underStore"), Tap::Do([this] { ++taps; }).AtOnce());
    OnTap(w.sprite("outside"), Tap::Do([this] { ++taps; }).AtOnce());
    w.button("underCancel")->addTouchEventListener([this](stage::Object*, stage::ui::Widget::TouchEventType t) {
      if (t == stage::ui::Widget::TouchEventType::ENDED) ++taps;
    });
    return true;
  }
  layout::Widgets w;
  int taps = 0;
};

class InsufficentTest : public PromotionTest {
 protected:
  InsufficentScreen* notice(PopupBase* host, bool plainChild, int kind) {
    InsufficentScreen* n = InsufficentScreen::create();
    PopupBase::Link link;
    link.floor = &hub;
    n->OpenedBy(link);
    if (plainChild) {
      host->addChild(n);
    } else {
      host->addChild(n, 19, 2121);
    }
    n->WhichInsufficent(kind);
    frame();
    return n;
  }
};

TEST_F(InsufficentTest, EachKindShowsItsWordAndAnyOtherKindShowsCoins) {
  struct Case {
    int kind;
    int stored;
    const char* word;
  };
  const Case cases[] = {{0, 0, "Coin"}, {1, 1, "Diamond"}, {2, 2, "Badge"}, {3, 0, "Coin"}, {-1, 0, "Coin"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    InsufficentScreen* n = InsufficentScreen::create();
    n->WhichInsufficent(c.kind);
    const std::string word = c.word;
    EXPECT_EQ(n->kind(), c.stored);
    EXPECT_EQ(n->TitleLabel->getString(), "Insufficient " + word);
    EXPECT_EQ(n->MessageLabel->getString(), "You Do Not Have Enough " + word + " To Complete This Purchase");
    EXPECT_EQ(n->BigIcon->getPictureName(), "INSU_BIG_" + word + ".png");
    EXPECT_EQ(n->SmallIcon->getPictureName(), "INSU_Small_" + word + ".png");
  }
}

TEST_F(InsufficentTest, StoreOpensTheShopThroughTheFloorOnceAndOnlyWithAFloor) {
  HostPopup* host = HostPopup::create();
  scene()->addChild(host);
  InsufficentScreen* n = notice(host, false, 2);
  touchDown(worldCentre(n->StoreButton));
  EXPECT_EQ(n->StoreButton->getPictureName(), "INSU_StoreBTN_Press.png");
  EXPECT_EQ(n->SmallIcon->getPosition(), Vec2(48, 37));
  touchUp(worldCentre(n->StoreButton));
  wait(0.1);
  tapNode(n->StoreButton);
  wait(0.35);
  EXPECT_EQ(takeCalls(), Strings{"OpenPurchaseShop 2"});
  wait(1);
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_EQ(n->StoreButton->getPictureName(), "INSU_StoreBTN.png");

  // Without a floor STORE presses and sounds but goes nowhere.
  InsufficentScreen* lone = InsufficentScreen::create();
  scene()->addChild(lone);
  frame();
  tapNode(lone->StoreButton);
  wait(1);
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_NE(lone->getParent(), nullptr);
  lone->removeFromParent();

  // From the welcome-back popup STORE also scales the notice out.
  InsufficentScreen* welcome = notice(host, true, 1);
  welcome->FromWelcomeScreen();
  welcome->retain();
  host->removeChildByTag(2121);
  tapNode(welcome->StoreButton);
  wait(0.45);
  EXPECT_EQ(takeCalls(), Strings{"OpenPurchaseShop 1"});
  wait(0.4);
  EXPECT_EQ(welcome->getParent(), nullptr);
  welcome->release();
}

TEST_F(InsufficentTest, CloseAndCancelShrinkItAway) {
  HostPopup* host = HostPopup::create();
  scene()->addChild(host);
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel);
    InsufficentScreen* n = notice(host, false, 1);
    n->retain();
    tapNode(cancel ? n->CancelButton : n->CloseButton);
    wait(0.35);
    EXPECT_EQ(n->getParent(), nullptr);
    EXPECT_TRUE(takeCalls().empty());
    n->release();
  }
}

TEST_F(InsufficentTest, ATapOnTheNoticeNeverReachesTheHostHoweverItWasAdded) {
  for (bool plainChild : {false, true}) {
    SCOPED_TRACE(plainChild ? "plain child" : "tag 2121");
    HostPopup* host = HostPopup::create();
    scene()->addChild(host);
    frame();
    // Without a notice the host's buttons take taps.
    tapNode(host->w.sprite("underStore"));
    tapNode(host->w.button("underCancel"));
    ASSERT_EQ(host->taps, 2);
    host->taps = 0;

    InsufficentScreen* n = notice(host, plainChild, 1);
    n->retain();
    // STORE and "Cancle" lie over the host's buttons; elsewhere the host ignores taps while the
    // notice is open.
    tapNode(n->StoreButton);
    tapNode(host->w.sprite("outside"));
    EXPECT_EQ(host->taps, 0);
    tapNode(n->CancelButton);
    EXPECT_EQ(host->taps, 0);
    wait(0.35);
    ASSERT_EQ(n->getParent(), nullptr);
    tapNode(host->w.sprite("outside"));
    EXPECT_EQ(host->taps, 1);
    n->release();
    host->removeFromParent();
    takeCalls();
  }
}

TEST_F(InsufficentTest, TapsOutsideItsPanelStillReachWhatLiesUnderTheHost) {
  // The floor's thumbs lie under the host: a listener below it still gets a tap off the panel.
  int below = 0;
  stage::Layer* floorLike = stage::Layer::create();
  scene()->addChild(floorLike);
  auto* listener = stage::EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&below](stage::Touch*, stage::Event*) {
    ++below;
    return true;
  };
  director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, floorLike);
  HostPopup* host = HostPopup::create();
  scene()->addChild(host, 19, 2121);
  notice(host, false, 2);
  tapPoint(320, 60);
  EXPECT_EQ(below, 1);
  tapPoint(320, 604);  // the panel
  EXPECT_EQ(below, 1);
}

}  // namespace
