// The worked-out runs of frame steps against adding the step a frame at a time.
#include "engine/step_sums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <limits>
#include <random>
#include <vector>

namespace {

using stage::detail::addSteps;
using stage::detail::stepsBelow;

double addedOneByOne(double t, double step, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) t += step;
  return t;
}

uint32_t countedOneByOne(double t, double step, double bound, uint32_t most) {
  uint32_t n = 0;
  while (n < most) {
    t += step;
    if (!(t < bound)) break;
    ++n;
  }
  return n;
}

struct Case {
  double t, step, bound;
  uint32_t most;
};

std::string describe(const Case& c) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "t %a step %a bound %a most %u", c.t, c.step, c.bound, c.most);
  return buf;
}

void expectSame(const Case& c) {
  const double sum = addSteps(c.t, c.step, c.most), reference = addedOneByOne(c.t, c.step, c.most);
  // Bit for bit, not a number included.
  EXPECT_EQ(std::memcmp(&sum, &reference, sizeof sum), 0) << describe(c) << " sum " << sum << " vs " << reference;
  EXPECT_EQ(stepsBelow(c.t, c.step, c.bound, c.most), countedOneByOne(c.t, c.step, c.bound, c.most)) << describe(c);
}

TEST(StepSums, GiveWhatAddingAFrameAtATimeGives) {
  const double f60 = 1.0f / 60, f30 = 1.0f / 30, scaled = static_cast<double>(1.0f / 60) * 1.5f;
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  // A bound on a sum, and a hair either side of it.
  const double on = addedOneByOne(0, f60, 37);
  const std::vector<Case> cases = {
      {0, f60, 1.0, 1024},
      {0, f60, on, 1024},
      {0, f60, std::nextafter(on, 0), 1024},
      {0, f60, std::nextafter(on, 2), 1024},
      {on, f60, 1.5, 1024},
      {0, f30, 1.6666666, 1024},
      {0, 0.0625, 2.0, 1024},       // a bound exactly on a sum: that frame is not below
      {0.75, scaled, 2.1, 1024},
      {-0.5, f60, 0.25, 1024},      // through zero
      {0, f60, inf, 1024},
      {0, f60, nan, 1024},
      {0, f60, -1, 1024},
      {0, f60, 1.0, 0},
      {0, f60, 1.0, 1},
      {0, f60, 100.0, 2048},
      {0, f60, 100.0, 3000},        // longer than the worked-out runs go
      {0.1, f60, 1.0, 1024},        // a clock with digits finer than the step's
      {0, 1.0 / 60, 1.0, 1024},     // a step of 53 digits
      {0, 1.0 / 3 * 0x1p-20, 1e-5, 1024},
      {std::ldexp(1.0, 40), f60, inf, 1024},  // sums that round
      {std::ldexp(1.0, 23), f60, std::ldexp(1.0, 23) + 1, 1024},
      {std::ldexp(1.0, 22), f60, std::ldexp(1.0, 22) + 1, 1024},
      {0x1p47 - 0x1p-6, 0.0625, inf, 1024},  // a clock a little finer than the step, sums that round
      {0, 0x1.fffffffffffp-1, inf, 2048},      // a step of many digits, multiples that round
      {0, 0x1.fffffffffffp-1, inf, 1u << 20},
      {0, 0, 1.0, 1024},
      {0, -f60, 1.0, 1024},
      {0, nan, 1.0, 1024},
      {0, inf, 1.0, 1024},
      {nan, f60, 1.0, 1024},
      {0, std::numeric_limits<double>::denorm_min(), 1e-320, 1024},
      {1e-310, std::numeric_limits<double>::denorm_min() * 8, 2e-310, 1024},
  };
  for (const Case& c : cases) expectSame(c);

  // Frame times of floats, scaled by float time scales, from clocks such frames reach.
  std::mt19937 draws(20261228);
  std::uniform_real_distribution<float> frame(0.001f, 0.1f), scale(0.25f, 4.0f);
  std::uniform_int_distribution<uint32_t> frames(0, 1100), most(0, 2048);
  for (int i = 0; i < 4000; ++i) {
    const double step = static_cast<double>(frame(draws)) * (i % 3 == 0 ? 1.0f : scale(draws));
    const double t = addedOneByOne(i % 5 == 0 ? 0.5 : 0, step, frames(draws));
    const double bound = i % 4 == 0 ? addedOneByOne(t, step, frames(draws)) : t + frame(draws) * frames(draws);
    expectSame({t, step, bound, most(draws)});
  }
  // Clocks of any digits, which the worked-out runs must leave to the additions.
  std::uniform_real_distribution<double> clock(0, 100);
  for (int i = 0; i < 2000; ++i) {
    const double step = frame(draws), t = clock(draws);
    expectSame({t, step, t + frame(draws) * frames(draws), most(draws)});
  }
}

}  // namespace
