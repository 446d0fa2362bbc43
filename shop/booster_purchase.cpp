/*
 * Sells boosters from a scrolling list and asks, for the one tapped, whether to use it now or keep
 * it. A row's button only tests the balance: it opens either the question layer or the notice for
 * too few diamonds. The answer is taken at touch-down in onTouchBegan and goes to UseNow or
 * UseLater, which charge and store. ConfirmOpen tells the question apart from another child popup
 * and is cleared by the first answer, so a second tap cannot answer again. Closing does the same
 * for the popup as a whole.
 */
#include "shop/booster_purchase.h"

#include "core/achievements.h"
#include "core/currency.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "core/text_format.h"
#include "engine/actions.h"
#include "shop/booster_table.h"
#include "shop/insufficent_screen.h"
#include "ui/effects.h"
#include "ui/floor_hub.h"
#include "ui/layout.h"
#include "ui/olvek_hint.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;
using layout::H;
using layout::W;
using TouchType = stage::ui::Widget::TouchEventType;
using boostertable::kBoosters;

namespace {

const char* const kBuy = "AchievementClaimBtn.png";
const char* const kBuyPressed = "AchievementClaimBtn_Press.png";
constexpr auto kFrame = ui::Widget::TextureResType::PLIST;
constexpr int kHintZ = 300, kHintText = 7, kConfirmZ = 100, kInsufficentZ = 100;
// Captions rest this far above the button's middle and drop as far below it when pressed, so a
// press moves them 10 units.
constexpr float kCaptionUp = 5;

// Does nothing for a null button or one without a tagged caption. On a button 80 high the caption
// stands at 45, or at 35 while pressed.
void placeCaption(Sprite* button, bool pressed) {
  if (!button) return;
  if (Node* caption = button->getChildByTag(PopupBase::kCaptionTag)) {
    const Size s = button->getContentSize();
    caption->setPosition(s.width / 2, s.height / 2 + (pressed ? -kCaptionUp : kCaptionUp));
  }
}

}  // namespace

BoosterPurchase* BoosterPurchase::create() { return CreateInitialised<BoosterPurchase>(); }
Scene* BoosterPurchase::createScene() { return SceneWith<BoosterPurchase>(); }

bool BoosterPurchase::init() {
  if (!initPopup({"Munchmill : BoosterPurchase", false, 1.0f})) return false;
  layout::Build(this, {layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f))});
  CreatePlayarea();
  SelectedBooster = -1;
  // The flag is stored and flushed before the hint is built, so the hint is tried once even if the
  // game is killed while it shows.
  if (!savestore::getBool(kHintKey)) {
    savestore::setBool(kHintKey, true);
    savestore::flush();
    if (OlvekHint* hint = OlvekHint::create()) {
      addChild(hint, kHintZ);
      hint->ShowHint(kHintText);
    }
  }
  return true;
}

// Builds the frame, then a holder and a buy button for each table entry. Both are children of the
// list, not of each other, so they are lined up by giving them the same y.
void BoosterPurchase::CreatePlayarea() {
  const boostertable::Frame frame = boostertable::BuildFrame(this, "Booster", 200);
  Content = frame.content;
  BigPanel = frame.panel;
  CloseButton = frame.close;
  BoosterList = frame.list;

  float pitch = 0;
  for (int b = 0; b < boostertable::kCount; ++b) {
    Sprite* holder = boostertable::BuildHolder(BoosterList, b);
    Holders[static_cast<size_t>(b)] = holder;
    pitch = holder->getContentSize().height + boostertable::kRowGap;
    // Rows count up from the bottom, so the first booster gets the highest y. With a holder 131
    // high the pitch is 139: booster 0 sits at 70 + 7 * 139 = 1043 and booster 7 at 70.
    const float y = boostertable::kRowBase + (boostertable::kCount - 1 - b) * pitch;
    holder->setPosition(boostertable::kRowX, y);

    // The action tag carries the booster's index (1003 for booster 3). ButtonLook and
    // BoosterBTNPressed get the index back by subtracting kButtonTag.
    layout::Widgets row = layout::Build(BoosterList, {
        layout::Button("buy", kBuy).ActionTag(kButtonTag + b),
        layout::Picture("icon", "Booster_Diamond.png").In("buy"),
    });
    ui::Button* buy = row.button("buy");
    const Size bs = buy->getContentSize();
    buy->setPosition(boostertable::kListWidth - bs.width / 2, y);
    buy->addTouchEventListener([this](Object* s, TouchType t) { BoosterBTNPressed(s, t); });
    Sprite* icon = row.sprite("icon");
    const Size is = icon->getContentSize();
    icon->setPosition(10 + is.width / 2, bs.height / 2 + 5);
    layout::BuildInto(row, icon, {
        layout::Label("price", format("%.0f", static_cast<double>(kBoosters[static_cast<size_t>(b)].price)))
            .At(is.width + 10, is.height / 2 + 2).Anchor(0, 0.5f)
            .Style(Text(40, bs.width - 45, bs.height - 50).Align(TextHAlignment::LEFT).Colour(130, 39, 1)),
    });
    BuyButtons[static_cast<size_t>(b)] = buy;
    PriceIcons[static_cast<size_t>(b)] = icon;
  }
  // The pitch left by the last row serves for all of them, since the holders use one picture: 8 *
  // 139 = 1112 for a holder 131 high.
  BoosterList->setInnerContainerSize(Size(boostertable::kListWidth, boostertable::kCount * pitch));
  BoosterList->jumpToTop();
}

// Swaps the picture for all three button states and shifts the price icon with it, keeping the x
// set in CreatePlayarea. The index from the tag is not checked here; BoosterBTNPressed has checked
// it before calling.
void BoosterPurchase::ButtonLook(ui::Button* button, bool pressed) {
  const std::string picture = pressed ? kBuyPressed : kBuy;
  button->loadTextures(picture, picture, picture, kFrame);
  const int b = button->getActionTag() - kButtonTag;
  if (Sprite* icon = PriceIcons[static_cast<size_t>(b)]) {
    const float ih = icon->getContentSize().width / 2 + 10;
    icon->setPosition(ih, button->getContentSize().height / 2 + (pressed ? -5 : 5));
  }
}

void BoosterPurchase::BoosterBTNPressed(Object* sender, TouchType type) {
  auto* button = dynamic_cast<ui::Button*>(sender);
  if (!button) return;
  const int b = button->getActionTag() - kButtonTag;
  // Besides a tag out of range, this turns away touches while a child popup is up or the shop is
  // on its way out.
  if (b < 0 || b >= boostertable::kCount || HasChildPopup() || Closing) return;
  switch (type) {
    case TouchType::BEGAN:
      ButtonLook(button, true);
      break;
    case TouchType::ENDED: {
      // A release counts only once the panel stands still, so nothing opens during its entry or
      // exit movement.
      if (BigPanel->getNumberOfRunningActions() > 0) return;
      ButtonLook(button, false);
      // Nothing is taken here: the answer charges, with what it buys.
      if (CanAfford(Currency::Diamonds, kBoosters[static_cast<size_t>(b)].price)) {
        CreateLaterPopup(b);
        break;
      }
      SecondPopupTap();
      InsufficentScreen* notice = InsufficentScreen::create();
      if (!notice) break;
      // Its STORE reaches the shop through the floor that opened this popup.
      Link link{nullptr, Floor()};
      OpenChildPopup(notice, kInsufficentZ, PopupEntryWithScale, link);
      notice->WhichInsufficent(1);
      break;
    }
    case TouchType::CANCELED:
      ButtonLook(button, false);
      break;
    default:
      break;
  }
}

// Opens the question for booster b, which must be a valid index. The list is disabled under it,
// and CloseConfirm is what enables it again, so each way out of the question has to go through
// there.
void BoosterPurchase::CreateLaterPopup(int b) {
  BoosterList->setEnabled(false);
  SelectedBooster = b;
  ConfirmOpen = true;
  const boostertable::Booster& booster = kBoosters[static_cast<size_t>(b)];
  Confirm = Layer::create();
  // The child popup tag is how CloseConfirm later finds out whether this same layer is still
  // attached.
  addChild(Confirm, kConfirmZ, kChildPopupTag);
  layout::Widgets w = layout::Build(Confirm, {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Picture("panel", "Common_MediumPopupBG.png").At(320, 560),
      layout::Picture("close", "Common_PopupCloseBTN_Big.png").At(581, 837),
      layout::Label("name", booster.name).In("panel").At(314, 594).Style(Text(45, 250, 40)),
      layout::Picture("picture", format("BoosterBigIMG_%d.png", b)).In("panel").At(318, 418),
      layout::Label("text", booster.text).In("panel").At(324, 245).Style(Text(60, 470, 90)),
      layout::Picture("now", "Congo_BTN.png").At(193, 359),
      layout::Label("nowText", "USE NOW").In("now").At(W(0.5f), H(0.5f, kCaptionUp)).Tag(kCaptionTag)
          .Style(Text(40).Colour(2, 54, 84)),
      layout::Picture("later", "Booster_UseLater.png").At(470, 359),
      layout::Label("laterText", "USE LATER").In("later").At(W(0.5f), H(0.5f, kCaptionUp)).Tag(kCaptionTag)
          .Style(Text(40).Colour(135, 52, 3)),
  });
  ConfirmCloseButton = w.sprite("close");
  UseNowButton = w.sprite("now");
  UseLaterButton = w.sprite("later");
  PopupEntryWithScale(Confirm);
  After(0.1f, [] { SecondPopupTap(); });
}

bool BoosterPurchase::onTouchBegan(Touch* touch, Event*) {
  const Vec2 at = touch->getLocation();
  if (Closing) return true;
  if (HasChildPopup()) {
    // A child popup without ConfirmOpen is the notice, or a question already answered and scaling
    // out; the touch is swallowed without effect.
    if (!ConfirmOpen) return true;
    // Each of the three buttons is passed over while an action still runs on it.
    if (isTapped(ConfirmCloseButton, at, false) && ConfirmCloseButton->getNumberOfRunningActions() == 0) {
      ConfirmOpen = false;
      TapEffect(ConfirmCloseButton);
      CloseTapSound();
      CloseConfirm(0.4f);
    } else if (isTapped(UseNowButton, at, false) && UseNowButton->getNumberOfRunningActions() == 0) {
      UseNow();
    } else if (isTapped(UseLaterButton, at, false) && UseLaterButton->getNumberOfRunningActions() == 0) {
      UseLater();
    }
    return true;
  }
  if (isTapped(CloseButton, at, false)) {
    // Set at once, although the exit starts 0.4 seconds later, so that neither a second tap nor a
    // buy button acts in between.
    Closing = true;
    TapEffect(CloseButton);
    CloseTapSound();
    After(0.4f, [this] { ClosePopup(Exit::ToDown); });
  }
  return true;
}

// Closes the question first, then pays, stores the booster and hands it to the floor.
// SelectedBooster survives the closing, so it can still be read afterwards.
void BoosterPurchase::UseNow() {
  ConfirmOpen = false;
  TPSprite::setTPTexture(UseNowButton, "Congo_Press_BTN.png");
  placeCaption(UseNowButton, true);
  CloseConfirm(0);
  CommonUITap();
  const int b = SelectedBooster;
  if (b < 0 || b >= boostertable::kCount) return;
  const boostertable::Booster& booster = kBoosters[static_cast<size_t>(b)];
  {
    // The charge and the booster it buys, one commit: a kill after it leaves the booster stored.
    savestore::Batch bought;
    // A refused charge leaves here before the count is touched, so nothing is stored and no effect
    // plays. When it succeeds for booster 0, 50 diamonds go and a count of 2 becomes 3.
    if (!Charge(Currency::Diamonds, booster.price)) return;
    setBoosterCounterInStorage(b, getBoosterCounterInStorage(b) + 1);
    // UseLater makes no such call; the warehouse makes it when the kept booster is used.
    Achiv_PrementPowerUpCounter();
  }
  // The floor carries the step that uses it, so it takes effect however soon this popup goes.
  if (FloorHub* floor = Floor()) floor->UseStoredBooster(b, 0.4f);
  const std::string text = booster.text;
  After(0.4f, [this, b, text] { BoosterUseEffect(this, b, text); });
}

// Stores the booster only if the charge succeeds, and closes the question either way. The inner
// scope ends the batch before the closing starts.
void BoosterPurchase::UseLater() {
  ConfirmOpen = false;
  TPSprite::setTPTexture(UseLaterButton, "Booster_UseLater_Press.png");
  placeCaption(UseLaterButton, true);
  CommonUITap();
  const int b = SelectedBooster;
  // The booster is known before anything is charged.
  if (b >= 0 && b < boostertable::kCount) {
    savestore::Batch stored;
    if (Charge(Currency::Diamonds, kBoosters[static_cast<size_t>(b)].price))
      setBoosterCounterInStorage(b, getBoosterCounterInStorage(b) + 1);
  }
  CloseConfirm(0);
}

// Takes the layer's pointer now, so a delayed close acts on the question it was asked for even if
// Confirm has changed by then. With a delay of 0 or less it runs at once, within the call.
void BoosterPurchase::CloseConfirm(float after) {
  Layer* confirm = Confirm;
  auto close = [this, confirm] {
    BoosterList->setEnabled(true);
    // Compared before it is touched: the layer removes itself once scaled out.
    if (confirm && getChildByTag(kChildPopupTag) == confirm) PopupExitwithScale(confirm);
  };
  if (after <= 0)
    close();
  else
    After(after, close);
}

// Puts both answer buttons back to their resting look while the question is still open. An answer
// clears ConfirmOpen at touch-down, so the chosen button keeps its pressed look while the layer
// leaves.
void BoosterPurchase::onTouchEnded(Touch*, Event*) {
  if (!HasChildPopup() || !ConfirmOpen) return;
  TPSprite::setTPTexture(UseNowButton, "Congo_BTN.png");
  TPSprite::setTPTexture(UseLaterButton, "Booster_UseLater.png");
  placeCaption(UseNowButton, false);
  placeCaption(UseLaterButton, false);
}
