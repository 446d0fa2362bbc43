// The shop's set-up: the frame, the two pack pages, the tabs and the row taps.
#include "shop/dpe_shop.h"

#include <cstdio>

#include "bridge/demo_class.h"
#include "core/store_io.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/ui_scroll_view.h"
#include "shop/free_diamond.h"
#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/multi_language.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

// The price is only a caption: a purchase goes by its pack number and a credit by its amount, so
// changing the text here changes neither.
struct Pack {
  double amount;
  const char* price;
};

// Row 0 is the free offer; rows 1-5 are bought as packs 1-5 (diamonds) and 6-10 (badges).
const Pack kPackTable[2][DPE_Shop::kPacks] = {
    {{20, "Free"}, {150, "0.99 $"}, {400, "1.99 $"}, {1000, "2.99 $"}, {2200, "3.99 $"}, {5000, "4.99 $"}},
    {{4, "Free"}, {30, "0.99 $"}, {80, "1.99 $"}, {200, "2.99 $"}, {440, "3.99 $"}, {1000, "4.99 $"}},
};

// The wording of one page. The free and paid texts are printf formats taking one amount, and a
// translation must keep exactly that one %.0f; the icon takes the row number as an int.
struct PageLook {
  const char* title;
  const char* freeText;
  const char* paidText;
  const char* icon;
};
const PageLook kPageLooks[2] = {
    {"Diamond", "Watch Ad To Get\n%.0f Diamond", "Buy %.0f\nDiamond", "DPE_DimondIMG_%d.png"},
    {"Badge", "Watch Ad To Get\n%.0f Badge", "Buy %.0f\nBadge", "DPE_BadgeIMG_%d.png"},
};

// In the order of the page numbers: tab 0 is Diamond, 1 Badge, 2 Exchange. The layers handed over
// with these in init follow the same order.
const char* const kTabCaptions[3] = {"Diamond", "Badge", "Currency Exchange"};
const Color4B kPriceBrown(133, 46, 2, 255), kPriceOutline(126, 1, 0, 255);

const char* const kFreeButton = "DPE_FreeBTN.png";
const char* const kPaidButton = "DPE_PruchseBTN.png";
const char* const kPaidButtonPressed = "DPE_PruchseBTN_Press.png";
constexpr auto kFrame = ui::Widget::TextureResType::PLIST;

const Size kListSize(578, 650);

// Translates the format first and fills in the amount after, so the lookup key stays the same for
// every amount: 150 with the diamond text gives "Buy 150\nDiamond". A result longer than 95 bytes
// is cut, not overrun.
std::string rowText(const char* fmt, double amount) {
  char buf[96];
  std::snprintf(buf, sizeof buf, MultiLanguage(fmt).c_str(), amount);
  return buf;
}

}  // namespace

DPE_Shop* DPE_Shop::create() { return CreateInitialised<DPE_Shop>(); }
Scene* DPE_Shop::createScene() { return SceneWith<DPE_Shop>(); }
DPE_Shop::~DPE_Shop() = default;

// Row 0 gives the free offer's amount. A page or row outside the table gives 0 instead of reading
// past it; page 1, row 2 gives 80.
double DPE_Shop::PackAmount(int page, int row) {
  if (page < 0 || page > 1 || row < 0 || row >= kPacks) return 0;
  return kPackTable[page][row].amount;
}

// The order matters: the layers must exist before the pages are filled, and the three pages before
// the tabs take hold of them. A failed base set-up ends here with nothing built.
bool DPE_Shop::init() {
  if (!initPopup({"Munchmill : DPE_Shop", false, 1.0f})) return false;
  // Harmless while the round transition holds input: the dispatcher's switch never lifts it.
  Director::getInstance()->getEventDispatcher()->setEnabled(true);
  layout::Widgets w = layout::Build(this, {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Picture("panel", "Common_BigPopupBG.png").At(318, 548),
      layout::Picture("close", "Common_PopupCloseBTN_Small.png").At(584, 923),
      layout::Layer("diamond"),
      layout::Layer("badge"),
      layout::Layer("exchange"),
  });
  BigPanel = w.sprite("panel");
  CloseButton = w.sprite("close");
  IdleCloseBtnEffect(CloseButton);
  DiamondPage = w.layer("diamond");
  BadgePage = w.layer("badge");
  ExchangePage = w.layer("exchange");
  CreatePackPage(0);
  CreatePackPage(1);
  CreateExchangeShop();

  // A layer's place in this list is the tab number that WhichShopOpen takes and ShownPage reports.
  tabs_ = Tabs::UnderBigFrame(this, kTabCaptions, {DiamondPage, BadgePage, ExchangePage}, false);
  for (size_t i = 0; i < 3; ++i) {
    TabButtons[i] = tabs_.buttons[i];
    TabLabels[i] = tabs_.captions[i];
  }
  tabs_.Select(0);

  SelectedRow = -1;
  CreateExchangeHint();
  UpdateTimerBDP();
  // The poll runs from the opening, so a flag bought earlier or on another page is paid too.
  scheduleUpdate();
  return true;
}

// Builds the six rows of a pack page in a scrolling list and files each row's label, button and
// price label under page and row. RowPressed and RowLook find them there, so a row missing from
// these arrays would not react to taps.
void DPE_Shop::CreatePackPage(int page) {
  Layer* layer = page == 0 ? DiamondPage : BadgePage;
  const PageLook& look = kPageLooks[page];
  LabelCreate(layer, MultiLanguage(look.title), Vec2(325, 922), Text(50));
  auto* list = ui::ScrollView::create();
  list->setDirection(ui::ScrollView::Direction::VERTICAL);
  list->setContentSize(kListSize);
  list->setBounceEnabled(true);
  list->setScrollBarEnabled(false);
  list->setPosition(Vec2(31, 247));
  layer->addChild(list);
  for (int row = 0; row < kPacks; ++row) {
    Sprite* holder = TPSprite::create("DPE_DiamondHolder.png");
    const Size hs = holder->getContentSize();
    // The inner height depends on the holder picture, so it is set once the first holder is
    // loaded: six rows, each 8 taller than the picture.
    if (row == 0) list->setInnerContainerSize(Size(kListSize.width, kPacks * (hs.height + 8)));
    // y counts up from the bottom, so row 0 gets the highest place. With a holder 142 high, row 0
    // lies at 70 + 5 * 150 = 820 and row 5 at 70. The 5 is the last row's index and must follow
    // kPacks.
    const float y = 70 + (5 - row) * (hs.height + 8);
    holder->setPosition(70, y);
    list->addChild(holder);
    Sprite* line = TPSprite::create("PM_MC_Upgrade_Line.png");
    line->setAnchorPoint(Vec2(0, 0.5f));
    line->setPosition(-10, -line->getContentSize().height / 2);
    holder->addChild(line);
    char icon[64];
    std::snprintf(icon, sizeof icon, look.icon, row);
    Sprite* picture = TPSprite::create(icon);
    picture->setPosition(hs.width / 2, hs.height / 2);
    holder->addChild(picture);
    Label* text = MakeLabel(rowText(row == 0 ? look.freeText : look.paidText, kPackTable[page][row].amount),
                            Text(45, 250, 70).Align(TextHAlignment::LEFT));
    text->setAnchorPoint(Vec2(0, 0.5f));
    text->setPosition(hs.width + (row == 0 ? 5 : 35), hs.height / 2);
    holder->addChild(text);
    RowLabels[static_cast<size_t>(page)][static_cast<size_t>(row)] = text;

    const char* picture0 = row == 0 ? kFreeButton : kPaidButton;
    // One picture serves for all three states, so the widget shows no press by itself; RowLook
    // swaps the pictures of the paid rows.
    auto* button = ui::Button::create(picture0, picture0, picture0, kFrame);
    const Size bs = button->getContentSize();
    // Measured from the list's right edge: a paid button keeps 20 free there, the free one none. A
    // paid button 200 wide has its centre at 578 - 20 - 100 = 458.
    button->setPosition(Vec2(kListSize.width - (row == 0 ? 0 : 20) - bs.width / 2, y));
    // The tag carries the row to RowPressed, which subtracts the base again: row 3 is tagged 103.
    // The page is not in the tag, so the listener captures it.
    button->setActionTag(kRowTagBase + row);
    button->addTouchEventListener([this, page](Object* sender, TouchType type) {
      if (page == 0) DiamondButtonPressed(sender, type);
      else BadgeButtonPressed(sender, type);
    });
    list->addChild(button);
    RowButtons[static_cast<size_t>(page)][static_cast<size_t>(row)] = button;
    const LabelStyle price = row == 0 ? Text(40).Colour(Color4B::BLACK)
                                      : Text(40).Colour(kPriceBrown).Outline(kPriceOutline, 1);
    Label* priceLabel = MakeLabel(MultiLanguage(kPackTable[page][row].price), price);
    // The 7 is the raised offset that RowLook restores on release; change both together or the
    // caption shifts after the first tap.
    priceLabel->setPosition(bs.width / 2, bs.height / 2 + (row == 0 ? 0 : 7));
    button->addChild(priceLabel);
    // RowPressed asks this mark on the price label, not the button, whether a release may act.
    SetAvailable(priceLabel, true);
    PriceLabels[static_cast<size_t>(page)][static_cast<size_t>(row)] = priceLabel;
  }
  list->jumpToTop();
}

void DPE_Shop::WhichShopOpen(int tab) { ResetLayer(tab); }

void DPE_Shop::ResetLayer(int tab) { tabs_.Select(tab); }

// The page is read from the layers' positions, not from a stored number: the shown one is the one
// at the origin. Diamond is the fallback, so it is also the answer when neither of the others is
// there.
int DPE_Shop::ShownPage() const {
  if (BadgePage->getPosition() == Vec2(0, 0)) return 1;
  if (ExchangePage->getPosition() == Vec2(0, 0)) return 2;
  return 0;
}

// Any action running on the panel serves as the lock against further taps. That is why plain
// delays are run on BigPanel here and on the exchange page.
bool DPE_Shop::Busy() const { return BigPanel->getNumberOfRunningActions() > 0; }

void DPE_Shop::DiamondButtonPressed(Object* sender, TouchType type) { RowPressed(0, sender, type); }
void DPE_Shop::BadgeButtonPressed(Object* sender, TouchType type) { RowPressed(1, sender, type); }

// The free row has only one picture and is left alone. The size is read after the new picture is
// loaded, so the caption is placed from the centre of the picture now showing.
void DPE_Shop::RowLook(int page, int row, bool pressed) {
  if (row == 0) return;
  ui::Button* b = RowButtons[static_cast<size_t>(page)][static_cast<size_t>(row)];
  const char* picture = pressed ? kPaidButtonPressed : kPaidButton;
  b->loadTextures(picture, picture, picture, kFrame);
  const Size s = b->getContentSize();
  PriceLabels[static_cast<size_t>(page)][static_cast<size_t>(row)]->setPosition(s.width / 2, s.height / 2 + (pressed ? -5 : 7));
}

void DPE_Shop::RowPressed(int page, Object* sender, TouchType type) {
  auto* button = dynamic_cast<ui::Button*>(sender);
  if (!button) return;
  const int row = button->getActionTag() - kRowTagBase;
  // The tag alone is not enough: the sender must also be the very button filed for this page and
  // row.
  if (row < 0 || row >= kPacks || RowButtons[static_cast<size_t>(page)][static_cast<size_t>(row)] != button) return;
  if (Busy() || HasChildPopup()) return;
  switch (type) {
    case TouchType::BEGAN: RowLook(page, row, true); break;
    case TouchType::ENDED: {
      if (!IsAvailable(PriceLabels[static_cast<size_t>(page)][static_cast<size_t>(row)])) return;
      RowLook(page, row, false);
      SelectedRow = row;
      // The pause runs on the panel, so Busy holds off a second tap until RowAction has been
      // called. Page and row are captured by value, so a later change of tab cannot redirect the
      // action.
      BigPanel->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this, page, row] { RowAction(page, row); })));
      break;
    }
    case TouchType::CANCELED: RowLook(page, row, false); break;
    default: break;
  }
}

// Paid rows only start the purchase here; nothing is credited. Badge row 2 asks for pack 2 + 5 =
// 7.
void DPE_Shop::RowAction(int page, int row) {
  if (row > 0) {
    CommonUITap();
    demoClass::getInApp(PackNumber(page, row));
    return;
  }
  // The offer remembers its row: the video pays that row's currency, whatever page shows then.
  FreeTapped = page;
  ShowVideoPopup(page);
  SecondPopupTap();
}

// The shop is captured by the watch handler, which leads back to FreeCallBack. If the offer cannot
// be created, nothing opens and no video is asked for.
void DPE_Shop::ShowVideoPopup(int kind) {
  FreeDiamond* offer = FreeDiamond::create();
  if (!offer) return;
  if (kind == 1) offer->ChangeIcon();
  offer->OnWatch([this] { FreeCallBack(); });
  OpenChildPopup(offer, 100, PopupEntryWithScale);
}

void DPE_Shop::FreeCallBack() {
  if (Node* offer = getChildByTag(kChildPopupTag)) PopupExitwithScale(offer);
  // Without a tapped free row there is no currency to pay, so no video is requested.
  if (FreeTapped < 0) return;
  // The request clears its flag first, so a late answer to an abandoned video never pays this one.
  savestore::setBool("item1", false);
  savestore::flush();
  // Copied before the video is asked for, so an answer already finds its page. A later tap on the
  // other page's free row changes FreeTapped but not the page of the pending request.
  FreeRequest = FreeTapped;
  demoClass::showVideoAd("item1");
}
