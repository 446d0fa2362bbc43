#pragma once
// Floor upgrades, milestones and unlocks: the rule that says which levels are milestones, and what
// the floor keeps in memory between a purchase and its stars.
#include <array>
#include <vector>

namespace upgrades {

// Levels that are milestones: every multiple of 50 up to 5000. Below 250 that is 50, 100, 150 and
// 200; from 250 on every multiple of 50 counts, those of 250 included.
constexpr int kMilestoneStep = 50;
constexpr int kLastMilestone = 5000;
// The stars show the level within its block of 250: star j (0..3) is lit from 50 (j + 1) on; the
// fifth slot never lights.
constexpr int kStarBlock = 250;
constexpr int kStars = 5;

// The milestones passed going from level `from` to level `to`, lowest first.
std::vector<int> MilestonesCrossed(int from, int to);
bool StarLit(int level, int star);

// The saved marker of the floor's (or the truck's) stars, "StarComeFirstTime%d": the level after
// the last purchase that passed a milestone, 0 before the first. A save made before milestones
// from 250 on holds the level of its first such purchase, which reads the same way. Purchases
// decide on milestones from the levels before and after them, never from the marker, so neither
// a rebuilt floor nor a new run after a sale (levels back to 0, marker kept) repeats or loses one.
constexpr const char* kFloorStarMarker = "StarComeFirstTime%d";
constexpr const char* kTruckStarMarker = "StarComeFirstTimeTruck";

}  // namespace upgrades

struct PlayareaUpgrades {
  // Milestones paid at a purchase whose banners wait for the floor's level bar.
  std::array<int, 10> PendingMilestones{};
  // The level each floor's stars show; -1 until the building drew them.
  std::array<int, 10> StarsShownFor{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
