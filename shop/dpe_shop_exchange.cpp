// The shop's exchange page, its hint panel and the popup's own taps (close, exchange, tabs).
#include <cmath>

#include "core/currency.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "engine/actions.h"
#include "shop/dpe_shop.h"
#include "shop/insufficent_screen.h"
#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/number_format.h"
#include "ui/reward_effects.h"
#include "ui/tp_sprite.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

// Used both to divide in maxBadges and to multiply in ExchangeTap. The rate picture's "5" and "1"
// are fixed texts and must be changed along with it.
constexpr float kDiamondsPerBadge = 5;
const Color4B kArrowBlue(2, 50, 80, 255);

// The five exchange buttons' looks: the caption's offset from the centre, up and pressed.
struct ExchangeLook {
  const char* name;
  const char* picture;
  float dx, upDy, downDy;
};
// The order is shared with the button arrays in ExchangeTap and RestoreExchangeLooks, which index
// this table. The raised offsets repeat those of the captions in CreateExchangeShop; if they
// differ, a caption jumps at the first release.
const ExchangeLook kLooks[5] = {
    {"min", "EX_Min_Max_BTN.png", -3, 7, -5},      {"max", "EX_Min_Max_BTN.png", -3, 7, -5},
    {"minus", "EX_PlusMinus_BTN.png", -3, 10, 0},  {"plus", "EX_PlusMinus_BTN.png", -3, 8, 0},
    {"exchange", "CU_RiseBTN.png", 0, 8, -7},
};

// The picture is swapped first, because the caption is placed from the centre of the new picture's
// size. The caption is found by its tag, so a button without a tagged child just changes its
// picture.
void showLook(Sprite* button, const ExchangeLook& look, bool pressed) {
  TPSprite::setTPTexture(button, pressed ? PressedPicture(look.picture) : std::string(look.picture));
  if (Node* caption = button->getChildByTag(PopupBase::kCaptionTag)) {
    const Size s = button->getContentSize();
    caption->setPosition(s.width / 2 + look.dx, s.height / 2 + (pressed ? look.downDy : look.upDy));
  }
}

// Whole badges the diamonds buy: never negative, whatever the stored balance holds.
double maxBadges(double diamonds) {
  // Written as a negated comparison so that NaN gives 0 too, along with zero and negative
  // balances.
  if (!(diamonds > 0)) return 0;
  // An infinite balance would otherwise give an infinite count and cost.
  if (std::isinf(diamonds)) return 0;
  // Fractions of a diamond are dropped first, then the remainder that does not fill a badge: 24.9
  // counts as 24, and 24 / 5 = 4.8 gives 4 badges.
  return std::floor(std::floor(diamonds) / kDiamondsPerBadge);
}

}  // namespace

// Lays out the page and keeps the widgets used later. The five button captions carry kCaptionTag,
// by which showLook finds them; the count and cost labels start as "0" and are rewritten by
// EX_SetString.
void DPE_Shop::CreateExchangeShop() {
  const LabelStyle arrow = Text(50).Colour(kArrowBlue);
  layout::Widgets w = layout::Build(ExchangePage, {
      layout::Label("title", "EXCHANGE").At(325, 922).Style(Text(50)),
      layout::Picture("badgeBig", "EX_BadgeBigImage.png").At(187, 787),
      layout::Label("caption", "GET BADGE").At(190, 668).Style(Text(50).Colour(255, 240, 7)),
      layout::Picture("min", "EX_Min_Max_BTN.png").At(128, 575),
      layout::Label("minText", "MIN").In("min").At(W(0.5f, -3), H(0.5f, 7)).Tag(kCaptionTag).Style(arrow),
      layout::Picture("max", "EX_Min_Max_BTN.png").At(522, 575),
      layout::Label("maxText", "MAX").In("max").At(W(0.5f, -3), H(0.5f, 7)).Tag(kCaptionTag).Style(arrow),
      layout::Picture("display", "EX_Min_Max_Display.png").At(324, 577),
      layout::Label("count", "0").In("display").At(W(0.5f), H(0.5f)).Style(Text(40)),
      layout::Picture("minus", "EX_PlusMinus_BTN.png").At(177, 474),
      layout::Label("minusText", "-").In("minus").At(W(0.5f, -3), H(0.5f, 10)).Tag(kCaptionTag).Style(arrow),
      layout::Picture("plus", "EX_PlusMinus_BTN.png").At(480, 474),
      layout::Label("plusText", "+").In("plus").At(W(0.5f, -3), H(0.5f, 8)).Tag(kCaptionTag).Style(arrow),
      layout::Picture("cost", "EX_DiamondIMG.png").At(279, 476),
      layout::Label("costText", "0").In("cost").At(94, 40).Anchor(0, 0.5f)
          .Style(Text(70).Align(TextHAlignment::LEFT)),
      layout::Picture("rate", "EX_RateBG.png").At(454, 762),
      layout::Label("rateText", "RATE").In("rate").At(W(0.5f), H(0.78f)).Style(Text(35)),
      layout::Picture("rateDiamond", "EX_DiamondIMG.png").In("rate").At(W(0.2f), H(0.35f)).Scale(0.6f),
      layout::Label("rateFive", "5").In("rate").At(W(0.36f), H(0.35f)).Style(Text(35)),
      layout::Label("rateEquals", "=").In("rate").At(W(0.5f), H(0.35f)).Style(Text(35)),
      layout::Picture("rateBadge", "EX_BadgeSmallIMG.png").In("rate").At(W(0.66f), H(0.35f)),
      layout::Label("rateOne", "1").In("rate").At(W(0.82f), H(0.35f)).Style(Text(35)),
      layout::Picture("hint", "EX_QuestionMark.png").At(64, 870),
      layout::Picture("exchange", "CU_RiseBTN.png").At(329, 342),
      layout::Label("exchangeText", "EXCHANGE").In("exchange").At(W(0.5f), H(0.5f, 8)).Tag(kCaptionTag)
          .Style(Text(60).Colour(132, 45, 0)),
  });
  BadgeBigImage = w.sprite("badgeBig");
  MinButton = w.sprite("min");
  MaxButton = w.sprite("max");
  MinusButton = w.sprite("minus");
  PlusButton = w.sprite("plus");
  ExchangeButton = w.sprite("exchange");
  HintButton = w.sprite("hint");
  CountLabel = w.label("count");
  CostLabel = w.label("costText");
  ExchangeCount = 0;
  ExchangeCost = 0;
  EX_SetString(ExchangeCount, ExchangeCost);
}

// Built once and then only scaled: 0 is closed, and anything above 0 counts as open in
// onTouchBegan. It must therefore start at 0, or the shop would open with its own buttons shut
// off.
void DPE_Shop::CreateExchangeHint() {
  HintPanel = Layer::create();
  HintPanel->setScale(0);
  addChild(HintPanel);
  layout::Widgets w = layout::Build(HintPanel, {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Picture("panel", "EX_HintBG.png").At(324, 626),
      layout::Label("title", "WHAT IS\nEXCHANGE?").At(329, 768).Style(Text(35).Colour(255, 210, 39)),
      layout::Label("text", "Here, You Can Get Cooking Badge In Exchange Of Diamonds.").At(329, 530)
          .Style(Text(35, 270, 120)),
      layout::Picture("close", "EX_Hint_Close.png").At(466, 779),
  });
  HintCloseButton = w.sprite("close");
}

// Only shows the two numbers. ExchangeCount and ExchangeCost are set by the caller, and Exchange
// trades by those fields, not by the labels.
void DPE_Shop::EX_SetString(double count, double cost) {
  SetTextAndRefit(CountLabel, valueConverter(count, false));
  SetTextAndRefit(CostLabel, valueConverter(cost, false));
}

// Starts again from 0 so that the panel always grows from nothing. Once the scale leaves 0, taps
// go to the hint instead of the shop.
void DPE_Shop::ShowExchangeHint() {
  HintPanel->setScale(0);
  HintPanel->runAction(EaseBackOut::create(ScaleTo::create(0.3f, 1.0f)));
}

// The panel stays a child for the next time. The shop's buttons answer again only when the scale
// is back at 0, at the end of the 0.3 seconds.
void DPE_Shop::HideExchangeHint() { HintPanel->runAction(EaseBackIn::create(ScaleTo::create(0.3f, 0.0f))); }

// Each path returns true, whether or not something was hit, so the touch stays claimed and its end
// reaches onTouchEnded, which raises the exchange buttons again. The checks run from the outermost
// shield inwards: input off, hint open, child popup or busy panel, then the shop's own buttons.
bool DPE_Shop::onTouchBegan(Touch* touch, Event*) {
  const Vec2 at = touch->getLocation();
  // A tap on the shop stops here, so the floor's buttons under its panel and tabs never see it;
  // the panel thumbs around it still do.
  bool onShop = isTapped(BigPanel, at, false) || isTapped(CloseButton, at, false);
  for (Sprite* tab : TabButtons) onShop = onShop || isTapped(tab, at, false);
  // Set before the input check below, so a tap on the shop is also kept from the floor while the
  // shop itself ignores it.
  SetSwallowTouches(onShop);
  if (!IsTouchOn()) return true;
  if (HintPanel->getScale() > 0) {
    // The panel covers the shop: only its close button reacts.
    if (isTapped(HintCloseButton, at, false) && HintCloseButton->getNumberOfRunningActions() == 0) {
      TapEffect(HintCloseButton);
      CloseTapSound();
      runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create([this] { HideExchangeHint(); })));
    }
    return true;
  }
  // The insufficient-funds notice shields the shop too, though it is a plain child.
  if (HasChildPopup() || Busy()) return true;
  if (isTapped(CloseButton, at, false)) {
    TapEffect(CloseButton);
    CloseTapSound();
    Touch_Method(1.0f);
    // Keeps Busy true for 0.5 seconds, past the 0.4 at which ClosePopup runs, so a second tap
    // cannot queue a second close.
    BigPanel->runAction(DelayTime::create(0.5f));
    runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create([this] { ClosePopup(Exit::ToDown); })));
    return true;
  }
  // The exchange buttons are tested only while their page shows. The tabs are tested afterwards on
  // whichever page it is.
  if (ShownPage() == 2) ExchangeTap(at);
  tabs_.TapAt(at);
  return true;
}

// Handles the first button hit that has no effect running and tells whether there was one. The
// arrows only change the wanted count and its cost; diamonds are spent by the exchange button
// alone.
bool DPE_Shop::ExchangeTap(const Vec2& at) {
  // The first five match kLooks by index. The hint button comes last because it has no pressed
  // look and is dealt with before showLook.
  Sprite* const buttons[6] = {MinButton, MaxButton, MinusButton, PlusButton, ExchangeButton, HintButton};
  for (int i = 0; i < 6; ++i) {
    Sprite* b = buttons[i];
    if (!isTapped(b, at, false) || b->getNumberOfRunningActions() > 0) continue;
    if (i == 5) {
      TapEffect(b);
      CommonUITap();
      runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create([this] { ShowExchangeHint(); })));
      return true;
    }
    showLook(b, kLooks[i], true);
    // Half a second of Busy after each press, so quick taps do not step the count or trade twice.
    BigPanel->runAction(DelayTime::create(0.5f));
    if (i == 4) {
      Exchange();
      return true;
    }
    ArrowTapSound();
    switch (i) {
      case 0: ExchangeCount = 0; break;
      // With 23 diamonds this sets 4 badges, costing 20; with fewer than 5 it sets 0, and the
      // exchange button then does nothing.
      case 1: ExchangeCount = maxBadges(getTotalDiamond()); break;
      case 2: ExchangeCount = ExchangeCount - 1 < 0 ? 0 : ExchangeCount - 1; break;
      // Not limited by the balance: from 4 badges with 23 diamonds it goes to 5, costing 25, and
      // Exchange answers with the notice.
      default: ExchangeCount += 1; break;
    }
    // Worked out anew from the count after each arrow, so the cost charged belongs to the badges
    // credited.
    ExchangeCost = std::floor(ExchangeCount * kDiamondsPerBadge);
    EX_SetString(ExchangeCount, ExchangeCost);
    return true;
  }
  return false;
}

// A cost of 0 ends at once, without notice or sound. After a trade the count and cost stay as they
// were, so another press trades the same amount again if the balance allows.
void DPE_Shop::Exchange() {
  if (!(ExchangeCost > 0)) return;
  if (CanAfford(Currency::Diamonds, ExchangeCost)) {
    {
      // The charge and the badges it buys in one commit.
      savestore::Batch batch;
      // A refused charge leaves before the badges are added, so none are given without payment.
      if (!Charge(Currency::Diamonds, ExchangeCost)) return;
      INCTotalCupan(ExchangeCount);
    }
    // Outside the batch's block, so the effects start only after the trade has been closed.
    ItemGotoPanelShow(this, 2, BadgeBigImage->getPosition());
    PlaySFX("exchange sparkle.mp3");
    return;
  }
  SecondPopupTap();
  InsufficentScreen* notice = InsufficentScreen::create();
  if (!notice) return;
  // Its STORE goes through the floor that opened the shop.
  notice->OpenedBy({nullptr, Floor()});
  addChild(notice);
  notice->WhichInsufficent(1);
  PopupEntryWithScale(notice);
}

void DPE_Shop::onTouchEnded(Touch*, Event*) { RestoreExchangeLooks(); }

// Raises all five, since the pressed one is not remembered; for a button already up this changes
// nothing. It therefore works wherever the finger is lifted.
void DPE_Shop::RestoreExchangeLooks() {
  Sprite* const buttons[5] = {MinButton, MaxButton, MinusButton, PlusButton, ExchangeButton};
  for (int i = 0; i < 5; ++i) showLook(buttons[i], kLooks[i], false);
}
