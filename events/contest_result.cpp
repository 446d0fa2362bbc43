/*
 * Shows how a contest round ended and, on a win, pays its stored rewards. The popup starts as a
 * dimmer with an empty content layer, because the outcome is not known at creation. The race then
 * hands over the two button steps through SetSteps and calls CreateResultWith, which picks the win
 * or loss rows, fills in the texts and connects the buttons. The round number is only read here;
 * raising it is left to the step behind the next button.
 */
#include "events/contest_result.h"

#include <vector>

#include "core/saved_game.h"
#include "core/store_io.h"
#include "core/text_format.h"
#include "engine/actions.h"
#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/multi_language.h"
#include "ui/number_format.h"
#include "ui/screen_kit.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

LabelStyle ButtonText(uint8_t r, uint8_t g, uint8_t b) { return Text(45).Colour(r, g, b).Bold(); }

// The row names are the keys CreateResultWith looks up, so a rename must be made in both places.
// The amounts and the next caption are empty and the reward boxes have no position here, since
// those are set when the result is built.
const std::vector<layout::Row>& WinRows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("background", "CR_WinPopupBG.png").At(320, 605),
      layout::Label("heading", "Winner").In("background").At(309, 521).Style(Text(50, 200, 45).Bold()),
      layout::Label("message", "Congrats For The\nREWARD!").In("background").At(313, 388)
          .Style(Text(80, 450, 130).Bold()),
      layout::Picture("reward0", "CE_RewardBG.png").In("background"),
      layout::Picture("rewardIcon0", "TP_Diamond.png").In("reward0").At(W(0.5f), H(0.5f, 20)).Scale(1.35f),
      layout::Label("rewardAmount0", "").In("reward0").At(W(0.5f), 3).Anchor(0.5f, 0).Box(W(1, -15), H(0.5f))
          .Style(Text(40).Align(TextHAlignment::CENTER, TextVAlignment::BOTTOM).Colour(0, 54, 55).Bold()),
      layout::Picture("reward1", "CE_RewardBG.png").In("background"),
      layout::Picture("rewardIcon1", "TP_Coupan.png").In("reward1").At(W(0.5f), H(0.5f, 20)).Scale(1.35f),
      layout::Label("rewardAmount1", "").In("reward1").At(W(0.5f), 3).Anchor(0.5f, 0).Box(W(1, -15), H(0.5f))
          .Style(Text(40).Align(TextHAlignment::CENTER, TextVAlignment::BOTTOM).Colour(0, 54, 55).Bold()),
      layout::Picture("left", "Congo_BTN.png").At(198, 440),
      layout::Label("leftText", "Quit").In("left").At(W(0.5f), H(0.5f, 5)).Box(W(1, -10), H(1, -15))
          .Tag(PopupBase::kCaptionTag).Style(ButtonText(2, 50, 80)),
      layout::Picture("next", "CR_NextBTN.png").At(471, 438),
      layout::Label("nextText", "").In("next").At(W(0.5f), H(0.5f, 5)).Box(W(1, -10), H(1, -15))
          .Tag(PopupBase::kCaptionTag).Style(ButtonText(132, 45, 2)),
  };
  return rows;
}

// There is no "next" row, so NextButton stays null after a loss.
const std::vector<layout::Row>& LossRows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("background", "CR_LoosePopupBG.png").At(320, 650),
      layout::Label("heading", "Looser").In("background").At(309, 430).Style(Text(50, 200, 45).Bold()),
      layout::Label("sorry", "Sorry!").In("background").At(310, 322).Style(Text(80, 450, 130).Bold()),
      layout::Label("message", "You Lost The Round.").In("background").At(317, 247).Style(Text(70, 450, 100).Bold()),
      layout::Picture("left", "Congo_BTN.png").At(329, 536),
      layout::Label("leftText", "Exit").In("left").At(W(0.5f), H(0.5f, 5)).Box(W(1, -10), H(1, -15))
          .Tag(PopupBase::kCaptionTag).Style(ButtonText(2, 50, 80)),
  };
  return rows;
}

}  // namespace

ContestResult* ContestResult::create() { return CreateInitialised<ContestResult>(); }

bool ContestResult::init() {
  if (!initPopup({"Munchmill : ContestResult", true, 1.0f})) return false;
  layout::Widgets w = layout::Build(this, {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Layer("content"),
  });
  content_ = w.layer("content");
  return true;
}

// Either step may be empty: the tap handlers test their copy before calling it.
void ContestResult::SetSteps(std::function<void()> leave, std::function<void()> nextRound) {
  leave_ = std::move(leave);
  next_ = std::move(nextRound);
}

// Background doubles as the mark that the content exists, so a second call neither builds nor pays
// again, even with a different outcome.
void ContestResult::CreateResultWith(bool won) {
  if (Background) return;  // built once
  Won = won;
  layout::Widgets w = layout::Build(content_, won ? WinRows() : LossRows());
  Background = w.sprite("background");
  LeftButton = w.sprite("left");
  SetGuard(Background);
  if (won) {
    NextButton = w.sprite("next");
    // The stored round is still the one just won, so after round 1 the button reads "Round 2".
    SetTextAndRefit(w.label("nextText"), format(MultiLanguage("Round %d").c_str(), getContestRound() + 1));
    for (int i = 0; i < 2; ++i) {
      Sprite* box = w.sprite(format("reward%d", i));
      // Puts 20 between the boxes, which share one picture: at a width of 130 their x positions
      // are 246 and 396.
      box->setPosition(246 + (box->getContentSize().width + 20) * static_cast<float>(i), 255);
      SetTextAndRefit(w.label(format("rewardAmount%d", i)), valueConverter(getContestReward(i), false));
    }
    {
      // Paid as it is shown: whatever removes the result afterwards, the round is paid once.
      savestore::Batch together;
      // The rewards must be read before the next-round step runs, as that overwrites both with the
      // following round's prizes.
      INCTotalDiamond(getContestReward(0));
      INCTotalCupan(getContestReward(1));
    }
    LeftButton->runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create([] { PlaySFX("level complete.mp3"); })));
  } else {
    LeftButton->runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create([] { PlaySFX("level fail.mp3"); })));
  }
  // The delay does nothing but keep an action running on the guard for 0.8 s, and both buttons are
  // tied to that guard by OnGuard.
  Background->runAction(DelayTime::create(kLockSeconds));

  // The steps remove the race and this result with it: each runs from a copy of its own.
  OnTap(LeftButton, Tap::Do([this] {
                      if (std::function<void()> leave = leave_) leave();
                    }).OnGuard().Sound(CommonUITap).NoPulse().Pressed("Congo_Press_BTN.png", 10));
  // Absent after a loss, when leaving is the only choice.
  if (NextButton)
    OnTap(NextButton, Tap::Do([this] {
                        if (std::function<void()> next = next_) next();
                      }).OnGuard().Sound(CommonUITap).NoPulse().Pressed("CR_NextBTN_Press.png", 10));
}
