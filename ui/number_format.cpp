#include "ui/number_format.h"

#include <cstdio>

namespace {

struct SuffixRow {
  int maxLength;  // rows hold lengths from the previous row's maxLength + 1
  const char* suffix;
  double rest;  // the divisor, after a first division by 10^15 from "Qua" on
  bool stepwise;
};

// From "Qui" on the divisor no longer follows the digit count in steps of three.
constexpr SuffixRow kSuffixes[] = {
    {6, "K", 1e3, false},      {9, "Mi", 1e6, false},     {12, "Bi", 1e9, false},
    {15, "Tri", 1e12, false},  {18, "Qua", 1, true},      {20, "Qui", 1e3, true},
    {22, "Set", 1e5, true},    {24, "Sep", 1e7, true},    {25, "Oct", 1e9, true},
    {26, "Non", 1e10, true},   {27, "Dec", 1e11, true},   {28, "Und", 1e12, true},
    {29, "Duo", 1e13, true},   {30, "Tre", 1e14, true},   {31, "Quat", 1e15, true},
    {32, "Quin", 1e16, true},  {33, "Sed", 1e17, true},   {34, "Sepd", 1e18, true},
    {35, "Oto", 1e19, true},   {36, "Nov", 1e20, true},   {1 << 30, "Vig", 1e21, true},
};

std::string printed(const char* fmt, double x) {
  char buf[512];  // "%.0f" of the largest double has 309 digits
  std::snprintf(buf, sizeof buf, fmt, x);
  return buf;
}

int printedLength(double x) { return static_cast<int>(printed("%.0f", x).size()); }

// The row of a length of 4 or more, and x divided by its divisor.
const SuffixRow& scale(double x, int length, double* quotient) {
  const SuffixRow* row = &kSuffixes[0];
  for (const SuffixRow& r : kSuffixes) {
    row = &r;
    if (length <= r.maxLength) break;
  }
  *quotient = row->stepwise ? x / 1e15 / row->rest : x / row->rest;
  return *row;
}

}  // namespace

std::string valueConverter(double x, bool twoDecimals) {
  const int length = printedLength(x);
  if (length <= 3) return printed(twoDecimals ? "%.2f" : "%.0f", x);
  double q = 0;
  const SuffixRow& row = scale(x, length, &q);
  return printed("%.1f", q) + row.suffix;
}

std::string valueConverterDifferent(double x, bool numberPart, bool smallDecimals) {
  const int length = printedLength(x);
  if (length <= 3) {
    if (!smallDecimals) return printed("%.0f", x);
    return numberPart ? printed("%.2f", x) : std::string();
  }
  double q = 0;
  const SuffixRow& row = scale(x, length, &q);
  return numberPart ? printed("%.2f", q) : std::string(row.suffix);
}
