/*
 * Keeps the building's state as plain pointers and numbers, with no methods, so that the code
 * which builds the widgets and the code which later updates them work on the same ones. The nodes
 * hang in the scene graph and the struct frees none of them, so a pointer is good only while its
 * node lives. A floor's widgets are spread over many containers and share one index, from 0 to 9.
 */
#pragma once
// The building's widgets on the floor scene: the scroll view, the ground floor with storage,
// truck, ATM and mission buttons, and the per-floor widgets (index = floor). Null until
// ScrollPlayareaCreate makes them; the shell skips what is missing.
#include <array>
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/particles.h"
#include "engine/progress_timer.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_scroll_view.h"

struct PlayareaBuilding {
  stage::ui::ScrollView* FloorScrollView = nullptr;
  std::array<stage::Sprite*, 12> StorageBoxes{};
  // Where each box belongs, matched by index to StorageBoxes; the boxes themselves start behind
  // the door.
  std::array<stage::Vec2, 12> StorageBoxSlots{};
  stage::Sprite* ScoreBoard = nullptr;
  stage::Label* BoxCountLabel = nullptr;
  stage::Label* StorageProfitLabel = nullptr;
  stage::ui::Button* TruckButton = nullptr;
  stage::Sprite* TruckButtonGlow = nullptr;
  stage::Label* TruckLevelLabel = nullptr;
  stage::SkeletonNode* TruckSkeleton = nullptr;
  stage::Sprite* TruckCoinBubble = nullptr;
  stage::Label* TruckCoinLabel = nullptr;
  stage::ParticleSystemQuad* CoinFallParticle = nullptr;
  stage::ui::Button* ATMButton = nullptr;
  stage::Sprite* ATMCover = nullptr;
  stage::Label* ATMTimerLabel = nullptr;
  stage::ParticleSystemQuad* ATMParticle = nullptr;
  stage::ui::Button* MissionButton = nullptr;
  stage::Sprite* MissionBadge = nullptr;
  stage::ParticleSystemQuad* MissionParticle = nullptr;
  stage::SkeletonNode* StoreManager = nullptr;
  std::vector<std::string> StoreManagerAnimations;
  std::array<stage::Sprite*, 3> LiftShaft{};

  std::array<stage::Sprite*, 10> FloorPanel{};
  std::array<stage::Sprite*, 10> FloorBG{};
  std::array<stage::Sprite*, 10> ClockIcon{};
  std::array<stage::Label*, 10> TimerLabel{};
  // Read when the floor's timer label is made, so zeros show as 00:00:00.
  std::array<int, 10> TimerHour{}, TimerMinute{}, TimerSecond{};
  std::array<stage::Sprite*, 10> ProductionBarBack{};
  std::array<stage::ProgressTimer*, 10> ProductionBar{};
  std::array<stage::Label*, 10> RewardLabel{};
  std::array<stage::Label*, 10> ChefLevelLabel{};
  // The button vectors grow by one push_back per floor instead of being indexed, so the index
  // equals the floor only while floors are built once each, in order from 0. Until then they are
  // empty, so an index has to be checked against the size.
  std::vector<stage::ui::Button*> UpgradeButton;
  std::array<stage::Label*, 10> UpgradeCostLabel{};
  std::array<stage::Label*, 10> UpgradeCostUnitLabel{};
  std::array<stage::Sprite*, 10> UpgradeGlow{};
  std::array<stage::Sprite*, 10> BuyQuantityButton{};
  std::array<stage::Label*, 10> BuyQuantityLabel{};
  std::array<stage::Sprite*, 10> LevelBarBack{};
  std::array<stage::ProgressTimer*, 10> LevelBar{};
  std::array<stage::Label*, 10> LevelLabel{};
  // The first index is the floor, the second the star.
  std::array<std::array<stage::Sprite*, 5>, 10> LevelStar{};
  std::array<stage::SkeletonNode*, 10> Manager{};
  std::array<stage::SkeletonNode*, 10> MasterChef{};
  std::array<stage::Sprite*, 10> LiftArrow{};
  std::array<stage::Sprite*, 10> LiftArrowGreen{};
  std::array<stage::Sprite*, 10> PackingMachineBack{};
  std::array<stage::Sprite*, 10> PackingMachineFront{};
  std::array<stage::ProgressTimer*, 10> PackingMachineLight{};
  std::array<stage::Sprite*, 10> Shutter{};
  std::array<stage::ui::Button*, 10> PanelBlocker{};
  std::vector<stage::ui::Button*> UnlockButton;
  std::array<stage::Label*, 10> UnlockPriceLabel{};
  std::vector<stage::ui::Button*> TapToStartCover;
  std::vector<stage::ui::Button*> FloorTapArea;

  float groundTop_ = 0;  // the top of the ground floor's wall, where floor 0 starts
};
