#pragma once
// The start values of a factory, written at first install and at every sale (set_common_value.h).

struct FloorBalance {
  float growth;         // growth factor of the upgrade cost, kept as a 32-bit float
  double shutterPrice;  // price of the floor's shutter
  double baseReward;    // coins per item before the profit factor
};

extern const FloorBalance kFloorBalance[10];
extern const double kMasterChefPrice[10];    // badges
extern const double kManagerPrice[11];       // 0 is the store manager
extern const double kCoinGoal[18];           // goals of the coin achievements 25..42
extern const double kFixedCountryPrice[6];   // countries 0..5; 6..14 are drawn

constexpr double kFirstHonorPrice = 500;
constexpr double kFloorDuration = 9.0;
constexpr int kTruckStartLevel = 1;
constexpr double kTruckStartCost = 200;
constexpr double kTruckStartSpeed = 10;
constexpr double kFloor0FirstUpgradeCost = 4;
constexpr double kCoinsAfterSale = 100;
