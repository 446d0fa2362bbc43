// The race as it runs: counted taps, the fever bar, giving up, and the round's end.
#include <algorithm>

#include "core/saved_game.h"
#include "core/store_io.h"
#include "engine/actions.h"
#include "engine/seams.h"
#include "events/contest_area.h"
#include "events/contest_result.h"
#include "ui/effects.h"
#include "ui/floor_hub.h"
#include "ui/labels.h"
#include "ui/number_format.h"

using namespace stage;

namespace {

constexpr const char* kFeverDrainKey = "DecreseLowerProgress";

// Moves the caption dy from the button's centre: on a button 60 high, PressLook puts it at 25 and
// ReleaseLook at 35. A button without a caption is left alone.
void CaptionAt(Node* button, float dy) {
  if (Node* caption = button->getChildByTag(PopupBase::kCaptionTag)) {
    const Size s = button->getContentSize();
    caption->setPosition(s.width / 2, s.height / 2 + dy);
  }
}

void PressLook(Node* button, const char* picture) {
  ShowPicture(button, picture);
  CaptionAt(button, -5);
}

void ReleaseLook(Node* button, const char* picture) {
  ShowPicture(button, picture);
  CaptionAt(button, 5);
}

}  // namespace

ContestArea* ContestArea::OpenOn(Node* parent, FloorHub* floor) {
  if (!parent) return nullptr;
  ContestArea* race = create();
  if (!race) return nullptr;
  if (floor) race->OpenedBy({[floor] { floor->PopupCloseCallBack(); }, floor});
  parent->addChild(race, kRaceZ, kChildPopupTag);
  return race;
}

bool ContestArea::ResultOpen() const { return getChildByTag(kResultTag) != nullptr; }

bool ContestArea::GiveUpLive() const { return GiveUpButton->isVisible() && IsAvailable(GiveUpButton); }

// The state may change during the 0.4 s wait, so callbacks that need the race undecided test
// ResultOpen again when they run.
void ContestArea::Later(std::function<void()> fn) {
  runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create(std::move(fn))));
}

// Each branch returns true, so the race claims the touch. The order sets the priority: an open
// result silences the race, then come the give-up panel and the give-up button, and only a tap
// left over can count.
bool ContestArea::onTouchBegan(Touch* touch, Event*) {
  if (ResultOpen()) return true;
  const Vec2 at = touch->getLocation();
  if (GiveUpShown) {
    GiveUpPopupTouch(at);
    return true;
  }
  if (GiveUpLive() && isTapped(GiveUpButton, at, false)) {
    if (GiveUpButton->getNumberOfRunningActions() == 0) {
      TapEffect(GiveUpButton);
      TapSound();
      PressLook(GiveUpButton, "Contest_GiveUPBTN_Press.png");
      Later([this] {
        if (!ResultOpen()) ShowGiveUp();
      });
    }
    return true;
  }
  if (Running) CountedTap(convertToNodeSpace(at));
  return true;
}

// GiveUpShown stays true through the wait before HideGiveUp, so taps in that time still land here
// and do not count for the race.
bool ContestArea::GiveUpPopupTouch(const Vec2& at) {
  auto idle = [&](Node* button) { return isTapped(button, at, false) && button->getNumberOfRunningActions() == 0; };
  if (idle(GiveUpClose)) {
    TapEffect(GiveUpClose);
    CloseTapSound();
    Later([this] { HideGiveUp(); });
  } else if (idle(CarryOnButton)) {
    TapEffect(CarryOnButton);
    TapSound();
    PressLook(CarryOnButton, "Congo_Press_BTN.png");
    Later([this] { HideGiveUp(); });
  } else if (idle(SureButton)) {
    TapEffect(SureButton);
    TapSound();
    PressLook(SureButton, "CR_NextBTN_Press.png");
    // Nothing is paid and the entry spent stays spent; a result that came meanwhile leaves by
    // its own buttons.
    Later([this] {
      if (!ResultOpen()) Leave();
    });
  } else {
    return false;
  }
  return true;
}

void ContestArea::onTouchEnded(Touch*, Event*) {
  // The drain waits half a second after the finger lifts and the next counted tap cancels it, so
  // quicker tapping keeps the fever from falling.
  if (FeverBar->getPercentage() > 0 && !ResultOpen())
    scheduleOnce([this](float) { DecreseLowerProgress(); }, 0.5f, kFeverDrainKey);
  // All three are restored whichever was pressed, as a touch may end away from where it began.
  ReleaseLook(CarryOnButton, "Congo_BTN.png");
  ReleaseLook(SureButton, "CR_NextBTN.png");
  ReleaseLook(GiveUpButton, "Contest_GiveUPBTN.png");
}

void ContestArea::CountedTap(const Vec2& at) {
  unschedule(kFeverDrainKey);
  PlaySFX("tap.mp3");
  // Stops a drain already under way; the unschedule above covers one still waiting.
  FeverBar->stopAllActions();
  IncreseLowerProgess();
  PrintMsgOnTap(this, at, R * 0.8 / 100);
}

void ContestArea::IncreseLowerProgess() {
  PlayerChef->setTimeScale(5);
  PlayerBar->stopAllActions();
  PlayerBar->setPercentage(PlayerBar->getPercentage() - kTapDamage);
  PlayerNumberLabel->stopAllActions();
  // With R at 200 a tap takes 3 off the number, which stops at 0, while the bar loses kTapDamage.
  // The bar alone decides the win.
  PlayerNumber = std::max(0.0, PlayerNumber - R * 1.5 / 100);
  ShowNumber(PlayerNumberLabel, PlayerNumber);
  if (FeverBar->getPercentage() >= 100) FeverBar->setPercentage(100);
  else FeverBar->setPercentage(FeverBar->getPercentage() + kFeverPerTap);
  if (PlayerBar->getPercentage() <= 0) TimeToResult(true);
}

void ContestArea::DecreseLowerProgress() {
  PlayerChef->setTimeScale(1);
  // The fall takes 5 s from any level: a bar at 100 loses 20 a second, one at 40 loses 8.
  FeverBar->runAction(ProgressFromTo::create(5, FeverBar->getPercentage(), 0));
}

void ContestArea::PrintMsgOnTap(Node* parent, const Vec2& point, double amount) {
  // A full fever bar multiplies the printed amount by 1.2 to 1.8, so 1.6 becomes about 1.92 to
  // 2.88. The damage itself is unchanged.
  if (FeverBar->getPercentage() >= 100)
    amount *= 1.2 + 0.6 * static_cast<double>(static_cast<float>(random32())) / 4294967295.0;
  Label* plus = Label::createWithSystemFont("+" + valueConverter(amount, false), kSystemFontName, 40);
  plus->setTextColor(Color4B::WHITE);
  plus->enableOutline(Color4B::BLACK, 2);
  plus->setPosition(point.x, point.y + 20);
  // Zero height lets the text spring open. After 0.1 s, the scaling, hold and fade take 1.05 s, so
  // the label is removed after 1.15 s.
  plus->setScale(0.5f, 0);
  parent->addChild(plus, 90);
  plus->runAction(Sequence::create(
      DelayTime::create(0.1f),
      Spawn::create(Sequence::create(EaseBounceOut::create(ScaleTo::create(0.4f, 1)), DelayTime::create(0.4f),
                                     FadeOut::create(0.25f)),
                    MoveBy::create(0.65f, Vec2(0, 120))),
      RemoveSelf::create()));
}

void ContestArea::ShowGiveUp() {
  GiveUpShown = true;
  GiveUpLayer->stopAllActions();
  GiveUpLayer->setScale(0);
  GiveUpLayer->setVisible(true);
  GiveUpLayer->runAction(EaseBackOut::create(ScaleTo::create(0.3f, 1)));
}

void ContestArea::HideGiveUp() {
  // Cleared at once, so taps can count again while the panel is still shrinking.
  GiveUpShown = false;
  GiveUpLayer->stopAllActions();
  GiveUpLayer->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.3f, 0)), Hide::create()));
}

void ContestArea::TimeToResult(bool won) {
  // Both bars may end in one frame: the first ending decides, once.
  if (ResultOpen()) return;
  Running = false;
  ContestResult* result = ContestResult::create();
  if (!result) return;
  result->SetSteps([this] { Leave(); }, [this] { NextRound(); });
  // From here ResultOpen is true, which turns away a second ending and further race taps.
  addChild(result, kResultZ, kResultTag);
  result->CreateResultWith(won);
  unschedule(kFeverDrainKey);
  RivalBar->stopAllActions();
  PlayerBar->stopAllActions();
  for (SkeletonNode* chef : {PlayerChef, RivalChef}) {
    chef->stopAllActions();
    chef->clearTracks();
  }
  FeverBar->stopAllActions();
}

void ContestArea::Leave() {
  CloseCallBack();
  // Last, because removal can free the race.
  removeFromParent();
}

void ContestArea::NextRound() {
  Node* parent = getParent();
  if (!parent) return;
  FloorHub* floor = Floor();
  CloseCallBack();
  const int next = getContestRound() + 1;
  {
    savestore::Batch together;
    setContestRound(next);
    // Each prize follows from the new round: round 2 stores 10 at index 0 and 2 at index 1.
    setContestReward(0, 5.0 * next);
    setContestReward(1, next);
  }
  OpenOn(parent, floor);
  removeFromParent();
}
