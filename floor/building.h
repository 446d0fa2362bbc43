#pragma once
// The building's widgets on the floor scene: the scroll view, the ground floor with storage,
// truck, ATM and mission buttons, and the per-floor widgets. Null until ScrollPlayareaCreate
// makes them; the shell skips what is missing.
#include <array>

#include "engine/label.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_scroll_view.h"

struct PlayareaBuilding {
  stage::ui::ScrollView* FloorScrollView = nullptr;
  stage::ui::Button* TruckButton = nullptr;
  stage::ui::Button* ATMButton = nullptr;
  stage::Sprite* ATMCover = nullptr;
  stage::Label* ATMTimerLabel = nullptr;
  stage::ParticleSystemQuad* ATMParticle = nullptr;
  stage::ui::Button* MissionButton = nullptr;
  stage::Sprite* MissionBadge = nullptr;
  stage::ParticleSystemQuad* MissionParticle = nullptr;
  std::array<stage::Label*, 10> BuyQuantityLabel{};
  std::array<stage::Label*, 10> UpgradeCostLabel{};
  std::array<stage::Label*, 10> UpgradeCostUnitLabel{};
};
