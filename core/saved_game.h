#pragma once
// The saved game: one free function per operation and key family over the settings store.
// Every setter is on disk when it returns, except setContractSignNumber, which leaves its value to
// the next flush of any other setter. Setters documented "adds" add their argument to the stored
// value; the rest replace it. Indices are not range-checked: an unknown index reads as 0.
#include <string>

// --- currencies and run totals (double; INC adds, DEC subtracts, neither stops at 0) -----------
double getTotalCoin();
// Counts three times while temporary booster 0 is on.
void INCTotalCoin(double x);
void DECTotalCoin(double x);
double getTotalDiamond();
void INCTotalDiamond(double x);
void DECTotalDiamond(double x);
double getTotalCupan();
void INCTotalCupan(double x);
void DECTotalCupan(double x);
double getTotalCurrentHonor();
void INCTotalCurrentHonor(double x);
void DECTotalCurrentHonor(double x);
double getTotalReceiveHonor();
void INCTotalReceiveHonor(double x);
void DECTotalReceiveHonor(double x);
double getLeaderBoardScoreSubmit_Honor();
void setLeaderBoardScoreSubmit_Honor(double x);  // adds
double getTotalGameTime();
void setTotalGameTime(double x);  // adds

// --- floors (index 0..9) ------------------------------------------------------------------------
int getHowManyUnlockFactoryShuttor();
void setHowManyUnlockFactoryShuttor(int n);  // adds
double getLockShuttorPrize(int floor);
void setLockShuttorPrize(int floor, double x);
bool isAutoCollectFactory(int floor);
void setAutoCollectFactory(int floor, bool b);
double getPerItemFloorRewardPrize(int floor);
void setPerItemFloorRewardPrize(int floor, double x);
// Reads the stored increase times the floor's profit multiplier when that is 2 or more.
double getPerItemRewardINCVALUE(int floor);
void setPerItemRewardINCVALUE(int floor, double x);
int getProfiteMuliValue(int floor);
void setProfiteMuliValue(int floor, int n);  // adds
// Never reads below 2.5 s.
double getDurationToMakeOneItem(int floor);
void setDurationToMakeOneItem(int floor, double x);
float getMultiplyValue(int floor);
void setMultiplyValue(int floor, float f);
// The single upgrade cost; read it through getHowManyCoinToUpgrade_Floor (economy.h).
void setHowManyCoinToUpgrade_Floor(int floor, double x);
int getHowManyTimeUpgrade_Floor(int floor);
// Adds n times the floor's current buy quantity.
void setHowManyTimeUpgrade_Floor(int floor, int n);
// Reads 1 whenever the stored count is 0 or less.
int getMaxMultiplyValue(int floor);
void setMaxMultiplyValue(int floor, int n);
double getMaxMultiplyCoin(int floor);
void setMaxMultiplyCoin(int floor, double x);
// Buy-quantity mode 0..3 (X1, X5, X10, MAX).
int getBuyMaxReachNo();
// Adds n; a result of exactly 4 wraps to 0 (flushed a second time).
void setBuyMaxReachNOINC(int n);

// --- truck, gifts and boosters ------------------------------------------------------------------
int getHowManyTimeUpgrade_Truck();
void setHowManyTimeUpgrade_Truck(int n);  // adds
double getHowManyCoinToUpgrade_Truck();
void setHowManyCoinToUpgrade_Truck(double x);
double getTruckSpeed();
void setTruckSpeed(double x);
// Stored as double, summed in float: stored value narrowed, f added, the sum widened back.
float getTruckMovementSpeed();
void setTruckMovementSpeed(float f);  // adds
float getGiftMovementSpeed();
void setGiftMovementSpeed(float f);  // adds
bool getTemporaryBooster(int n);
void setTemporaryBooster(int n, bool b);
int getBoosterCounterInStorage(int n);
void setBoosterCounterInStorage(int n, int c);

// --- honor rows, master chefs and managers (replace) --------------------------------------------
double getHonorPrize(int k);
void setHonorPrize(int k, double x);
int getHonorLevel(int k);
void setHonorLevel(int k, int n);
int getHonorTag(int k);
void setHonorTag(int k, int n);
float getHonorPosY(int k);
void setHonorPosY(int k, float y);
int getTopHonor();
void setTopHonor(int k);
int getBottomHonor();
void setBottomHonor(int k);
double getMasterChefPrize(int k);
void setMasterChefPrize(int k, double x);
int getMasterChefLevel(int k);
void setMasterChefLevel(int k, int n);
int getMasterChefTag(int k);
void setMasterChefTag(int k, int n);
double getManagerPrize(int k);
void setManagerPrize(int k, double x);
int getManagerLevel(int k);
void setManagerLevel(int k, int n);
int getManagerTag(int k);
void setManagerTag(int k, int n);
float getManagerPosY(int k);
void setManagerPosY(int k, float y);
int getTopManager();
void setTopManager(int k);
int getBottomManager();
void setBottomManager(int k);

// --- countries, contracts and fame ----------------------------------------------------------------
int getWhichCountry();
void setWhichCountry(int k);
double getCountryPrize(int k);
void setCountryPrize(int k, double x);
bool getCountryStatus(int k);
void setCountryStatus(int k, bool open);
int getContractSignNumber();
void setContractSignNumber(int n);  // adds; does not flush
double getCoinDifferenceToIncreaseOneFame();  // written by the economy (economy.h)
int getCounterIncreaseOneFame();
void setCounterIncreaseOneFame(int n);  // adds
double getProfit();
// Adds x (a negative x counts as 0); the sum is stored rounded to float.
void setProfit(double x);
// The last open country of the run of open countries from country 0; -1 when country 0 is closed.
int WhichCountryOpen();

// --- contest and fan comments ---------------------------------------------------------------------
int getContestRound();
void setContestRound(int n);
// Slot 0 diamonds, slot 1 badges.
double getContestReward(int slot);
void setContestReward(int slot, double x);
int getContestRemainingEntry();
void setContestRemainingEntry(int n);
int getCommentRightANS();
void setCommentRightANS(int n);  // adds
// Subtracts n; a negative result is stored as 0 (flushed a second time).
void setCommentWrongANS(int n);
void ResetCommentRightAns();
float getCommentLayerPosiY(int row);
void setCommentLayerPosiY(int row, float y);
int GetWhichCommentShow();
// Adds n; a result of exactly 6 wraps to 0 (flushed a second time).
void WhichCommentShow(int n);
