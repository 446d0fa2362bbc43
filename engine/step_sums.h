#pragma once
// Runs of one frame step added to a clock, as a frame at a time adds it (each sum rounded), worked
// out without the additions where every one of them is exact: the step and the clock are
// multiples of the step's lowest binary digit 2^g and every sum, and every multiple of the step
// on the way, stays below 2^(53+g). The k-th sum is then exactly t + k * step. Otherwise the
// additions are made one by one, as before.
#include <cmath>
#include <cstdint>

#include "engine/action_waits.h"

namespace stage {
namespace detail {

// Whether t + k * step, for every k up to most, is the k-th of the rounded sums.
inline bool exactSteps(double t, double step, uint32_t most) {
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(t)) return false;
  const int g = grainOf(step);
  if (grainOf(t) < g) return false;  // 0 has no lowest digit: its grain is above every other
  // |t| + most * step bounds every sum and multiple; its own roundings stay within the margin of 2.
  return std::fabs(t) + static_cast<double>(most) * step < std::ldexp(1.0, 52 + g);
}

// The clock after n frames of step.
inline double addSteps(double t, double step, uint32_t n) {
  if (exactSteps(t, step, n)) return t + static_cast<double>(n) * step;
  for (uint32_t i = 0; i < n; ++i) t += step;
  return t;
}

// How many frames of step in a row, at most `most`, leave the clock below bound.
inline uint32_t stepsBelow(double t, double step, double bound, uint32_t most) {
  if (!exactSteps(t, step, most)) {
    uint32_t n = 0;
    while (n < most) {
      t += step;
      if (!(t < bound)) break;
      ++n;
    }
    return n;
  }
  auto below = [&](uint32_t k) { return t + static_cast<double>(k) * step < bound; };
  if (most == 0 || !below(1)) return 0;
  // The sums grow strictly. The quotient never falls short of the answer n: bound - t exceeds
  // n * step, which both roundings keep; it may pass it, by a rounding.
  const double q = (bound - t) / step;
  uint32_t k = q >= most ? most : static_cast<uint32_t>(q);
  while (k > 1 && !below(k)) --k;
  return k;
}

}  // namespace detail
}  // namespace stage
