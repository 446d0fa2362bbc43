/*
 * Offers two ways into a paid sale and lets just one of them through. The reset button goes
 * straight to PaySale, while the video button clears a saved flag, asks for the ad and polls each
 * frame until the flag is set, then calls PaySale with the bonus. PaySale hands the terms to
 * sale::Begin and sets SalePaid, which from then on turns away touches, closing and further
 * payments. The diamonds are only checked here, not debited.
 */
#include "progression/rfd_popup.h"

#include "bridge/demo_class.h"
#include "core/currency.h"
#include "core/store_io.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/scheduler.h"
#include "progression/sale.h"
#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/reward_effects.h"
#include "ui/screen_kit.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

// Scheduling, unscheduling and Polling must all use this one key to reach the same timer.
const char* const kPollKey = "RFD_Popup.video";
// The up position repeats the icon's place in the layout rows, and the down one is 10 lower, the
// same distance given to the video button's Pressed look. A change to one needs the others.
const Vec2 kIconUp(56, 63), kIconDown(56, 53);

// Built once, on the first call. The names are the keys by which init fetches its sprites and
// labels, so a renamed row must be renamed there too.
const std::vector<layout::Row>& Rows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Layer("layer"),
      layout::Picture("frame", "Common_BigPopupBG.png").In("layer").At(318, 548),
      layout::Picture("close", "Common_PopupCloseBTN_Small.png").In("layer").At(584, 922),
      layout::Picture("honor", "PM_HonorBigIMG.png").In("layer").At(315, 675),
      layout::Picture("rays", "PM_HonorBigRays.png").In("honor").At(W(0.5f), H(0.5f)).Z(-1),
      layout::Label("title", "GAIN MORE HONOR").In("layer").At(326, 428).Style(Text(70, 450, 60).Bold()),
      layout::Label("offer", "Watch A Video Ad To Earn 20% Bouns Honor").In("layer").At(326, 359)
          .Style(Text(40, 350, 60).Bold()),
      layout::Picture("video", "Congo_BTN.png").In("layer").At(179, 234),
      layout::Picture("videoIcon", "RFD_VideoIcon.png").In("video").At(56, 63),
      layout::Label("videoCaption", "Watch AD").In("video").At(176, 63).Tag(PopupBase::kCaptionTag)
          .Style(Text(35, 140, 60).Colour(2, 52, 83)),
      layout::Picture("reset", "CR_NextBTN.png").In("layer").At(465, 234),
      layout::Label("resetCaption", "Reset\nNow").In("reset").At(W(0.5f), H(0.5f, 6)).Tag(PopupBase::kCaptionTag)
          .Box(W(1, -5), H(1, -15)).Style(Text(45).Colour(133, 47, 2).Bold()),
  };
  return rows;
}

}  // namespace

RFD_Popup* RFD_Popup::create() { return CreateInitialised<RFD_Popup>(); }
Scene* RFD_Popup::createScene() { return SceneWith<RFD_Popup>(); }
RFD_Popup::~RFD_Popup() = default;

bool RFD_Popup::init() {
  if (!initPopup({"Munchmill : RFD_Popup", false, 1.0f})) return false;
  const layout::Widgets w = layout::Build(this, Rows());
  CloseButton = w.sprite("close");
  VideoButton = w.sprite("video");
  VideoIcon = w.sprite("videoIcon");
  VideoCaption = w.label("videoCaption");
  ResetButton = w.sprite("reset");
  ResetCaption = w.label("resetCaption");
  IdleCloseBtnEffect(CloseButton);
  w.sprite("rays")->runAction(RepeatForever::create(RotateBy::create(25, 360)));

  // SalePaid is tested when the action runs, so a sale paid before that keeps the popup open.
  OnTap(CloseButton, Tap::Do([this] {
                       if (!SalePaid) ClosePopup(Exit::ToDown);
                     }).Sound(CloseTapSound).TouchOff(1.0f));
  OnTap(VideoButton, Tap::Do([this] { VideoPath(); }).Sound(CommonUITap).NoPulse().Pressed("Congo_Press_BTN.png", 10));
  OnTap(ResetButton, Tap::Do([this] { ResetNow(); }).AtOnce().Sound(CommonUITap).NoPulse().Pressed("CR_NextBTN_Press.png", 8));
  return true;
}

bool RFD_Popup::onTouchBegan(Touch* touch, Event*) {
  // Paid: only the sale is left, and it comes by itself.
  if (SalePaid || TapsBlocked()) return true;
  // The icon drops only when the touch is on the video button and DispatchTap accepted it, so a
  // refused tap leaves it up.
  const bool onVideo = isTapped(VideoButton, touch->getLocation(), false);
  if (DispatchTap(touch) && onVideo) VideoIcon->setPosition(kIconDown);
  return true;
}

void RFD_Popup::onTouchEnded(Touch* touch, Event* event) {
  PopupBase::onTouchEnded(touch, event);
  // Done for every ended touch, wherever it began; for an icon that never dropped it changes
  // nothing.
  VideoIcon->setPosition(kIconUp);
}

// Asks the scheduler instead of keeping a flag, so the answer cannot drift from the timer itself.
bool RFD_Popup::Polling() const {
  return Director::getInstance()->getScheduler()->isScheduled(this, kPollKey);
}

// VideoAsked is never cleared, so one popup asks for one video at most. The reset button still
// works while the video is awaited.
void RFD_Popup::VideoPath() {
  if (SalePaid || VideoAsked) return;
  VideoAsked = true;
  // A reward of an earlier, abandoned video must not pay this request.
  savestore::setBool(kVideoFlag, false);
  // The cleared flag is flushed before the ad is requested; clearing it later could wipe out the
  // reward of this very video.
  savestore::flush();
  demoClass::showVideoAd(kVideoFlag);
  schedule([this](float) { VideoAdCallBack(); }, kPollKey);
}

// Ends the poll if the sale was paid by the other button in the meantime. Otherwise it waits,
// frame by frame, for the flag, and stops polling before it pays, so one reward leads to one
// attempt.
void RFD_Popup::VideoAdCallBack() {
  if (SalePaid) {
    unschedule(kPollKey);
    return;
  }
  if (!savestore::takeFlag(kVideoFlag)) return;
  unschedule(kPollKey);
  PaySale(true, kVideoDelay, VideoButton);
}

void RFD_Popup::ResetNow() { PaySale(false, kResetDelay, ResetButton); }

// SalePaid is set only once sale::Begin has accepted, so a refusal for lack of diamonds or for a
// sale under way leaves the popup usable. The icons' start point is converted through the button's
// parent, because a node's position is relative to its parent.
bool RFD_Popup::PaySale(bool honorBonus, float delay, Node* from) {
  if (SalePaid || !CanAfford(Currency::Diamonds, kPrice)) return false;
  if (!sale::Begin({kPrice, honorBonus}, delay)) return false;
  SalePaid = true;
  // The poll may still be running when the reset button paid during a video.
  unschedule(kPollKey);
  // The icons fly now and debit nothing: the diamonds are debited with the sale itself, at its
  // reset step, so a kill before it leaves them as they were.
  ItemBackToPanelEffect(this, 1, 0, from->getParent()->convertToWorldSpace(from->getPosition()));
  return true;
}
