// A floor's production cycle (start, countdown, re-arming), the finished box's way from the
// packing machine down the lift into storage, and the truck that turns storage into coins.
// Storage lives in the scene only: a new floor scene starts it empty.
#include <cmath>
#include <cstring>
#include <limits>

#include "core/achievements.h"
#include "core/saved_game.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/progress_timer.h"
#include "engine/seams.h"
#include "floor/building_tables.h"
#include "core/text_format.h"
#include "floor/playarea.h"
#include "floor/playarea_hint.h"
#include "ui/effects.h"
#include "ui/labels.h"
#include "ui/tp_sprite.h"
#include "ui/number_format.h"

using namespace stage;
using namespace building;
using TouchType = stage::ui::Widget::TouchEventType;

namespace {

constexpr double kShortestDuration = 2.5;

// Whole seconds of a cycle. The duration comes from the saved game, so a value that is not a
// number counts as the shortest duration and one too large for an int is clamped.
int cycleSeconds(double duration) {
  // Infinity lands here too, before the clamp below, and so gives 2 seconds like a NaN.
  if (!std::isfinite(duration)) duration = kShortestDuration;
  if (duration >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  // Fractions are cut off, not rounded: 90.7 gives 90, and a negative duration gives 0.
  return duration <= 0 ? 0 : static_cast<int>(duration);
}

Sprite* box(KeptBoxes& boxes, Node* parent, Vec2 pos, int z) {
  static const std::string kPicture = "PAF_PackingMachine_Box.png";
  return boxes.take(kPicture, parent, pos, z);
}

// Each round goes to the given scale and back, so it takes twice each: 3 rounds at 0.2 seconds
// last 1.2, and the node ends at scale 1.
void pulse(Node* node, float to, float each, unsigned times) {
  node->runAction(Repeat::create(Sequence::create(ScaleTo::create(each, to), ScaleTo::create(each, 1.0f)), times));
}

Sequence* squash() {
  return Sequence::create(ScaleTo::create(0.15f, 0.9f, 1.05f), ScaleTo::create(0.15f, 1.05f, 0.9f),
                          ScaleTo::create(0.15f, 0.9f, 1.05f), EaseBackIn::create(ScaleTo::create(0.2f, 1.0f)));
}

}  // namespace

// Starts one cycle: sets the clock, fills the bar over the same number of seconds, starts the
// product run and the countdown. The callers make sure that no countdown is running on the floor,
// since the label's actions are not stopped here as the bar's are.
void Playarea::UpdateTimerForTapToStart(int i) {
  if (i < 0 || i >= 10 || !ProductionBar[i]) return;
  const int secs = cycleSeconds(getDurationToMakeOneItem(i));
  // Hours are not split off: 3725 seconds become 62 minutes and 5 seconds, and TimerHour stays as
  // it was.
  TimerMinute[i] = secs / 60;
  TimerSecond[i] = secs % 60;
  // A progress action still running from an earlier cycle would set the bar after us.
  ProductionBar[i]->stopAllActions();
  ProductionBar[i]->runAction(ProgressFromTo::create(static_cast<float>(secs), 0, 100));
  FoodProcess(i);
  TimerLabel[i]->runAction(ProductionChains::take(Chains[static_cast<size_t>(i)].countdown, [this, i] {
    return RepeatForever::create(
        Sequence::create(CallFunc::create([this, i] { CountdownTick(i); }), DelayTime::create(1.0f)));
  }));
}

// Shows the time first and counts down after, so a cycle of 2 seconds shows 2, 1 and 0 and ends on
// the third tick, 2 seconds after the first.
void Playarea::CountdownTick(int i) {
  ClockIcon[i]->setVisible(true);
  char text[48];
  clockText(TimerHour[i], TimerMinute[i], TimerSecond[i], text);
  // Setting a label's text means laying it out again, so an unchanged text is left alone.
  if (TimerLabel[i]->getString() != text) TimerLabel[i]->setString(text);
  if (TimerMinute[i] == 0 && TimerSecond[i] == 0) {
    // Has to come before the re-arming below, which puts the next countdown on this same label;
    // stopping afterwards would end the new cycle at once.
    TimerLabel[i]->stopAllActions();
    ProductionBar[i]->stopAllActions();
    ProductionBar[i]->setPercentage(0);
    if (isAutoCollectFactory(i)) {
      UpdateTimerForTapToStart(i);
      TapToStartCover[i]->setVisible(false);
      FloorTapArea[i]->setPosition(kParked);
    } else {
      // Without auto collect the floor waits here for a tap: the cover shows and the tap area is
      // moved over the floor.
      TapToStartCover[i]->setVisible(true);
      FloorTapArea[i]->setPosition(FloorBG[i]->getPosition());
      ClockIcon[i]->setVisible(false);
    }
  } else if (TimerSecond[i] == 0) {
    // Borrows a minute: 1:00 is followed by 0:59.
    --TimerMinute[i];
    TimerSecond[i] = 59;
  } else {
    --TimerSecond[i];
  }
}

void Playarea::TapToStartPressed(Object* sender, TouchType type) {
  if (type != TouchType::ENDED || PopupOpen()) return;
  auto* node = dynamic_cast<Node*>(sender);
  if (!node) return;
  const int tag = node->getTag();
  for (int i = 0; i < static_cast<int>(TapToStartCover.size()); ++i) {
    // Two senders stand for the same floor: 10003 and 20003 both start floor 3.
    if (tag != 10000 + i && tag != 20000 + i) continue;
    stage::ui::Button* cover = TapToStartCover[i];
    // The cover is hidden while a cycle runs, so this also keeps a second tap from starting
    // another countdown on the same floor.
    if (cover->getOpacity() != 255 || !cover->isVisible()) return;
    WalkThroughTapped(this);
    PlaySFX("arrow tap.mp3");
    UpdateTimerForTapToStart(i);
    FloorTapArea[i]->setPosition(kParked);
    cover->setVisible(false);
    return;
  }
}

void Playarea::AutoCollectCallBack(int i) {
  if (i < 0 || i >= 10) return;
  setAutoCollectFactory(i, true);
  Achiv_ManagerAssignAtFoor(i);
  // A floor in the middle of a cycle goes on by itself when that cycle ends.
  if (i < static_cast<int>(TapToStartCover.size()) && isAutoCollectFactory(i) && TapToStartCover[i]->isVisible() &&
      i < getHowManyUnlockFactoryShuttor()) {
    UpdateTimerForTapToStart(i);
    TapToStartCover[i]->setVisible(false);
    FloorTapArea[i]->setPosition(kParked);
  }
}

// Called by the product run's hand-over. Puts a box at p on the floor, sends it to the lift and
// sets the packing machine moving.
void Playarea::GiftCreateFromMachine(int i, const Vec2& p) {
  if (i < 0 || i >= 10 || !FloorBG[i]) return;
  Sprite* gift = box(Boxes, FloorBG[i], p, 10);
  gift->setAnchorPoint(Vec2(0.5f, 0.15f));
  ProductionChains& kept = Chains[static_cast<size_t>(i)];
  // The way to the lift ends at the height the box starts at.
  if (std::memcmp(&kept.toLiftY, &p.y, sizeof p.y) != 0) {
    // Drops just the pool's references: a chain still moving an earlier box is held by its target
    // and plays to its end.
    kept.toLift.clear();
    kept.toLiftY = p.y;
  }
  // The lift gets its own box before this one is removed, so the picture does not disappear
  // between the two.
  gift->runAction(ProductionChains::take(kept.toLift, [this, i, p] {
    return Sequence::create(DelayTime::create(kBoxWait), MoveTo::create(kBoxToLift, Vec2(0, p.y)),
                            CallFunc::create([this, i] { GiftMoveINLift(i); }), RemoveSelf::create());
  }));
  // Back and front squash at the same moment, and a running action belongs to a single target,
  // hence a pool for each.
  PackingMachineBack[i]->runAction(ProductionChains::take(kept.squashBack, squash));
  PackingMachineFront[i]->runAction(ProductionChains::take(kept.squashFront, squash));
  PackingMachineLight[i]->runAction(ProductionChains::take(kept.light, [] {
    return Sequence::create(ProgressFromTo::create(0.35f, 0, 100), ProgressFromTo::create(0.35f, 100, 0));
  }));
}

// The second half of the box's way: blinks the green arrow, puts a new box on the scroll view and
// rides it down the shaft.
void Playarea::GiftMoveINLift(int i) {
  Sprite* green = LiftArrowGreen[i];
  ProductionChains& kept = Chains[static_cast<size_t>(i)];
  if (kept.arrowOf != green) {  // its steps name the arrow they light
    kept.arrow.clear();
    kept.arrowOf = green;
  }
  green->runAction(ProductionChains::take(kept.arrow, [green] {
    return Sequence::create(
        CallFunc::create([green] { green->setOpacity(255); }),
        Repeat::create(Sequence::create(FadeTo::create(0.06f, 100), FadeTo::create(0.06f, 255)), 5),
        CallFunc::create([green] { green->setOpacity(0); }));
  }));

  const Vec2 arrow = LiftArrow[i]->getPosition();
  Sprite* gift = box(Boxes, FloorScrollView, Vec2(arrow.x - 5, arrow.y + 2), 20);
  gift->setScale(1.3f);
  // A faster gift speed shortens the ride, down to the factor's floor.
  float f = kLiftFactorMax - getGiftMovementSpeed();
  // Written as a negated range check so that a NaN speed also ends at the smallest factor, as does
  // a result above the largest.
  if (!(f >= kLiftFactorMin && f <= kLiftFactorMax)) f = kLiftFactorMin;
  const float x = LiftShaft[0]->getPositionX();
  const float y = gift->getPositionY();
  const std::array<float, 3> from{x, y, f};
  // The kept chains have their positions and times built in, so a change of shaft, height or speed
  // makes them useless. The comparison is by bytes, which lets even a NaN match itself.
  if (std::memcmp(from.data(), kept.downFrom.data(), sizeof from) != 0) {
    kept.down.clear();
    kept.downFrom = from;
  }
  // The factor is the seconds taken per 100 units: 400 units at a factor of 0.5 take 2 seconds.
  // The box is counted on arrival, just before it is removed.
  gift->runAction(ProductionChains::take(kept.down, [this, i, x, y, f] {
    return Sequence::create(MoveTo::create(kLiftEntry, Vec2(x, y)),
                            MoveTo::create((y - kLiftBottomY) * f / 100, Vec2(x, kLiftBottomY)),
                            CallFunc::create([this, i] { UpdateScoreBoard(i); }), RemoveSelf::create());
  }));
}

// Counts a delivered box and its profit. Boxes beyond the available pictures still count but are
// not drawn.
void Playarea::UpdateScoreBoard(int i) {
  const double n = StorageBoxCount;
  if (n < kStorageBoxPictures) {
    const auto k = static_cast<size_t>(n);
    Sprite* stored = StorageBoxes[k];
    // The picture may still be shrinking from the truck's last collection. Stopping that and
    // restoring the scale keeps it from being sent home while it stands for a new box.
    stored->stopAllActions();
    stored->setScale(1);
    stored->setOpacity(254);  // stored: the truck takes it
    stored->runAction(MoveTo::create(kStorageMove, StorageBoxSlots[k]));
  }
  StorageBoxCount += 1;
  SetTextAndRefit(BoxCountLabel, valueConverter(StorageBoxCount, false));
  // Read on arrival, so an upgrade bought while the box was on its way counts.
  StorageProfit += getPerItemFloorRewardPrize(i);
  SetTextAndRefit(StorageProfitLabel, valueConverter(StorageProfit, false));
}

// One round trip, which schedules the next at its end. The speed is read once here, so an upgrade
// bought during a trip takes effect on the following one.
void Playarea::TruckMovement() {
  float s = getTruckMovementSpeed();
  if (!std::isfinite(s)) s = 0;
  const float d = s > kTruckSpeedFast ? kTruckLegFast : kTruckLegBase - s;
  const float y = TruckSkeleton->getPositionY();
  const float winW = Director::getInstance()->getWinSize().width;
  SkeletonNode* truck = TruckSkeleton;
  // After leaving on the right the truck is placed back at its starting x and rests there for one
  // more leg's time.
  truck->runAction(Sequence::create(
      MoveTo::create(d, Vec2(kTruckStopX, y)), CallFunc::create([this] { TruckCollection(); }),
      DelayTime::create(kTruckCollectPause), CallFunc::create([truck] { truck->setAnimation(1, "Run", true); }),
      MoveTo::create(d, Vec2(winW + 600, y)), Place::create(Vec2(kTruckStart.x, y)), DelayTime::create(d),
      CallFunc::create([this] { scheduleOnce([this](float) { TruckMovement(); }, kTruckNextTrip, "TruckMovement"); })));
}

// Pays out the storage and empties it. The payment and the bubble's text read StorageProfit, so
// they have to come before it is set to 0.
void Playarea::TruckCollection() {
  if (StorageBoxCount != 0) StoreManager->setAnimation(1, format("Work%d", 1 + static_cast<int>(random32() % 4)), true);
  TruckSkeleton->setAnimation(1, "Idle", true);

  INCTotalCoin(StorageProfit);
  if (StorageProfit != 0) pulse(CoinAmountLabel, 0.9f, 0.2f, 3);

  SetTextAndRefit(TruckCoinLabel, "+" + valueConverter(StorageProfit, false));
  TruckCoinBubble->runAction(Sequence::create(Place::create(kTruckBubble), Show::create(),
                                              MoveTo::create(0.8f, kTruckBubbleEnd), Hide::create()));
  PlaySFX("car coin collect.mp3");
  const Vec2 t = TruckSkeleton->getPosition();
  CoinFallParticle->setPosition(Vec2(t.x - 100, t.y + 40));
  CoinFallParticle->resetSystem();

  StorageProfit = 0;
  StorageBoxCount = 0;
  SetTextAndRefit(BoxCountLabel, valueConverter(StorageBoxCount, false));
  SetTextAndRefit(StorageProfitLabel, valueConverter(StorageProfit, false));

  for (Sprite* stored : StorageBoxes) {
    // 254 is the mark UpdateScoreBoard() sets on a stored box; it looks like full opacity but
    // tells used pictures from idle ones.
    if (stored->getOpacity() != 254) continue;
    // A box still moving into its slot stops too, so none is left showing after the collection.
    stored->stopAllActions();
    stored->setOpacity(255);
    // Shrinks in place first and regains its scale only once back home, so the return trip is not
    // seen.
    stored->runAction(Sequence::create(ScaleTo::create(0.1f, 0), Place::create(kStorageBoxHome),
                                       CallFunc::create([stored] { stored->setScale(1); })));
  }
}
