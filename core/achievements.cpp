/*
 * Turns game events into achievement percentages and runs the daily mission, with its state kept
 * in the saved-game store under string keys. Each counted event adds to a stored counter and then
 * recomputes the percentages of its rows from the counters, so those rows hold no history of their
 * own. Honor and coin rows instead follow the running total of new highs in the balance.
 * CreateMission stores the kind and the target that addMissionProgress checks before it counts
 * anything.
 */
#include "core/achievements.h"


#include "core/economy.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "engine/seams.h"
#include "core/amount_text.h"
#include "core/text_format.h"

using savestore::key;

const char* const kFloorProductName[10] = {"Cup Cake", "Brownie",  "Cookies", "Ice Cream", "Choco Cup Cake",
                                           "Macaron",  "Donut",    "Waffle",  "Pan Cake",  "Cake"};

namespace {

constexpr int kFloors = 10;
// Coin rows run from 25 to 25 + 18 - 1 = 42, the last of the 43 rows, so these three numbers must
// change together.
constexpr int kRows = 43;
constexpr int kCoinGoals = 18;
constexpr int kFirstCoinRow = 25;

// Adds 1 to a counter, flushes and returns the new count.
int bump(const std::string& k) {
  const int c = savestore::getInt(k) + 1;
  savestore::setInt(k, c);
  savestore::flush();
  return c;
}

// Sum of a per-floor counter family and the number of floors whose counter is above 0.
void floorCounters(const char* fmt, int* sum, int* floorsAbove0) {
  *sum = 0;
  *floorsAbove0 = 0;
  for (int i = 0; i < kFloors; ++i) {
    const int c = savestore::getInt(key(fmt, i));
    *sum += c;
    if (c > 0) ++*floorsAbove0;
  }
}

// The result is not capped: 7 of 5 gives 140, which getTotalAchievementCompleted still counts as
// done.
float percentOf(float value, float goal) { return value / goal * 100.0f; }

// The peak-only accumulation of honor or coins: only rises above the highest value seen count.
// Returns false when nothing rose.
bool accumulateRise(double now, const char* gainKey, const char* lastKey, double* gain) {
  const double last = savestore::getDouble(lastKey);
  // Spending does not lower the stored peak: with a peak of 100, a fall to 30 and a climb to 120
  // adds 20, not 90. Written as a negated comparison, the test also turns away a NaN.
  if (!(now - last > 0)) return false;
  *gain = savestore::getDouble(gainKey) + (now - last);
  savestore::setDouble(gainKey, *gain);
  savestore::flush();
  return true;
}

// Runs after accumulateRise, which needs the old peak to measure the rise. The callers skip it
// when nothing rose, so a lower balance does not replace the peak.
void storeLastValue(const char* lastKey, double now) {
  savestore::setDouble(lastKey, now);
  savestore::flush();
}

}  // namespace

// --- achievements -----------------------------------------------------------------------------------

float getAchivementProgress(int row) { return savestore::getFloat(key("addAchivementProgress%d", row)); }
void addAchivementProgress(int row, float percent) {
  savestore::setFloat(key("addAchivementProgress%d", row), percent);
  savestore::flush();
}
int getTotalAchievementCompleted() {
  int done = 0;
  for (int row = 0; row < kRows; ++row) {
    if (getAchivementProgress(row) >= 100) ++done;
  }
  return done;
}

void Achiv_StartFoodProduction(int floor) {
  const int c = bump(key("Achiv_StartFoodProduction_%d", floor));
  // The first production already gives 100, later ones 200, 300 and so on; the floor number
  // doubles as the row number.
  addAchivementProgress(floor, 100.0f * c);
}

void Achiv_RiseToHonorCounter() {
  const float c = static_cast<float>(bump("Achiv_RiseToHonor"));
  addAchivementProgress(10, 100.0f * c);
  addAchivementProgress(11, percentOf(c, 5));
  addAchivementProgress(12, percentOf(c, 10));
}

void Achiv_EventCmpltFloor(int floor) {
  bump(key("Achiv_EventCounter_%d", floor));
  int sum = 0, floors = 0;
  floorCounters("Achiv_EventCounter_%d", &sum, &floors);
  const float s = static_cast<float>(sum);
  addAchivementProgress(13, 100.0f * s);
  // This row counts distinct floors while its neighbours count events: four events on two floors
  // give 20 here, and 400, 20 and 8 in rows 13, 15 and 16.
  addAchivementProgress(14, percentOf(static_cast<float>(floors), 10));
  addAchivementProgress(15, percentOf(s, 20));
  addAchivementProgress(16, percentOf(s, 50));
}

void Achiv_PrementPowerUpCounter() {
  const float c = static_cast<float>(bump("Achiv_PrementPowerUp"));
  addAchivementProgress(17, 100.0f * c);
  addAchivementProgress(18, percentOf(c, 5));
}

void Achiv_TemporaryPowerUpCounter() {
  const int c = bump("Achiv_TemporaryPowerUp");
  // The integer division comes first, so the row moves only at every third use: counts 1 and 2
  // give 0, 3 to 5 give 100, 6 gives 200.
  addAchivementProgress(19, static_cast<float>(c / 3 * 100));
}

void Achiv_ManagerAssignAtFoor(int floor) {
  bump(key("Achiv_ManagerAssignAt_%d", floor));
  int sum = 0, floors = 0;
  floorCounters("Achiv_ManagerAssignAt_%d", &sum, &floors);
  addAchivementProgress(20, percentOf(static_cast<float>(floors), 10));
}

// The gain and the last value seen go to disk in one flush, so a kill cannot count a rise twice.
void Achiv_HonorPoints() {
  savestore::Batch together;
  const double honor = getTotalCurrentHonor();
  double gain = 0;
  if (!accumulateRise(honor, "AchivmentAddGainPrestigePoints", "AchivmentAddGainPrestigePointsValue", &gain)) return;
  const float g = static_cast<float>(gain);
  addAchivementProgress(21, percentOf(g, 1000));
  addAchivementProgress(22, percentOf(g, 10000));
  addAchivementProgress(23, percentOf(g, 1000000));
  addAchivementProgress(24, percentOf(g, 100000000));
  storeLastValue("AchivmentAddGainPrestigePointsValue", honor);
}

void Achiv_Coins() {
  savestore::Batch together;
  const double coins = getTotalCoin();
  double made = 0;
  if (!accumulateRise(coins, "AchivmentAddMakeCoins", "AchivmentAddMakeCoinsLastValue", &made)) return;
  const float m = static_cast<float>(made);
  for (int n = 0; n < kCoinGoals; ++n) {
    const float goal = static_cast<float>(savestore::getDouble(key("setAchieventCoinProgressValue%d", n)));
    addAchivementProgress(kFirstCoinRow + n, percentOf(m, goal));
  }
  storeLastValue("AchivmentAddMakeCoinsLastValue", coins);
}

// --- daily mission --------------------------------------------------------------------------------

int getMissionCurrent() { return savestore::getInt("setMissionCurrent"); }
void setMissionCurrent(int kind) {
  savestore::setInt("setMissionCurrent", kind);
  savestore::flush();
}
double getCurrentMissionTarget() { return savestore::getDouble("CurrentMissionTarget"); }
void setCurrentMissionTarget(double target) {
  savestore::setDouble("CurrentMissionTarget", target);
  savestore::flush();
}
float getMissionProgress(int kind) { return savestore::getFloat(key("addMissionProgress%d", kind)); }
int getUpgradeMissionDetail() { return savestore::getInt("ForUpgradeDailyMissionFloor"); }
void setUpgradeMissionDetail(int floor) {
  savestore::setInt("ForUpgradeDailyMissionFloor", floor);
  savestore::flush();
}
std::string GetMissionTextDesc() { return savestore::getString("DailyMissionTextDesc"); }

namespace {

void setMissionProgress(int kind, float percent) {
  savestore::setFloat(key("addMissionProgress%d", kind), percent);
  savestore::flush();
}

}  // namespace

void addMissionProgress(int kind, int amount) {
  if (kind != getMissionCurrent()) return;
  const double target = getCurrentMissionTarget();
  // A mission with nothing to reach is done; never divide by it.
  if (!(target > 0)) {
    setMissionProgress(kind, 100);
    return;
  }
  const float percent = static_cast<float>(amount) / static_cast<float>(target) * 100.0f;
  // A zero or negative amount adds nothing. With target 4, an amount of 1 adds 25, and the sum is
  // not capped at 100.
  if (!(percent > 0)) return;
  setMissionProgress(kind, getMissionProgress(kind) + percent);
}

// A mission's kind, prize, target and sentence reach the disk together, so a kill cannot leave a
// new kind with the old target.
void CreateMission(int kind, bool forced) {
  savestore::Batch together;
  for (int k = 0; k <= 5; ++k) setMissionProgress(k, 0);
  if (!forced) {
    // The draw covers kinds 0 to 5, so kind 6 comes only from a forced call. Drawing the current
    // kind starts over, and the comparison still sees the old mission because setMissionCurrent
    // has not run yet.
    kind = static_cast<int>(stage::random32() % 6);
    if (kind == getMissionCurrent()) {
      CreateMission(0, false);
      return;
    }
  }
  setMissionCurrent(kind);

  const double perSecond = getPerSecondCoin();
  const uint32_t r = stage::random32();
  // One draw serves either branch: at 40 coins per second and r % 6 = 3 the prize is 40 x 23 =
  // 920; at 10 or less the rate is ignored and the same draw gives 11500.
  const double prize = perSecond > 10 ? perSecond * (20 + r % 6) : 10000 + 500 * (r % 6);
  savestore::setDouble("MissionPrizeAmount", prize);
  savestore::flush();

  static const double kFixedTarget[7] = {0, 0, 4, 1, 8, 3, 1};
  double target = 0;
  int floor = 0;
  switch (kind) {
    case 0: {
      const int unlocked = getHowManyUnlockFactoryShuttor();
      if (unlocked <= 0) {
        // Kind 0 is already stored as current, so the new call cannot settle on it again and ends
        // with one of 1 to 5. It also overwrites the prize written above.
        CreateMission(0, false);
        return;
      }
      floor = static_cast<int>(stage::random32() % static_cast<uint32_t>(unlocked));
      setUpgradeMissionDetail(floor);
      target = getHowManyTimeUpgrade_Floor(floor) + 50;
      setCurrentMissionTarget(target);
      break;
    }
    case 1: {
      const double coins = getTotalCoin();
      // Between 50 and 55 times the coins on hand: 200 coins and a remainder of 2 give 10400. The
      // starting balance is stored beside it.
      target = coins * (50 + stage::random32() % 6);
      setCurrentMissionTarget(target);
      savestore::setDouble("MissionLastMonearn", coins);
      savestore::flush();
      // Nothing on hand means nothing to earn: the mission is done at once.
      if (!(target > 0)) setMissionProgress(1, 100);
      break;
    }
    default:
      // A kind outside 0 to 6 keeps target 0 and gets an empty sentence; addMissionProgress then
      // marks it done at the first call for that kind.
      if (kind >= 2 && kind <= 6) target = kFixedTarget[kind];
      setCurrentMissionTarget(target);
      break;
  }

  const std::string amount = FormatAmount(target, false);
  std::string text;
  switch (kind) {
    case 0: text = format("Upgrade The %s Floor For %s Times", kFloorProductName[floor], amount); break;
    case 1: text = format("Earn %s Coins", amount); break;
    case 2: text = format("Collect %s Flying Rewards", amount); break;
    case 3: text = "Rise Your Honor"; break;
    case 4: text = format("Attend %s Comments Correctly", amount); break;
    case 5: text = format("Collect Coins From The ATM For %s Times", amount); break;
    case 6: text = "Put A Master Chef On A Cooking Floor"; break;
    default: break;
  }
  savestore::setString("DailyMissionTextDesc", text);
  savestore::flush();
}
