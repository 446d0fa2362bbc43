#pragma once
// Achievement counters and the daily mission, state side.
#include <string>

// --- achievements (rows 0..42, progress in percent, done at 100 or more) ---------------------------
float getAchivementProgress(int row);
void addAchivementProgress(int row, float percent);  // replaces
int getTotalAchievementCompleted();

// Event counters; each adds 1 and recomputes its rows.
void Achiv_StartFoodProduction(int floor);  // rows 0..9
void Achiv_RiseToHonorCounter();            // rows 10..12
void Achiv_EventCmpltFloor(int floor);      // rows 13..16
void Achiv_PrementPowerUpCounter();         // rows 17, 18
void Achiv_TemporaryPowerUpCounter();       // row 19
void Achiv_ManagerAssignAtFoor(int floor);  // row 20
// Only rises above the highest value seen count: rows 21..24 from banked honor, 25..42 from coins.
void Achiv_HonorPoints();
void Achiv_Coins();

// --- daily mission (kinds 0..6) -------------------------------------------------------------------
// Adds amount / target x 100 to the progress of kind when kind is the current mission. Callers
// clamp larger amounts to 2147483647 before converting.
void addMissionProgress(int kind, int amount);
// Creates the next mission: the kind given when forced, else a random kind other than the current.
void CreateMission(int kind, bool forced);
int getMissionCurrent();
void setMissionCurrent(int kind);
double getCurrentMissionTarget();
void setCurrentMissionTarget(double target);
float getMissionProgress(int kind);
// The floor of an upgrade mission.
int getUpgradeMissionDetail();
void setUpgradeMissionDetail(int floor);
std::string GetMissionTextDesc();

// Product made on each floor, as the mission sentences name it.
extern const char* const kFloorProductName[10];
