#include "ui/number_format.h"

#include <cstdint>
#include <cstring>

#include "core/text_format.h"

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

int printedLength(double x) {
  char text[kFixedTextRoom];
  return static_cast<int>(fixedText(x, 0, text));
}

// "%.1f" of q and the suffix, made in one piece: the longest number ("%.1f" of the largest double)
// leaves the room a suffix needs.
std::string suffixed(double q, const char* suffix) {
  char text[kFixedTextRoom];
  size_t length = fixedText(q, 1, text);
  for (const char* c = suffix; *c && length < sizeof text; ++c) text[length++] = *c;
  return std::string(text, length);
}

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

// The counters ask every second for the text of an amount that mostly stayed the same: the last
// texts made are kept, by the amount's bits and the form asked for.
class Recent {
 public:
  template <class Make>
  std::string get(double x, int form, Make make) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    Kept& k = kept_[(bits ^ (bits >> 29) ^ static_cast<uint64_t>(form) * 0x9E3779B97F4A7C15ull) % kSlots];
    if (!k.used || k.bits != bits || k.form != form) {
      k.text = make();
      k.bits = bits;
      k.form = form;
      k.used = true;
    }
    return k.text;
  }

 private:
  static constexpr size_t kSlots = 16;
  struct Kept {
    uint64_t bits = 0;
    int form = 0;
    bool used = false;
    std::string text;
  };
  Kept kept_[kSlots];
};

Recent& recent() {
  thread_local Recent r;
  return r;
}

std::string makeValue(double x, bool twoDecimals) {
  const int length = printedLength(x);
  if (length <= 3) return fixedText(x, twoDecimals ? 2 : 0);
  double q = 0;
  const SuffixRow& row = scale(x, length, &q);
  return suffixed(q, row.suffix);
}

std::string makeValueDifferent(double x, bool numberPart, bool smallDecimals) {
  const int length = printedLength(x);
  if (length <= 3) {
    if (!smallDecimals) return fixedText(x, 0);
    return numberPart ? fixedText(x, 2) : std::string();
  }
  double q = 0;
  const SuffixRow& row = scale(x, length, &q);
  return numberPart ? fixedText(q, 2) : std::string(row.suffix);
}

}  // namespace

std::string valueConverter(double x, bool twoDecimals) {
  return recent().get(x, twoDecimals ? 1 : 0, [&] { return makeValue(x, twoDecimals); });
}

std::string valueConverterDifferent(double x, bool numberPart, bool smallDecimals) {
  return recent().get(x, 2 + (numberPart ? 1 : 0) + (smallDecimals ? 2 : 0),
                      [&] { return makeValueDifferent(x, numberPart, smallDecimals); });
}
