#pragma once
// Process-wide values the launch fills once and keeps for the whole run. They live with the
// state so that every folder may read them; the launch (app/) fills them at start-up.
#include <string>
#include <vector>

#include "engine/value.h"

namespace stage {
class Animation;
class SpriteFrameCache;
}  // namespace stage

extern bool isIpad;          // the window's frame at launch is 768 x 1024 or 1536 x 2048
extern int IpadDifference;   // 107 together with isIpad, else 0
extern int I5_Width;         // 44 once launched
// The games-service leaderboard id, then six empty strings; only the first is read.
extern std::vector<std::string> LeaderboardId;
// The dictionary of "MultiLanguage.plist", kept for the whole run.
extern stage::ValueMap* towerPositions;
extern stage::SpriteFrameCache* frameCache;  // the engine's shared frame cache
extern bool isHintPlayareaRunning;    // the walk-through hint is running
extern bool isIdelEarnCoinAvailable;  // set on coming back; the play screen turns it into the welcome-back popup
// Sound switches: 1 on, 0 off; on at every launch, flipped by the settings popup, not saved.
extern int music;
extern int effects;

// Shared frame animations built at launch; retained for the whole run, never released.
extern stage::Animation* LightAnimation;
extern stage::Animation* RollerAni_Floor0;
extern stage::Animation* RollerAniSmall_Floor0;
extern stage::Animation* RollerAni_Floor5;
extern stage::Animation* RollerAni_Floor9;
extern stage::Animation* RollerAni_Floor3;
extern stage::Animation* RollerAniUperSide_Floor4;
extern stage::Animation* RollerAni_Floor6;
extern stage::Animation* LiquidAni_Floor6;
extern stage::Animation* RollAni_Floor6;
extern stage::Animation* RollAniDownside_Floor6;
extern stage::Animation* MachineCreamAni_Floor5;
extern stage::Animation* MachineCreamAni_Floor3;
extern stage::Animation* MachineTopingCreamAni_Floor3;
extern stage::Animation* MachineCreamAni_Floor4;
extern stage::Animation* SmallBlanderAni;
extern stage::Animation* PatoAni_Floor2;
extern stage::Animation* LiquidAni_Floor2;
extern stage::Animation* DropAni_Floor2;
extern stage::Animation* BigBlanderAni;
extern stage::Animation* LiquidAni_Floor1;
extern stage::Animation* LiquidDropAni_Floor1;
extern stage::Animation* CreamAni_Floor8;
