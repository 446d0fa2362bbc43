/*
 * Defines the storage behind the process-wide variables and gives each its value before launch has
 * run. Nothing here computes anything: the launch assigns the globals directly and other folders
 * read them, with no accessor or lock between.
 */
#include "core/process_values.h"

bool isIpad = false;
int IpadDifference = 0;
int I5_Width = 0;
// Has no elements until the launch fills it, so indexing the first id before then is out of range.
std::vector<std::string> LeaderboardId;
stage::ValueMap* towerPositions = nullptr;
stage::SpriteFrameCache* frameCache = nullptr;
bool isHintPlayareaRunning = false;
bool isIdelEarnCoinAvailable = false;
int music = 1;
int effects = 1;

// This pointer and the animation pointers below stay null until launch builds them, so code using
// them has to run later.
stage::Animation* LightAnimation = nullptr;
stage::Animation* RollerAni_Floor0 = nullptr;
stage::Animation* RollerAniSmall_Floor0 = nullptr;
stage::Animation* RollerAni_Floor5 = nullptr;
stage::Animation* RollerAni_Floor9 = nullptr;
stage::Animation* RollerAni_Floor3 = nullptr;
stage::Animation* RollerAniUperSide_Floor4 = nullptr;
stage::Animation* RollerAni_Floor6 = nullptr;
stage::Animation* LiquidAni_Floor6 = nullptr;
stage::Animation* RollAni_Floor6 = nullptr;
stage::Animation* RollAniDownside_Floor6 = nullptr;
stage::Animation* MachineCreamAni_Floor5 = nullptr;
stage::Animation* MachineCreamAni_Floor3 = nullptr;
stage::Animation* MachineTopingCreamAni_Floor3 = nullptr;
stage::Animation* MachineCreamAni_Floor4 = nullptr;
stage::Animation* SmallBlanderAni = nullptr;
stage::Animation* PatoAni_Floor2 = nullptr;
stage::Animation* LiquidAni_Floor2 = nullptr;
stage::Animation* DropAni_Floor2 = nullptr;
stage::Animation* BigBlanderAni = nullptr;
stage::Animation* LiquidAni_Floor1 = nullptr;
stage::Animation* LiquidDropAni_Floor1 = nullptr;
stage::Animation* CreamAni_Floor8 = nullptr;

