// The promotion popup's honor page: ten floor rows bought with current honor, and "One Tap Buy".
#include "core/saved_game.h"
#include "core/text_format.h"
#include "engine/actions.h"
#include "progression/pm_pages.h"
#include "progression/pm_popup.h"
#include "progression/promotion_rules.h"
#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/multi_language.h"
#include "ui/number_format.h"

using namespace stage;
using layout::Build;
using layout::H;
using layout::W;
using layout::Widgets;
using pm_pages::show;

namespace {

const char* const kBuy = "PM_HonorBTN.png";
const char* const kBuyDisabled = "PM_HonorBTN_Disable.png";
constexpr int kPrestigeBurst = 5;

std::string earnings(const std::string& floor, int level) {
  // Level 0 reads "X1": the shown factor is one above the honor level, so level 3 reads "X4".
  return format(MultiLanguage("%s Floor \nEarnings X%d").c_str(), floor, level + 1);
}

}  // namespace

// Builds the top panel with the one-tap button, then the list and its rows. Each row starts in the
// disabled look with tag -1; ResetHonorValue at the end sets places, texts and arming from the
// saved values, so it must come after the loop has filled every Honor array.
void PM_Popup::CreatePrestigePopup() {
  const LabelStyle left = Text(40).Align(TextHAlignment::LEFT).Bold();
  Widgets top = Build(HonorLayer, {
      layout::Label("title", "HONOR").At(325, 922).Style(Text(50, 180, 40).Bold()),
      layout::Picture("panel", "PM_PrestigeUpPanel.png").At(318, 808),
      layout::Label("heading", "Honor Of The Factory").In("panel").Anchor(0, 0.5f).At(22, 165)
          .Style(LabelStyle(left).Box(290, 28).Colour(255, 204, 38)),
      layout::Label("blurb", "Rising Your Honor Will Give A Remarkable Profit Boost.").In("panel").Anchor(0, 0.5f).At(22, 129)
          .Style(LabelStyle(left).Box(260, 35)),
      layout::Picture("symbol", "PM_HonorSymbol.png").In("panel").At(369, 145),
      layout::Label("honor", valueConverter(getTotalCurrentHonor(), false)).In("symbol").Anchor(0, 0.5f).At(W(1, 30), H(0.5f))
          .Style(LabelStyle(left).Box(180, 35)),
      layout::Picture("arrow", "PM_PrestigeQuickArrow.png").In("panel").Anchor(0.5f, 0).At(50, 6),
      layout::Label("oneTapCaption", "One Tap Buy").In("arrow").Anchor(0, 0.5f).At(70, 72)
          .Style(LabelStyle(left).Box(250, 40).Colour(0, 255, 61)),
      layout::Label("oneTapBlurb", "Purchase Eligible Upgrades In A Single Tap!").In("arrow").Anchor(0, 0.5f).At(70, 28)
          .Style(LabelStyle(left).Box(250, 45)),
      layout::Button("oneTap", kBuy).In("panel").At(471, 52).ActionTag(kOneTapTag),
      layout::Picture("oneTapSymbol", "PM_HonorSymbol.png").In("oneTap").At(55, 62),
      layout::Label("oneTapSum", "").In("oneTapSymbol").Anchor(0, 0.5f).At(W(1, 5), H(0.5f)).Style(LabelStyle(left).Box(120, 40)),
  });
  HonorPanel = top.sprite("panel");
  CurrentHonorLabel = top.label("honor");
  OneTapButton = top.button("oneTap");
  OneTapSymbol = top.sprite("oneTapSymbol");
  OneTapSumLabel = top.label("oneTapSum");
  OneTapButton->addTouchEventListener([this](Object* s, TouchType t) { HonorQuickBTNPressed(s, t); });
  // The honor total is written again every 2 seconds for as long as the label lives. Neither
  // ResetHonorValue nor ArmHonorRows touches this label, so after a purchase it can lag by up to 2
  // seconds. The timer in turn leaves the arming of the rows alone.
  CurrentHonorLabel->runAction(RepeatForever::create(Sequence::create(
      DelayTime::create(2.0f),
      CallFunc::create([this] { SetTextAndRefit(CurrentHonorLabel, valueConverter(getTotalCurrentHonor(), false)); }))));

  HonorList = ui::ScrollView::create();
  HonorList->setDirection(ui::ScrollView::Direction::VERTICAL);
  HonorList->setContentSize(Size(570, 467));
  HonorList->setBounceEnabled(true);
  HonorList->setScrollBarEnabled(false);
  HonorList->setPosition(34, 247);
  HonorLayer->addChild(HonorList);
  // A fixed pitch of 119 per row gives ten rows an inner height of 1190. The rows' own heights
  // come from getHonorPosY, so the two have to agree.
  HonorList->setInnerContainerSize(Size(570, kFloorRows * 119.0f));

  for (int i = 0; i < kFloorRows; ++i) {
    const std::string item = format("PM_HonorItem_%d.png", i);
    Widgets row = Build(HonorList, {
        layout::Picture("holder", "PM_HonorHolder.png"),
        layout::Picture("item", item).In("holder").At(61, 66).Scale(0.8f),
        layout::Label("name", FloorNames[static_cast<size_t>(i)]).In("holder").At(203, 99)
            .Style(Text(35, 200, 40).Colour(0, 74, 101).Outline(Color4B::WHITE, 3)),
        layout::Label("earnings", "").In("holder").At(212, 49).Style(Text(40, 250, 45).Colour(0, 0, 56)),
        layout::Button("buy", kBuyDisabled).ActionTag(-1),
        layout::Picture("symbol", "PM_HonorSymbol.png").In("buy"),
        layout::Label("price", "").In("buy").Anchor(0, 0.5f).Style(LabelStyle(left).Box(130, 45)),
    });
    HonorHolder[i] = row.sprite("holder");
    HonorItem[i] = row.sprite("item");
    HonorName[i] = row.label("name");
    HonorEarnings[i] = row.label("earnings");
    HonorBuyButton[i] = row.button("buy");
    HonorSymbol[i] = row.sprite("symbol");
    HonorPrice[i] = row.label("price");
    HonorBuyButton[i]->addTouchEventListener([this](Object* s, TouchType t) { HonorPurchaseBTNPressed(s, t); });
  }
  HonorList->jumpToTop();
  ResetHonorValue();
}

// Row i's symbol and price, raised by `lift` from the middle of the button.
static void placeHonorPrice(ui::Button* button, Sprite* symbol, Label* price, float lift) {
  // The height is that of the button's present picture, so call this after the picture is set.
  // With a height of 124, a symbol 50 wide and a lift of 5, the symbol stands at (55, 67) and the
  // price, anchored at its left edge, at x = 55 + 25 + 5 = 85.
  const float h = button->getContentSize().height;
  symbol->setPosition(55, h / 2 + lift);
  price->setPosition(55 + symbol->getContentSize().width / 2 + 5, h / 2 + lift);
}

// Full refresh after a purchase: every row's place, price and earnings are asked for again, and
// arming comes last. Use ArmHonorRows alone when no level has changed.
void PM_Popup::ResetHonorValue() {
  for (int i = 0; i < kFloorRows; ++i) {
    const float y = getHonorPosY(i);
    HonorHolder[i]->setPosition(570 / 2.0f, y);
    HonorBuyButton[i]->setPosition(570 - 135, y + 5);
    SetTextAndRefit(HonorPrice[i], valueConverter(getHonorPrize(i), false));
    SetTextAndRefit(HonorEarnings[i], earnings(FloorNames[static_cast<size_t>(i)], getHonorLevel(i)));
  }
  ArmHonorRows();
}

// Honor is read once, so the rows and the one-tap sum are judged against the same amount. The
// action tag is what arms a button: the press handlers look the row up by it, and HonorQuickBuy
// takes -1 as a sign to stop. Picture and tag must therefore change together.
void PM_Popup::ArmHonorRows() {
  const double honor = getTotalCurrentHonor();
  for (int i = 0; i < kFloorRows; ++i) {
    const bool armed = getHonorPrize(i) <= honor;
    show(HonorBuyButton[i], armed ? kBuy : kBuyDisabled);
    HonorBuyButton[i]->setActionTag(armed ? getHonorTag(i) : -1);
    // An armed button carries its symbol and price 5 units above the middle, a disabled one
    // exactly in the middle.
    placeHonorPrice(HonorBuyButton[i], HonorSymbol[i], HonorPrice[i], armed ? 5 : 0);
  }
  // A sum of zero disarms the one-tap button in the same way, through tag and picture.
  OneTapSum = promotion::OneTapSum(honor);
  OneTapButton->setActionTag(OneTapSum > 0 ? kOneTapTag : -1);
  show(OneTapButton, OneTapSum > 0 ? kBuy : kBuyDisabled);
  SetTextAndRefit(OneTapSumLabel, valueConverter(OneTapSum, false));
}

// Looks only at the row getTopHonor names, and an exact match counts as enough.
bool PM_Popup::CheckHonorExlamation() { return getTotalCurrentHonor() >= getHonorPrize(getTopHonor()); }

void PM_Popup::HonorPurchaseBTNPressed(Object* sender, TouchType type) {
  auto* button = dynamic_cast<ui::Button*>(sender);
  if (!button || !Taking()) return;
  const int i = pm_pages::rowOfTag(button->getActionTag(), kFloorRows, getHonorTag);
  if (i < 0) return;
  switch (type) {
    case TouchType::BEGAN:
      show(button, "PM_HonorBTN_Press.png");
      // The press moves symbol and price from 5 above the middle to 5 below it; release and cancel
      // undo that.
      placeHonorPrice(button, HonorSymbol[i], HonorPrice[i], -5);
      break;
    case TouchType::ENDED:
      show(button, kBuy);
      placeHonorPrice(button, HonorSymbol[i], HonorPrice[i], 5);
      // The purchase decides anew, since the honor may have changed after the row was armed. On a
      // refusal nothing was bought, so the rows are only re-armed, which also replaces the armed
      // look drawn two lines earlier.
      if (!BuyHonorRow(i, false)) {
        ArmHonorRows();
        break;
      }
      PurchaseTapSound();
      PurchaseButtonParticle(this, button, kPrestigeBurst, false);
      AfterOnGuard(0.1f, [this] { ResetHonorValue(); });
      break;
    case TouchType::CANCELED:
      show(button, kBuy);
      placeHonorPrice(button, HonorSymbol[i], HonorPrice[i], 5);
      break;
    default:
      break;
  }
}

void PM_Popup::HonorQuickBTNPressed(Object* sender, TouchType type) {
  auto* button = dynamic_cast<ui::Button*>(sender);
  // The tag check keeps a disarmed button quiet, and the check for running actions ignores touches
  // while the button is still being animated.
  if (!button || button->getActionTag() != kOneTapTag || !Taking() || button->getNumberOfRunningActions() > 0) return;
  switch (type) {
    case TouchType::BEGAN:
      show(button, "PM_HonorBTN_Press.png");
      OneTapSymbol->setPosition(55, 55);
      break;
    case TouchType::ENDED:
      show(button, kBuy);
      OneTapSymbol->setPosition(55, 62);
      PlaySFX("take all sparkle.mp3");
      // Waited out on the frame, so that a second tap cannot start a second run.
      AfterOnGuard(0.2f, [this] {
        // The count starts from zero here, before the first step, because HonorQuickBuy itself
        // only carries it on.
        OneTapCount = 0;
        HonorQuickBuy();
      });
      break;
    case TouchType::CANCELED:
      show(button, kBuy);
      OneTapSymbol->setPosition(55, 62);
      break;
    default:
      break;
  }
}

// One step of the one-tap chain: buy the row getTopHonor names, wait 0.1 s, count and redraw, wait
// 0.1 s, then call itself again. It ends when there is no such row, the row is disarmed, the
// purchase is refused or ten steps are done.
void PM_Popup::HonorQuickBuy() {
  const int b = getTopHonor();
  // Asked for again at each step; 1.5 s is well above the 0.2 s between two steps, so the busy
  // time does not run out within the chain.
  BusyFor(1.5f);
  // The tag was set by the last arming, so this test is only as fresh as the ResetHonorValue of
  // the step before.
  if (b < 0 || b >= kFloorRows || HonorBuyButton[b]->getActionTag() == -1) return;
  // Each step pays from the honor of the moment.
  if (!BuyHonorRow(b, true)) {
    ArmHonorRows();
    return;
  }
  AfterOnGuard(0.1f, [this] {
    ++OneTapCount;
    // The redraw has to come before the next step, which reads the tags it sets.
    ResetHonorValue();
    // The count is raised first, so the tenth purchase makes it 10 and the chain stops there.
    if (OneTapCount < 10) {
      AfterOnGuard(0.1f, [this] { HonorQuickBuy(); });
    } else {
      OneTapCount = 0;
    }
  });
}
