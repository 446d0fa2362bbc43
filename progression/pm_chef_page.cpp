// The promotion popup's master-chef page: ten fixed floor rows bought with badges.
#include <cstdio>

#include "core/saved_game.h"
#include "core/text_format.h"
#include "core/store_io.h"
#include "engine/actions.h"
#include "progression/pm_pages.h"
#include "progression/pm_popup.h"
#include "progression/promotion_rules.h"
#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/multi_language.h"
#include "ui/number_format.h"
#include "ui/tp_sprite.h"

using namespace stage;
using layout::Build;
using layout::H;
using layout::W;
using layout::Widgets;
using pm_pages::show;

namespace {

const Color4B kTeal(0, 55, 56, 255);
const char* const kBuy = "PM_MC_PurchaseBTN.png";
constexpr int kBadgeBurst = 3;
constexpr int kBadges = 2;

// The shown texts' keys take a long long ("%lldX"), which format does not print.
std::string withNumber(const char* fmt, long long n) {
  // The buffer holds 95 bytes and the terminator; snprintf cuts a longer translation short instead
  // of overrunning. The translated key must keep exactly one %lld, since n is passed as a long
  // long.
  char buf[96];
  std::snprintf(buf, sizeof buf, MultiLanguage(fmt).c_str(), n);
  return buf;
}

}  // namespace

// Builds the page once, in three passes: the top panel, the rows with their pointers kept in the
// Chef arrays, then the slots, whose pitch needs a finished holder. Level, speed and price labels
// start empty and are filled by ResetMasterChefValue at the end, which needs all rows to exist.
void PM_Popup::CreateMasterChefPopup() {
  Widgets top = Build(ChefLayer, {
      layout::Label("title", "Master Chef").At(325, 922).Style(Text(50, 180, 40).Bold()),
      layout::Picture("panel", "PM_MC_TopPanel.png").At(320, 851),
      layout::Label("greeting", "Hey Boss,").In("panel").Anchor(0, 0.5f).At(8, 73)
          .Style(Text(40, 200, 40).Align(TextHAlignment::LEFT).Colour(kTeal).Bold()),
      layout::Label("blurb", "You Can Put Master Chef For Each Floor To Multiply The Earnings.").In("panel").Anchor(0, 0.5f)
          .At(11, 29).Style(Text(35, 350, 45).Align(TextHAlignment::LEFT).Colour(kTeal)),
      layout::Picture("plus", "PM_MC_TopPanel_BTN.png").At(517, 850),
      layout::Picture("plusSign", "PM_MC_PlusSign.png").In("plus").At(122, 38),
      layout::Picture("badge", "PM_MC_BadgeIMG.png").In("plus").At(50, 37),
  });
  ChefPanel = top.sprite("panel");
  PlusButton = top.sprite("plus");

  ChefList = ui::ScrollView::create();
  ChefList->setDirection(ui::ScrollView::Direction::VERTICAL);
  ChefList->setContentSize(Size(570, 558));
  ChefList->setBounceEnabled(true);
  ChefList->setScrollBarEnabled(false);
  ChefList->setPosition(35, 246);
  ChefLayer->addChild(ChefList);

  const LabelStyle whiteBold = Text(35).Bold();
  for (int i = 0; i < kFloorRows; ++i) {
    Widgets row = Build(ChefList, {
        layout::Picture("holder", "PM_MC_UpgradeHolder.png"),
        layout::Picture("line", "PM_MC_Upgrade_Line.png").In("holder").Anchor(0, 0.5f),
        layout::Picture("floor", format("PM_HonorItem_%d.png", i)).In("holder").At(W(0.5f), H(0.5f)),
        layout::Label("caption", "CURRENT SPEED").In("holder").At(230, 100).Style(LabelStyle(whiteBold).Box(170, 30)),
        layout::Label("level", "").In("holder").At(220, 63).Style(Text(45, 80, 48).Colour(41, 255, 55).Bold()),
        layout::Label("next", "").In("holder").At(230, 21).Style(Text(30, 170, 20).Bold()),
        layout::Picture("chef", "PM_MentorIMG_1.png").In("holder").At(354, 67),
        layout::Picture("shadow", "PM_MentorShadow_2.png").In("chef").Z(-1).At(W(0.5f), H(0.5f)),
        layout::Button("buy", kBuy).ActionTag(getMasterChefTag(i)),
        layout::Picture("badge", "PM_MC_BadgeIMG.png").In("buy").At(40, 58),
        layout::Label("price", "").In("buy").At(123, 60).Style(Text(45, 90, 35).Align(TextHAlignment::LEFT).Colour(132, 45, 2)),
    });
    ChefHolder[i] = row.sprite("holder");
    Sprite* line = row.sprite("line");
    line->setPosition(-10, -line->getContentSize().height / 2);
    ChefLevelLabel[i] = row.label("level");
    ChefNextSpeed[i] = row.label("next");
    ChefPicture[i] = row.sprite("chef");
    ChefShadow[i] = row.sprite("shadow");
    ChefBuyButton[i] = row.button("buy");
    ChefBadgeIcon[i] = row.sprite("badge");
    ChefPrice[i] = row.label("price");
    // One pulse takes 4 seconds: 1.5 fading out, 0.5 waiting, 1.5 fading in, 0.5 waiting. It runs
    // for every row from the start; ResetMasterChefValue only switches the shadow's visibility.
    ChefShadow[i]->runAction(RepeatForever::create(Sequence::create(FadeTo::create(1.5f, 0), DelayTime::create(0.5f),
                                                                    FadeTo::create(1.5f, 255), DelayTime::create(0.5f))));
    // The row's action tag is set once and stays, so a chef button takes taps even when the badges
    // fall short, and the press handler answers with the insufficient popup.
    ChefBuyButton[i]->addTouchEventListener([this](Object* s, TouchType t) { MentorPurchaseBTNPressed(s, t); });
  }
  // The rows stand in fixed slots, row 0 on top.
  const float pitch = ChefHolder[0]->getContentSize().height + 8;
  for (int i = 0; i < kFloorRows; ++i) {
    // The literal 9 is the last index of the ten rows. With a pitch of 108, row 0 stands at 70 + 9
    // * 108 = 1042 and row 9 at 70, inside an inner height of 1080. A change of kFloorRows must
    // change the 9 too.
    const float slot = 70 + (9 - i) * pitch;
    ChefHolder[i]->setPosition(70, slot);
    ChefBuyButton[i]->setPosition(570 - 90, slot);
  }
  // The inner size comes before the jump, because the top is found from it.
  ChefList->setInnerContainerSize(Size(570, kFloorRows * pitch));
  ChefList->jumpToTop();
  ResetMasterChefValue();
}

void PM_Popup::ResetMasterChefValue() {
  for (int i = 0; i < kFloorRows; ++i) {
    const int level = getMasterChefLevel(i);
    SetTextAndRefit(ChefLevelLabel[i], withNumber("%lldX", level));
    // The next speed is twice the level: level 4 shows "4X" and then "8X". The 2LL makes the
    // product a long long before it can overflow an int.
    SetTextAndRefit(ChefNextSpeed[i], withNumber("Next Profit Speed %lldX", 2LL * level));
    TPSprite::setTPTexture(ChefPicture[i], format("PM_MentorIMG_%d.png", promotion::ChefPicture(level)));
    TPSprite::setTPTexture(ChefShadow[i], format("PM_MentorShadow_%d.png", promotion::ChefShadow(level)));
    // The size is read after the texture change, so the shadow is centred on the new picture and
    // not on the previous one.
    Size cs = ChefPicture[i]->getContentSize();
    ChefShadow[i]->setPosition(cs.width / 2, cs.height / 2);
    SetTextAndRefit(ChefPrice[i], valueConverter(getMasterChefPrize(i), false));
    ChefShadow[i]->setVisible(false);
    // Level 1 has no shadow; it appears from level 2 on.
    if (level > 1) ChefShadow[i]->setVisible(true);
  }
}

// True as soon as one row's price is covered, with an exact match counting. All rows may be looked
// at, since no order of prices is assumed.
bool PM_Popup::CheckChefExlamation() {
  const double badges = getTotalCupan();
  for (int i = 0; i < kFloorRows; ++i)
    if (badges >= getMasterChefPrize(i)) return true;
  return false;
}

void PM_Popup::MentorPurchaseBTNPressed(Object* sender, TouchType type) {
  auto* button = dynamic_cast<ui::Button*>(sender);
  if (!button || !Taking()) return;
  // The row is found from the button's action tag, not from its pointer; a tag that belongs to no
  // row gives a negative index and the touch is ignored.
  const int i = pm_pages::rowOfTag(button->getActionTag(), kFloorRows, getMasterChefTag);
  if (i < 0) return;
  switch (type) {
    case TouchType::BEGAN:
      show(button, "PM_MC_PurchaseBTN_Press.png");
      // Icon and price both drop 13 units with the pressed picture, and the other two cases put
      // them back at 58 and 60.
      ChefBadgeIcon[i]->setPosition(40, 45);
      ChefPrice[i]->setPosition(123, 47);
      break;
    case TouchType::ENDED: {
      show(button, kBuy);
      ChefBadgeIcon[i]->setPosition(40, 58);
      ChefPrice[i]->setPosition(123, 60);
      bool bought = false;
      {
        // The purchase and its effect on the floor share one batch. The inner block ends it before
        // any sound, particle or popup starts, which is why the result is carried out in a flag.
        savestore::Batch together;
        if (const auto chef = promotion::BuyMasterChef(i)) {
          ApplyToFloor(*chef, true);
          bought = true;
        }
      }
      if (bought) {
        PurchaseTapSound();
        PurchaseButtonParticle(this, button, kBadgeBurst, false);
        // The rows are redrawn 0.1 s after the purchase, so the old level and price stay on view
        // for that moment.
        AfterOnGuard(0.1f, [this] { ResetMasterChefValue(); });
      } else {
        SecondPopupTap();
        OpenInsufficent(kBadges);
      }
      break;
    }
    case TouchType::CANCELED:
      show(button, kBuy);
      ChefBadgeIcon[i]->setPosition(40, 58);
      ChefPrice[i]->setPosition(123, 60);
      break;
    default:
      break;
  }
}
