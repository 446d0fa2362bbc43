/*
 * Offers a random sum of coins that is paid, doubled, after a video ad. init() fixes the sum in R
 * and picks a story; RequestVideo() clears a stored flag, asks the bridge for the video and starts
 * polling; WatchVideo() takes the flag once it is set, credits 2 * R and closes the popup. Paid
 * limits each popup to one payment. Leaving before the flag arrives ends the polling without a
 * credit.
 */
#include "shop/atm_popup.h"

#include <algorithm>
#include <random>

#include "bridge/demo_class.h"
#include "core/achievements.h"
#include "core/economy.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "core/time_stamps.h"
#include "engine/director.h"
#include "engine/scheduler.h"
#include "engine/seams.h"
#include "ui/effects.h"
#include "ui/floor_hub.h"
#include "ui/layout.h"
#include "ui/number_format.h"
#include "ui/olvek_hint.h"
#include "ui/reward_effects.h"
#include "ui/screen_kit.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

// The bridge is given this key and WatchVideo() polls the same one; with two different keys the
// reward would never arrive.
constexpr char kVideoFlag[] = "ATMDoubleRewards";
constexpr char kPollKey[] = "ATMWatchVideo";
constexpr char kFirstTimeKey[] = "isFirstTimeATM";
const Vec2 kIconUp{43, 47}, kIconDown{43, 40};

const std::vector<layout::Row>& Rows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Layer("layer").At(0, -50),
      layout::Picture("panel", "Common_MediumPopupBG.png").In("layer").At(320, 641),
      layout::Label("title", "ATM").In("panel").At(W(0.5f), 595).Style(Text(65, 332, 55).Bold()),
      layout::Label("story", "").In("layer").At(326, 791).Style(Text(100, 480, 100).Bold()),
      layout::Picture("icon", "ATM_MoneyICON.png").In("layer").At(218, 627),
      layout::Label("amount", "").In("layer").Anchor(0, 0.5f)
          .Style(Text(70, 500, 200).Align(TextHAlignment::LEFT)),
      layout::Picture("no", "DailyMissionClaimBTN.png").In("layer").At(483, 452),
      layout::Label("noText", "No Thanks").In("no").At(W(0.5f), H(0.5f, 5)).Box(W(1, -10), H(1, -10))
          .Tag(PopupBase::kCaptionTag).Style(Text(60).Colour(132, 45, 2)),
      layout::Picture("video", "ATM_VideoBTN.png").In("layer").At(202, 452),
      layout::Picture("videoIcon", "ATM_VideoIcon.png").In("video").At(kIconUp.x, kIconUp.y),
      layout::Label("videoText", "Watch Ad To Collect").In("video").Anchor(0, 0.5f).Tag(PopupBase::kCaptionTag)
          .Style(Text(60, 155, 55).Colour(2, 53, 83)),
      layout::Picture("close", "Common_PopupCloseBTN_Big.png").In("layer").At(579, 917),
  };
  return rows;
}

// Right edge in the parent's coordinates, with scale and rotation ignored. A node at x 200, 100
// wide and anchored at 0.5, ends at 200 + 100 * 0.5 = 250.
float rightEdge(const Node* n) { return n->getPositionX() + n->getContentSize().width * (1 - n->getAnchorPoint().x); }
float middleY(const Node* n) { return n->getPositionY() + n->getContentSize().height * (0.5f - n->getAnchorPoint().y); }

}  // namespace

const std::vector<std::string>& ATMPopup::Stories() {
  static const std::vector<std::string> stories = {
      "Transportation Expance Is Saved By A Friend.",
      "Workers Are Happy, Today.",
      "A Food Lover Gives A Donation.",
      "Piggy Bank Collected Some Money.",
      "You Got An Discount In Electricity Expanse.",
      "Food Sale! Gained Some Profit!!!",
      "Your Friend Settle The Debt.",
      "Food Community Has Given You Promotion.",
      "Factory Maintenance Improved Cooking Speed.",
      "Managers Saved An Amount Of Money.",
      "Machinery Removed Efforts Of Workers.",
      "A Food Lover Send You His Piggy Bank.",
      "You Won A-Certificate Chef Cap.",
      "One Conveyor Is Fixed Before It Stop The Production.",
      "You Won A Local Cooking Competition.",
  };
  return stories;
}

double ATMPopup::Reward(double perSecond) {
  // 15 to 20 seconds of income, or one of 22500, 24000, ..., 30000 while the income is small.
  if (perSecond > 1000) return perSecond * (random32() % 6 + 15);
  // A draw of 3 gives 3 * 1500 + 22500 = 27000. An income of exactly 1000 still lands here, while
  // 2000 with the same draw takes the branch above and gives 2000 * 18 = 36000.
  return (random32() % 6) * 1500.0 + 22500;
}

ATMPopup* ATMPopup::create() { return CreateInitialised<ATMPopup>(); }
Scene* ATMPopup::createScene() { return SceneWith<ATMPopup>(); }
ATMPopup::~ATMPopup() = default;

bool ATMPopup::init() {
  if (!initPopup({"Munchmlil : ATMPopup", false, 1.0f})) return false;
  layout::Widgets w = layout::Build(this, Rows());
  Dimmer = w.sprite("dimmer");
  MoneyIcon = w.sprite("icon");
  StoryLabel = w.label("story");
  AmountLabel = w.label("amount");
  NoThanksButton = w.sprite("no");
  VideoButton = w.sprite("video");
  VideoIcon = w.sprite("videoIcon");
  VideoLabel = w.label("videoText");
  CloseButton = w.sprite("close");
  SetGuard(Dimmer);

  // A copy is shuffled, since the shared list is const; only its first entry is shown.
  StoryList = Stories();
  std::mt19937 shuffler(randomSeed());
  std::shuffle(StoryList.begin(), StoryList.end(), shuffler);
  StoryLabel->setString(StoryList.front());

  // Drawn once per popup, so a change of income while it is open alters neither the amount shown
  // nor the payment.
  R = Reward(getPerSecondCoin());
  AmountLabel->setString(valueConverter(R, false));
  // The row for this label has no position because it depends on the icon's width; the text starts
  // 30 to the right of the icon.
  AmountLabel->setPosition(rightEdge(MoneyIcon) + 30, middleY(MoneyIcon) + 10);
  // Kept as a member because onTouchEnded() has to put the caption back here after a press has
  // lowered it.
  labelAt_ = Vec2(rightEdge(VideoIcon) + 7, middleY(VideoIcon) + 3);
  VideoLabel->setPosition(labelAt_);
  IdleCloseBtnEffect(CloseButton);

  // Declining saves the time and refreshes the floor's timer, which the close button does not do.
  // Without a floor the popup just closes.
  OnTap(NoThanksButton, Tap::Do([this] {
                          if (FloorHub* floor = Floor()) {
                            SaveTimeForBooster(ATMVIDEONO);
                            floor->UpdateTimerATM();
                          }
                          HidePopup();
                        }).OnGuard().Sound(CommonUITap).NoPulse().Pressed("DailyMissionClaimBTN_Press.png", 10));
  OnTap(VideoButton, Tap::Do([this] { RequestVideo(); })
                         .AtOnce().Sound(CommonUITap).NoPulse().Pressed("ATM_VideoBTN_Press.png", 4));
  OnTap(CloseButton, Tap::Do([this] { HidePopup(); }).Sound(CloseTapSound).Busy(2));

  if (!savestore::getBool(kFirstTimeKey)) {
    // Marked as seen before the hint is created, so the hint is tried once only, even if the popup
    // is left at once.
    savestore::setBool(kFirstTimeKey, true);
    savestore::flush();
    if (OlvekHint* hint = OlvekHint::create()) {
      addChild(hint, 300);
      hint->ShowHint(3, 0);
    }
  }
  return true;
}

void ATMPopup::onTouchEnded(Touch* touch, Event* event) {
  // Runs first because the tap it handles may be RequestVideo(), which lowers the icon; resetting
  // the positions before it would leave the icon down.
  PopupBase::onTouchEnded(touch, event);
  VideoIcon->setPosition(kIconUp);
  VideoLabel->setPosition(labelAt_);
}

// Asks the scheduler rather than keeping a flag of its own, which could fall out of step with the
// timer.
bool ATMPopup::Polling() const { return Director::getInstance()->getScheduler()->isScheduled(this, kPollKey); }

void ATMPopup::RequestVideo() {
  // After the payment the popup stays up for another 1.5 s; a tap in that time must not start a
  // second video.
  if (Paid) return;
  VideoIcon->setPosition(kIconDown);
  // A reward of an earlier, abandoned video must not pay this request.
  savestore::setBool(kVideoFlag, false);
  savestore::flush();
  demoClass::showVideoAd(kVideoFlag);
  // A second tap before the reward asks for the video again but keeps the one poll that is already
  // running.
  if (!Polling()) schedule([this](float) { WatchVideo(); }, kPollKey);
}

void ATMPopup::WatchVideo() {
  if (Paid || !savestore::takeFlag(kVideoFlag)) return;
  unschedule(kPollKey);
  // Set before the credit, so that neither a further poll nor another tap can pay R again.
  Paid = true;
  FloorHub* floor = Floor();
  {
    // The credit, its cooldown and its mission step reach the disk together; the icons only show it.
    savestore::Batch together;
    if (floor) SaveTimeForBooster(ATMVIDEONO);
    addMissionProgress(5, 1);
    // With R at 27000 this credits 54000.
    INCTotalCoin(2 * R);
  }
  // Runs after the batch has closed, so the floor's timer is refreshed with the cooldown already
  // saved.
  if (floor) floor->UpdateTimerATM();
  // The icon's position is relative to its own layer, which sits 50 lower than the popup. Going
  // through world space makes the effect start at the icon instead of 50 above it.
  ItemGotoPanelShow(this, 0, convertToNodeSpace(MoneyIcon->getParent()->convertToWorldSpace(MoneyIcon->getPosition())));
  AfterOnGuard(1.5f, [this] {
    HidePopup();
    BusyFor(2);
  });
}

// Both buttons and the paid path end here.
void ATMPopup::HidePopup() {
  // Once it is leaving, a video answered late pays nothing here.
  unschedule(kPollKey);
  ClosePopup(Exit::WithScale);
}
