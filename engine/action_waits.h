#pragma once

namespace stage {
namespace detail {

// The binary exponent of the lowest set digit of x (Action::kNoGrain for 0 and non-finite x):
// sums of numbers that are all multiples of 2^g stay exact in a double while below 2^(53 + g).
int grainOf(double x);

}  // namespace detail
}  // namespace stage
