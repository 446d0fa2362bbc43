// Texts made without printf must be printf's own, character for character.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "core/text_format.h"

namespace {

// The reference text. The buffer has to hold the largest double, 309 digits before the point, plus
// a sign and the 25 decimals that the failure message asks for.
std::string printed(double x, int decimals) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
  return buf;
}

// Values around every kind of rounding: halves and near-halves at each decimal, whole numbers,
// the neighbours of all of them, both zeros, the range's edge and what lies beyond it.
std::vector<double> Amounts() {
  std::vector<double> xs = {0.0,   -0.0,  0.5,   1.5,    2.5,    0.05,   0.15,   0.25,  0.35,
                            0.005, 0.015, 0.125, 0.0005, 0.0015, 12.345, 999.5,  1e-300, 5e-324,
                            1e14,  1e15,  999999999999999.5, 999999999999999.0, 2251799813685247.5,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::max()};
  for (int k = 0; k < 2000; ++k) {
    const double d = k;
    // For k = 3 these are 3, 3.5, 0.35, 0.035, 0.0035 and 3000000000.5: a tie, or the double
    // nearest to one, for each decimal count tested.
    for (double base : {d, d + 0.5, d / 10 + 0.05, d / 100 + 0.005, d / 1000 + 0.0005, d * 1e9 + 0.5}) xs.push_back(base);
  }
  // A fixed seed gives the same values in each run, so a failure can be repeated. The unsigned
  // multiplication wraps by definition.
  uint64_t s = 0x9E3779B97F4A7C15ull;
  for (int k = 0; k < 20000; ++k) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    // Keeps the top 53 bits and divides by 2^53, giving an exact double from 0 up to but not
    // including 1.
    const double unit = static_cast<double>(s >> 11) / 9007199254740992.0;
    xs.push_back(unit * std::pow(10.0, static_cast<double>(s % 17) - 2));
  }
  // The size is taken before the loop, which appends to the same vector and would otherwise never
  // reach its end.
  const size_t n = xs.size();
  for (size_t k = 0; k < n; ++k) {
    xs.push_back(std::nextafter(xs[k], 0.0));
    xs.push_back(std::nextafter(xs[k], std::numeric_limits<double>::infinity()));
    xs.push_back(-xs[k]);
  }
  return xs;
}

TEST(FixedText, IsPrintfsTextForEveryDecimalCount) {
  int failures = 0;
  for (double x : Amounts())
    for (int decimals = 0; decimals <= 3 && failures < 20; ++decimals) {
      const std::string want = printed(x, decimals), got = fixedText(x, decimals);
      if (got != want) {
        ++failures;
        ADD_FAILURE() << "%." << decimals << "f of " << printed(x, 25) << ": " << got << " instead of " << want;
      }
    }
}

TEST(ClockText, IsPrintfsTwoDigitClock) {
  const int parts[] = {0, 1, 9, 10, 59, 99, 100, 123, -1, -10, 2147483647};
  for (int h : parts)
    for (int m : parts)
      for (int s : parts) {
        char want[48], got[48];
        std::snprintf(want, sizeof want, "%.2d:%.2d:%.2d", h, m, s);
        clockText(h, m, s, got);
        EXPECT_STREQ(got, want) << h << " " << m << " " << s;
      }
}

}  // namespace
