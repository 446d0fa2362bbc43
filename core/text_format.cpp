#include "core/text_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

template <class... T>
std::string print(const char* fmt, T... values) {
  char small[128];
  const int n = std::snprintf(small, sizeof small, fmt, values...);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::snprintf(big.data(), big.size(), fmt, values...);
  return std::string(big.data(), static_cast<size_t>(n));
}

}  // namespace

// Callers pass their own format literals; the warning cannot see through the parameter.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string format(const char* fmt, int i) { return print(fmt, i); }
std::string format(const char* fmt, const std::string& s, int i) { return print(fmt, s.c_str(), i); }
std::string format(const char* fmt, int i, const std::string& s) { return print(fmt, i, s.c_str()); }
std::string format(const char* fmt, const std::string& s) { return print(fmt, s.c_str()); }
std::string format(const char* fmt, const std::string& a, const std::string& b) {
  return print(fmt, a.c_str(), b.c_str());
}
std::string format(const char* fmt, const std::string& a, const std::string& b, const std::string& c) {
  return print(fmt, a.c_str(), b.c_str(), c.c_str());
}
#pragma GCC diagnostic pop

void clockText(int h, int m, int s, char (&text)[48]) {
  if (h < 0 || h > 99 || m < 0 || m > 99 || s < 0 || s > 99) {
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", h, m, s);
    return;
  }
  const int parts[3] = {h, m, s};
  char* p = text;
  for (int part : parts) {
    *p++ = static_cast<char>('0' + part / 10);
    *p++ = static_cast<char>('0' + part % 10);
    *p++ = ':';
  }
  p[-1] = '\0';
}

size_t fixedText(double x, int decimals, char (&text)[kFixedTextRoom]) {
  static constexpr double kScale[] = {1, 10, 100, 1000};
  const bool inRange = decimals >= 0 && decimals <= 3;
  const double scale = inRange ? kScale[decimals] : 1;
  const double p = std::fabs(x) * scale;
  // Below 2^51 every half between two whole numbers is a double, which the rounding needs.
  if (!inRange || !(p < 1e15)) {
    const int n = std::snprintf(text, sizeof text, "%.*f", inRange ? decimals : 0, x);
    return n < 0 ? 0 : std::min(static_cast<size_t>(n), sizeof text - 1);
  }
  // printf rounds the exact value of |x| times 10^decimals to the nearest whole number, a tie to
  // the even one. The product p is rounded, but lies on the same side of every half as the exact
  // product; only when p is a half itself does the rounding error decide (none: a true tie).
  const double error = std::fma(std::fabs(x), scale, -p);
  double whole = std::nearbyint(p);
  const double below = std::floor(p);
  if (p - below == 0.5 && error != 0) whole = error > 0 ? below + 1 : below;
  auto n = static_cast<uint64_t>(whole);

  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0 || count <= decimals);
  size_t length = 0;
  if (std::signbit(x)) text[length++] = '-';
  for (int k = count - 1; k >= 0; --k) {
    text[length++] = digits[k];
    if (k == decimals && k != 0) text[length++] = '.';
  }
  return length;
}

std::string fixedText(double x, int decimals) {
  char text[kFixedTextRoom];
  return std::string(text, fixedText(x, decimals, text));
}
