#pragma once

namespace stage {
namespace detail {

// The binary exponent of the lowest set digit of x (Action::kNoGrain for 0 and non-finite x):
// sums of numbers that are all multiples of 2^g stay exact in a double while below 2^(53 + g).
int grainOf(double x);

// A node's link to its actions in the director's action manager, and what the node tells them:
// that its running or paused state changed (its waiting actions then stop or start being owed
// the frames' time), and that it is being destroyed.
struct ActionEntry;
void actionTargetChanged(ActionEntry* e);
void actionTargetGone(ActionEntry* e);

}  // namespace detail
}  // namespace stage
