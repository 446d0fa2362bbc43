/*
 * Offers a random coin or diamond reward and pays it doubled once a rewarded video has been
 * watched. init builds the empty frame. Create_PlayArea then fixes the kind and amount and adds
 * the offer's widgets, so it has to follow init. A tap on the video button clears a stored flag,
 * starts a poll and asks for the ad; the poll takes the flag, doubles the amount, credits it and
 * closes the popup after the icon effect. Paid bars a second payment, and leaving stops the poll.
 */
#include "shop/flying_reward.h"

#include "bridge/demo_class.h"
#include "core/achievements.h"
#include "core/economy.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/scheduler.h"
#include "engine/seams.h"
#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/number_format.h"
#include "ui/reward_effects.h"
#include "ui/screen_kit.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

constexpr char kVideoFlag[] = "DoubleCoinVideo";
constexpr char kPollKey[] = "FlyingRewardWatchVideo";
constexpr int kVideoLabelTag = 45;
const Vec2 kLabelUp{168, 55}, kLabelDown{168, 51};

// The rows hold nothing that depends on one popup, so one static table serves them all. OfferRows
// depends on the currency and is built anew for each call.
const std::vector<layout::Row>& FrameRows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Layer("layer"),
      layout::Picture("panel", "Common_MediumPopupBG.png").In("layer").At(321, 566),
      layout::Label("title", "FLYING REWARD").In("layer").At(328, 841).Style(Text(75, 351, 70).Bold()),
      layout::Picture("close", "Common_PopupCloseBTN_Big.png").In("layer").At(588, 842),
  };
  return rows;
}

// Each row sits in "layer" from FrameRows or in an earlier row here. The video text has its own
// tag instead of the caption tag, and this class moves it itself in RequestVideo and onTouchEnded.
std::vector<layout::Row> OfferRows(bool coins) {
  return {
      layout::Picture("big", coins ? "INSU_BIG_Coin.png" : "INSU_BIG_Diamond.png").In("layer").At(319, 705),
      layout::Label("getIt", "Get It Now").In("layer").At(325, 608).Style(Text(50, 690, 70).Bold()),
      layout::Picture("small", coins ? "INSU_Small_Coin.png" : "INSU_Small_Diamond.png").In("layer").At(263, 531),
      layout::Label("amount", "").In("small").At(W(1), H(0.5f, 5)).Anchor(0, 0.5f)
          .Style(Text(60, 350, 70).Align(TextHAlignment::LEFT).Bold()),
      layout::Picture("video", "CE_VideoBTN.png").In("layer").At(183, 387),
      layout::Picture("videoIcon", "RFD_VideoIcon.png").In("video").At(47, 56).Tag(PopupBase::kCaptionTag),
      layout::Label("videoText", "Watch Ad To\nDouble The\nReward").In("video").At(kLabelUp.x, kLabelUp.y)
          .Box(140, H(1, -10)).Tag(kVideoLabelTag).Style(Text(40).Colour(2, 52, 81)),
      layout::Picture("no", "CR_NextBTN.png").In("layer").At(472, 383),
      layout::Label("noText", "No Thanks").In("no").At(W(0.5f), H(0.5f, 5)).Box(W(1, -20), H(1, -25))
          .Tag(PopupBase::kCaptionTag).Style(Text(50).Colour(133, 46, 2)),
  };
}

double unit() { return random32() / 4294967295.0; }

// Waits a while, then pulses now and then.
void IdlePulse(Node* button) {
  // The first pulse comes after 3 to 5.5 seconds. The pause between pulses, 2 to 4 seconds, is
  // drawn once per button, so the two buttons of one popup seldom beat together.
  const float first = static_cast<float>(3 + 2.5 * unit());
  const float every = static_cast<float>(2 + 2 * (random32() / 4294967296.0));
  button->runAction(Sequence::create(
      DelayTime::create(first),
      CallFunc::create([button, every] {
        button->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.3f, 0.9f), ScaleTo::create(0.3f, 1.0f),
                                                                 DelayTime::create(every))));
      })));
}

}  // namespace

// Any kind but 1 gives 3 to 5 diamonds and ignores the income. For coins, 200 a second with a
// factor of 15 gives 3000, while 40 a second reaches at most 800 and so becomes 500 to 700. An
// income of zero still yields an offer that way.
double FlyingReward::Offer(int kind, double perSecond) {
  if (kind != 1) return 3 + random32() % 3;
  // 10 to 20 seconds of income; a small one is replaced by 500 to 700.
  const double amount = perSecond * (random32() % 11 + 10);
  return amount < 1000 ? 500 + random32() % 201 : amount;
}

FlyingReward* FlyingReward::create() { return CreateInitialised<FlyingReward>(); }
Scene* FlyingReward::createScene() { return SceneWith<FlyingReward>(); }
FlyingReward::~FlyingReward() = default;

bool FlyingReward::init() {
  if (!initPopup({"Glimmerfest : FlyingReward", true, 1.0f})) return false;
  w_ = layout::Build(this, FrameRows());
  Dimmer = w_.sprite("dimmer");
  PopupLayer = w_.node("layer");
  CloseButton = w_.sprite("close");
  // Dimmer becomes the guard here, and BusyOnly later runs its waits on this same sprite.
  SetGuard(Dimmer);
  IdleCloseBtnEffect(CloseButton);
  OnTap(CloseButton, Tap::Do([this] { Leave(); }).Sound(CloseTapSound).Busy(10));
  return true;
}

void FlyingReward::Create_PlayArea(int kind) {
  // SmallIcon is set further down, so it marks the offer as built. A second call would otherwise
  // draw a new amount and stack a second set of buttons.
  if (SmallIcon) return;
  // Kind has to be set before the next line, because Coins() reads it to choose both the field and
  // the income.
  Kind = kind;
  (Coins() ? Amount : Count) = Offer(kind, Coins() ? getPerSecondCoin() : 0);
  // Building into w_ lets these rows find "layer", which init put there.
  layout::BuildInto(w_, this, OfferRows(Coins()));
  const layout::Widgets& w = w_;
  SmallIcon = w.sprite("small");
  AmountLabel = w.label("amount");
  VideoButton = w.sprite("video");
  VideoLabel = w.label("videoText");
  NoThanksButton = w.sprite("no");
  AmountLabel->setString(valueConverter(Value(), false));
  IdlePulse(VideoButton);
  IdlePulse(NoThanksButton);

  OnTap(NoThanksButton, Tap::Do([this] { Leave(); }).Sound(CommonUITap).Pressed("CR_NextBTN_Press.png", 10).Busy(10));
  OnTap(VideoButton, Tap::Do([this] { RequestVideo(); }).AtOnce().Sound(CommonUITap).Pressed("CE_VideoBTN_Press.png", 5));
}

void FlyingReward::onTouchEnded(Touch* touch, Event* event) {
  PopupBase::onTouchEnded(touch, event);
  // A touch can end before Create_PlayArea has made the label. After that, each touch end undoes
  // the pressed look that RequestVideo gave it.
  if (!VideoLabel) return;
  VideoLabel->setScale(1);
  VideoLabel->setPosition(kLabelUp);
}

void FlyingReward::BusyOnly(float t) {
  // Stopping the running actions first lets a short wait replace a longer one; otherwise the
  // longer one would still hold the guard.
  Dimmer->stopAllActions();
  Dimmer->runAction(DelayTime::create(t));
}

void FlyingReward::RequestVideo() {
  if (Paid) return;
  VideoLabel->setScale(0.9f);
  VideoLabel->setPosition(kLabelDown);
  // A reward of an earlier, abandoned video must not pay this request.
  savestore::setBool(kVideoFlag, false);
  savestore::flush();
  // The button can be tapped again while no video has paid, so the poll may already be running.
  // One poll serves all the requests.
  if (!Director::getInstance()->getScheduler()->isScheduled(this, kPollKey))
    schedule([this](float) { WatchVideo(); }, kPollKey);
  // The ad is asked for after the flag is cleared; the other way round, a quick answer could be
  // wiped.
  demoClass::showVideoAd(kVideoFlag);
  BusyOnly(0.4f);
}

void FlyingReward::WatchVideo() {
  // Paid is tested first, so a paid popup no longer touches the flag.
  if (Paid || !savestore::takeFlag(kVideoFlag)) return;
  unschedule(kPollKey);
  Paid = true;
  (Coins() ? Amount : Count) *= 2;
  // The label shows the doubled amount, the same one credited below: an offer of 4 diamonds shows
  // and pays 8.
  AmountLabel->setString(valueConverter(Value(), false));
  {
    // Paid now, with its mission step: the icons that follow only show it.
    savestore::Batch together;
    if (Coins()) INCTotalCoin(Amount);
    else INCTotalDiamond(Count);
    addMissionProgress(2, 1);
  }
  // The icon's position is relative to its parent, so it goes through world space into this
  // popup's space, where the effect starts.
  const Vec2 from = convertToNodeSpace(SmallIcon->getParent()->convertToWorldSpace(SmallIcon->getPosition()));
  // The effect counts coins as 0 and diamonds as 1, unlike Kind, where 1 means coins.
  const int kind = Coins() ? 0 : 1;
  After(0.1f, [this, kind, from] {
    ItemGotoPanelShow(this, kind, from);
    After(3.5f, [this] { PopupExitwithScale(this); });
  });
  // The popup leaves about 3.6 seconds after payment, and this 10 second wait outlasts that.
  BusyOnly(10);
}

void FlyingReward::Leave() {
  // Leaving, a video answered late pays nothing here.
  unschedule(kPollKey);
  PopupExitwithScale(this);
}
