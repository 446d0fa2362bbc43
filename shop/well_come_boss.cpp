/*
 * Offers coins for the time away, paid only as a double for a watched video or a treble for
 * diamonds. init fixes Amount from the saved stamp and the income, fills the layout and binds the
 * three buttons. The video road runs from RequestVideo through a scheduled poll to CheckVideo; the
 * diamond road runs from TripleTapped through a confirmation to PayTriple, or to a notice when the
 * diamonds fall short. Both roads test and set Paid, so one of them at most pays. Leave stops the
 * poll and closes without crediting anything.
 */
#include "shop/well_come_boss.h"

#include "bridge/demo_class.h"
#include "core/currency.h"
#include "core/economy.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "core/text_format.h"
#include "core/time_stamps.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/scheduler.h"
#include "engine/seams.h"
#include "shop/insufficent_screen.h"
#include "ui/effects.h"
#include "ui/number_format.h"
#include "ui/reward_effects.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

constexpr char kVideoFlag[] = "WelComeBoss";
constexpr char kPollKey[] = "WellComeBossCheckVideo";
// The confirmation and the insufficient-funds notice share one child tag; this name tells
// onTouchBegan which of them is open.
constexpr char kConfirmName[] = "WellComeBossConfirm";
// The icons sit 10 lower while their button is held.
const Vec2 kVideoIconUp{49, 63}, kVideoIconDown{49, 53};
const Vec2 kDiamondUp{62, 43}, kDiamondDown{62, 33};
// The same point as the "coin" row, so the tripled coins fly from beside the amount.
const Vec2 kTripleCredit{171, 464};

LabelStyle Left(LabelStyle s) { return s.Align(TextHAlignment::LEFT); }

// Built on first use and shared by later popups, so it holds nothing that changes per visit: the
// amounts and the price are empty strings that init fills. The row names are the keys init looks
// up, and a row is placed inside the one that In names.
const std::vector<layout::Row>& Rows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Layer("layer"),
      layout::Picture("panel", "Common_BigPopupBG.png").In("layer").At(317, 546),
      layout::Label("title", "Welcome Back Coin").In("panel").At(300, 776).Style(Text(35, 350, 35).Bold()),
      layout::Picture("close", "Common_PopupCloseBTN_Small.png").In("layer").At(585, 921),
      layout::Picture("bigCoin", "WB_CoinBigIMG.png").In("layer").At(322, 768),
      layout::Label("absence", "In Your Absence, We\u2019ve\nCollected").In("layer").At(318, 554)
          .Style(Text(100, 525, 100).Bold()),
      layout::Picture("coin", "WB_CoinCenterIMG.png").In("layer").At(171, 464),
      layout::Label("amount", "").In("coin").At(W(1, 15), H(0.5f)).Anchor(0, 0.5f)
          .Style(Left(Text(60, 300, 80).Colour(18, 255, 56).Bold())),
      layout::Label("forYou", "For you").In("layer").At(316, 400).Style(Text(50, 425, 80).Bold()),
      layout::Picture("video", "Congo_BTN.png").In("layer").At(176, 316),
      layout::Picture("videoIcon", "RFD_VideoIcon.png").In("video").At(kVideoIconUp.x, kVideoIconUp.y),
      layout::Label("videoText", "Watch Ad For\n2X Coin\nfree").In("video").At(171, 64).Box(180, H(1))
          .Tag(PopupBase::kCaptionTag).Style(Text(25).Colour(2, 53, 84)),
      layout::Picture("triple", "CR_NextBTN.png").In("layer").At(471, 313),
      layout::Label("tripleText", "Get 3X With").In("triple").At(127, 90).Box(180, H(1, -20))
          .Tag(PopupBase::kCaptionTag).Style(Text(30).Colour(130, 31, 0).Bold()),
      layout::Picture("diamond", "WB_DiamondIMg.png").In("triple").At(kDiamondUp.x, kDiamondUp.y),
      layout::Label("price", "").In("diamond").At(W(1, 15), H(0.5f, 5)).Anchor(0, 0.5f)
          .Style(Left(Text(35, 70, 70).Colour(130, 31, 0).Bold())),
      layout::Picture("videoArrow", "WB_Arrow.png").In("video").At(W(0.5f), -2).Anchor(0.5f, 1),
      layout::Picture("tripleArrow", "WB_Arrow.png").In("triple").At(W(0.5f), -2).Anchor(0.5f, 1),
      layout::Picture("coin2", "WB_CoinSmallIMG.png").In("layer").At(73, 185),
      layout::Label("double", "").In("coin2").At(W(1, 15), H(0.5f)).Anchor(0, 0.5f).Style(Left(Text(35, 180, 40).Bold())),
      layout::Picture("coin3", "WB_CoinSmallIMG.png").In("layer").At(377, 185),
      layout::Label("treble", "").In("coin3").At(W(1, 15), H(0.5f)).Anchor(0, 0.5f).Style(Left(Text(35, 180, 40).Bold())),
  };
  return rows;
}

const std::vector<layout::Row>& ConfirmRows() {
  static const std::vector<layout::Row> rows = {
      layout::Layer(kConfirmName).Z(100).Tag(PopupBase::kChildPopupTag),
      layout::Picture("cDimmer", "Complete_PopupBg.png").In(kConfirmName).At(W(0.5f), H(0.5f)),
      layout::Picture("cPanel", "Common_MediumPopupBG.png").In(kConfirmName).At(320, 538),
      layout::Picture("cClose", "Common_PopupCloseBTN_Big.png").In(kConfirmName).At(583, 814),
      layout::Picture("cCoin", "WB_CoinBigIMG.png").In(kConfirmName).At(332, 667),
      layout::Label("cTitle", "The Magic of Diamonds").In(kConfirmName).At(334, 489).Style(Text(45, 450, 45).Bold()),
      layout::Label("cSentence", "").In(kConfirmName).At(336, 428).Style(Text(45, 450, 60).Bold()),
      layout::Picture("sorry", "Congo_BTN.png").In(kConfirmName).At(189, 321),
      layout::Label("sorryText", "Sorry").In("sorry").At(W(0.5f), H(0.5f, 5)).Box(W(1, -5), H(1, -10))
          .Tag(PopupBase::kCaptionTag).Style(Text(50).Colour(2, 50, 82).Bold()),
      layout::Picture("sure", "CR_NextBTN.png").In(kConfirmName).At(473, 318),
      layout::Label("sureText", "Sure").In("sure").At(W(0.5f), H(0.5f, 5)).Box(W(1, -5), H(1, -10))
          .Tag(PopupBase::kCaptionTag).Style(Text(50).Colour(132, 45, 2).Bold()),
  };
  return rows;
}

// Used on the button and in the confirmation, so both show the same price.
std::string PriceText() { return format("%s", valueConverter(WellComeBoss::kTriplePrice, false)); }

// Centres the caption and shifts it by dy; a pressed button uses -5. A button without a tagged
// caption is left alone.
void CaptionTo(Node* button, float dy) {
  if (Node* caption = button->getChildByTag(PopupBase::kCaptionTag))
    caption->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2 + dy);
}

}  // namespace

double WellComeBoss::IdleAmount(double seconds, double perSecond) {
  // Past ten minutes the player gets twelve: a step, not a cap.
  const double t = seconds > 600 ? 720 : seconds;
  const double amount = perSecond * t;
  // Small results are replaced, not topped up: below 1000 the amount becomes a random value from
  // 500 to 1000. The divisor is the largest 32-bit value, so the fraction runs from 0 to 1.
  if (amount < 1000) return 500 + 500 * (random32() / 4294967295.0);
  return amount;
}

WellComeBoss* WellComeBoss::create() { return CreateInitialised<WellComeBoss>(); }
Scene* WellComeBoss::createScene() { return SceneWith<WellComeBoss>(); }
WellComeBoss::~WellComeBoss() = default;

bool WellComeBoss::init() {
  if (!initPopup({"Munchmill : WellComeBoss", true, 1.0f})) return false;
  // Fixed once per popup; the texts and both payments multiply this same value.
  Amount = IdleAmount(getSavedTimeINTotalSecForBooster(WELCOMBACKNO), getPerSecondCoin());
  w_ = layout::Build(this, Rows());
  CloseButton = w_.sprite("close");
  VideoButton = w_.sprite("video");
  VideoIcon = w_.sprite("videoIcon");
  TripleButton = w_.sprite("triple");
  DiamondIcon = w_.sprite("diamond");
  AmountLabel = w_.label("amount");
  PriceLabel = w_.label("price");
  AmountLabel->setString(valueConverter(Amount, false));
  PriceLabel->setString(PriceText());
  w_.label("double")->setString(valueConverter(2 * Amount, false));
  w_.label("treble")->setString(valueConverter(3 * Amount, false));
  IdleCloseBtnEffect(CloseButton);

  // The base class runs these taps. onTouchBegan below adds the moving icons and answers the
  // confirmation itself.
  OnTap(CloseButton, Tap::Do([this] { Leave(); }).Sound(CloseTapSound).TouchOff(1));
  OnTap(VideoButton, Tap::Do([this] { RequestVideo(); })
                         .Sound(CommonUITap).NoPulse().Pressed("Congo_Press_BTN.png", 10).Busy(0.4f));
  OnTap(TripleButton, Tap::Do([this] { TripleTapped(); })
                          .After(0.01f).NoPulse().Pressed("CR_NextBTN_Press.png", 10).Busy(0.4f));
  return true;
}

// Asks the scheduler instead of keeping a flag, so the answer cannot drift from the poll's real
// state.
bool WellComeBoss::Polling() const { return Director::getInstance()->getScheduler()->isScheduled(this, kPollKey); }
// True from a video request until it is paid or the popup leaves.
bool WellComeBoss::AwaitsVideo() const { return Polling() && !Paid; }

bool WellComeBoss::onTouchBegan(Touch* touch, Event* event) {
  const Vec2 at = touch->getLocation();
  if (Node* child = getChildByTag(kChildPopupTag)) {
    // The insufficient-funds notice takes its own taps; the confirmation's are answered here.
    if (child->getName() != kConfirmName || !ConfirmOpen || SorryButton->getNumberOfRunningActions() > 0) return true;
    // A bare delay used as a lock: while it runs, the test above refuses further taps on the
    // confirmation. Its 0.8 seconds outlast the 0.4 before CloseConfirm, and even a tap that hits
    // no button starts it.
    SorryButton->runAction(DelayTime::create(0.8f));
    if (isTapped(ConfirmClose, at, false)) {
      TapEffect(ConfirmClose);
      CloseTapSound();
      After(0.4f, [this] { CloseConfirm(); });
    } else if (isTapped(SorryButton, at, false)) {
      TPSprite::setTPTexture(SorryButton, "Congo_Press_BTN.png");
      CaptionTo(SorryButton, -5);
      CommonUITap();
      After(0.4f, [this] { CloseConfirm(); });
    } else if (isTapped(SureButton, at, false)) {
      TPSprite::setTPTexture(SureButton, "CR_NextBTN_Press.png");
      CaptionTo(SureButton, -5);
      // Called without a delay, unlike the two refusals, so the charge happens at the tap.
      PayTriple();
    }
    return true;
  }
  // Moves the icon with the button's pressed picture; the tap itself is handled by the base class
  // call below.
  if (!TapsBlocked() && !Paid) {
    if (isTapped(VideoButton, at, false)) VideoIcon->setPosition(kVideoIconDown);
    else if (isTapped(TripleButton, at, false)) DiamondIcon->setPosition(kDiamondDown);
  }
  return PopupBase::onTouchBegan(touch, event);
}

void WellComeBoss::onTouchEnded(Touch* touch, Event* event) {
  // Both icons go back whichever button was touched, so a finger that slid off leaves none
  // lowered.
  PopupBase::onTouchEnded(touch, event);
  VideoIcon->setPosition(kVideoIconUp);
  DiamondIcon->setPosition(kDiamondUp);
}

void WellComeBoss::RequestVideo() {
  if (Paid) return;
  // A reward of an earlier, abandoned video must not pay this request.
  savestore::setBool(kVideoFlag, false);
  savestore::flush();
  demoClass::showVideoAd(kVideoFlag);
  // A poll still running from an earlier request serves this one too, so there is never a second.
  if (!Polling()) schedule([this](float) { CheckVideo(); }, kPollKey);
}

void WellComeBoss::CheckVideo() {
  // The tripling may have been paid while a video was out; the poll then ends without taking the
  // flag.
  if (Paid) {
    unschedule(kPollKey);
    return;
  }
  if (!savestore::takeFlag(kVideoFlag)) return;
  unschedule(kPollKey);
  // Set together with the credit, so a confirmation still open cannot pay as well. An Amount of
  // 5760 pays 11520 here.
  Paid = true;
  SetAvailable(TripleButton, false);
  DisableTouch();
  INCTotalCoin(2 * Amount);
  After(0.5f, [this] { Leave(); });
}

void WellComeBoss::TripleTapped() {
  if (Paid) return;
  SecondPopupTap();
  // Decides only which popup opens. The price is taken later by Charge in PayTriple, which can
  // still refuse.
  if (CanAfford(Currency::Diamonds, kTriplePrice)) {
    CrateDiamondCnfrm();
    return;
  }
  // The notice takes the shared child tag, so no confirmation may count as open.
  ConfirmOpen = false;
  InsufficentScreen* notice = InsufficentScreen::create();
  if (!notice) return;
  notice->WhichInsufficent(1);
  notice->FromWelcomeScreen();
  // The notice gets the road to the shop only when there is a floor to open it on.
  OpenChildPopup(notice, 19, PopupEntryWithScale, {nullptr, Floor() ? &road_ : nullptr});
}

void WellComeBoss::CrateDiamondCnfrm() {
  // Clears a child popup that may still be there, so that lookups by tag find the new one.
  removeChildByTag(kChildPopupTag);
  ConfirmOpen = true;
  layout::Widgets c = layout::Build(this, ConfirmRows());
  Confirm = c.node(kConfirmName);
  // onTouchBegan compares this name; without it the taps on the confirmation would be swallowed.
  Confirm->setName(kConfirmName);
  ConfirmClose = c.sprite("cClose");
  SorryButton = c.sprite("sorry");
  SureButton = c.sprite("sure");
  SentenceLabel = c.label("cSentence");
  // The price becomes part of the format itself, leaving its one placeholder for the trebled
  // amount.
  SentenceLabel->setString(format(("Use " + PriceText() + " Diamonds To\nGet %s").c_str(), valueConverter(3 * Amount, false)));
  IdleCloseBtnEffect(ConfirmClose);
  Confirm->setScale(0);
  PopupEntryWithScale(Confirm);
}

// Reached 0.4 seconds after the tap, so it checks that the confirmation still counts as open and
// does not start its exit twice.
void WellComeBoss::CloseConfirm() {
  if (!ConfirmOpen) return;
  ConfirmOpen = false;
  if (Node* confirm = getChildByTag(kChildPopupTag)) PopupExitwithScale(confirm);
}

void WellComeBoss::PayTriple() {
  ConfirmOpen = false;
  if (Node* confirm = getChildByTag(kChildPopupTag)) PopupExitwithScale(confirm);
  // The video poll keeps running behind the confirmation and may have paid already. The
  // confirmation still closes, but no diamonds are taken.
  if (Paid) return;
  {
    // The diamonds and the tripled coins in one step: no exit can keep one without the other.
    savestore::Batch together;
    // A refused charge leaves before the coins are added and before Paid is set, so the popup
    // stays usable.
    if (!Charge(Currency::Diamonds, kTriplePrice)) return;
    INCTotalCoin(3 * Amount);
  }
  // Set only after a successful charge; from here on a video answer pays nothing.
  Paid = true;
  unschedule(kPollKey);
  SetAvailable(TripleButton, false);
  DisableTouch();
  // Taken in world space now and captured by value, as the lambda runs after this function has
  // returned.
  const Vec2 from = TripleButton->getParent()->convertToWorldSpace(TripleButton->getPosition());
  After(0.4f, [this, from] {
    // Given 0 because Charge has already taken the price.
    ItemBackToPanelEffect(this, 1, 0, convertToNodeSpace(from));
    ItemGotoPanelShow(this, 0, kTripleCredit);
    // Counted from inside the first delay, so the popup leaves about 2.6 seconds after the tap.
    After(2.2f, [this] { Leave(); });
  });
}

// The end of the close button and of both payments. Stopping the poll first means a video that
// finishes during the exit credits nothing.
void WellComeBoss::Leave() {
  unschedule(kPollKey);
  PopupExitToDown(this);
}

void WellComeBoss::StoreRoad::OpenPurchaseShop(int kind) {
  // The welcome back goes first, unpaid as when it is closed, so the shop opens on the floor.
  owner_->DisableTouch();
  owner_->Leave();
  floor()->OpenPurchaseShop(kind);
}
