#pragma once
// What the boosters running on the floor keep.
#include <array>

namespace boosters {

constexpr int kCount = 8;
// The boosters that act 2 s after they are started: the three time travels and the coins.
constexpr bool Delayed(int booster) { return booster == 0 || booster == 1 || booster == 2 || booster == 6; }
// The hours of income a time-travel booster pays, in the popup's own unit; 0 for the others.
constexpr int TimeTravelHours(int booster) { return booster == 0 ? 5 : booster == 1 ? 20 : booster == 2 ? 40 : 0; }
constexpr float kDelay = 2.0f;

}  // namespace boosters

struct PlayareaBoosters {
  // Stored boosters already on their way to taking effect, counted against the stored counts so
  // that one stored booster is used once, however fast the taps come.
  std::array<int, boosters::kCount> BoostersOnTheirWay{};
};
