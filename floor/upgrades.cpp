// Floor upgrades, buy quantities, milestones, floor unlocks and the truck's level text.
// Every purchase checks the coins at the tap and writes what it buys in one batch with its debit;
// the buttons follow the coins left at once.
#include "floor/upgrades.h"

#include <algorithm>

#include "core/achievements.h"
#include "core/currency.h"
#include "core/economy.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "core/text_format.h"
#include "engine/actions.h"
#include "engine/progress_timer.h"
#include "floor/playarea.h"
#include "floor/playarea_hint.h"
#include "ui/effects.h"
#include "ui/labels.h"
#include "ui/multi_language.h"
#include "ui/number_format.h"
#include "ui/popup.h"
#include "ui/tp_sprite.h"

using namespace stage;
using stage::ui::Button;
using TouchType = stage::ui::Widget::TouchEventType;

namespace upgrades {

// Integer division finds the first multiple of 50 strictly above `from`, so a level already
// standing on a milestone is not returned again: 45 to 105 gives 50 and 100, while 50 to 105 gives
// 100 alone. A negative `from` counts as 0, and a `to` at or below `from` gives an empty list.
std::vector<int> MilestonesCrossed(int from, int to) {
  std::vector<int> out;
  const int first = std::max(from, 0) / kMilestoneStep + 1;
  for (int m = first * kMilestoneStep; m <= to && m <= kLastMilestone; m += kMilestoneStep) out.push_back(m);
  return out;
}

// The remainder within the block decides. Level 160 lights stars 0, 1 and 2 (50, 100, 150) but not
// star 3; level 250 leaves remainder 0 and lights none. A negative level or a slot outside 0..3 is
// unlit.
bool StarLit(int level, int star) {
  return star >= 0 && star < kStars - 1 && level >= 0 && level % kStarBlock >= kMilestoneStep * (star + 1);
}

}  // namespace upgrades

namespace {

// Floor buttons carry this tag plus their floor number; FloorOfTag takes it off again.
constexpr int kButtonTag = 10000;
constexpr int kFloors = 10;
// The buy-quantity mode in which quantities follow the coins on hand, so BuyNextValueChange has
// work to do.
constexpr int kMaxMode = 3;
constexpr int kBubbleLevel = 40;  // level % 50 that shows "Buy 10 More"
constexpr int kBannerZ = 17;
constexpr auto kFrame = stage::ui::Widget::TextureResType::PLIST;

// A milestone's reward: profit multiplier up by 2, the achievement, a fifth off the duration.
void PayMilestone(int floor) {
  setProfiteMuliValue(floor, 2);
  Achiv_EventCmpltFloor(floor);
  // The fifth comes off the duration as it stands now, so two milestones in one purchase compound:
  // 10 becomes 8, then 6.4.
  const double d = getDurationToMakeOneItem(floor);
  setDurationToMakeOneItem(floor, d - d * 20 / 100);
}

void ShowCost(Label* number, Label* unit, double cost) {
  SetTextAndRefit(number, valueConverterDifferent(cost, true, false));
  SetTextAndRefit(unit, valueConverterDifferent(cost, false, true));
}

// Every second for every button: the names are made once.
void ShowButtonPicture(Button* button, const std::string& picture) {
  // One picture serves all three button states, so the look depends on the picture chosen here and
  // not on the button's own state.
  button->loadTextures(picture, picture, picture, kFrame);
}

struct ButtonPictures {
  std::string on, off;
};
const ButtonPictures& UnlockPictures() {
  // Built at the first call and kept, so the returned reference stays valid for later refreshes.
  static const ButtonPictures p{"PA_LockShuttor_Button2.png", "PA_LockShuttor_Button1.png"};
  return p;
}
const ButtonPictures& UpgradePictures() {
  static const ButtonPictures p{"PA_UpgradeButton.png", "PA_UpgradeButtonDisable.png"};
  return p;
}
const ButtonPictures& TruckPictures() {
  static const ButtonPictures p{"PA_TruckUpgradeButton.png", "PA_TruckUpgradeButtonDisble.png"};
  return p;
}

// A star lights: big and on top, then back to its place in 0.3 s.
void LightStar(Sprite* star, const char* picture) {
  TPSprite::setTPTexture(star, picture);
  SetAvailable(star, true);
  star->setScale(4);
  star->setLocalZOrder(10);
  // The scale shrinks from 4 to 1. The raised z-order must last until that ends, or neighbouring
  // stars could cover the big one, so the reset is the last step of the sequence.
  star->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.3f, 1)),
                                   CallFunc::create([star] { star->setLocalZOrder(0); })));
}

Label* BoldText(Node* parent, const std::string& text, Vec2 at, float size, float w, Color4B colour) {
  // The text is translated here, so callers pass the untranslated words.
  return LabelCreate(parent, MultiLanguage(text), at, Text(size, w, size + 4).Colour(colour).Bold());
}

}  // namespace

// Tag 10003 gives floor 3. A null sender or a tag outside the ten floors gives -1, which the press
// handlers turn away before indexing.
int Playarea::FloorOfTag(const Node* sender) const {
  if (!sender) return -1;
  const int i = sender->getTag() - kButtonTag;
  return i >= 0 && i < kFloors ? i : -1;
}

// --- upgrades ---------------------------------------------------------------------------------------

void Playarea::StorePurchasePressed(Object* sender, TouchType type) {
  if (type != TouchType::ENDED || PopupOpen()) return;
  const int i = FloorOfTag(dynamic_cast<Node*>(sender));
  // The tag allows ten floors, but fewer buttons may be built, so the index is checked against the
  // vector too.
  if (i < 0 || i >= static_cast<int>(UpgradeButton.size())) return;
  Button* button = UpgradeButton[i];
  if (!IsAvailable(button)) return;
  // The look is refreshed once a second; the coins decide now.
  const double price = getHowManyCoinToUpgrade_Floor(i, false);
  // This same price is later debited and used to derive the next base, so the check, the charge
  // and the growth agree.
  if (!CanAfford(Currency::Coins, price)) return;
  if (auto* hint = dynamic_cast<PlayareaHint*>(getChildByTag(kWalkThroughTag))) hint->TapCallBack();
  TapEffect(button);

  // Must be read before the batch raises the level; MilestonesCrossed needs the level on both
  // sides of the purchase.
  const int from = getHowManyTimeUpgrade_Floor(i);
  std::vector<int> milestones;
  {
    // The levels, the debit, the next base, the reward and the milestones passed: all or nothing.
    savestore::Batch purchase;
    // Taken before the level and the coins change, so the reward grows by the quantity that was
    // priced.
    const int quantity = getBuyMaxMultiplyValue(i);
    setHowManyTimeUpgrade_Floor(i, 1);
    Charge(Currency::Coins, price);
    setHowManyCoinToUpgrade_Floor(i, price * static_cast<double>(getMultiplyValue(i)));
    // The reward grows by the multiplier in force before this purchase's milestones.
    setPerItemFloorRewardPrize(i, getPerItemFloorRewardPrize(i) + getPerItemRewardINCVALUE(i) * quantity);
    // The new level is read back instead of being worked out here, so milestones go by what was
    // stored.
    const int to = getHowManyTimeUpgrade_Floor(i);
    milestones = upgrades::MilestonesCrossed(from, to);
    // One payment per milestone passed: a jump from 45 to 105 pays twice.
    for (size_t k = 0; k < milestones.size(); ++k) PayMilestone(i);
    if (!milestones.empty()) {
      // The marker takes the level reached, not the milestone itself: 45 to 105 stores 105.
      savestore::setInt(savestore::key(upgrades::kFloorStarMarker, i), to);
      savestore::flush();
    }
  }
  PurchaseButtonParticle(FloorScrollView, button, 1, true);
  // Added to, not assigned, because an earlier purchase's banners may still be waiting when its
  // bar animation is cut short. It comes before LevelUpUpgrade, which starts the animation that
  // ends in StarCheck and empties the count.
  PendingMilestones[i] += static_cast<int>(milestones.size());

  ShowCost(UpgradeCostLabel[i], UpgradeCostUnitLabel[i], getHowManyCoinToUpgrade_Floor(i, false));
  SetTextAndRefit(RewardLabel[i], valueConverter(getPerItemFloorRewardPrize(i), false));
  UpdateButtonValue();
  LevelUpUpgrade(i);
  // Tested on the level reached, such as 40, 90 or 140. A purchase that jumps from 35 to 45 shows
  // no bubble.
  if (getHowManyTimeUpgrade_Floor(i) % upgrades::kMilestoneStep == kBubbleLevel) MileStoneBuyMoreMessagePopup(i);
  // In MAX mode the coins just spent can change the quantities and costs of the other floors as
  // well.
  BuyNextValueChange();
}

void Playarea::LevelUpUpgrade(int i, bool starCheck) {
  // A floor without a bar has not been built yet, so there is nothing to draw.
  if (i < 0 || i >= kFloors || !LevelBar[i]) return;
  const int level = getHowManyTimeUpgrade_Floor(i);
  SetTextAndRefit(LevelLabel[i], valueConverter(level, false));
  // The building drew the stars for this level itself.
  if (!starCheck) StarsShownFor[i] = level;
  ProgressTimer* bar = LevelBar[i];
  // Fifty levels fill the bar, two percent each: level 73 gives 46, and level 100 gives 0, so the
  // bar runs back to empty at a milestone.
  const float to = static_cast<float>((level % upgrades::kMilestoneStep) * 2);
  // A bar still moving for an earlier purchase stops; its banners wait in PendingMilestones.
  bar->stopAllActions();
  if (!starCheck) {
    bar->runAction(ProgressFromTo::create(0.2f, bar->getPercentage(), to));
    return;
  }
  // Stars and banners wait until the bar has arrived. Stopping the bar's actions also drops this
  // callback; the next call with starCheck set makes a new one.
  bar->runAction(Sequence::create(ProgressFromTo::create(0.2f, bar->getPercentage(), to),
                                  CallFunc::create([this, i] { StarCheck(i); })));
}

void Playarea::StarCheck(int i) {
  const int level = getHowManyTimeUpgrade_Floor(i);
  auto& stars = LevelStar[i];
  // A new block of 250 starts with every star unlit.
  if (StarsShownFor[i] < 0 || StarsShownFor[i] / upgrades::kStarBlock != level / upgrades::kStarBlock) {
    // All slots are cleared, the fifth included. Going from 240 to 260 changes the block from 0 to
    // 1 and lands here; so does the initial -1.
    for (Sprite* star : stars) {
      if (!star) continue;
      TPSprite::setTPTexture(star, "LU_Star_1.png");
      SetAvailable(star, false);
    }
  }
  StarsShownFor[i] = level;
  // A star that is already available is skipped, so it does not pop again. Jumping from 40 to 160
  // lights three stars together.
  for (int j = 0; j < upgrades::kStars - 1; ++j)
    if (stars[j] && upgrades::StarLit(level, j) && !IsAvailable(stars[j])) LightStar(stars[j], "LU_Star_2.png");
  const int banners = PendingMilestones[i];
  // Cleared before the banners are made, so a later StarCheck does not show them again.
  PendingMilestones[i] = 0;
  for (int k = 0; k < banners; ++k) MileStoneAchivedMessagePopup(i);
}

void Playarea::MileStoneAchivedMessagePopup(int i) {
  if (i < 0 || i >= kFloors) return;
  // The reward itself was paid with the purchase that reached the milestone.
  Sprite* banner = TPSprite::create("PA_MilestonePopup_2.png");
  banner->setPosition(-276, 210);
  addChild(banner, kBannerZ);
  // The banner slides from x -276 to 124, waits and slides back, 2.6 s in all. RemoveSelf then
  // takes the picture and texts with it, as they are its children.
  banner->runAction(Sequence::create(MoveBy::create(0.4f, Vec2(400, 0)), DelayTime::create(1.8f),
                                     MoveBy::create(0.4f, Vec2(-400, 0)), RemoveSelf::create()));
  Sprite* food = TPSprite::create(format("PA_Milestone_Food_%d.png", i));
  food->setPosition(72.5f, 60);
  food->setScale(0.8f);
  banner->addChild(food);
  const std::string& name = FloorNames[static_cast<size_t>(i)];
  BoldText(banner, name, Vec2(198.5f, 90.5f), 32, 220, Color4B(190, 21, 5, 255));
  // Made directly and not through BoldText, which would look up the joined sentence as one phrase;
  // here the name and the ending are translated separately.
  LabelCreate(banner, MultiLanguage(name) + MultiLanguage(" Profit Speed X2"), Vec2(203.5f, 48.5f),
              Text(26, 240, 30).Colour(6, 42, 87).Bold());
  // Several milestones at once make one sound.
  if (!TapGuardBusy()) {
    PlaySFX("slide sparkle.mp3");
    // This delay moves nothing. It keeps TapGuard busy for 0.3 s, so the next banner from the same
    // StarCheck loop stays silent.
    TapGuard->runAction(DelayTime::create(0.3f));
  }
}

void Playarea::MileStoneBuyMoreMessagePopup(int i) {
  if (i < 0 || i >= static_cast<int>(UpgradeButton.size())) return;
  Sprite* bubble = TPSprite::create("PA_MilestonePopup_1.png");
  bubble->setPosition(52, 83.5f);
  // The anchor is on the bottom edge, right of the middle, so the bubble grows out of that point
  // and shrinks back into it.
  bubble->setAnchorPoint(Vec2(0.76f, 0));
  bubble->setScale(0);
  // As a child of the button the bubble moves with it. It removes itself after 3 s.
  UpgradeButton[i]->addChild(bubble, kBannerZ);
  bubble->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.5f, 1)), DelayTime::create(2.0f),
                                     EaseBackIn::create(ScaleTo::create(0.5f, 0)), RemoveSelf::create()));
  Sprite* food = TPSprite::create(format("PA_Milestone_Food_%d.png", i));
  food->setPosition(33.5f, 54);
  food->setScale(0.6f);
  bubble->addChild(food);
  BoldText(bubble, "Buy 10 More", Vec2(120.68f, 72), 24, 150, Color4B(190, 21, 5, 255));
  BoldText(bubble, "For Profit Boost", Vec2(120.68f, 46), 20, 150, Color4B(6, 42, 87, 255));
}

// --- unlocks --------------------------------------------------------------------------------------

void Playarea::LockShuttorButtonPressed(Object* sender, TouchType type) {
  if (type != TouchType::ENDED || PopupOpen()) return;
  const int i = FloorOfTag(dynamic_cast<Node*>(sender));
  if (i < 0 || i >= static_cast<int>(UnlockButton.size())) return;
  Button* plate = UnlockButton[i];
  // A plate that is shaking is being unlocked already; floors open in order only.
  if (!IsAvailable(plate) || plate->getNumberOfRunningActions() > 0) return;
  const int open = getHowManyUnlockFactoryShuttor();
  // The count of open floors is also the index of the next closed one: with floors 0 to 2 open,
  // plate 3 alone responds.
  if (i != open) return;
  const double price = getLockShuttorPrize(i);
  if (!CanAfford(Currency::Coins, price)) return;
  if (auto* hint = dynamic_cast<PlayareaHint*>(getChildByTag(kWalkThroughTag))) hint->TapCallBack();

  // Blocks a second tap at once, before the shake has started.
  SetAvailable(plate, false);
  // Seven wobbles take 0.7 s and the flight another 0.7 s, after which the plate is parked. While
  // this runs, the running-action check above also turns taps away.
  plate->runAction(Sequence::create(
      Repeat::create(Sequence::create(RotateTo::create(0.05f, 3), RotateTo::create(0.05f, -3)), 7),
      Spawn::create(JumpBy::create(0.7f, Vec2(500, 0), 60, 1), RotateBy::create(0.7f, 90)), Place::create(kParked)));
  PurchaseButtonParticle(FloorScrollView, plate, 1, true);
  {
    // The debit and the opened floor are saved together, so coins are not taken without the floor.
    // `open` keeps the count from before.
    savestore::Batch unlock;
    Charge(Currency::Coins, price);
    setHowManyUnlockFactoryShuttor(1);
    Achiv_StartFoodProduction(i);
  }
  // The truck starts with the first open floor, and only once.
  if (open == 0 && TruckSkeleton && TruckSkeleton->getNumberOfRunningActions() == 0 && !isScheduled("TruckMovement"))
    TruckMovement();
  // Has to follow the count's increase, since it does nothing below four open floors: the fourth
  // unlock brings the first flying object.
  FlyingObjectCome();
  UpdateTimerForTapToStart(i);

  Sprite* shutter = Shutter[i];
  // The shutter keeps its width and folds its height to 0, from 1.2 s to 1.6 s, after most of the
  // plate's exit.
  shutter->runAction(Sequence::create(DelayTime::create(1.2f),
                                      CallFunc::create([] { PlaySFX("shutter open_play area_2.mp3"); }),
                                      ScaleTo::create(0.4f, shutter->getScaleX(), 0)));
  // The blocker is moved away after fading, because a transparent node left in place could still
  // cover the panel.
  PanelBlocker[i]->runAction(Sequence::create(DelayTime::create(1.0f), FadeTo::create(0.4f, 0), Place::create(kParked)));
  UpdateButtonValue();
  BuyNextValueChange();
}

// --- refreshes ------------------------------------------------------------------------------------

void Playarea::BuyNextValueChange() {
  // In the other modes the coins left do not change the quantity, so the labels stand.
  if (getBuyMaxReachNo() != kMaxMode) return;
  {
    // Twenty figures, one commit.
    savestore::Batch figures;
    // Must run before the loop below, which reads the saved quantities back.
    saveBuyMaxMultiplyNumber();
  }
  const int built = static_cast<int>(UpgradeButton.size());
  for (int k = 0; k < built; ++k) {
    SetTextAndRefit(BuyQuantityLabel[k], format("X%d", getBuyMaxMultiplyValue(k)));
    ShowCost(UpgradeCostLabel[k], UpgradeCostUnitLabel[k], getHowManyCoinToUpgrade_Floor(k, false));
  }
}

void Playarea::UpdateButtonValue(float) {
  // Read once, so all buttons in this pass are judged by the same balance.
  const double coins = getTotalCoin();
  const int open = getHowManyUnlockFactoryShuttor();
  // Only the next floor's plate can be available, so floors open in order.
  if (open >= 0 && open < static_cast<int>(UnlockButton.size())) {
    const bool can = coins >= getLockShuttorPrize(open);
    SetAvailable(UnlockButton[open], can);
    ShowButtonPicture(UnlockButton[open], can ? UnlockPictures().on : UnlockPictures().off);
  }
  const int mode = getBuyMaxReachNo();
  for (int i = 0; i < static_cast<int>(UpgradeButton.size()); ++i) {
    // Priced for the current buy mode, so a floor affordable singly can still be off for a larger
    // quantity.
    const bool can = coins >= getHowManyCoinToUpgrade_Floor(i, false, mode);
    ShowButtonPicture(UpgradeButton[i], can ? UpgradePictures().on : UpgradePictures().off);
    // More than a look: StorePurchasePressed ignores a button that is not available.
    SetAvailable(UpgradeButton[i], can);
    if (UpgradeGlow[i]) UpgradeGlow[i]->setVisible(can);
  }
  if (TruckButton) {
    const bool can = coins >= getHowManyCoinToUpgrade_Truck();
    ShowButtonPicture(TruckButton, can ? TruckPictures().on : TruckPictures().off);
    SetAvailable(TruckButton, can);
    if (TruckButtonGlow) TruckButtonGlow->setVisible(can);
  }
}

void Playarea::ProfitMultiPly(int i, int n, bool chef) {
  if (i < 0 || i >= kFloors) return;  // -1: the store manager has no floor
  setProfiteMuliValue(i, n);
  SetTextAndRefit(RewardLabel[i], "$" + valueConverter(getPerItemFloorRewardPrize(i), false));
  // Without `chef` the multiplier and reward text are all that change; the counter, level text and
  // costume belong to a chef.
  if (!chef) return;
  Achiv_TemporaryPowerUpCounter();
  if (ChefLevelLabel[i]) {
    ChefLevelLabel[i]->setVisible(true);
    SetTextAndRefit(ChefLevelLabel[i], format("%dx", getMasterChefLevel(i)));
  }
  if (MasterChef[i]) MasterChefShow(i, getMasterChefLevel(i));
}

void Playarea::TruckUpgradeCallBack() {
  // The level text exists only once the truck's label is built; the buttons are refreshed either
  // way.
  if (TruckLevelLabel)
    SetTextAndRefit(TruckLevelLabel, MultiLanguage("Level\n") + format("%d", getHowManyTimeUpgrade_Truck()));
  // A truck level was paid for: the buttons follow the coins left now, not at the next second.
  UpdateButtonValue();
}
