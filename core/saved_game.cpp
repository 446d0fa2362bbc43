/*
 * Gives each saved quantity a named read and write over the key-value store, so callers need not
 * know the key texts. Getters read the store on each call and nothing is cached here, which makes
 * the store the one shared state. Apart from setContractSignNumber, setters end in a put helper
 * that writes and then flushes, and the add helpers first read the old value and sum. Inside an
 * open savestore::Batch those flushes are merely noted, so a group of setters can be committed
 * together. A name starting with "set" does not tell whether the value is added or replaced; the
 * helper it calls does.
 */
#include "core/saved_game.h"

#include <algorithm>
#include <limits>

#include "core/economy.h"
#include "core/store_io.h"

using savestore::key;

namespace {

// Replace-setters: write, then flush.
void putDouble(const std::string& k, double v) {
  savestore::setDouble(k, v);
  savestore::flush();
}
void putInt(const std::string& k, int v) {
  savestore::setInt(k, v);
  savestore::flush();
}
void putFloat(const std::string& k, float v) {
  savestore::setFloat(k, v);
  savestore::flush();
}
void putBool(const std::string& k, bool v) {
  savestore::setBool(k, v);
  savestore::flush();
}
// A key not yet written reads as 0, so the first add stores x itself: 0 + 50 gives 50.
void addDouble(const std::string& k, double x) { putDouble(k, savestore::getDouble(k) + x); }
void addInt(const std::string& k, int n) { putInt(k, savestore::getInt(k) + n); }

// Speed-ups are kept as double but summed in float.
void addFloatAsDouble(const std::string& k, float f) {
  // After one add the stored double holds exactly a float value, so the getters that narrow it
  // back to float lose nothing. Summing in double instead would store values that change when
  // read.
  const float sum = static_cast<float>(savestore::getDouble(k)) + f;
  putDouble(k, static_cast<double>(sum));
}

}  // namespace

// --- currencies and run totals ----------------------------------------------------------------------

double getTotalCoin() { return savestore::getDouble("GameTotalCoin"); }
// The booster is looked up at the moment of earning: with it on, 50 coins add 150, and coins
// already banked stay as they are when it goes off. Income has to pass through here to be tripled,
// while code that sets an exact balance has to write the key itself.
void INCTotalCoin(double x) { addDouble("GameTotalCoin", getTemporaryBooster(0) ? 3 * x : x); }
// Spending ignores the booster, so a price of 50 costs 50. The balance is not checked: 30 coins
// less 50 stores -20, so the caller compares with getTotalCoin first.
void DECTotalCoin(double x) { addDouble("GameTotalCoin", -x); }
double getTotalDiamond() { return savestore::getDouble("GameTotalDiamond"); }
void INCTotalDiamond(double x) { addDouble("GameTotalDiamond", x); }
void DECTotalDiamond(double x) { addDouble("GameTotalDiamond", -x); }
double getTotalCupan() { return savestore::getDouble("GameTotalCupan"); }
void INCTotalCupan(double x) { addDouble("GameTotalCupan", x); }
void DECTotalCupan(double x) { addDouble("GameTotalCupan", -x); }
double getTotalCurrentHonor() { return savestore::getDouble("GameTotalCurrentHonor"); }
void INCTotalCurrentHonor(double x) { addDouble("GameTotalCurrentHonor", x); }
void DECTotalCurrentHonor(double x) { addDouble("GameTotalCurrentHonor", -x); }
double getTotalReceiveHonor() { return savestore::getDouble("GameTotalReceiveHonor"); }
void INCTotalReceiveHonor(double x) { addDouble("GameTotalReceiveHonor", x); }
void DECTotalReceiveHonor(double x) { addDouble("GameTotalReceiveHonor", -x); }
double getLeaderBoardScoreSubmit_Honor() { return savestore::getDouble("setLeaderBoardScoreSubmit_Honor"); }
// Expects the newly earned part. Passing a running total would count the earlier amounts again.
void setLeaderBoardScoreSubmit_Honor(double x) { addDouble("setLeaderBoardScoreSubmit_Honor", x); }
double getTotalGameTime() { return savestore::getDouble("setTotalGameTime"); }
void setTotalGameTime(double x) { addDouble("setTotalGameTime", x); }

// --- floors -----------------------------------------------------------------------------------------

int getHowManyUnlockFactoryShuttor() { return savestore::getInt("setHowManyUnlockFactoryShuttor"); }
// Pass 1 for one more floor. An adding setter cannot bring the count back to 0, which is why
// Create_PlayArea writes this key directly.
void setHowManyUnlockFactoryShuttor(int n) { addInt("setHowManyUnlockFactoryShuttor", n); }
double getLockShuttorPrize(int i) { return savestore::getDouble(key("setLockShuttorPrize%d", i)); }
void setLockShuttorPrize(int i, double x) { putDouble(key("setLockShuttorPrize%d", i), x); }
bool isAutoCollectFactory(int i) { return savestore::getBool(key("setAutoCollectFactory%d", i)); }
void setAutoCollectFactory(int i, bool b) { putBool(key("setAutoCollectFactory%d", i), b); }
double getPerItemFloorRewardPrize(int i) {
  return savestore::getDouble(key("setPerItemFloorRewardPrize%d", i));
}
void setPerItemFloorRewardPrize(int i, double x) { putDouble(key("setPerItemFloorRewardPrize%d", i), x); }

// The multiplier is applied on reading and the stored increase stays bare. A multiplier of 0, as
// in a fresh table, or 1 leaves the value alone, so 20 reads as 20 and not as 0; with 3 it reads
// as 60. Writing a multiplied result back through the setter would apply the multiplier again at
// the next read.
double getPerItemRewardINCVALUE(int i) {
  const double stored = savestore::getDouble(key("setPerFloorRewardINCVALUE%d", i));
  const int m = getProfiteMuliValue(i);
  return m >= 2 ? stored * m : stored;
}
void setPerItemRewardINCVALUE(int i, double x) { putDouble(key("setPerFloorRewardINCVALUE%d", i), x); }
int getProfiteMuliValue(int i) { return savestore::getInt(key("setProfiteMuliValue%d", i)); }
// Multipliers add up and do not compound: 2 and then 3 give 5, not 6.
void setProfiteMuliValue(int i, int n) { addInt(key("setProfiteMuliValue%d", i), n); }

// The limit is applied on reading, so the store may hold less: 1.8 reads as 2.5, and so does a key
// never written. Code dividing by the duration therefore does not meet a zero from here.
double getDurationToMakeOneItem(int i) {
  const double d = savestore::getDouble(key("setDurationToMakeOneItem%d", i));
  return d < 2.5 ? 2.5 : d;
}
void setDurationToMakeOneItem(int i, double x) { putDouble(key("setDurationToMakeOneItem%d", i), x); }
float getMultiplyValue(int i) { return savestore::getFloat(key("setMultiplyValue%d", i)); }
void setMultiplyValue(int i, float f) { putFloat(key("setMultiplyValue%d", i), f); }
void setHowManyCoinToUpgrade_Floor(int i, double x) {
  // The key says Store where the function says Floor. Create_PlayArea writes the same key text
  // directly, so changing the spelling here would split the two and leave existing saves unread.
  putDouble(key("setHowManyCoinToUpgrade_Store%d", i), x);
}
int getHowManyTimeUpgrade_Floor(int i) { return savestore::getInt(key("setHowManyTimeUpgrade_Store%d", i)); }
void setHowManyTimeUpgrade_Floor(int i, int n) {
  // The quantity is fetched at the moment of the call. With a quantity of 10, n = 1 records 10
  // upgrades, so anything that changes the quantity between charging the player and this call
  // changes the number recorded.
  addInt(key("setHowManyTimeUpgrade_Store%d", i), n * getBuyMaxMultiplyValue(i));
}
int getMaxMultiplyValue(int i) {
  const int n = savestore::getInt(key("setMaxMultiplyValue%d", i));
  // A caller using this as a number of purchases gets at least one, even before a count has been
  // worked out.
  return n <= 0 ? 1 : n;
}
void setMaxMultiplyValue(int i, int n) { putInt(key("setMaxMultiplyValue%d", i), n); }
double getMaxMultiplyCoin(int i) { return savestore::getDouble(key("setMaxMultiplyCoin%d", i)); }
void setMaxMultiplyCoin(int i, double x) { putDouble(key("setMaxMultiplyCoin%d", i), x); }
int getBuyMaxReachNo() { return savestore::getInt("setBuyMaxReachNOINC"); }
void setBuyMaxReachNOINC(int n) {
  addInt("setBuyMaxReachNOINC", n);
  // Stepping by 1 cycles 0, 1, 2, 3, 0. The test is for exactly 4, so a larger step could jump
  // over it: 3 + 2 stays 5. The sum is stored before the wrap, so outside a batch a 4 reaches the
  // store briefly.
  if (getBuyMaxReachNo() == 4) putInt("setBuyMaxReachNOINC", 0);
}

// --- truck, gifts and boosters ----------------------------------------------------------------------

int getHowManyTimeUpgrade_Truck() { return savestore::getInt("setHowManyTimeUpgrade_Truck"); }
void setHowManyTimeUpgrade_Truck(int n) { addInt("setHowManyTimeUpgrade_Truck", n); }
double getHowManyCoinToUpgrade_Truck() { return savestore::getDouble("setHowManyCoinToUpgrade_Truck"); }
void setHowManyCoinToUpgrade_Truck(double x) { putDouble("setHowManyCoinToUpgrade_Truck", x); }
double getTruckSpeed() { return savestore::getDouble("setTruckSpeed"); }
void setTruckSpeed(double x) { putDouble("setTruckSpeed", x); }
float getTruckMovementSpeed() { return static_cast<float>(savestore::getDouble("setTruckMovementSpeed")); }
void setTruckMovementSpeed(float f) { addFloatAsDouble("setTruckMovementSpeed", f); }
float getGiftMovementSpeed() { return static_cast<float>(savestore::getDouble("setGiftMovementSpeed")); }
void setGiftMovementSpeed(float f) { addFloatAsDouble("setGiftMovementSpeed", f); }
// The flag is saved, so a booster left on is still on after a restart, until something writes
// false.
bool getTemporaryBooster(int n) { return savestore::getBool(key("setTemporaryBooster%d", n)); }
void setTemporaryBooster(int n, bool b) { putBool(key("setTemporaryBooster%d", n), b); }
int getBoosterCounterInStorage(int n) { return savestore::getInt(key("Booster%dStoreInStorage", n)); }
// Replaces the count, so using up one booster means reading the count, taking 1 off and writing it
// back.
void setBoosterCounterInStorage(int n, int c) { putInt(key("Booster%dStoreInStorage", n), c); }

// --- honor rows, master chefs and managers ---------------------------------------------------------

double getHonorPrize(int k) { return savestore::getDouble(key("Honor%dPrize", k)); }
void setHonorPrize(int k, double x) { putDouble(key("Honor%dPrize", k), x); }
int getHonorLevel(int k) { return savestore::getInt(key("Honor%dLevel", k)); }
void setHonorLevel(int k, int n) { putInt(key("Honor%dLevel", k), n); }
int getHonorTag(int k) { return savestore::getInt(key("Honor%dTag", k)); }
void setHonorTag(int k, int n) { putInt(key("Honor%dTag", k), n); }
float getHonorPosY(int k) { return savestore::getFloat(key("Honor%dPosY", k)); }
void setHonorPosY(int k, float y) { putFloat(key("Honor%dPosY", k), y); }
// An unwritten key reads 0, which is also a valid row, so a caller cannot tell the two apart.
// Create_PlayArea writes both ends of the list, 0 and 9, for that reason to stay harmless.
int getTopHonor() { return savestore::getInt("TopHonor"); }
void setTopHonor(int k) { putInt("TopHonor", k); }
int getBottomHonor() { return savestore::getInt("BottomHonor"); }
void setBottomHonor(int k) { putInt("BottomHonor", k); }
double getMasterChefPrize(int k) { return savestore::getDouble(key("MasterChef%dPrize", k)); }
void setMasterChefPrize(int k, double x) { putDouble(key("MasterChef%dPrize", k), x); }
int getMasterChefLevel(int k) { return savestore::getInt(key("MasterChef%dLevel", k)); }
void setMasterChefLevel(int k, int n) { putInt(key("MasterChef%dLevel", k), n); }
int getMasterChefTag(int k) { return savestore::getInt(key("MasterChef%dTag", k)); }
void setMasterChefTag(int k, int n) { putInt(key("MasterChef%dTag", k), n); }
double getManagerPrize(int k) { return savestore::getDouble(key("Manager%dPrize", k)); }
void setManagerPrize(int k, double x) { putDouble(key("Manager%dPrize", k), x); }
int getManagerLevel(int k) { return savestore::getInt(key("Manager%dLevel", k)); }
void setManagerLevel(int k, int n) { putInt(key("Manager%dLevel", k), n); }
int getManagerTag(int k) { return savestore::getInt(key("Manager%dTag", k)); }
void setManagerTag(int k, int n) { putInt(key("Manager%dTag", k), n); }
float getManagerPosY(int k) { return savestore::getFloat(key("Manager%dPosition", k)); }
// This key ends in Position where the honor rows use PosY. The texts are what existing saves are
// found by, so they must stay as they are.
void setManagerPosY(int k, float y) { putFloat(key("Manager%dPosition", k), y); }
int getTopManager() { return savestore::getInt("TopManager"); }
void setTopManager(int k) { putInt("TopManager", k); }
int getBottomManager() { return savestore::getInt("BottomManager"); }
void setBottomManager(int k) { putInt("BottomManager", k); }

// --- countries, contracts and fame ----------------------------------------------------------------

int getWhichCountry() { return savestore::getInt("CurrentCountry"); }
void setWhichCountry(int k) { putInt("CurrentCountry", k); }
double getCountryPrize(int k) { return savestore::getDouble(key("Country%dPrizeForPurcchase", k)); }
void setCountryPrize(int k, double x) { putDouble(key("Country%dPrizeForPurcchase", k), x); }
// A country never written reads as closed, country 0 included, so that one too needs an explicit
// setCountryStatus before it counts as open.
bool getCountryStatus(int k) { return savestore::getBool(key("IsCountry%dOpenORClose", k)); }
void setCountryStatus(int k, bool open) { putBool(key("IsCountry%dOpenORClose", k), open); }
int getContractSignNumber() { return savestore::getInt("HowManyTimesContractSigned"); }
void setContractSignNumber(int n) {
  // Reaches the disk with the next flush of any other setter.
  savestore::setInt("HowManyTimesContractSigned", getContractSignNumber() + n);
}
double getCoinDifferenceToIncreaseOneFame() {
  return savestore::getDouble("setCoinDifferenceToIncreaseOneFame");
}
int getCounterIncreaseOneFame() { return savestore::getInt("setCounterIncreaseOneFame"); }
void setCounterIncreaseOneFame(int n) {
  // Never reset, so it may reach the top of an int: the sum stops there instead of wrapping.
  const long long sum = static_cast<long long>(getCounterIncreaseOneFame()) + n;
  // The long long holds the sum of any two ints, so the clamp sees the true result: 2147483640 +
  // 10 is 2147483650 and is stored as 2147483647. Clamping after an int addition would come too
  // late.
  putInt("setCounterIncreaseOneFame",
         static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}
double getProfit() { return static_cast<double>(savestore::getFloat("setProfit")); }
void setProfit(double x) {
  // Losses are dropped here, so this setter cannot lower the profit.
  const double add = x < 0 ? 0 : x;
  // The sum is made in double and then rounded to float, which holds whole numbers exactly up to
  // 16777216. At that size adding 1 rounds back to 16777216, so very small gains vanish beside a
  // large profit.
  putFloat("setProfit", static_cast<float>(getProfit() + add));
}

int WhichCountryOpen() {
  int last = -1;
  // The walk ends at the first closed country. With 0, 1, 2 and 5 open the result is 2, because 3
  // is closed and 5 is not reached. The bound of 14 matches the 15 countries priced by
  // Create_PlayArea.
  for (int k = 0; k <= 14 && getCountryStatus(k); ++k) last = k;
  return last;
}

// --- contest and fan comments ---------------------------------------------------------------------

int getContestRound() { return savestore::getInt("Current_ContestRoundNumber"); }
void setContestRound(int n) { putInt("Current_ContestRoundNumber", n); }
double getContestReward(int s) { return savestore::getDouble(key("ContestReward_%d_Prize", s)); }
void setContestReward(int s, double x) { putDouble(key("ContestReward_%d_Prize", s), x); }
int getContestRemainingEntry() { return savestore::getInt("ContestRemainingEntry"); }
void setContestRemainingEntry(int n) { putInt("ContestRemainingEntry", n); }
int getCommentRightANS() { return savestore::getInt("setCommentRightANS"); }
void setCommentRightANS(int n) { addInt("setCommentRightANS", n); }
void setCommentWrongANS(int n) {
  addInt("setCommentRightANS", -n);
  // With 2 right answers and n = 3 the sum is -1 and is then replaced by 0, so later right answers
  // count up from 0 without first paying off a debt.
  if (getCommentRightANS() < 0) putInt("setCommentRightANS", 0);
}
void ResetCommentRightAns() { putInt("setCommentRightANS", 0); }
float getCommentLayerPosiY(int r) { return savestore::getFloat(key("setCommentLayerPosiY%d", r)); }
void setCommentLayerPosiY(int r, float y) { putFloat(key("setCommentLayerPosiY%d", r), y); }
int GetWhichCommentShow() { return savestore::getInt("WhichCommentShow"); }
void WhichCommentShow(int n) {
  addInt("WhichCommentShow", n);
  // Stepping by 1 cycles 0 to 5. As with the buy mode, the test is for the exact value, so a
  // larger step could pass 6 without wrapping.
  if (GetWhichCommentShow() == 6) putInt("WhichCommentShow", 0);
}
