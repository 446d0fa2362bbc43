/*
 * Lets the player into the race by one of two ways: spending a stored entry, or watching a video
 * once the entries are used up. init resets the contest to its first round, builds the popup and
 * its rule layer, and lets EntryUpdateTimer choose between the enter button and the countdown with
 * the video button. Spending goes through EntryStep, the video through RequestVideo and the
 * polling CheckEntryVideo, and both end in StartRace. The countdown is worked out from a saved
 * time stamp, so it also advances while the popup is closed. Leaving and RulesShown decide who
 * gets a touch.
 */
#include "events/contest_entry.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bridge/demo_class.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "core/text_format.h"
#include "core/time_stamps.h"
#include "engine/actions.h"
#include "events/contest_area.h"
#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/number_format.h"
#include "ui/olvek_hint.h"
#include "ui/screen_kit.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

// One name for starting, querying and stopping the poll; the three calls must agree on it.
constexpr const char* kPollKey = "CheckEntryVideo";
constexpr int kCountdownTickerTag = CONTESTENTRYNO;
const Color4B kTeal(0, 54, 55, 255);
// The entries icon and the video caption sink by 10 and 4 while pressed; onTouchEnded puts them
// back.
const Vec2 kEntriesIconUp{156, 52}, kEntriesIconDown{156, 42};
const Vec2 kVideoCaptionUp{158, 55}, kVideoCaptionDown{158, 51};

// Saved under this name while a refill is running: EntryUpdateTimer does nothing without it, and
// Refill clears it.
std::string countdownFlag() { return format("isTimerShow_%d", CONTESTENTRYNO); }

const std::vector<layout::Row>& Rows() {
  // The countdown and video buttons start hidden because they take the place of the enter button
  // only during a refill. The reward boxes get their positions in init.
  static const std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Layer("content"),
      layout::Picture("background", "CE_PopupBG.png").In("content").At(321, 279),
      layout::Picture("close", "Common_PopupCloseBTN_Big.png").In("content").At(586, 516),
      layout::Label("title", "Competition").In("background").At(318, 516).Style(Text(40, 250, 45).Bold()),
      layout::Label("prize", "Prize For The Winner Of Round").In("background").At(307, 458)
          .Style(Text(40, 450, 30).Colour(kTeal).Bold()),
      layout::Picture("reward0", "CE_RewardBG.png").In("content"),
      layout::Picture("rewardIcon0", "TP_Diamond.png").In("reward0").At(W(0.5f), H(0.5f, 20)).Scale(1.35f),
      layout::Label("rewardAmount0", "").In("reward0").At(W(0.5f), 3).Anchor(0.5f, 0).Box(W(1, -15), H(0.5f))
          .Style(Text(40).Align(TextHAlignment::CENTER, TextVAlignment::BOTTOM).Colour(kTeal).Bold()),
      layout::Picture("reward1", "CE_RewardBG.png").In("content"),
      layout::Picture("rewardIcon1", "TP_Coupan.png").In("reward1").At(W(0.5f), H(0.5f, 20)).Scale(1.35f),
      layout::Label("rewardAmount1", "").In("reward1").At(W(0.5f), 3).Anchor(0.5f, 0).Box(W(1, -15), H(0.5f))
          .Style(Text(40).Align(TextHAlignment::CENTER, TextVAlignment::BOTTOM).Colour(kTeal).Bold()),
      layout::Picture("rules", "CE_ruleQuestionMark.png").In("content").At(67, 289),
      layout::Picture("enter", "CE_EntryBTN.png").In("content").At(323, 226),
      layout::Label("enterText", "Enter The Contest").In("enter").At(W(0.5f), H(1, -5)).Anchor(0.5f, 1)
          .Tag(PopupBase::kCaptionTag)
          .Style(Text(45, 300, 30).Align(TextHAlignment::CENTER, TextVAlignment::TOP).Colour(132, 45, 2).Bold()),
      layout::Picture("entriesIcon", "CE_EntryCal_icon.png").In("enter").At(kEntriesIconUp.x, kEntriesIconUp.y)
          .Tag(ContestEntry::kEntriesIconTag),
      layout::Label("entries", "").In("entriesIcon").At(W(1, 20), H(0.5f)).Anchor(0, 0.5f)
          .Style(Text(50, 130, 40).Align(TextHAlignment::LEFT).Bold()),
      layout::Picture("countdown", "CE_TimerBTN.png").In("content").At(203, 212).Hidden(),
      layout::Picture("countdownIcon", "CE_TimerIcon.png").In("countdown").At(W(0.5f), H(1)).Anchor(0.5f, 1),
      layout::Label("countdownText", "").In("countdown").At(W(0.5f), 10).Anchor(0.5f, 0)
          .Style(Text(40, 230, 40).Align(TextHAlignment::CENTER, TextVAlignment::BOTTOM).Bold()),
      layout::Picture("video", "CE_VideoBTN.png").In("content").At(462, 215).Hidden(),
      layout::Picture("videoIcon", "CE_Video_Icon.png").In("video").At(44, 82).Anchor(0.5f, 1)
          .Tag(PopupBase::kCaptionTag),
      layout::Label("videoText", "Watch Ad To\nEnter Now").In("video").At(kVideoCaptionUp.x, kVideoCaptionUp.y)
          .Tag(ContestEntry::kEntriesIconTag).Style(Text(50, 170, 60).Colour(0, 40, 73)),
  };
  return rows;
}

const std::vector<layout::Row>& RuleRows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Picture("background", "CE_ruleBG.png").At(321, 593),
      layout::Picture("close", "Common_PopupCloseBTN_Big.png").At(583, 845),
      layout::Label("heading", "Rule Of Competition").In("background").At(302, 544).Style(Text(60, 450, 45).Bold()),
      layout::Label("rule",
                    "It's A Cooking Contest.\nQuickly Tap Tap To Make The\nDessert Faster Than Your\nOpponent.")
          .In("background").At(317, 392).Style(Text(70, 530, 200).Bold()),
      layout::Label("reward", "Winner Will Get\nThe Reward.").In("background").At(313, 241)
          .Style(Text(35, 430, 100).Bold()),
      layout::Picture("gotIt", "Congo_BTN.png").At(323, 416),
      layout::Label("gotItText", "Got It!").In("gotIt").At(W(0.5f), H(0.5f, 5)).Box(W(1, -15), H(1, -20))
          .Tag(PopupBase::kCaptionTag).Style(Text(40).Colour(2, 50, 80).Bold()),
  };
  return rows;
}

// Moves a button's caption to dy off the centre, and does nothing for a button without one. The
// rule button uses 5 at rest, as in its row, and -5 while pressed.
void CaptionAt(Node* button, float dy) {
  if (Node* caption = button->getChildByTag(PopupBase::kCaptionTag)) {
    const Size s = button->getContentSize();
    caption->setPosition(s.width / 2, s.height / 2 + dy);
  }
}

}  // namespace

ContestEntry* ContestEntry::create() { return CreateInitialised<ContestEntry>(); }

// Whole seconds left, from 0 to kRefillSeconds - 1. An elapsed time below 0, as after the clock
// was set back, counts as 0, and the upper limit then keeps the result one second short of the
// full time. Fractions are cut off: half a second before the end already gives 0, which the
// callers take as finished.
int ContestEntry::RefillRemaining(double elapsed) {
  // Written as a negation so that a value that is not a number also counts as finished.
  if (!(elapsed < kRefillSeconds)) return 0;
  const double left = kRefillSeconds - std::max(0.0, elapsed);
  return std::min(kRefillSeconds - 1, static_cast<int>(left));
}

// 754 seconds become 00:12:34. The hours are a fixed 00, so 3600 would read 00:60:00; negative
// input shows as zero.
std::string ContestEntry::CountdownText(int remaining) {
  remaining = std::max(0, remaining);
  char text[32];
  std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", 0, remaining / 60, remaining % 60);
  return text;
}

bool ContestEntry::init() {
  if (!initPopup({"Munchmill : ContestEntry", false, 1.0f})) return false;
  {
    // Every opening plays from round 1.
    savestore::Batch together;
    // The race reads round and rewards from the save when it is created, so they have to be stored
    // before StartRace; the reward labels below read them back as well.
    setContestRound(1);
    setContestReward(0, 5);
    setContestReward(1, 1);
  }
  layout::Widgets w = layout::Build(this, Rows());
  Background = w.sprite("background");
  SetGuard(Background);
  CloseButton = w.sprite("close");
  RulesButton = w.sprite("rules");
  EnterButton = w.sprite("enter");
  EntriesIcon = w.sprite("entriesIcon");
  EntriesLabel = w.label("entries");
  CountdownButton = w.sprite("countdown");
  CountdownLabel = w.label("countdownText");
  VideoButton = w.sprite("video");
  VideoCaption = w.label("videoText");
  for (int i = 0; i < 2; ++i) {
    Sprite* box = w.sprite(format("reward%d", i));
    box->setPosition(264 + (box->getContentSize().width + 15) * static_cast<float>(i), 382);
    SetTextAndRefit(w.label(format("rewardAmount%d", i)), valueConverter(getContestReward(i), false));
  }
  SetTextAndRefit(EntriesLabel, format("%d/3", getContestRemainingEntry()));
  SetTextAndRefit(CountdownLabel, CountdownText(kRefillSeconds - 1));

  OnTap(CloseButton, Tap::Do([this] { ClosePopup(Exit::ToDown); }).OnGuard().Sound(CloseTapSound));
  OnTap(RulesButton, Tap::Do([this] { ShowRule(); }).OnGuard().Sound(TapSound));
  OnTap(EnterButton, Tap::Do([this] {
                       // One tap, one entry and one race: nothing further is taken until it has left.
                       Leaving = true;
                       EntriesIcon->setPosition(kEntriesIconDown);
                       // The entry is spent when the 0.4 seconds are over, not at the tap, so
                       // EntryStep reads the number of entries afresh.
                       AfterOnGuard(0.4f, [this] { EntryStep(); });
                     }).AtOnce().Sound(SecondPopupTap).NoPulse().Pressed("CE_EntryBTN_Press.png", 10));
  OnTap(VideoButton, Tap::Do([this] {
                       VideoCaption->setPosition(kVideoCaptionDown);
                       // A repeated tap still shows the pressed caption but asks for no second
                       // video.
                       if (VideoRequested) return;
                       VideoRequested = true;
                       AfterOnGuard(0.4f, [this] { RequestVideo(); });
                     }).AtOnce().Sound(TapSound).NoPulse().Pressed("CE_VideoBTN_Press.png", 4));

  CreateRuleLayer();
  // Comes after the widgets are fetched, since it switches buttons and texts. A refill that ran
  // out while the popup was closed is credited here.
  EntryUpdateTimer();
  if (!savestore::getBool(kFirstTimeKey)) {
    // Saved before the hint is created, so the hint gets one attempt only, even if creating it
    // fails.
    savestore::setBool(kFirstTimeKey, true);
    savestore::flush();
    if (OlvekHint* hint = OlvekHint::create()) {
      addChild(hint, 300);
      hint->ShowHint(6, 0);
    }
  }
  return true;
}

void ContestEntry::CreateRuleLayer() {
  RulesLayer = Layer::create();
  // Hidden as well while at scale 0, so that its texts are not among those on the screen.
  RulesLayer->setScale(0);
  RulesLayer->setVisible(false);
  addChild(RulesLayer, 10);
  layout::Widgets w = layout::Build(RulesLayer, RuleRows());
  RulesClose = w.sprite("close");
  GotItButton = w.sprite("gotIt");
}

void ContestEntry::ShowRule() {
  RulesShown = true;
  // A closing animation still under way would otherwise go on shrinking the layer and hide it at
  // its end.
  RulesLayer->stopAllActions();
  RulesLayer->setScale(0);
  RulesLayer->setVisible(true);
  RulesLayer->runAction(EaseBackOut::create(ScaleTo::create(0.3f, 1)));
}

void ContestEntry::HideRule() {
  // Cleared before the animation, so touches reach the popup's own buttons again while the layer
  // is still shrinking.
  RulesShown = false;
  RulesLayer->stopAllActions();
  RulesLayer->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.3f, 0)), Hide::create()));
}

// --- entries and their refill -------------------------------------------------------------------

void ContestEntry::EntryUpdateTimer() {
  if (!savestore::getBool(countdownFlag())) return;
  const int remaining = RefillRemaining(getSavedTimeINTotalSecForBooster(CONTESTENTRYNO));
  // The whole wait has passed already, so no ticker is started.
  if (remaining <= 0) {
    Refill();
    return;
  }
  EnterButton->setVisible(false);
  CountdownButton->setVisible(true);
  VideoButton->setVisible(true);
  ShowCountdown(remaining);
  // The ticker sits on the label under the tag by which Refill stops it.
  RestartSecondTicker(CountdownLabel, kCountdownTickerTag, [this] { Tick(); });
}

void ContestEntry::ShowCountdown(int remaining) {
  Minutes = remaining / 60;
  Seconds = remaining % 60;
  SetTextAndRefit(CountdownLabel, CountdownText(remaining));
}

void ContestEntry::Tick() {
  // Read from the stamp each second, so time away counts and the hour is never outlasted.
  const int remaining = RefillRemaining(getSavedTimeINTotalSecForBooster(CONTESTENTRYNO));
  ShowCountdown(remaining);
  if (remaining <= 0) Refill();
}

void ContestEntry::Refill() {
  // Has to stop first: a ticker left running would find 0 seconds again and hand back entries
  // spent since. Without a ticker, as at an opening after the wait, there is nothing to stop.
  CountdownLabel->stopAllActionsByTag(kCountdownTickerTag);
  {
    // Number and flag belong together: a cleared flag with no entries would leave the player
    // without a countdown and without a way to enter.
    savestore::Batch together;
    setContestRemainingEntry(kEntries);
    savestore::setBool(countdownFlag(), false);
    savestore::flush();
  }
  EnterButton->setVisible(true);
  CountdownButton->setVisible(false);
  VideoButton->setVisible(false);
  SetTextAndRefit(EntriesLabel, format("%d/3", kEntries));
}

// Spends one entry and starts the race. Going from 3 to 2 only stores the number; going from 1 to
// 0 also stamps the start of the refill.
void ContestEntry::EntryStep() {
  const int left = getContestRemainingEntry();
  if (left <= 0) {
    // No entry to spend: the popup stays and takes taps again.
    Leaving = false;
    return;
  }
  {
    // The last entry and the start of its refill reach the disk together.
    savestore::Batch together;
    setContestRemainingEntry(left - 1);
    if (left - 1 == 0) SaveTimeForBooster(CONTESTENTRYNO);
  }
  // Follows the stamp, because the countdown is calculated from it.
  if (left - 1 == 0) EntryUpdateTimer();
  CloseCallBack();
  StartRace();
}

void ContestEntry::StartRace() {
  // The race is opened first, while this popup still hangs on the parent that the race is to be
  // added to.
  ContestArea::OpenOn(getParent(), Floor());
  PopupExitToDown(this);
}

// --- the video entry ----------------------------------------------------------------------------

void ContestEntry::RequestVideo() {
  // A reward of an earlier, abandoned video must not start this race.
  savestore::setBool(kVideoFlag, false);
  savestore::flush();
  demoClass::showVideoAd(kVideoFlag);
  // The outcome is not returned by the call but arrives as a saved flag, so it is polled for.
  schedule([this](float) { CheckEntryVideo(); }, kPollKey);
}

// The running poll is itself the state: true from RequestVideo until the flag has been taken.
bool ContestEntry::AwaitsVideo() const { return isScheduled(kPollKey); }

// Until the flag is set each call returns at once and the poll goes on. This way into the race
// leaves the stored entries untouched.
void ContestEntry::CheckEntryVideo() {
  if (!savestore::takeFlag(kVideoFlag)) return;
  // Stopped before the race opens, so the poll does not go on in a popup that is on its way out.
  unschedule(kPollKey);
  Leaving = true;
  StartRace();
}

// --- touches ------------------------------------------------------------------------------------

bool ContestEntry::onTouchBegan(Touch* touch, Event*) {
  // A popup about to leave swallows touches, then an open rule layer has precedence over the
  // buttons beneath it. Each path claims the touch, which is what brings onTouchEnded to undo the
  // pressed looks.
  if (Leaving) return true;
  if (RulesShown) {
    // The scale settles at exactly 1 when the opening animation ends. EaseBackOut overshoots on
    // the way, so a test for 1 or more would accept taps too early.
    if (RulesLayer->getScale() == 1 && !TapsBlocked()) RulesTouch(touch->getLocation());
    return true;
  }
  if (!TapsBlocked()) DispatchTap(touch);
  return true;
}

bool ContestEntry::RulesTouch(const Vec2& at) {
  if (isTapped(RulesClose, at, false)) {
    TapEffect(RulesClose);
    CloseTapSound();
  } else if (isTapped(GotItButton, at, false)) {
    TapEffect(GotItButton);
    TapSound();
    ShowPicture(GotItButton, "Congo_Press_BTN.png");
    CaptionAt(GotItButton, -5);
  } else {
    return false;
  }
  // The wait leaves time to see the pressed button before the layer shrinks.
  AfterOnGuard(0.4f, [this] { HideRule(); });
  return true;
}

void ContestEntry::onTouchEnded(Touch* touch, Event* event) {
  PopupBase::onTouchEnded(touch, event);
  // Resets the pressed looks whichever button was touched, so a finger that slid off leaves none
  // of them sunk.
  EntriesIcon->setPosition(kEntriesIconUp);
  VideoCaption->setPosition(kVideoCaptionUp);
  ShowPicture(GotItButton, "Congo_BTN.png");
  CaptionAt(GotItButton, 5);
}
