#pragma once
// Every bit of a float as text, for comparing scenes exactly.
#include <cstdio>
#include <string>

inline std::string hex(float f) {
  char b[32];
  std::snprintf(b, sizeof b, "%a", static_cast<double>(f));
  return b;
}
