#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/actions.h"

namespace stage {
namespace detail {

// The binary exponent of the lowest set digit of x (Action::kNoGrain for 0 and non-finite x):
// sums of numbers that are all multiples of 2^g stay exact in a double while below 2^(53 + g).
// Read from the bits: every waiting clock is asked for it after every step.
inline int grainOf(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int exponent = static_cast<int>((bits >> 52) & 0x7ff);
  const uint64_t digits = bits & ((uint64_t{1} << 52) - 1);
  if (exponent == 0x7ff) return Action::kNoGrain;
  if (exponent == 0) return digits == 0 ? Action::kNoGrain : -1074 + __builtin_ctzll(digits);
  return exponent - 1075 + __builtin_ctzll(digits | (uint64_t{1} << 52));
}

// Frame times below which a wait that crosses member ends stays exact, its clocks and frame times
// all multiples of 2^grain: an end rounds the time a frame went past it, less than the frame and
// no less than minus the end's margin, to a float, exact while below 2^(24 + grain).
inline double crossingStepBelow(int grain) {
  if (grain < -40) return 0;  // the margin itself would not fit
  if (grain > 990) return HUGE_VAL;
  uint64_t bits = static_cast<uint64_t>(grain + 24 + 1023) << 52;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// A node's link to its actions in the director's action manager, and what the node tells them:
// that its running or paused state changed (its waiting actions then stop or start being owed
// the frames' time), and that it is being destroyed.
struct ActionEntry;
void actionTargetChanged(ActionEntry* e);
void actionTargetGone(ActionEntry* e);

}  // namespace detail
}  // namespace stage
