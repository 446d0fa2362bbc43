/*
 * Runs a popup with an eight-segment wheel whose result is settled before it turns. init draws the
 * amounts, builds the wheel and shows either the free Spin button or the button that offers a
 * video. A finished video is noticed by a scheduled poll, which arms the Spin button; Spin then
 * picks the angle, credits and saves the prize, and starts the animation that leads to the prize
 * layer and its Collect button. The button tags carry the state between these steps: kArmedTag
 * marks a video spin and kOfferTag a video offer that can be tapped. After a video spin the saved
 * time stamp drives the countdown until the offer returns.
 */
#include "shop/spin_wheel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "bridge/demo_class.h"
#include "core/economy.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "core/text_format.h"
#include "core/time_stamps.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/seams.h"
#include "ui/effects.h"
#include "ui/floor_hub.h"
#include "ui/labels.h"
#include "ui/layout.h"
#include "ui/number_format.h"
#include "ui/reward_effects.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

constexpr const char* kPollKey = "WatchVideo";
// In seconds. Remaining measures the saved stamp against it, and the countdown shows what is left.
constexpr int kCooldown = 300;
// OfferRespin stops the ticker by this tag, so UpdateTimer must start it under the same one.
constexpr int kCountdownActionTag = 1653;
const Vec2 kButtonAt{322, 242};

// at is a place on the wheel; labelAt is a place inside the segment's own sprite, because the
// label is added to that sprite and turns with it.
struct Segment {
  int type;  // 0 coins, 1 diamonds, 2 badges
  Vec2 at, labelAt;
};
// The index ties several things together: the picture number, the sprite's tag, the entry in
// Amounts and the result of SegmentAt. The coin segments are 3, 6 and 7, the places DrawAmounts
// fills from income, so reordering this table means changing that function too.
const Segment kSegments[8] = {
    {1, {273, 423}, {43, 93}}, {2, {378, 376}, {32, 113}}, {1, {423, 274}, {39, 98}}, {0, {379, 164}, {24, 98}},
    {2, {269, 119}, {19, 104}}, {1, {167, 165}, {36, 98}}, {0, {131, 277}, {26, 106}}, {0, {175, 377}, {29, 106}},
};
const char* const kTypeWord[3] = {"Money", "Diamond", "Badge"};

// Seconds of income; 300..400 coins a second while there is none.
double IncomeBase() {
  // Called afresh for each coin segment, so without income the three prizes rest on separate
  // random bases.
  const double pps = getPerSecondCoin();
  return pps > 0 ? pps : 300.0 + random32() % 101;
}

// Diamonds and badges have fixed amounts, while the zeros at 3, 6 and 7 are placeholders for
// coins. At 50 coins a second segment 3 holds 20 to 50 seconds of income, 1000 to 2500 coins;
// segment 6 holds 50 to 100 seconds and segment 7 holds 100 to 125. Each multiplier is drawn in
// its own statement, which fixes the order of the random draws.
std::vector<double> DrawAmounts() {
  std::vector<double> a = {20, 10, 13, 0, 15, 35, 0, 0};
  const double m3 = random32() % 31 + 20;
  a[3] = m3 * IncomeBase();
  const double m6 = random32() % 51 + 50;
  a[6] = m6 * IncomeBase();
  const double m7 = random32() % 26 + 100;
  a[7] = m7 * IncomeBase();
  return a;
}

// While this saved flag is set, UpdateTimer shows the countdown; it is cleared as soon as the wait
// is found to be over.
std::string timerShowKey() { return format("isTimerShow_%d", SPINWHEELNO); }

std::string CountdownText(int minutes, int seconds) {
  char text[64];
  // The precision pads both numbers to two digits, so 4 and 5 give "04 : 05".
  std::snprintf(text, sizeof text, "Come Back In \n %.2d : %.2d", minutes, seconds);
  return text;
}

int Remaining() {
  // The elapsed time is capped as a double before the cast, so a very old stamp cannot overflow
  // the int. 100 seconds since the stamp leave 200; 5000 are cut to 300 and leave 0.
  const int t = static_cast<int>(std::min<double>(kCooldown, getSavedTimeINTotalSecForBooster(SPINWHEELNO)));
  return std::max(0, kCooldown - t);
}

void Credit(int type, double amount) {
  if (type == 0) INCTotalCoin(amount);
  else if (type == 1) INCTotalDiamond(amount);
  else INCTotalCupan(amount);
}

}  // namespace

SpinWheelPopup* SpinWheelPopup::create() { return CreateInitialised<SpinWheelPopup>(); }
Scene* SpinWheelPopup::createScene() { return SceneWith<SpinWheelPopup>(); }

// Segments are numbered clockwise and the wheel turns clockwise, so they reach the pointer in
// falling order. An angle of 45 gives step 1 and segment 7, 90 gives segment 6, and a full turn
// gives 0 again. The angle must not be negative, or the result leaves 0 to 7.
int SpinWheelPopup::SegmentAt(int a) {
  const int s = (a % 360) / 45;
  return s == 0 ? 0 : 8 - s;
}

bool SpinWheelPopup::init() {
  if (!initPopup({"Munchmill : SpinWheelPopup", true, 1.0f})) return false;
  layout::Widgets w = layout::Build(this, {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Picture("panel", "Common_BigPopupBG.png").At(318, 547),
      layout::Label("title", "SPINNER").In("panel").At(314, 775).Style(Text(45, 280, 50).Bold()),
      layout::Picture("wheel", "SpinWheel_Wheel.png").At(322, 612),
      layout::Picture("cover", "SpinWheelTransParent.png").At(322, 612).Z(20).Hidden(),
      layout::Picture("pointer", "SpinWheel_WheelPart.png").At(324, 787).Z(10),
  });
  Dimmer = w.sprite("dimmer");
  Wheel = w.sprite("wheel");
  Cover = w.sprite("cover");
  SetGuard(Dimmer);
  // The countdown's box is taken from the loaded cover picture, which is why the label is built in
  // a second step.
  const Size cover = Cover->getContentSize();
  layout::BuildInto(w, Cover, {
      layout::Label("countdown", "Come Back Later").At(W(0.5f), H(0.5f))
          .Style(Text(50, cover.width - 50, cover.height - 20).Outline(Color4B::RED, 3)),
  });
  CountdownLabel = w.label("countdown");

  // Drawn once per popup: the labels, the credit in Spin and the prize text all read these same
  // numbers.
  Amounts = DrawAmounts();
  for (int i = 0; i < 8; ++i) {
    char picture[40];
    std::snprintf(picture, sizeof picture, "SpinWheel_Item%d.png", i);
    Sprite* seg = TPSprite::create(picture);
    seg->setPosition(kSegments[i].at);
    // One eighth of a turn per segment, matching the 45 degree steps in SegmentAt and Spin.
    seg->setRotation(45.0f * i);
    seg->setScale(1.1f);
    // The tag is the segment index; CreateSubLayer reads it back from the sprite it is handed.
    Wheel->addChild(seg, 0, i);
    Label* label = MakeLabel(valueConverter(Amounts[static_cast<size_t>(i)], false),
                             Text(30, 70, 40).Colour(i % 2 == 0 ? Color4B(0, 251, 254, 255) : Color4B(3, 44, 101, 255)));
    label->setPosition(kSegments[i].labelAt);
    seg->addChild(label, 0, kSegments[i].type);
    Segments.push_back(seg);
    AmountLabels.push_back(label);
  }

  // Spin and respin share one place, so at most one of them may be visible. The saved first-spin
  // flag decides which one below.
  layout::BuildInto(w, this, {
      layout::Picture("spin", "Congo_BTN.png").At(kButtonAt.x, kButtonAt.y).Hidden(),
      layout::Picture("respin", "Congo_BTN.png").At(kButtonAt.x, kButtonAt.y).Tag(kArmedTag),
      layout::Picture("close", "Common_PopupCloseBTN_Small.png").At(586, 922),
      layout::Picture("hand", "IndicationHand.png").At(kButtonAt.x, kButtonAt.y).Z(1012).Anchor(0.3f, 0.9f),
  });
  SpinButton = w.sprite("spin");
  RespinButton = w.sprite("respin");
  CloseButton = w.sprite("close");
  Hand = w.sprite("hand");
  Hand->setOpacity(0);
  const Size bs = SpinButton->getContentSize();
  layout::BuildInto(w, SpinButton, {
      layout::Label("spinText", "Spin").At(bs.width / 2, bs.height / 2 + 5).Tag(kCaptionTag)
          .Style(Text(60, bs.width - 10, bs.height - 5).Colour(2, 51, 81)),
  });
  layout::BuildInto(w, RespinButton, {
      layout::Picture("videoIcon", "ATM_VideoIcon.png").At(55, 62),
      layout::Label("respinText", " Watch Ad For\nFree Respin").At(173, 61).Tag(kCaptionTag)
          .Style(Text(30, 165, 70).Colour(2, 51, 81).Bold()),
  });
  VideoIcon = w.sprite("videoIcon");
  // The delayed Show makes the hand visible after 1.5 seconds whatever was set before it, and the
  // endless pulse starts then. Until a hint is wanted, opacity 0 is what keeps the hand unseen.
  Hand->runAction(Sequence::create(Hide::create(), DelayTime::create(1.5f), Show::create(),
                                   CallFunc::create([this] {
                                     Hand->runAction(RepeatForever::create(Sequence::create(
                                         ScaleTo::create(0.3f, 0.8f), DelayTime::create(0.1f), ScaleTo::create(0.3f, 1),
                                         DelayTime::create(0.3f))));
                                   })));

  if (savestore::getBool(kFirstSpinKey)) {
    // With the free spin used, the offer tag makes the video button answer taps.
    RespinButton->setTag(kOfferTag);
    Hand->setVisible(false);
    Hand->setOpacity(0);
  } else {
    // The free spin is marked used when it is spun, so closing before it keeps it.
    SpinButton->setVisible(true);
    RespinButton->setVisible(false);
    ShowHint(0);
  }
  // Comes last because a running cooldown overrides the choice above: it covers the wheel and
  // hides the video button.
  UpdateTimer();
  return true;
}

// 0 points the hand at Spin, 1 at Collect, and other values hide it. The pending fade-in, tagged
// 7, is stopped first, or it could raise the opacity again after the hand was hidden.
void SpinWheelPopup::ShowHint(int a) {
  Hand->stopActionByTag(7);
  if (a == 0 || a == 1) {
    Node* on = a == 0 ? static_cast<Node*>(SpinButton) : CollectButton;
    if (!on) return;
    // The buttons sit in different parents, Collect inside the prize layer, so the place is taken
    // through world space.
    Hand->setPosition(on->getParent()->convertToWorldSpace(on->getPosition()));
    Hand->setVisible(true);
    Action* show = Sequence::create(DelayTime::create(0.3f), FadeIn::create(0));
    show->setTag(7);
    Hand->runAction(show);
  } else {
    Hand->setVisible(false);
    Hand->setOpacity(0);
  }
}

// Undoes what WatchVideo did to the button: its parked place, zero opacity and armed tag. The
// ticker stops here, so Tick does not run on after the offer is back.
void SpinWheelPopup::OfferRespin() {
  CountdownLabel->stopAllActionsByTag(kCountdownActionTag);
  Cover->setVisible(false);
  RespinButton->setPosition(kButtonAt);
  RespinButton->setOpacity(255);
  RespinButton->setVisible(true);
  RespinButton->setTag(kOfferTag);
}

void SpinWheelPopup::UpdateTimer() {
  if (!savestore::getBool(timerShowKey())) return;
  Cover->setVisible(true);
  RespinButton->setVisible(false);
  const int r = Remaining();
  // The wait ran out while nothing was ticking, for example with the popup closed. The flag is
  // cleared and the offer made at once, without a ticker.
  if (r <= 0) {
    savestore::setBool(timerShowKey(), false);
    savestore::flush();
    OfferRespin();
    return;
  }
  // 245 seconds left become 4 minutes and 5 seconds.
  Minutes = r / 60;
  Seconds = r % 60;
  SetTextAndRefit(CountdownLabel, CountdownText(Minutes, Seconds));
  RestartSecondTicker(CountdownLabel, kCountdownActionTag, [this] { Tick(); });
}

void SpinWheelPopup::Tick() {
  // Read from the stamp, so time away counts and the 300 s are never outlasted.
  const int r = Remaining();
  Minutes = r / 60;
  Seconds = r % 60;
  SetTextAndRefit(CountdownLabel, CountdownText(Minutes, Seconds));
  if (r > 0) return;
  savestore::setBool(timerShowKey(), false);
  savestore::flush();
  OfferRespin();
}

// Tests run from the prize layer down to the close button, and the first match wins. Touches that
// match nothing still return true, so the popup claims them.
bool SpinWheelPopup::onTouchBegan(Touch* touch, Event*) {
  if (TapsBlocked()) return true;
  const Vec2 at = touch->getLocation();
  // The parent test ties the button to the prize layer now showing, and PrizePending lets it be
  // collected once per spin.
  if (Node* prize = getChildByTag(kPrizeTag)) {
    if (CollectButton && CollectButton->getParent() == prize && PrizePending && isTapped(CollectButton, at, false) &&
        CollectButton->getOpacity() == 255) {
      ShowHint(2);
      CollectButton->stopAllActions();
      CommonUITap();
      // Outlasts the 2.2 seconds of waiting and shrinking below, so EndOfCollect has set the
      // buttons before the block ends.
      BusyFor(2.5f);
      ShowPicture(CollectButton, "Congo_Press_BTN.png");
      const Vec2 from = prize->convertToWorldSpace(CollectButton->getPosition());
      ItemGotoPanelShow(this, kSegments[SegmentAt(StopAngle)].type, from);
      PrizePending = false;
      prize->runAction(Sequence::create(DelayTime::create(2.0f), ScaleTo::create(0.2f, 0),
                                        CallFunc::create([this] { EndOfCollect(); })));
      return true;
    }
  }
  // The tag test refuses a button whose video has been watched but not yet spun; the action test
  // refuses one still animating.
  if (RespinButton->isVisible() && isTapped(RespinButton, at, false) && RespinButton->getNumberOfRunningActions() == 0 &&
      RespinButton->getTag() != kArmedTag) {
    ShowHint(2);
    CommonUITap();
    ShowPicture(RespinButton, "Congo_Press_BTN.png");
    // Ten lower, to follow the pressed picture; onTouchEnded puts it back.
    VideoIcon->setPosition(55, 52);
    // The request clears its own flag first, so an earlier video's late answer arms nothing.
    savestore::setBool(kVideoFlag, false);
    savestore::flush();
    demoClass::showVideoAd(kVideoFlag);
    // Dropping the old poll first keeps a single one however often a video is asked for.
    unschedule(kPollKey);
    schedule([this](float) { WatchVideo(); }, kPollKey);
    return true;
  }
  if (SpinButton->isVisible() && isTapped(SpinButton, at, false) && SpinButton->getOpacity() == 255) {
    Spin();
    return true;
  }
  if (!PrizePending && isTapped(CloseButton, at, false)) {
    TapEffect(CloseButton);
    CloseTapSound();
    HidePopup();
  }
  return true;
}

void SpinWheelPopup::Spin() {
  ShowHint(2);
  Spun = true;
  ShowPicture(SpinButton, "Congo_Press_BTN.png");
  CommonUITap();
  SetAvailable(SpinButton, false);
  SpinButton->runAction(Sequence::create(DelayTime::create(1.0f), Hide::create()));
  // 21600 is 60 full turns, so it adds spin without changing the segment. A draw of 2 gives 21690,
  // which is 90 past a full turn: segment 6.
  StopAngle = static_cast<int>(random32() & 7) * 45 + 21600;
  const int won = SegmentAt(StopAngle);
  // WatchVideo put this tag on the button; without it the spin is the free one. It decides whether
  // the cooldown is stamped or the free spin is marked used.
  const bool video = SpinButton->getTag() == kArmedTag;
  {
    // The prize and what marks this spin used reach the disk together.
    savestore::Batch batch;
    Credit(kSegments[won].type, Amounts[static_cast<size_t>(won)]);
    if (video) SaveTimeForBooster(SPINWHEELNO);
    else savestore::setBool(kFirstSpinKey, true);
    savestore::flush();
  }
  PrizePending = true;
  // The wheel winds back half a turn, speeds up to a quarter of the angle and slows into the full
  // one. The last target is absolute, so the integer division in StopAngle / 4 does not shift
  // where it rests.
  Wheel->runAction(Sequence::create(EaseInOut::create(RotateBy::create(1, -180), 2),
                                    CallFunc::create([] { PlaySFX("wheel spin.mp3"); }),
                                    EaseExponentialIn::create(RotateTo::create(1, static_cast<float>(StopAngle / 4))),
                                    EaseExponentialOut::create(RotateTo::create(4, static_cast<float>(StopAngle))),
                                    CallFunc::create([this] { CheckPrize(); })));
}

// Works the segment out again from the unchanged StopAngle, so the prize shown is the one Spin
// credited.
void SpinWheelPopup::CheckPrize() { CreateSubLayer(Segments[static_cast<size_t>(SegmentAt(StopAngle))]); }

void SpinWheelPopup::CreateSubLayer(Sprite* picture) {
  // A video spin parks the Spin button and leaves the video button armed; a free spin turns the
  // video button into an offer. EndOfCollect tells the two apart by that tag.
  if (SpinButton->getTag() == kArmedTag) Park(SpinButton);
  else RespinButton->setTag(kOfferTag);
  // After a video spin the old prize layer stays, shrunk to nothing, until the next prize removes
  // it here. Touches look the layer up by tag, so there must be just one.
  removeChildByTag(kPrizeTag);
  auto* prize = Layer::create();
  prize->setScale(0);
  addChild(prize, 20, kPrizeTag);
  const int seg = picture->getTag();
  const int type = kSegments[seg].type;
  Sprite* shown = TPSprite::createWithTPSpriteFrame(picture->getSpriteFrame());
  shown->setPosition(324, 683);
  shown->setScale(2);
  shown->setTag(seg);
  layout::Widgets w = layout::Build(prize, {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
  });
  // Added after the dimmer so that the prize is drawn over it.
  prize->addChild(shown);
  const std::string text = valueConverter(Amounts[static_cast<size_t>(seg)], false) + " " + kTypeWord[type];
  layout::BuildInto(w, prize, {
      layout::Label("prize", text).At(317, 478).Tag(type).Style(Text(100, 300, 100).Bold()),
      layout::Picture("collect", "Congo_BTN.png").At(314, 329),
  });
  CollectButton = w.sprite("collect");
  const Size bs = CollectButton->getContentSize();
  layout::BuildInto(w, CollectButton, {
      layout::Label("collectText", "Collect").At(bs.width / 2, bs.height / 2 + 5).Tag(kCaptionTag)
          .Style(Text(40, bs.width - 10, bs.height - 5).Colour(Color4B(0, 28, 66, 110)).Bold()),
  });
  CollectButton->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, 0.95f), ScaleTo::create(0.3f, 1))));
  // The hint waits until the layer has full scale, because ShowHint converts the button's place
  // through that scale.
  prize->runAction(Sequence::create(Spawn::create(JumpBy::create(1, Vec2(0, 0), 50, 2), ScaleTo::create(1, 1)),
                                    CallFunc::create([this] { ShowHint(1); })));
}

// Runs once the prize layer has shrunk. The cooldown was stamped when the wheel started, so time
// spent on the turn and the prize screen already counts towards it.
void SpinWheelPopup::EndOfCollect() {
  if (RespinButton->getTag() == kArmedTag) {
    // A video spin: its cooldown was stamped with its prize.
    UpdateTimer();
    Cover->setVisible(true);
    RespinButton->setVisible(false);
  } else {
    ShowHint(2);
    RespinButton->setVisible(true);
    removeChildByTag(kPrizeTag);
    // The removed layer held this button, and ShowHint and the touch handlers test the pointer
    // before using it.
    CollectButton = nullptr;
  }
}

void SpinWheelPopup::WatchVideo() {
  // Polled until the video's flag arrives, then the poll ends and the Spin button takes the video
  // button's place.
  if (!savestore::takeFlag(kVideoFlag)) return;
  unschedule(kPollKey);
  RespinButton->setVisible(false);
  // Keeps the button from asking for another video and tells EndOfCollect that this was a video
  // spin.
  RespinButton->setTag(kArmedTag);
  Park(RespinButton);
  RespinButton->setOpacity(0);
  // Back where it was, so a second video spin is possible after the cooldown.
  SpinButton->setPosition(kButtonAt);
  SpinButton->setTag(kArmedTag);
  SpinButton->setOpacity(255);
  SpinButton->setVisible(true);
  ShowHint(0);
}

void SpinWheelPopup::onTouchEnded(Touch*, Event*) {
  ShowPicture(RespinButton, "Congo_BTN.png");
  VideoIcon->setPosition(55, 62);
  ShowPicture(SpinButton, "Congo_BTN.png");
  if (CollectButton && getChildByTag(kPrizeTag)) ShowPicture(CollectButton, "Congo_BTN.png");
}

// The poll stops before the fade, so a late video answer cannot arm a wheel that is closing.
void SpinWheelPopup::HidePopup() {
  unschedule(kPollKey);
  Dimmer->runAction(Sequence::create(DelayTime::create(0.1f), FadeOut::create(0.1f), CallFunc::create([this] {
                                       SetSwallowTouches(false);
                                       // The callback comes before the removal, which may destroy
                                       // this object.
                                       CloseCallBack();
                                       removeFromParent();
                                     })));
}
