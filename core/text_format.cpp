#include "core/text_format.h"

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
