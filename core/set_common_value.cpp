/*
 * Fills the store with the starting economy: prices, rewards, durations, levels and list
 * positions, from the constants of the balance table and a few random factors. Creating the layer
 * runs init, which ends in Create_PlayArea; that returns at once if the stored guard is set.
 * ResetAllData clears the guard and runs the same code again for a sale. The order of the steps
 * matters, as later ones read back what earlier ones stored. Both functions work inside a
 * savestore::Batch, so the flushes along the way are gathered into one commit.
 */
#include "core/set_common_value.h"

#include "bridge/demo_class.h"
#include "bridge/google_analytics.h"
#include "core/balance_table.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/seams.h"
#include "engine/sprite.h"

using savestore::key;

namespace {

constexpr int kFloors = 10;
constexpr int kRows = 10;
constexpr int kManagers = 11;
constexpr int kCountries = 15;
constexpr int kFixedCountries = 6;
constexpr int kCoinGoals = 18;
const char* const kTableWritten = "isFistTimeSetAllValue";

// A factor between 1.3 and 1.7 from one draw: the draw goes through float, the rest is double.
double honorFactor() {
  const double u = static_cast<double>(static_cast<float>(stage::random32()));
  // A draw of 0 gives 1.3 and one of 2147483648, half the range, gives about 1.5.
  return 1.3 + u * 0.3999999999999999 / 4294967295.0;
}

// A factor between 13 and 16 from one draw, in float.
float countryFactor() {
  const float v = static_cast<float>(stage::random32());
  // Half the range gives 14.5. Draws close to the top round up to 4294967296 as a float, so 16
  // itself can come out.
  return 13.0f + 3.0f * v * (1.0f / 4294967296.0f);
}

}  // namespace

stage::Scene* SetCommonValue::createScene() {
  stage::Scene* scene = stage::Scene::create();
  if (SetCommonValue* layer = create()) scene->addChild(layer);
  return scene;
}

SetCommonValue* SetCommonValue::create() {
  auto* layer = new SetCommonValue();
  if (!layer->init()) {
    // Deleting by hand is right only here, before autorelease has been called on the layer.
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

SetCommonValue::~SetCommonValue() = default;

void SetCommonValue::update(float dt) {}

bool SetCommonValue::init() {
  if (!stage::Layer::init()) return false;
  GoogleAnalytics::sendScreen("Munchmlil : SetCommonValue");
  demoClass::KIVPromotion_HideMoreButton();
  demoClass::KIVPromotion_ShowHomeScreenPopup(false);

  stage::EventDispatcher* events = stage::Director::getInstance()->getEventDispatcher();
  keyboardListener_ = stage::EventListenerKeyboard::create();
  keyboardListener_->onKeyReleased = [this](stage::KeyCode k, stage::Event* e) { onKeyReleased(k, e); };
  // Key releases are held off at first; the sequence below enables the listener after one second.
  keyboardListener_->setEnabled(false);
  events->addEventListenerWithSceneGraphPriority(keyboardListener_, this);
  touchListener_ = stage::EventListenerTouchOneByOne::create();
  touchListener_->onTouchBegan = [this](stage::Touch* t, stage::Event* e) { return onTouchBegan(t, e); };
  touchListener_->onTouchMoved = [this](stage::Touch* t, stage::Event* e) { onTouchMoved(t, e); };
  touchListener_->onTouchEnded = [this](stage::Touch* t, stage::Event* e) { onTouchEnded(t, e); };
  events->addEventListenerWithSceneGraphPriority(touchListener_, this);
  stage::EventListenerKeyboard* keys = keyboardListener_;
  runAction(stage::Sequence::create(stage::DelayTime::create(1.0f),
                                    stage::CallFunc::create([keys] { keys->setEnabled(true); })));

  const stage::Size win = stage::Director::getInstance()->getWinSize();
  emptySprite_ = stage::Sprite::create();
  emptySprite_->setPosition(win.width / 2, win.height / 2);
  addChild(emptySprite_);

  Create_PlayArea();
  return true;
}

void SetCommonValue::onKeyReleased(stage::KeyCode key, stage::Event* event) {}

bool SetCommonValue::onTouchBegan(stage::Touch* touch, stage::Event* event) {
  convertToNodeSpace(touch->getLocation());
  return true;
}

void SetCommonValue::onTouchMoved(stage::Touch* touch, stage::Event* event) {
  convertToNodeSpace(touch->getLocation());
}

void SetCommonValue::onTouchEnded(stage::Touch* touch, stage::Event* event) {
  convertToNodeSpace(touch->getLocation());
}

void SetCommonValue::Create_PlayArea() {
  if (savestore::getBool(kTableWritten)) return;
  // The whole table reaches the disk in one commit, its guard with it.
  savestore::Batch table;

  // Must come first: the upgrade costs below read these growth factors back.
  for (int i = 0; i < kFloors; ++i) setMultiplyValue(i, kFloorBalance[i].growth);

  for (int i = 0; i < kFloors; ++i) {
    savestore::setBool(key("setAutoCollectFactory%d", i), false);
    setLockShuttorPrize(i, kFloorBalance[i].shutterPrice);
  }
  // With the batch open this just marks a flush as due; the real one happens when the outermost
  // batch closes.
  savestore::flush();

  savestore::setInt("setHowManyUnlockFactoryShuttor", 0);
  savestore::flush();

  for (int i = 0; i < kFloors; ++i) {
    // Written directly because the setter adds, and adding cannot restore a 0 after a sale.
    savestore::setInt(key("setHowManyTimeUpgrade_Store%d", i), 0);
    savestore::setDouble(key("setHowManyCoinToUpgrade_Store%d", i), 0);
    savestore::flush();
    // The growth factor enters widened from its float.
    setHowManyCoinToUpgrade_Floor(i, getLockShuttorPrize(i) * static_cast<double>(getMultiplyValue(i)));
  }
  // Replaces the cost the loop has just stored for floor 0, so it has to stay after the loop.
  setHowManyCoinToUpgrade_Floor(0, kFloor0FirstUpgradeCost);

  // Flushed by the next setter.
  savestore::setInt("setHowManyTimeUpgrade_Truck", kTruckStartLevel);
  savestore::setDouble("setHowManyCoinToUpgrade_Truck", kTruckStartCost);
  savestore::setDouble("setTruckSpeed", kTruckStartSpeed);

  for (int i = 0; i < kFloors; ++i) setDurationToMakeOneItem(i, kFloorDuration);

  // A new install has a profit of 0, which would make every reward 0, hence the minimum of 1.
  // Profit is not reset here, so it carries through a sale: 2.5 turns a base reward of 4 into 10.
  const double profit = getProfit() < 1 ? 1 : getProfit();
  for (int i = 0; i < kFloors; ++i) {
    savestore::setDouble(key("setPerItemFloorRewardPrize%d", i), 0);
    savestore::setInt(key("setProfiteMuliValue%d", i), 0);
    setPerItemFloorRewardPrize(i, profit * kFloorBalance[i].baseReward);
    setPerItemRewardINCVALUE(i, profit * kFloorBalance[i].baseReward);
  }
  savestore::flush();

  savestore::setDouble("setTruckMovementSpeed", 0);
  savestore::setDouble("setGiftMovementSpeed", 0);
  savestore::flush();

  double honor[kRows];
  honor[0] = kFirstHonorPrice;
  // Each price builds on the one before, so the list rises steadily: 1000 with a factor of 1.5
  // leads to 1500. The factors are drawn anew whenever the table is written.
  for (int k = 1; k < kRows; ++k) honor[k] = honor[k - 1] * honorFactor();
  for (int k = 0; k < kRows; ++k) {
    setHonorPrize(k, honor[k]);
    setMasterChefPrize(k, kMasterChefPrice[k]);
    setHonorTag(k, k);
    setMasterChefTag(k, k);
    setHonorLevel(k, 1);
    setMasterChefLevel(k, 1);
  }
  // Row 0 gets 58 + 119 * 9 = 1129 and row 9 gets 58, which agrees with the top and bottom rows
  // stored next.
  for (int k = 0; k < kRows; ++k) setHonorPosY(k, static_cast<float>(58 + 119 * (9 - k)));
  setTopHonor(0);
  setBottomHonor(9);

  double country = 0;
  for (int k = 0; k < kCountries; ++k) {
    // The variable carries the last price forward, so country 6, the first random one, costs 13 to
    // 16 times country 5.
    country = k < kFixedCountries ? kFixedCountryPrice[k] : country * static_cast<double>(countryFactor());
    setCountryPrize(k, country);
  }

  for (int n = 0; n < kCoinGoals; ++n) savestore::setDouble(key("setAchieventCoinProgressValue%d", n), kCoinGoal[n]);
  savestore::flush();

  for (int k = 0; k < kManagers; ++k) {
    setManagerPrize(k, kManagerPrice[k]);
    setManagerTag(k, k);
    setManagerLevel(k, 1);
  }
  setTopManager(0);
  setBottomManager(10);
  // Manager 0 gets 70 + 139 * 10 = 1460 and manager 10 gets 70.
  for (int k = 0; k < kManagers; ++k) setManagerPosY(k, static_cast<float>(70 + 139 * (10 - k)));

  savestore::setBool(kTableWritten, true);
  savestore::flush();
}

void SetCommonValue::ResetAllData() {
  // All of the sale's writes reach the disk in one commit: the launch writes the table only for a
  // new install, so a sale cut short must leave nothing of itself, and the received honor is then
  // neither lost nor banked twice.
  savestore::Batch sale;
  // Writes the key directly, since INCTotalCoin would add to the old balance and might triple the
  // amount.
  savestore::setDouble("GameTotalCoin", kCoinsAfterSale);
  // Without this the call below would return at once and keep the old table.
  savestore::setBool(kTableWritten, false);
  savestore::flush();
  // Reads the profit for the new rewards, so a profit gained by the sale must be stored
  // beforehand. Its own batch is nested and commits nothing by itself.
  Create_PlayArea();
  // The received honor has to be summed before it is cleared: 40 current and 15 received become 55
  // and 0.
  savestore::setDouble("GameTotalCurrentHonor", getTotalCurrentHonor() + getTotalReceiveHonor());
  savestore::setDouble("GameTotalReceiveHonor", 0);
  savestore::flush();
}
