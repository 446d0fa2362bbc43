/*
 * Shows the coins earned by a jump in time and pays them once. init builds the bare frame;
 * CreatePlayarea must follow, because it sets Reward and creates the buttons that onTouchBegan
 * tests. A watched video or a tripling changes Reward in memory, and the payment uses whatever it
 * holds at that moment. Closing, video and tripling all end in HidePopup, while onExit pays when
 * the popup is removed earlier. The Paid flag, set before either pays, keeps them from both doing
 * so.
 */
#include "shop/time_travel.h"

#include "bridge/demo_class.h"
#include "core/currency.h"
#include "core/economy.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/multi_language.h"
#include "ui/number_format.h"
#include "ui/reward_effects.h"
#include "ui/screen_kit.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

constexpr const char* kPollKey = "WatchVideo";
// How long the popup stays after HidePopup, leaving time for the coins to fly.
constexpr float kLeaveAfter = 2.0f;
constexpr int kConfirmZ = 1010;
// The tripling group lies this far outside the window, so it is never seen or tapped.
constexpr float kTripleX = 43600000;
// The amount its text shows is a fixed figure, not the reward.
constexpr double kTripleTextAmount = 5000000000.0;
// In diamonds; copied to TripleCost, which the texts and the checks read.
constexpr double kTripleCost = 10;

// Picks the words alone: the coins follow from ch in RewardFor, whatever period is named. Values
// other than 20 and 40 read as one hour.
const char* Heading(int ch) {
  return ch == 40 ? "You Have Travelled In Time For One Week"
         : ch == 20 ? "You Have Travelled In Time For One Day"
                    : "You Have Travelled In Time For One Hour";
}

}  // namespace

TimeTravel* TimeTravel::create() { return CreateInitialised<TimeTravel>(); }
Scene* TimeTravel::createScene() { return SceneWith<TimeTravel>(); }

// Reward is still 0 here, so a popup removed before CreatePlayarea pays nothing.
bool TimeTravel::init() {
  if (!initPopup({"Frostlantern : TimeTravel", false, 1.0f})) return false;
  layout::Widgets w = layout::Build(this, {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Layer("content"),
      layout::Picture("panel", "Common_BigPopupBG.png").In("content").At(319, 585),
      layout::Label("title", "Time Travel").In("content").At(317, 960).Style(Text(75, 315, 39)),
      layout::Picture("close", "Common_PopupCloseBTN_Small.png").In("content").At(584, 960),
  });
  Dimmer = w.sprite("dimmer");
  Content = w.layer("content");
  CloseButton = w.sprite("close");
  SetGuard(Dimmer);
  return true;
}

double TimeTravel::RewardFor(int ch, double perSecond) {
  // With ch 20 and 50 coins a second the reward is 800 * 50 = 40000. With ch 5 and an income of 3
  // the rate counts as 20, giving 200 * 20 = 4000.
  const double b = perSecond < 10 ? 20 : perSecond;
  return (40.0 * ch) * b;
}

void TimeTravel::CreatePlayarea(int ch) {
  // Income is read once, so later changes to it do not alter a reward already on screen.
  Reward = RewardFor(ch, getPerSecondCoin());
  TripleCost = kTripleCost;
  const Size win = Director::getInstance()->getWinSize();
  layout::Widgets w = layout::Build(Content, {
      layout::Picture("coin", "WB_CoinBigIMG.png").At(308, 778),
  });
  CoinPicture = w.sprite("coin");
  const float x = CoinPicture->getPositionX();
  // The texts hang one under another: each is anchored at its top edge and placed at the bottom of
  // the one before. That is why the layout is built in several steps, as a box can be measured
  // only once its element exists.
  const float bottom = CoinPicture->getBoundingBox().getMinY();
  const LabelStyle white = Text(35, 465, 89);
  layout::BuildInto(w, Content, {
      layout::Label("heading", Heading(ch)).At(x, bottom + 40).Anchor(0.5f, 1).Style(white),
  });
  Label* heading = w.label("heading");
  layout::BuildInto(w, Content, {
      layout::Label("amount", "").At(x, heading->getBoundingBox().getMinY()).Anchor(0.5f, 1)
          .Style(Text(60, 465, 89).Colour(0, 255, 55)),
  });
  AmountLabel = w.label("amount");
  // The label was created empty. Its text must be set before the caption below reads its bounding
  // box, or the caption would be placed by the height of an empty label.
  ShowAmount();
  const std::string tripleText = MultiLanguage("Get 3X of your reward") + " " + valueConverter(kTripleTextAmount, false) +
                                 " " + MultiLanguage("with");
  layout::BuildInto(w, Content, {
      layout::Label("caption", "Collected Money").At(x, AmountLabel->getBoundingBox().getMinY()).Anchor(0.5f, 1).Style(white),
      layout::Picture("video", "WB_button-1.png").At(win.width / 2, 290),
      layout::Label("videoText", "Watch Ad To Get Double Your Reward").In("video").At(222, 69)
          .Style(Text(50, 208, 111).Colour(2, 50, 80)),
      layout::Picture("videoIcon", "RFD_VideoIcon.png").In("video").At(57, 67),
  });
  // A sprite without a picture, holding the offer.
  TripleButton = Sprite::create();
  TripleButton->setPosition(kTripleX, 314);
  Content->addChild(TripleButton);
  layout::BuildInto(w, TripleButton, {
      layout::Label("tripleText", "").At(106, 115).Style(Text(20).Outline(Color4B(138, 78, 31, 255), 3)),
      layout::Picture("tripleIcon", "WB_DiamondIMg.png").At(63, 48),
  });
  SetTextAndRefit(w.label("tripleText"), tripleText);
  Sprite* icon = w.sprite("tripleIcon");
  // Built after the icon because it starts 3 to the right of the icon's edge.
  layout::BuildInto(w, TripleButton, {
      layout::Label("tripleCost", valueConverter(TripleCost, false)).At(icon->getBoundingBox().getMaxX() + 3, icon->getPositionY())
          .Anchor(0, 0.5f).Style(Text(35).Outline(Color4B(138, 78, 31, 255), 3)),
  });
  VideoButton = w.sprite("video");
  ShowPopup();
}

void TimeTravel::ShowAmount() {
  SetTextAndRefit(AmountLabel, valueConverter(Reward, false));
}

// Called at the end of CreatePlayarea; the dimmer restarts from transparent and fades in.
void TimeTravel::ShowPopup() {
  SetSwallowTouches(true);
  Dimmer->setOpacity(0);
  Dimmer->runAction(Sequence::create(FadeIn::create(0.1f), DelayTime::create(0.2f)));
}

// Once Paid is set, touches are claimed and ignored, so nothing can alter the reward during the
// leaving delay. An open confirmation takes all taps before the buttons under it are tested.
bool TimeTravel::onTouchBegan(Touch* touch, Event*) {
  const Vec2 at = touch->getLocation();
  if (Paid || IsBusy()) return true;
  if (Node* confirm = getChildByTag(kChildPopupTag)) {
    // Taps are refused while the confirmation grows or shrinks. This also stops a second Yes from
    // tripling the reward again while the first one closes it.
    if (confirm->getNumberOfRunningActions() > 0) return true;
    if (isTapped(YesButton, at, false)) {
      TapSound();
      TapEffect(YesButton);
      // Unreachable in play; still charged only when affordable, at the tap.
      if (!CanAfford(Currency::Diamonds, TripleCost)) return true;
      ItemBackToPanelEffect(this, 1, TripleCost, YesButton->getParent()->convertToWorldSpace(YesButton->getPosition()));
      // Changed in memory only; HidePopup pays it after 0.4 seconds, or onExit does if the popup
      // goes first.
      Reward = 3 * Reward;
      SetTextAndRefit(AmountLabel, "$" + valueConverter(Reward, false));
      confirm->runAction(Sequence::create(DelayTime::create(0.4f), ScaleTo::create(0.2f, 0), RemoveSelf::create()));
      AfterOnGuard(0.4f, [this] { HidePopup(); });
    } else if (isTapped(NoButton, at, false)) {
      TapSound();
      TapEffect(NoButton);
      confirm->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.2f, 0), RemoveSelf::create()));
    }
    return true;
  }
  if (isTapped(VideoButton, at, false)) {
    TapSound();
    TapEffect(VideoButton);
    // The request clears its own flag first, so an abandoned video's late answer pays nothing.
    savestore::setBool(kVideoFlag, false);
    savestore::flush();
    demoClass::showVideoAd(kVideoFlag);
    // A repeated tap replaces the poll instead of adding another.
    unschedule(kPollKey);
    schedule([this](float) { WatchVideo(); }, kPollKey);
  } else if (isTapped(TripleButton, at, false)) {
    TapSound();
    TapEffect(TripleButton);
    // The confirmation opens only if the diamonds suffice now; Yes checks again, as the balance
    // may have changed in between.
    if (TripleCost <= getTotalDiamond()) AfterOnGuard(0.1f, [this] { CraeteWelcomeBack2ConfirmPopup(); });
  } else if (isTapped(CloseButton, at, false)) {
    TapSound();
    TapEffect(CloseButton);
    HidePopup();
  }
  return true;
}

void TimeTravel::WatchVideo() {
  // Paid is tested first, so after payment the flag is not even taken.
  if (Paid || !savestore::takeFlag(kVideoFlag)) return;
  // The poll that pays stops in the same step.
  unschedule(kPollKey);
  // Doubled before HidePopup, which pays the current value: 40000 becomes 80000.
  Reward = 2 * Reward;
  SetTextAndRefit(AmountLabel, "$" + valueConverter(Reward, false));
  HidePopup();
}

void TimeTravel::HidePopup() {
  if (Paid) return;
  // Set before the flight starts, so neither another call nor onExit during the leaving delay pays
  // a second time.
  Paid = true;
  // Whatever the video does from now on pays nothing more.
  unschedule(kPollKey);
  // Without CreatePlayarea there is no coin picture, and the flight starts from the origin.
  const Vec2 from = CoinPicture ? CoinPicture->getParent()->convertToWorldSpace(CoinPicture->getPosition()) : Vec2();
  // The flight credits on arrival, or at once should the popup go first.
  ItemGotoPanelEffect(this, 0, Reward, from);
  // The callback runs before the removal, which may destroy this object.
  AfterOnGuard(kLeaveAfter, [this] {
    CloseCallBack();
    removeFromParent();
  });
}

// After HidePopup the flag is set and this adds nothing. Otherwise it credits Reward as it stands,
// so a video still unanswered leaves it undoubled.
void TimeTravel::onExit() {
  // Removed before it paid (a replacing opener, the scene going): it pays as it leaves.
  if (!Paid) {
    Paid = true;
    unschedule(kPollKey);
    INCTotalCoin(Reward);
    isCoinStringChange = true;
  }
  PopupBase::onExit();
}

void TimeTravel::CraeteWelcomeBack2ConfirmPopup() {
  // Touches find the confirmation by its tag, so an earlier one is removed first to keep it
  // unique.
  removeChildByTag(kChildPopupTag);
  auto* confirm = Layer::create();
  addChild(confirm, kConfirmZ, kChildPopupTag);
  layout::Widgets w = layout::Build(confirm, {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Picture("panel", "WelcomBack2Popup_BG.png").At(311, 600),
      layout::Picture("picture", "CE_PopupCoupan.png").At(308, 778),
  });
  // As in CreatePlayarea, the title hangs from the picture's lower edge and the sentence from the
  // title's, 20 apart.
  Sprite* picture = w.sprite("picture");
  const float x = picture->getPositionX();
  layout::BuildInto(w, confirm, {
      layout::Label("title", "The Magic of Diamonds").At(x, picture->getBoundingBox().getMinY() - 20).Anchor(0.5f, 1)
          .Style(Text(75, 400, 100).Colour(0, 183, 0)),
  });
  // Names the sum that Yes would set, so a reward of 40000 is announced as 120000. Reward itself
  // is unchanged until then.
  const std::string sentence = MultiLanguage("Use") + " " + valueConverter(TripleCost, false) + " " +
                               MultiLanguage("Diamonds to get") + " " + valueConverter(3 * Reward, false);
  layout::BuildInto(w, confirm, {
      layout::Label("sentence", "").At(x, w.label("title")->getBoundingBox().getMinY() - 20).Anchor(0.5f, 1)
          .Style(Text(75, 400, 100).Colour(67, 14, 33)),
      layout::Picture("yes", "WelcomBack2Popup_ButtonGreen.png").At(430, 382),
      layout::Label("yesText", "YES").In("yes").At(W(0.5f), H(0.5f)).Style(Text(50).Outline(Color4B(14, 123, 5, 255), 3)),
      layout::Picture("no", "WelcomBack2Popup_ButtonRed.png").At(189, 382),
      layout::Label("noText", "NO").In("no").At(W(0.5f), H(0.5f)).Style(Text(50).Outline(Color4B::RED, 3)),
  });
  SetTextAndRefit(w.label("sentence"), sentence);
  // These point into the newest confirmation and are read only while a child with its tag exists.
  YesButton = w.sprite("yes");
  NoButton = w.sprite("no");
  // Starts at nothing and is full size after 0.2 seconds; until then onTouchBegan ignores taps.
  confirm->setScale(0);
  confirm->runAction(Sequence::create(DelayTime::create(0.1f), ScaleTo::create(0.1f, 1)));
}
