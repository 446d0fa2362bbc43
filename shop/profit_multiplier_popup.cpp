/*
 * Switches on a timed profit multiplier after a rewarded video and counts down the time it has
 * left. The saved stamp is the source of the time, and a saved show flag tells whether a run is
 * being counted. UpdateTimerATM reads both to choose between offer and countdown, and Tick repeats
 * the reading each second until the run ends. A video request clears its flag and starts a poll;
 * WatchVideo takes the flag, saves the stamp, switches the booster on and removes the popup.
 */
#include "shop/profit_multiplier_popup.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "bridge/demo_class.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "core/text_format.h"
#include "core/time_stamps.h"
#include "engine/actions.h"
#include "engine/seams.h"
#include "ui/effects.h"
#include "ui/floor_hub.h"
#include "ui/layout.h"
#include "ui/labels.h"
#include "ui/multi_language.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

constexpr const char* kPollKey = "WatchVideo";
constexpr const char* kRainKey = "MoneyDownSideFlow";
constexpr int kCountdownActionTag = 5659;
constexpr int kBanner = 8;
constexpr const char* kBannerText = "3 X Profit For 20 Minutes";

// This file reads the flag and sets it to false, but never to true. While it is false,
// UpdateTimerATM leaves the popup as it stands.
std::string timerShowKey() { return format("isTimerShow_%d", PROFITVIDEONO); }

// Both numbers are padded to two digits, so 7 and 5 give "07:05".
std::string CountdownText(int minutes, int seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "Come Back In %.2d:%.2d", minutes, seconds);
  return text;
}

const std::vector<layout::Row>& Rows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("panel", "Common_MediumPopupBG.png").At(320, 561),
      layout::Label("title", "3X Magic").In("panel").At(W(0.5f), 593).Style(Text(40, 400, 45).Bold()),
      layout::Picture("character", "CU_Character.png").At(329, 603).Scale(0.8f, 1),
      layout::Picture("line", "Achievement_Line.png").In("panel").At(314, 189),
      layout::Picture("close", "Common_PopupCloseBTN_Big.png").At(584, 836),
      layout::Picture("video", "MPP_VideoBTN.png").At(330, 355),
      layout::Picture("videoIcon", "ATM_VideoIcon.png").In("video").At(54, 49),
      layout::Label("offer", "Watch Ad To Get 3X Profit For 20 Mins").In("video").At(259, 49)
          .Style(Text(60, 316, 80).Colour(2, 50, 80)),
      layout::Label("countdown", "Come Back In 05:00").In("video").At(225.5f, 45.5f).Z(100).Hidden()
          .Style(Text(60, 273, 60)),
  };
  return rows;
}

// The running time: the stamp's seconds, never more than the whole run is long, so the countdown
// never shows more than 20:00 and ends on time whatever happened to the clock meanwhile.
int Remaining() {
  // Whole seconds since the stamp are taken off the run of 1200: after 500 seconds 700 remain, and
  // from 1200 seconds on the result is 0.
  const double t = getSavedTimeINTotalSecForBooster(PROFITVIDEONO);
  return std::max(0, MultiplyProfitePopup::kRunSeconds - std::min<int>(MultiplyProfitePopup::kRunSeconds, static_cast<int>(t)));
}

// The two changes belong together. With the show flag cleared but booster 0 still on,
// UpdateTimerATM would return early and this popup would no longer end the booster.
void EndMultiplier() {
  savestore::Batch batch;
  savestore::setBool(timerShowKey(), false);
  savestore::flush();
  setTemporaryBooster(0, false);
}

}  // namespace

MultiplyProfitePopup* MultiplyProfitePopup::create() { return CreateInitialised<MultiplyProfitePopup>(); }
Scene* MultiplyProfitePopup::createScene() { return SceneWith<MultiplyProfitePopup>(); }

bool MultiplyProfitePopup::init() {
  if (!initPopup({"Munchmill : MultiplyProfitePopup", true, 1.0f})) return false;
  layout::Widgets w = layout::Build(this, {layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f))});
  Dimmer = w.sprite("dimmer");
  Create_PlayArea();
  return true;
}

void MultiplyProfitePopup::Create_PlayArea() {
  Sprite* stencil = TPSprite::create("MultiPlyPopupCipper.png");
  stencil->setPosition(325, 616);
  stencil->setOpacity(0);
  // The coins are added to this node and not to the popup, so they are drawn only where the
  // stencil lets them through.
  Clipper = ClippingNode::create(stencil);
  Clipper->setAlphaThreshold(0.8f);
  addChild(Clipper);

  layout::Widgets w = layout::Build(this, Rows());
  CloseButton = w.sprite("close");
  VideoButton = w.sprite("video");
  VideoIcon = w.sprite("videoIcon");
  OfferLabel = w.label("offer");
  CountdownLabel = w.label("countdown");

  OnTap(CloseButton, Tap::Do([this] { ClosePopup(Exit::WithScale); }).Sound(CloseTapSound));
  // Inert during the countdown: the button is unavailable then.
  OnTap(VideoButton, Tap::Do([this] { RequestVideo(); }).AtOnce().Sound(CommonUITap).NoPulse().OnlyAvailable());

  schedule([this](float) { MoneyDownSideFlow(); }, 0.5f, kRainKey);
  // Comes last because it changes the labels and the button fetched above. If no run is active it
  // does nothing, and the rows' own state, offer shown and countdown hidden, stands.
  UpdateTimerATM();
}

void MultiplyProfitePopup::MoneyDownSideFlow() {
  Sprite* coin = TPSprite::create("PM_ManagerCoinIMG.png");
  const uint32_t r1 = random32();
  // An odd draw puts the coin in the left band, x 47 to 208, and an even one in the right, x 438
  // to 594, which leaves the middle free.
  const float x = (r1 % 2 == 1) ? 47.0f + static_cast<float>(random32() % 162) : 438.0f + static_cast<float>(random32() % 157);
  coin->setPosition(x, 850);
  Clipper->addChild(coin);
  // The coin falls from 850 to 350 and then removes itself. With one new coin every 0.5 seconds
  // and a fall of 1.5, about three are alive at a time; without the removal they would pile up.
  coin->runAction(Sequence::create(MoveBy::create(1.5f, Vec2(0, -500)), RemoveSelf::create()));
}

void MultiplyProfitePopup::ShowOffer() {
  // Stopped by tag, so other actions on the label go on. Tick relies on this to end its own
  // ticker.
  CountdownLabel->stopAllActionsByTag(kCountdownActionTag);
  OfferLabel->setVisible(true);
  CountdownLabel->setVisible(false);
  VideoIcon->setVisible(true);
  VideoButton->setColor(Color3B(255, 255, 255));
  SetAvailable(VideoButton, true);
}

void MultiplyProfitePopup::ShowCountdown() {
  OfferLabel->setVisible(false);
  CountdownLabel->setVisible(true);
  VideoIcon->setVisible(false);
  VideoButton->setColor(Color3B(50, 50, 50));
  // This is what makes the button inert, since its tap was registered with OnlyAvailable.
  // ShowOffer makes it available again.
  SetAvailable(VideoButton, false);
}

void MultiplyProfitePopup::UpdateTimerATM() {
  if (!savestore::getBool(timerShowKey())) return;
  const int r = Remaining();
  // The run may have ended while no popup was open to count it, so the clean-up is done on
  // opening.
  if (r <= 0) {
    ShowOffer();
    EndMultiplier();
    return;
  }
  ShowCountdown();
  // With 754 seconds left this gives 12 and 34, shown as 12:34.
  Minutes = r / 60;
  Seconds = r % 60;
  SetTextAndRefit(CountdownLabel, CountdownText(Minutes, Seconds));
  RestartSecondTicker(CountdownLabel, kCountdownActionTag, [this] { Tick(); });
}

void MultiplyProfitePopup::Tick() {
  // Read from the stamp each second, so time the app spent in the background counts.
  const int r = Remaining();
  Minutes = r / 60;
  Seconds = r % 60;
  SetTextAndRefit(CountdownLabel, CountdownText(Minutes, Seconds));
  // At 0 the label has just been set to 00:00; the lines below then end the run and bring the
  // offer back.
  if (r > 0) return;
  // The floor's refresh may have ended it first; ending it twice changes nothing.
  EndMultiplier();
  ShowOffer();
}

void MultiplyProfitePopup::RequestVideo() {
  // The label's visibility stands for the state: it is hidden exactly while the countdown shows,
  // so no new video can be requested during a run.
  if (!OfferLabel->isVisible()) return;
  // The request clears its own flag first, so an earlier video's late answer switches nothing on.
  savestore::setBool(kVideoFlag, false);
  savestore::flush();
  demoClass::showVideoAd(kVideoFlag);
  // A second tap replaces the poll under this key instead of adding another.
  unschedule(kPollKey);
  schedule([this](float) { WatchVideo(); }, kPollKey);
}

void MultiplyProfitePopup::WatchVideo() {
  if (!savestore::takeFlag(kVideoFlag)) return;
  // The poll that pays stops in the same step.
  unschedule(kPollKey);
  {
    savestore::Batch batch;
    // Stamp and booster are saved in one batch because the booster's end is worked out from the
    // stamp; an old stamp would cut the new run short.
    SaveTimeForBooster(PROFITVIDEONO);
    setTemporaryBooster(0, true);
  }
  UpdateTimerATM();
  // The banner goes on the parent because this popup is removed 0.2 seconds later and would take
  // its own children with it.
  if (Node* parent = getParent()) BoosterUseEffect(parent, kBanner, kBannerText);
  DisableTouch();
  After(0.2f, [this] { removeFromParent(); });
  if (FloorHub* floor = Floor()) floor->CoinDoubleParticleRestart();
}
