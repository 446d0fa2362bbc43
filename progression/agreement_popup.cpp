/*
 * Shows the sale contract and sends the player down one of two ways of signing it. init reads the
 * country and the received honor once, builds the widgets from a single row table and binds the
 * taps. Both ways share Decided, which also stops later touches from being dispatched. The diamond
 * way replaces this sheet, under the same parent, with either the fame popup or a notice of too
 * few diamonds; the free way hands over to the sale and leaves the sheet in place.
 */
#include "progression/agreement_popup.h"

#include <array>

#include "core/currency.h"
#include "core/economy.h"
#include "core/saved_game.h"
#include "core/text_format.h"
#include "engine/actions.h"
#include "progression/rfd_popup.h"
#include "progression/sale.h"
#include "shop/insufficent_screen.h"
#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/number_format.h"
#include "ui/screen_kit.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

// Indexed by the country number that also picks the flag picture, so the order must follow the
// picture numbers: 3 gives BRAZIL beside CU_CountryIMG_3.png.
const std::array<const char*, 15> kCountryNames = {"USA",   "INDIA",    "AUSTRALIA", "BRAZIL", "CHILE",
                                                   "CHINA", "EGYPT",    "FRANCE",    "ITALY",  "JAPAN",
                                                   "MALAYSIA", "RUSSIA", "THAILAND", "UAE",    "UK"};
// The icon is a widget of its own on the diamond button, so the touch handlers below move it by
// hand: y 85 at rest, 75 while pressed.
const Vec2 kIconUp(58, 85), kIconDown(58, 75);
const Color4B kHeading(133, 42, 19, 255);

// country must already be a valid index, since the name lookup does not check it. The received
// honor is split over two labels, the number from one converter call and its unit from another, so
// both calls must get the same value. The row names are the keys by which init fetches its
// widgets.
std::vector<layout::Row> Rows(int country, double received) {
  return {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Layer("layer"),
      layout::Picture("frame", "Common_BigPopupBG.png").In("layer").At(317, 546),
      layout::Picture("close", "Common_PopupCloseBTN_Small.png").In("layer").At(585, 921),
      layout::Label("title", "Agreement").In("frame").At(300, 776).Style(Text(35, 350, 35).Bold()),
      layout::Picture("paper", "Agree_Paper.png").In("layer").At(324, 494),
      layout::Picture("seal", "Agree_batch.png").In("layer").At(90, 743),
      layout::Picture("line", "Agree_SmallLine.png").In("layer").At(460, 729),
      layout::Label("buyerCaption", "Buyer name").In("layer").At(468, 783).Style(Text(35, 150, 27).Colour(123, 0, 0)),
      layout::Label("buyer", "Pell Quorn").In("layer").At(462, 752).Style(Text(40, 200, 35).Colour(0, 98, 135).Bold()),
      layout::Picture("honorBox", "Agree_HonorBOX.png").In("layer").At(320, 675),
      layout::Picture("honorSymbol", "Agree_HonorSymbol.png").In("honorBox").At(52, 38),
      layout::Label("honorAmount", valueConverterDifferent(received, true, false)).In("honorBox").At(152, 52)
          .Box(W(0.5f, 15), H(1, -20)).Style(Text(40)),
      layout::Label("honorUnit", valueConverterDifferent(received, false, true)).In("honorBox").At(153, 16)
          .Box(W(0.5f), H(1, -25)).Style(Text(30)),
      layout::Picture("hand", "Agree_Hand.png").In("layer").At(336, 791),
      layout::Label("countryHeading", "BUSSINESS COUNTRY").In("layer").At(318, 592)
          .Style(Text(50, 330, 35).Colour(kHeading).Bold()),
      layout::Picture("countryLine", "Agree_BigLine.png").In("countryHeading").At(164, -1),
      layout::Picture("flag", format("CU_CountryIMG_%d.png", country)).In("layer").At(256, 512).Scale(0.7f),
      layout::Label("countryName", kCountryNames[static_cast<size_t>(country)]).In("flag").Anchor(0, 0.5f)
          .At(W(1, 20), H(0.5f)).Style(Text(60, 250, 60).Align(TextHAlignment::LEFT).Colour(0, 84, 239).Bold()),
      layout::Label("profitHeading", "PROFIT SPEED").In("layer").At(314, 407)
          .Style(Text(50, 330, 35).Colour(kHeading).Bold()),
      layout::Picture("profitLine", "Agree_BigLine.png").In("profitHeading").At(164, -1),
      layout::Label("present", "1X").In("layer").At(222, 347).Style(Text(60, 200, 80).Colour(131, 34, 13).Bold()),
      layout::Picture("arrow", "Agree_arrow.png").In("layer").At(320, 344),
      layout::Label("next", AgreementPopup::NextFactorText()).In("arrow").Anchor(0, 0.5f).At(W(1, 15), H(0.5f, 3))
          .Style(Text(60, 200, 80).Align(TextHAlignment::LEFT).Colour(88, 0, 238).Bold()),
      layout::Picture("diamond", "Agree_DiamondBTN.png").In("layer").At(213, 255),
      layout::Picture("diamondIcon", "TP_Diamond.png").In("diamond").At(kIconUp.x, kIconUp.y),
      layout::Label("price", "100").In("diamondIcon").Anchor(0, 0.5f).At(W(1, 5), H(0.5f, -5))
          .Style(Text(40, 120, 40).Align(TextHAlignment::LEFT).Colour(131, 43, 2)),
      layout::Label("diamondCaption", "Use For More").In("diamond").At(109, 38).Tag(PopupBase::kCaptionTag)
          .Style(Text(25, 150, 30).Colour(28, 0, 63)),
      layout::Picture("free", "Agree_PopularBTN.png").In("layer").At(448, 255),
      layout::Label("freeCaption", "GET\nMORE HONOR").In("free").At(W(0.5f), H(0.5f, 10)).Tag(PopupBase::kCaptionTag)
          .Box(W(1, -20), H(1, -15)).Style(Text(45).Bold()),
  };
}

}  // namespace

AgreementPopup* AgreementPopup::create() { return CreateInitialised<AgreementPopup>(); }
Scene* AgreementPopup::createScene() { return SceneWith<AgreementPopup>(); }
AgreementPopup::~AgreementPopup() = default;

// Static because the row table is built by a free function that has no popup at hand.
std::string AgreementPopup::NextFactorText() { return valueConverter(getIncreaseProfit(), true) + "X"; }

bool AgreementPopup::init() {
  if (!initPopup({"Munchmill : AgreementPopup", false, 1.0f})) return false;
  int country = getWhichCountry();
  // Guards the unchecked lookup in Rows: with 15 names, 14 passes while 15 or -1 shows country 0,
  // USA. Only the local copy is changed, not the saved country.
  if (country < 0 || country >= static_cast<int>(kCountryNames.size())) country = 0;
  const layout::Widgets w = layout::Build(this, Rows(country, getTotalReceiveHonor()));
  SetGuard(w.sprite("frame"));
  CloseButton = w.sprite("close");
  DiamondButton = w.sprite("diamond");
  DiamondIcon = w.sprite("diamondIcon");
  FreeButton = w.sprite("free");
  HonorAmount = w.label("honorAmount");
  HonorUnit = w.label("honorUnit");
  Flag = w.sprite("flag");
  CountryName = w.label("countryName");
  NextFactor = w.label("next");
  IdleCloseBtnEffect(CloseButton);
  // One round lasts 2.6 seconds: a rest of 1, then 0.8 to narrow to nine tenths of the width and
  // 0.8 to widen again. The height stays as it is.
  w.sprite("hand")->runAction(RepeatForever::create(Sequence::create(
      DelayTime::create(1.0f), ScaleTo::create(0.8f, 0.9f, 1.0f), ScaleTo::create(0.8f, 1.0f, 1.0f))));

  OnTap(CloseButton, Tap::Do([this] { ClosePopup(Exit::ToDown); }).Sound(CloseTapSound).TouchOff(1.0f));
  OnTap(DiamondButton, Tap::Do([this] { DiamondPath(); }).OnGuard().Sound(SecondPopupTap).NoPulse()
                           .Pressed("Agree_DiamondBTN_Press.png", 10));
  OnTap(FreeButton, Tap::Do([this] { FreePath(); }).OnGuard().Sound(CommonUITap).NoPulse()
                        .Pressed("Agree_PopularBTN_Press.png", 12));
  return true;
}

bool AgreementPopup::onTouchBegan(Touch* touch, Event*) {
  // Once a way is taken this holds back the close button as well, because no touch gets as far as
  // DispatchTap. True is returned on each path, so the touch stays claimed by this sheet and its
  // end is still delivered.
  if (Decided || TapsBlocked()) return true;
  // The hit is tested before the dispatch, so it describes the button as the finger found it. The
  // icon goes down only when a tap was dispatched and the finger was on this button.
  const bool onDiamond = isTapped(DiamondButton, touch->getLocation(), false);
  if (DispatchTap(touch) && onDiamond) DiamondIcon->setPosition(kIconDown);
  return true;
}

// The icon is raised wherever the finger lifts, even if it was not lowered, so a finger that slid
// off the button does not leave it down.
void AgreementPopup::onTouchEnded(Touch* touch, Event* event) {
  PopupBase::onTouchEnded(touch, event);
  DiamondIcon->setPosition(kIconUp);
}

// Without a parent there is nowhere to put the next popup, so nothing happens and Decided stays
// false. Otherwise Decided is set before anything is created, and a second call returns at once.
void AgreementPopup::DiamondPath() {
  Node* host = getParent();
  if (Decided || !host) return;
  Decided = true;
  // The diamonds are charged by the rise-to-fame popup; here they only choose the way.
  Link link;
  // Either follower gets this same link, and gets it before addChild, so it is in place when the
  // popup enters the scene.
  link.floor = Floor();
  if (CanAfford(Currency::Diamonds, kDiamondPrice)) {
    if (RFD_Popup* fame = RFD_Popup::create()) {
      fame->OpenedBy(link);
      host->addChild(fame, kRiseToFameZ, kChildPopupTag);
      PopupEntryFromDown(fame);
    }
  } else if (InsufficentScreen* notice = InsufficentScreen::create()) {
    notice->OpenedBy(link);
    host->addChild(notice);
    notice->WhichInsufficent(1);
    PopupEntryWithScale(notice);
  }
  // Hidden first, so that the exit runs unseen and does not slide over the popup that has just
  // come in. The follower belongs to the parent, so hiding this sheet does not hide it.
  setVisible(false);
  PopupExitToDown(this);
}

void AgreementPopup::FreePath() {
  if (Decided) return;
  // Takes whatever Begin answers: true closes the sheet to further touches, false leaves both ways
  // open for another try.
  Decided = sale::Begin({}, 0);
}
