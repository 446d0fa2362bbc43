// The promotion popup's manager page: eleven rows bought with coins, and "Take All".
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

const Color4B kPriceBlue(2, 57, 89, 255);
const char* const kBuy = "PM_Man_Pur_BTN.png";
const char* const kBuyDisabled = "PM_Man_Pur_BTN_disable.png";
const char* const kTakeAll = "PM_ManagerTakeAll.png";
const char* const kTakeAllDisabled = "PM_ManagerTakeAll_Disable.png";

// Row 0 is the store manager with a fixed text; rows 1 and up belong to floors, so row k takes the
// name floors[k - 1]. Row 3 at level 1 reads "Automize" with the name of floors[2]; at level 4 it
// reads "4X Profit Of" that floor.
std::string describe(int k, const std::vector<std::string>& floors) {
  // The percent sign goes in as an argument, because a bare one in the pattern would be taken for
  // the start of a conversion.
  if (k == 0) return format(MultiLanguage("10%s Profit Increase In Selling").c_str(), std::string("%"));
  if (getManagerLevel(k) == 1) return format(MultiLanguage("Automize %s Floor").c_str(), floors[k - 1]);
  return format(MultiLanguage("%dX Profit Of %s Floor").c_str(), getManagerLevel(k), floors[k - 1]);
}

}  // namespace

// Builds the top panel, then the eleven rows, and arms them last. Names and the store manager's
// description are set only here; ResetManager renews the other texts, the places and the prices.
// Rows start disabled with tag -1 until ArmManagerRows has compared their prices with the coins.
void PM_Popup::CreateManager() {
  Widgets top = Build(ManagerLayer, {
      layout::Label("title", "Manager").At(325, 922).Style(Text(50, 180, 40).Bold()),
      layout::Picture("panel", "PM_MC_TopPanel.png").At(320, 851),
      layout::Label("use", "Use").At(93, 874).Style(Text(45, 80, 40).Align(TextHAlignment::LEFT).Colour(kPriceBlue).Bold()),
      layout::Picture("coin", "PM_ManagerCoinIMG.png").In("use").Anchor(0, 0.5f).At(W(1), H(0.5f)).Scale(0.9f),
      layout::Label("sum", valueConverter(0, false)).In("coin").Anchor(0, 0.5f).At(W(1, 8), H(0.5f))
          .Style(Text(45, 170, 45).Align(TextHAlignment::LEFT).Colour(kPriceBlue).Bold()),
      layout::Label("explain", "To Purchase Unlocked Managers In A Single Tap").Anchor(0, 0.5f).At(54, 830)
          .Style(Text(45, 360, 40).Align(TextHAlignment::LEFT).Colour(kPriceBlue).Bold()),
      layout::Button("takeAll", kTakeAll).At(514, 850).ActionTag(kTakeAllTag),
      layout::Label("takeAllLabel", "Take All").In("takeAll").At(W(0.5f), H(0.5f, 5)).Tag(kCaptionTag).Style(Text(40).Bold()),
  });
  TakeAllButton = top.button("takeAll");
  TakeAllSumLabel = top.label("sum");
  const Size tb = TakeAllButton->getContentSize();
  // The caption's box depends on the button's size, which is known only once the button is built.
  // It leaves 15 units free across and 20 in height.
  top.label("takeAllLabel")->setDimensions(tb.width - 15, tb.height - 20);
  TakeAllButton->addTouchEventListener([this](Object* s, TouchType t) { ManagerTakeAllPressed(s, t); });

  ManagerList = ui::ScrollView::create();
  ManagerList->setDirection(ui::ScrollView::Direction::VERTICAL);
  ManagerList->setContentSize(Size(570, 558));
  ManagerList->setBounceEnabled(true);
  ManagerList->setScrollBarEnabled(false);
  ManagerList->setPosition(35, 246);
  ManagerLayer->addChild(ManagerList);

  for (int k = 0; k < kManagerRows; ++k) {
    const std::string name =
        k == 0 ? MultiLanguage("Store Manager") : format(MultiLanguage("%s Manager").c_str(), FloorNames[k - 1]);
    const std::string picture = format("ManagerIMG_%d.png", k);
    Widgets row = Build(ManagerList, {
        layout::Picture("holder", "PM_MC_UpgradeHolder.png"),
        layout::Picture("line", "PM_MC_Upgrade_Line.png").In("holder").Anchor(0, 0.5f),
        layout::Picture("picture", picture).In("holder").At(W(0.5f), H(0.5f)),
        layout::Label("name", "").In("holder").Anchor(0, 0.5f).At(W(1, 5), H(1, -25))
            .Style(Text(45, 245, 50).Align(TextHAlignment::LEFT).Bold()),
        layout::Label("description", "").In("holder").Anchor(0, 0.5f).At(W(1, 5), H(0.5f, -15))
            .Style(Text(45, 245, 50).Align(TextHAlignment::LEFT)),
        layout::Button("buy", kBuyDisabled).ActionTag(-1),
        layout::Picture("coin", "PM_ManagerCoinIMG.png").In("buy").Anchor(0.5f, 1).At(W(0.5f), H(1, -5)),
        layout::Label("price", "").In("coin").Anchor(0.5f, 1).At(W(0.5f), -5)
            .Style(Text(40, 0, 40).Align(TextHAlignment::CENTER, TextVAlignment::TOP).Colour(kPriceBlue).Bold()),
    });
    ManagerHolder[k] = row.sprite("holder");
    Sprite* line = row.sprite("line");
    line->setPosition(-10, -line->getContentSize().height / 2);
    ManagerName[k] = row.label("name");
    ManagerName[k]->setString(name);
    ManagerDescription[k] = row.label("description");
    ManagerDescription[k]->setString(describe(k, FloorNames));
    ManagerBuyButton[k] = row.button("buy");
    ManagerCoinIcon[k] = row.sprite("coin");
    ManagerPrice[k] = row.label("price");
    // The price label was built with width 0 and gets its real width here, from the button it
    // stands on.
    ManagerPrice[k]->setDimensions(ManagerBuyButton[k]->getContentSize().width - 10, 40);
    ManagerPrice[k]->setString(valueConverter(getManagerPrize(k), false));
    ManagerBuyButton[k]->addTouchEventListener([this](Object* s, TouchType t) { ManagerBTNPressed(s, t); });
    const float y = getManagerPosY(k);
    // Holder and button are placed by their middles: the holder touches the list's left edge and
    // the button its right edge at 570. A button 140 wide is centred at 500.
    ManagerHolder[k]->setPosition(ManagerHolder[k]->getContentSize().width / 2, y);
    ManagerBuyButton[k]->setPosition(570 - ManagerBuyButton[k]->getContentSize().width / 2, y);
  }
  const float holderHeight = ManagerHolder[0]->getContentSize().height;
  // The scroll height allows each row its holder and a gap of 8: holders 100 high give 11 * 108 =
  // 1188. It is set before the jump to the top, which depends on it.
  ManagerList->setInnerContainerSize(Size(570, kManagerRows * (holderHeight + 8)));
  ManagerList->jumpToTop();
  ArmManagerRows();
}

// Arms the rows the coins reach and sets "Take All" from their sum.
void PM_Popup::ArmManagerRows() {
  // The sum is rebuilt from zero on each call. Each price is compared with the whole coin total,
  // not with what the rows before it would leave: with 100 coins and prices of 60, 70 and 150, two
  // rows are armed and the sum is 130. TakeAllManager pays row by row, so it ends earlier if the
  // coins do.
  TakeAllSum = 0;
  const double coins = getTotalCoin();
  for (int k = 0; k < kManagerRows; ++k) {
    const double price = getManagerPrize(k);
    if (coins >= price) {
      show(ManagerBuyButton[k], kBuy);
      // The tag arms the row, as the press handler finds the row through it and TakeAllManager
      // stops at -1. Picture, tag and price colour change together in both branches.
      ManagerBuyButton[k]->setActionTag(getManagerTag(k));
      ManagerPrice[k]->setTextColor(kPriceBlue);
      TakeAllSum += price;
    } else {
      show(ManagerBuyButton[k], kBuyDisabled);
      ManagerBuyButton[k]->setActionTag(-1);
      ManagerPrice[k]->setTextColor(Color4B::WHITE);
    }
  }
  const Size tb = TakeAllButton->getContentSize();
  // The caption is found by the tag CreateManager gave it and is used without a null check, so
  // that child must stay on the button.
  Node* caption = TakeAllButton->getChildByTag(kCaptionTag);
  if (TakeAllSum > 0) {
    TakeAllButton->setActionTag(kTakeAllTag);
    show(TakeAllButton, kTakeAll);
    // The armed picture carries its caption 5 units above the middle; the disabled one has it in
    // the middle.
    caption->setPosition(tb.width / 2, tb.height / 2 + 5);
  } else {
    TakeAllButton->setActionTag(-1);
    show(TakeAllButton, kTakeAllDisabled);
    caption->setPosition(tb.width / 2, tb.height / 2);
  }
  SetTextAndRefit(TakeAllSumLabel, valueConverter(TakeAllSum, false));
}

void PM_Popup::ResetManager() {
  for (int k = 0; k < kManagerRows; ++k) {
    // Row 0 is left out because its text does not depend on a level; a floor's text changes from
    // "Automize" to a profit factor once its level is no longer 1.
    if (k >= 1) SetTextAndRefit(ManagerDescription[k], describe(k, FloorNames));
    const float y = getManagerPosY(k);
    ManagerHolder[k]->setPosition(ManagerHolder[k]->getContentSize().width / 2, y);
    ManagerBuyButton[k]->setPosition(570 - ManagerBuyButton[k]->getContentSize().width / 2, y);
    SetTextAndRefit(ManagerPrice[k], valueConverter(getManagerPrize(k), false));
  }
  // Arming comes last and reads the coins left after the purchase. The next step of a "Take All"
  // chain relies on these tags.
  ArmManagerRows();
}

// More than a question: it re-arms all rows and the "Take All" button first, then tells whether
// the coins cover the row getTopManager names. The refusal paths below call it for the re-arming
// and ignore the answer.
bool PM_Popup::CheckManagerValue() {
  ArmManagerRows();
  return getTotalCoin() >= getManagerPrize(getTopManager());
}

void PM_Popup::ManagerBTNPressed(Object* sender, TouchType type) {
  auto* button = dynamic_cast<ui::Button*>(sender);
  if (!button || !Taking()) return;
  // A disarmed row has tag -1, which is meant to match no row, so the negative index ends the
  // touch here.
  const int k = pm_pages::rowOfTag(button->getActionTag(), kManagerRows, getManagerTag);
  if (k < 0) return;
  const Size bs = button->getContentSize();
  Sprite* coin = ManagerCoinIcon[k];
  switch (type) {
    case TouchType::BEGAN:
      show(button, "PM_Man_Pur_BTN_Press.png");
      // The coin hangs from its top edge, 5 units below the button's top at rest and 17 when
      // pressed. The price is the coin's child and moves down the same 12 units without a line of
      // its own.
      coin->setPosition(bs.width / 2, bs.height - 17);
      break;
    case TouchType::ENDED:
      show(button, kBuy);
      coin->setPosition(bs.width / 2, bs.height - 5);
      // The coins are looked at again now: a row armed at the last refresh may be out of reach.
      if (!BuyManagerRow(k)) {
        // Nothing was bought, so re-arming is enough; it also replaces the armed picture drawn at
        // the top of this case if the row is now out of reach.
        CheckManagerValue();
        break;
      }
      PurchaseTapSound();
      PurchaseButtonParticle(this, button, 0, false);
      // Bought already; the busy frame keeps a second tap out until the rows are redrawn.
      AfterOnGuard(0.1f, [this] { ResetManager(); });
      break;
    case TouchType::CANCELED:
      show(button, kBuy);
      coin->setPosition(bs.width / 2, bs.height - 5);
      break;
    default:
      break;
  }
}

void PM_Popup::ManagerTakeAllPressed(Object* sender, TouchType type) {
  auto* button = dynamic_cast<ui::Button*>(sender);
  // Besides the tag and the popup's own state, running actions on the button are checked, so a
  // touch during its animation does nothing.
  if (!button || button->getActionTag() != kTakeAllTag || !Taking() || button->getNumberOfRunningActions() > 0) return;
  const Size bs = button->getContentSize();
  Node* caption = button->getChildByTag(kCaptionTag);
  switch (type) {
    case TouchType::BEGAN:
      show(button, "PM_ManagerTakeAll_Press.png");
      // The caption sinks from 5 above the middle to 2 below it while pressed; release and cancel
      // lift it again.
      caption->setPosition(bs.width / 2, bs.height / 2 - 2);
      break;
    case TouchType::ENDED:
      show(button, kTakeAll);
      caption->setPosition(bs.width / 2, bs.height / 2 + 5);
      PlaySFX("take all sparkle.mp3");
      // Waited out on the frame, so that a second tap cannot start a second chain.
      AfterOnGuard(0.1f, [this] {
        // The count is cleared before the first step only; TakeAllManager carries it from step to
        // step.
        TakeAllCount = 0;
        TakeAllManager();
      });
      break;
    case TouchType::CANCELED:
      show(button, kTakeAll);
      caption->setPosition(bs.width / 2, bs.height / 2 + 5);
      break;
    default:
      break;
  }
}

// One step of the "Take All" chain: buy the row getTopManager names, then after 0.1 s count and
// redraw, and after another 0.1 s call itself again. It ends at a row out of range or disarmed, at
// a refused purchase, or at the step limit.
void PM_Popup::TakeAllManager() {
  const int b = getTopManager();
  // Renewed at each step and longer than the 0.2 s between steps, so the busy time covers the
  // whole chain and runs on a little after its last step.
  BusyFor(1.5f);
  if (b < 0 || b >= kManagerRows || ManagerBuyButton[b]->getActionTag() == -1) return;
  // Each step pays from the coins of the moment, so coins spent meanwhile end the chain.
  if (!BuyManagerRow(b)) {
    CheckManagerValue();
    return;
  }
  AfterOnGuard(0.1f, [this] {
    ++TakeAllCount;
    ResetManager();
    // The count is raised before the test, so after the tenth purchase it is 10 and one more step
    // follows; the eleventh makes it 11 and ends the chain. That allows as many purchases as there
    // are rows.
    if (TakeAllCount <= 10) {
      AfterOnGuard(0.1f, [this] { TakeAllManager(); });
    } else {
      TakeAllCount = 0;
    }
  });
}
