/*
 * Tells the player which currency is lacking and offers a way to the shop. init lays the notice
 * out with coin texts and pictures, and WhichInsufficent rewrites them for the currency at hand.
 * Touches are handled here directly: onTouchBegan decides whether to swallow the touch, shows the
 * pressed look and starts the action, and onTouchEnded restores the look. STORE waits briefly and
 * then asks the floor to open the shop with the stored kind.
 */
#include "shop/insufficent_screen.h"

#include "core/text_format.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "ui/effects.h"
#include "ui/floor_hub.h"
#include "ui/layout.h"
#include "ui/multi_language.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;
using layout::Build;
using layout::H;
using layout::W;
using layout::Widgets;

namespace {

// Indexed by Kind. The words also form part of the picture names, as in "INSU_BIG_Diamond.png" for
// kind 1, so changing one here changes which file is loaded.
const char* const kWords[] = {"Coin", "Diamond", "Badge"};

// The places of the STORE button's icon and caption, up and pressed.
const Vec2 kIconUp(48, 45), kIconDown(48, 37);
// The caption drops by 8 when pressed, the same as the icon, so the two move as one.
const Vec2 kStoreLabelUp(134, 50), kStoreLabelDown(134, 42);

}  // namespace

InsufficentScreen* InsufficentScreen::create() { return CreateInitialised<InsufficentScreen>(); }
Scene* InsufficentScreen::createScene() { return SceneWith<InsufficentScreen>(); }
InsufficentScreen::~InsufficentScreen() = default;

bool InsufficentScreen::init() {
  // Not swallowing as a whole: what lies outside the panel (the floor's thumbs) still gets taps.
  if (!initPopup({"Munchmill : InsufficentScreen", false, 1.0f})) return false;
  const LabelStyle white = Text(35);
  Widgets w = Build(this, {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Layer("content"),
      layout::Picture("panel", "Common_SmallPopupBG.png").In("content").At(320, 604),
      layout::Picture("close", "Common_PopupCloseBTN_Big.png").In("content").At(580, 788),
      layout::Label("title", "Insufficient Coin").In("panel").At(301, 408).Style(Text(50, 355, 40)),
      layout::Picture("bigIcon", "INSU_BIG_Coin.png").In("panel").At(301, 276),
      layout::Label("message", "You Do Not Have Enough Coin To Complete This Purchase").In("panel").At(320, 173)
          .Style(Text(40, 530, 55)),
      layout::Picture("store", "INSU_StoreBTN.png").In("content").At(424, 470),
      layout::Picture("smallIcon", "INSU_Small_Coin.png").In("store").At(kIconUp.x, kIconUp.y),
      layout::Label("storeLabel", "STORE").In("store").At(kStoreLabelUp.x, kStoreLabelUp.y)
          .Style(Text(35, 150, 35).Colour(134, 51, 3).Outline(Color4B(129, 14, 0, 255), 1)),
      layout::Picture("cancel", "EP_BTN_YES.png").In("content").At(177, 470),
      layout::Label("cancelLabel", "Cancle").In("cancel").At(W(0.5f), H(0.5f, 5)).Tag(kCaptionTag).Style(white),
  });
  // The pointers are kept because WhichInsufficent and the touch handlers change these widgets
  // after init.
  Content = w.layer("content");
  Panel = w.sprite("panel");
  CloseButton = w.sprite("close");
  TitleLabel = w.label("title");
  BigIcon = w.sprite("bigIcon");
  MessageLabel = w.label("message");
  StoreButton = w.sprite("store");
  SmallIcon = w.sprite("smallIcon");
  StoreLabel = w.label("storeLabel");
  CancelButton = w.sprite("cancel");
  IdleCloseBtnEffect(CloseButton);
  return true;
}

void InsufficentScreen::WhichInsufficent(int kind) {
  // A kind outside 0 to 2, such as -1 or 3, becomes 0, which keeps the index into kWords in range.
  // StoreAction later passes on this corrected value.
  Kind = kind >= 0 && kind <= 2 ? kind : 0;
  const std::string word = kWords[Kind];
  // The pattern is translated first and the word put in afterwards, so a translation has to keep
  // its %s. The refit follows because the new text may be longer than the one laid out in init.
  SetTextAndRefit(TitleLabel, format(MultiLanguage("Insufficient %s").c_str(), word));
  TPSprite::setTPTexture(BigIcon, format("INSU_BIG_%s.png", word));
  SetTextAndRefit(MessageLabel, format(MultiLanguage("You Do Not Have Enough %s To Complete This Purchase").c_str(), word));
  TPSprite::setTPTexture(SmallIcon, format("INSU_Small_%s.png", word));
}

// Read in StoreAction, so it takes effect if set at any time before the shop is opened.
void InsufficentScreen::FromWelcomeScreen() { FromWelcome = true; }

bool InsufficentScreen::onTouchBegan(Touch* touch, Event*) {
  const Vec2 at = touch->getLocation();
  // A tap on the panel stops here, so the buttons of the popup under it never see it.
  SetSwallowTouches(isTapped(Panel, at, false) || isTapped(CloseButton, at, false));
  // Swallowing is settled before this test, so the panel still holds taps back while the notice's
  // own buttons are off. Returning true keeps the touch, so its end still reaches onTouchEnded.
  if (!IsTouchOn()) return true;
  // The buttons are tested in turn and the first hit wins, so one touch starts at most one action.
  if (isTapped(CloseButton, at, false)) {
    TapEffect(CloseButton);
    CloseTapSound();
    Touch_Method(1.0f);
    PopupExitwithScale(this);
  } else if (isTapped(StoreButton, at, false)) {
    CommonUITap();
    TPSprite::setTPTexture(StoreButton, "INSU_StoreBTN_Press.png");
    SmallIcon->setPosition(kIconDown);
    StoreLabel->setPosition(kStoreLabelDown);
    // One way to the shop per notice: a second STORE tap opens no second shop.
    if (!StoreChosen) {
      // Never set back, so the choice holds for the life of this notice, though later taps still
      // show the pressed look.
      StoreChosen = true;
      After(0.4f, [this] { StoreAction(); });
    }
  } else if (isTapped(CancelButton, at, false)) {
    TPSprite::setTPTexture(CancelButton, "EP_BTN_YES_Press.png");
    // The caption rests 5 above the button's centre and is pressed to 5 below it, a drop of 10.
    if (Node* caption = CancelButton->getChildByTag(kCaptionTag))
      caption->setPosition(CancelButton->getContentSize().width / 2, CancelButton->getContentSize().height / 2 - 5);
    CloseTapSound();
    PopupExitwithScale(this);
  }
  return true;
}

void InsufficentScreen::onTouchEnded(Touch*, Event*) {
  // Both buttons are restored whichever one was pressed, so the handler need not remember where
  // the touch began.
  TPSprite::setTPTexture(CancelButton, "EP_BTN_YES.png");
  TPSprite::setTPTexture(StoreButton, "INSU_StoreBTN.png");
  if (Node* caption = CancelButton->getChildByTag(kCaptionTag))
    caption->setPosition(CancelButton->getContentSize().width / 2, CancelButton->getContentSize().height / 2 + 5);
  SmallIcon->setPosition(kIconUp);
  StoreLabel->setPosition(kStoreLabelUp);
}

// Without a floor there is nobody to open the shop, and the notice stays as it is. The floor is
// fetched before the notice starts to leave. When not opened from the welcome popup, the notice is
// not closed here.
void InsufficentScreen::StoreAction() {
  FloorHub* floor = Floor();
  if (!floor) return;
  if (FromWelcome) PopupExitwithScale(this);
  floor->OpenPurchaseShop(Kind);
}
