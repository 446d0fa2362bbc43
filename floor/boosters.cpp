// The boosters' effects on the floor.
#include "floor/boosters.h"

#include "core/economy.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "core/text_format.h"
#include "engine/actions.h"
#include "engine/particles.h"
#include "floor/playarea.h"
#include "ui/effects.h"
#include "ui/labels.h"
#include "ui/number_format.h"

using namespace stage;

namespace {

constexpr int kFloors = 10;
constexpr int kTimeTravelZ = 100;
const Vec2 kCoinDoubleAt(318, 990);

bool known(int booster) { return booster >= 0 && booster < boosters::kCount; }

}  // namespace

int Playarea::PermenantBoosterStartCallBack(int booster) {
  if (!known(booster)) return 0;
  // The delayed ones run on the floor itself, so they happen whatever popup is open by then.
  if (boosters::Delayed(booster))
    runAction(Sequence::create(DelayTime::create(boosters::kDelay), CallFunc::create([this, booster] { BoosterEffect(booster); })));
  else
    BoosterEffect(booster);
  return 0;
}

int Playarea::UseStoredBooster(int booster, float after) {
  if (!known(booster)) return -1;
  int& onTheirWay = BoostersOnTheirWay[static_cast<size_t>(booster)];
  if (getBoosterCounterInStorage(booster) - onTheirWay < 1) return -1;
  ++onTheirWay;
  const int left = getBoosterCounterInStorage(booster) - onTheirWay;
  // The stored count goes down in the step that applies the effect: a kill before it leaves the
  // booster stored, one after it leaves it spent and applied.
  auto apply = [this, booster] {
    int& pending = BoostersOnTheirWay[static_cast<size_t>(booster)];
    if (pending > 0) --pending;
    const int stored = getBoosterCounterInStorage(booster);
    if (stored < 1) return;
    savestore::Batch step;
    setBoosterCounterInStorage(booster, stored - 1);
    BoosterEffect(booster);
  };
  const float wait = after + (boosters::Delayed(booster) ? boosters::kDelay : 0.0f);
  if (wait <= 0)
    apply();
  else
    runAction(Sequence::create(DelayTime::create(wait), CallFunc::create(apply)));
  return left;
}

void Playarea::BoosterEffect(int booster) {
  switch (booster) {
    case 0:
    case 1:
    case 2:
      OpenTimeTravel(boosters::TimeTravelHours(booster));
      break;
    case 3:
      // The running cycles keep their length; the next ones use the new duration.
      for (int i = 0; i < kFloors; ++i) {
        const double d = getDurationToMakeOneItem(i);
        setDurationToMakeOneItem(i, d - d * 10 / 100);
      }
      break;
    case 4:
      // Ten percent off the single level, whatever quantity shows, so later prices keep their
      // ratio to it; the shown costs and the MAX figures follow.
      for (int i = 0; i < kFloors; ++i)
        setHowManyCoinToUpgrade_Floor(i, getHowManyCoinToUpgrade_Floor(i, true) * 90 / 100);
      for (size_t i = 0; i < UpgradeCostLabel.size(); ++i) {
        if (!UpgradeCostLabel[i] || !UpgradeCostUnitLabel[i]) continue;
        const double cost = getHowManyCoinToUpgrade_Floor(static_cast<int>(i), false);
        SetTextAndRefit(UpgradeCostLabel[i], valueConverterDifferent(cost, true, false));
        SetTextAndRefit(UpgradeCostUnitLabel[i], valueConverterDifferent(cost, false, true));
      }
      BuyNextValueChange();
      break;
    case 5:
      setGiftMovementSpeed(0.075f);
      break;
    case 6:
      for (const char* plist : {"CoinDoubleEffect.plist", "CoinDoubleEffect1.plist"}) {
        ParticleSystemQuad* p = ParticleSystemQuad::create(plist);
        if (!p || !TopPanel) continue;
        p->setPosition(kCoinDoubleAt);
        TopPanel->addChild(p, 10);
      }
      INCTotalCoin(getTotalCoin());
      break;
    case 7:
      for (int i = 0; i < kFloors; ++i) {
        const double r = getPerItemFloorRewardPrize(i);
        setPerItemFloorRewardPrize(i, r + r * 10 / 100);
        if (Label* shown = RewardLabel[static_cast<size_t>(i)])
          SetTextAndRefit(shown, "$" + valueConverter(getPerItemFloorRewardPrize(i), false));
      }
      break;
    default:
      break;
  }
}

void Playarea::OpenTimeTravel(int hours) {
  // Added beside whatever popup is open, with the same tag (see PopupOpen).
  Node* popup = MakePopup(Opener::TimeTravel, hours);
  if (!popup) return;
  addChild(popup, kTimeTravelZ, kPopupTag);
  PopupEntryWithScale(popup);
}
