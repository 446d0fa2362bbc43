/*
 * Shows the current mission with its progress and prize, and pays the prize when a finished
 * mission is claimed. Opening reads everything from the saved game and either dims the claim
 * button or sets it pulsing. Claim pays and creates the following mission at once in the store,
 * while the screen catches up through a timed sequence on the dimmer. CreateNewMission therefore
 * creates nothing: it displays the mission that Claim has already stored. Prize holds the amount
 * on offer and is reread only at that later point.
 */
#include "events/daily_mission_popup.h"

#include <vector>

#include "core/achievements.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/seams.h"
#include "ui/effects.h"
#include "ui/labels.h"
#include "ui/layout.h"
#include "ui/multi_language.h"
#include "ui/number_format.h"
#include "ui/olvek_hint.h"
#include "ui/reward_effects.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

constexpr int kCoins = 0;
constexpr uint8_t kDimmed = 150;
constexpr int kMissionHint = 4;
constexpr char kFirstTimeKey[] = "isFirstTimeDailyMission";
constexpr char kPrizeKey[] = "MissionPrizeAmount";
// From the claim: "Completed" after 2 s, the next mission 2.3 s later.
constexpr float kCompletedAfter = 2.0f, kNextAfter = 2.3f;

const std::vector<layout::Row>& Rows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Layer("content"),
      layout::Picture("background", "Common_MediumPopupBG.png").In("content").At(319, 585),
      layout::Label("title", "YOUR MISSION!").In("background").At(W(0.5f), 593).Style(Text(65, 332, 75)),
      layout::Picture("close", "Common_PopupCloseBTN_Big.png").In("content").At(578, 861),
      layout::Picture("picture", "cup_cake.png").In("content").At(320, 712),
      layout::Label("mission", "").In("content").At(313, 630).Style(Text(50, 490, 80)),
      layout::Picture("barBack", "DailyMission_ProgressBG.png").In("content").At(323, 547),
      layout::Picture("prizeBox", "DailyMission_ClaimBoxBG.png").In("content").At(326, 405),
      layout::Picture("coin", "DailyMissionCoinIcon.png").In("content").At(248, 452),
      layout::Label("prize", "").In("content").Anchor(0, 0.5f).Style(Text(50, 485, 200).Align(TextHAlignment::LEFT)),
      layout::Label("reward", "Reward:").In("content").At(322, 511).Style(Text(50, 160, 50).Bold()),
      layout::Picture("claim", "DailyMissionClaimBTN.png").In("content").At(338, 374),
      layout::Label("claimText", "Claim").In("claim").At(W(0.5f), H(0.5f)).Box(W(1, -20), H(1, -20))
          .Style(Text(50).Colour(135, 53, 3).Outline(Color4B(121, 0, 0, 255), 1)),
  };
  return rows;
}

// Allows for the anchor but not for scale: a node at x 248, 40 wide and anchored at its middle,
// ends at 268. The prize text then starts 20 further on, at 288.
float rightEdge(const Node* n) { return n->getPositionX() + n->getContentSize().width * (1 - n->getAnchorPoint().x); }
float middleY(const Node* n) { return n->getPositionY() + n->getContentSize().height * (0.5f - n->getAnchorPoint().y); }

}  // namespace

DailyMissionPopup* DailyMissionPopup::create() { return CreateInitialised<DailyMissionPopup>(); }

bool DailyMissionPopup::init() {
  if (!initPopup({"Munchmlil : DailyMissionPopup", false, 1.0f})) return false;
  layout::Widgets w = layout::Build(this, Rows());
  Dimmer = w.sprite("dimmer");
  Content = w.node("content");
  Background = w.sprite("background");
  CloseButton = w.sprite("close");
  MissionLabel = w.label("mission");
  CoinIcon = w.sprite("coin");
  PrizeLabel = w.label("prize");
  ClaimButton = w.sprite("claim");
  ClaimLabel = w.label("claimText");
  SetGuard(Dimmer);
  IdleCloseBtnEffect(CloseButton);

  Sprite* barBack = w.sprite("barBack");
  ProgressBar = ProgressTimer::create(TPSprite::create("DailyMission_Progress.png"));
  ProgressBar->setType(ProgressTimer::Type::BAR);
  // The bar changes in width only, and the midpoint's x of 0 makes it fill from the left edge.
  ProgressBar->setBarChangeRate(Vec2(1, 0));
  ProgressBar->setMidpoint(Vec2(0, 1));
  ProgressBar->setPosition(barBack->getContentSize().width / 2, barBack->getContentSize().height / 2);
  barBack->addChild(ProgressBar);

  // Progress is a percentage, used directly for the bar; 100 or more means the prize can be
  // claimed.
  const float progress = getMissionProgress(getMissionCurrent());
  ProgressBar->setPercentage(progress);
  SetTextAndRefit(MissionLabel, GetMissionTextDesc());
  Prize = savestore::getDouble(kPrizeKey);
  PrizeLabel->setPosition(rightEdge(CoinIcon) + 20, middleY(CoinIcon));
  SetTextAndRefit(PrizeLabel, valueConverter(Prize, false));
  if (progress < 100) {
    Dim();
    ClaimLabel->setTextColor(Color4B::WHITE);
  } else {
    Pulse();
  }

  OnTap(ClaimButton, Tap::Do([this] { Claim(); }).AtOnce().OnlyAvailable().NoPulse().Sound(PurchaseTapSound));
  OnTap(CloseButton, Tap::Do([this] { ClosePopup(Exit::WithScale); }).Sound(CloseTapSound).Busy(2));
  // Harmless while the round transition holds input: the dispatcher's switch never lifts it.
  Director::getInstance()->getEventDispatcher()->setEnabled(true);

  if (!savestore::getBool(kFirstTimeKey)) {
    // The flag is written and flushed before the hint appears, so closing the game while the hint
    // is up does not bring it back next time.
    savestore::setBool(kFirstTimeKey, true);
    savestore::flush();
    if (OlvekHint* hint = OlvekHint::create()) {
      addChild(hint, 300);
      hint->ShowHint(kMissionHint, 0);
    }
  }
  return true;
}

void DailyMissionPopup::Dim() {
  ClaimButton->setOpacity(kDimmed);
  TPSprite::setTPTexture(ClaimButton, "DailyMissionClaimBTN_Disable.png");
}

// The first pulse comes after 3 to 5.5 s, and the rest between pulses is 2 to 4 s. Both are drawn
// once, so the rhythm stays the same until the button's actions are stopped.
void DailyMissionPopup::Pulse() {
  const float first = static_cast<float>(3 + 2.5 * (random32() / 4294967295.0));
  const float pause = static_cast<float>(2 + 2 * (random32() / 4294967296.0));
  ClaimButton->runAction(Sequence::create(
      DelayTime::create(first),
      CallFunc::create([this, pause] {
        // The endless repeat is started from a callback because a sequence needs steps that
        // finish.
        ClaimButton->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.3f, 0.9f), ScaleTo::create(0.3f, 1.0f), DelayTime::create(pause))));
      })));
}

void DailyMissionPopup::Claim() {
  // Once per opening, and only a mission the store holds as done.
  if (Claimed || getMissionProgress(getMissionCurrent()) < 100) return;
  // Nothing here resets this, so the mission shown after the claim cannot be claimed until the
  // popup is opened anew.
  Claimed = true;
  ClaimButton->stopAllActions();
  // Stopping the pulse can leave the button anywhere between 0.9 and full size, so the scale is
  // put back before the tap effect.
  ClaimButton->setScale(1);
  TapEffect(ClaimButton);
  {
    // The prize and the next mission reach the disk together: leaving now, or a kill, can
    // neither pay this mission again nor lose its prize. The icons that follow only show it.
    savestore::Batch together;
    // Pays the amount read when the popup opened, which is the one on display. Prize is refreshed
    // only in CreateNewMission, after the icons have flown.
    INCTotalCoin(Prize);
    CreateMission(0, false);
  }
  // The coin's position is relative to its parent, so it goes through world space to become a
  // point in this popup.
  ItemGotoPanelShow(this, kCoins, convertToNodeSpace(CoinIcon->getParent()->convertToWorldSpace(CoinIcon->getPosition())));
  Dimmer->runAction(Sequence::create(DelayTime::create(kCompletedAfter), CallFunc::create([this] {
                                       // "Completed" starts at three times its size and settles to
                                       // normal within half a second.
                                       MissionLabel->setScale(3);
                                       SetTextAndRefit(MissionLabel, MultiLanguage("Completed"));
                                       MissionLabel->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 1.0f)));
                                     }),
                                     DelayTime::create(kNextAfter), CallFunc::create([this] {
                                       // The steps run one after another, so this comes 4.3 s
                                       // after the claim. Until then the button keeps its bright
                                       // look, and Claimed turns further taps away.
                                       Dim();
                                       CreateNewMission();
                                     })));
}

void DailyMissionPopup::CreateNewMission() {
  ProgressBar->setPercentage(0);
  SetTextAndRefit(MissionLabel, GetMissionTextDesc());
  Prize = savestore::getDouble(kPrizeKey);
  // The new prize text follows the mission text by half a second; the old amount stays visible in
  // between.
  After(0.5f, [this] { SetTextAndRefit(PrizeLabel, valueConverter(Prize, false)); });
}
