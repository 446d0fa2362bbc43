// Shortened amounts: suffix by the length of the "%.0f" text, printf rounding, two-label split.
#include <gtest/gtest.h>

#include <string>

#include "ui/number_format.h"

namespace {

TEST(NumberFormat, ValueConverter) {
  const struct {
    double x;
    bool twoDecimals;
    const char* text;
  } cases[] = {
      {0, false, "0"},
      {999, false, "999"},
      {999, true, "999.00"},
      {12.345, true, "12.35"},
      {12.5, false, "12"},  // printf rounds half to even
      {-99, false, "-99"},
      {-999, false, "-1.0K"},  // the sign counts: four characters
      {1000, false, "1.0K"},
      {1000, true, "1.0K"},
      {999999, false, "1000.0K"},  // just below a boundary keeps the lower suffix
      {1234567, false, "1.2Mi"},
      {999999999, false, "1000.0Mi"},
      {2.5e9, false, "2.5Bi"},
      {7.25e12, false, "7.2Tri"},
      {3.9e15, false, "3.9Qua"},
      {999e15, false, "999.0Qua"},
      {1e18, false, "1.0Qui"},
      {1e19, false, "10.0Qui"},
      {1e20, false, "1.0Set"},
      {1e21, false, "10.0Set"},
      {1e22, false, "1.0Sep"},
      {1e24, false, "100.0Sep"},  // the double nearest 1e24 prints with 24 digits
      {2e24, false, "2.0Oct"},
      {5e25, false, "5.0Non"},
      {5e26, false, "5.0Dec"},
      {5e27, false, "5.0Und"},
      {5e28, false, "5.0Duo"},
      {5e29, false, "5.0Tre"},
      {5e30, false, "5.0Quat"},
      {5e31, false, "5.0Quin"},
      {5e32, false, "5.0Sed"},
      {5e33, false, "5.0Sepd"},
      {5e34, false, "5.0Oto"},
      {5e35, false, "5.0Nov"},
      {5e36, false, "5.0Vig"},
      {1e40, false, "10000.0Vig"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(valueConverter(c.x, c.twoDecimals), c.text);
  }
}

// Exact powers and the values just below them. From 1e28 on most powers of ten are not doubles:
// the nearest double may lie just below the power, print one digit shorter and take the lower
// suffix. Negative amounts: the sign is one more character, which moves every boundary.
TEST(NumberFormat, BoundariesExactPowersAndNegatives) {
  const struct {
    double x;
    const char* text;
  } cases[] = {
      {1e9, "1.0Bi"},
      {1e12, "1.0Tri"},
      {1e15, "1.0Qua"},
      {999999999999.0, "1000.0Bi"},
      {999999999999.5, "1.0Tri"},  // "%.0f" rounds it up to thirteen digits
      {999999999999999.0, "1000.0Tri"},
      {1e25, "1.0Non"},
      {1e26, "1.0Dec"},
      {1e27, "1.0Und"},
      {1e28, "10.0Und"},
      {1e29, "10.0Duo"},
      {1e30, "1.0Quat"},
      {1e31, "10.0Quat"},
      {1e32, "1.0Sed"},
      {1e33, "10.0Sed"},
      {1e34, "10.0Sepd"},
      {1e35, "10.0Oto"},
      {1e36, "1.0Vig"},
      {1e37, "10.0Vig"},
      {1e38, "100.0Vig"},
      {1e39, "1000.0Vig"},
      {-1000, "-1.0K"},
      {-999999, "-1.0Mi"},
      {-1234567, "-1.2Mi"},
      {-999999999999.0, "-1.0Tri"},
      {-1e15, "-1.0Qua"},
      {-5e25, "-0.5Dec"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x);
    EXPECT_EQ(valueConverter(c.x, false), c.text);
    EXPECT_EQ(valueConverter(c.x, true), c.text);
  }
}

TEST(NumberFormat, ValueConverterDifferent) {
  const struct {
    double x;
    bool numberPart, smallDecimals;
    const char* text;
  } cases[] = {
      {1234567, true, true, "1.23"}, {1234567, false, true, "Mi"}, {1234567, true, false, "1.23"},
      {500, true, true, "500.00"},   {500, false, true, ""},       {500, true, false, "500"},
      {500, false, false, "500"},    {5e25, true, true, "5.00"},   {5e25, false, true, "Non"},
      {1e40, false, true, "Vig"},    {-999, true, true, "-1.00"},  {-999, false, true, "K"},
      {1e28, true, true, "10.00"},   {1e28, false, true, "Und"},   {-1234567, true, false, "-1.23"},
      {-1234567, false, true, "Mi"}, {1e15, true, true, "1.00"},   {1e15, false, true, "Qua"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.numberPart << c.smallDecimals);
    EXPECT_EQ(valueConverterDifferent(c.x, c.numberPart, c.smallDecimals), c.text);
  }
}

// The counters ask again every second: an amount asked again, in any order among others and in
// either function's forms, gives the text it gave the first time; the zeros of either sign differ.
TEST(NumberFormat, AmountsAskedAgainInTurnsKeepTheirTexts) {
  struct Ask {
    double x;
    int form;  // 0, 1: valueConverter without, with two decimals; 2 to 5: the split's number part, small decimals
    const char* text;
  };
  const Ask asks[] = {
      {0.0, 0, "0"},          {-0.0, 0, "-0"},        {0.0, 1, "0.00"},       {-0.0, 1, "-0.00"},
      {1234567, 0, "1.2Mi"},  {1234567, 1, "1.2Mi"},  {1234567, 2, "Mi"},     {1234567, 3, "1.23"},
      {1234567, 4, "Mi"},     {1234567, 5, "1.23"},   {500, 1, "500.00"},     {500, 2, "500"},
      {500, 3, "500"},        {500, 4, ""},           {500, 5, "500.00"},     {12.5, 0, "12"},
      {12.345, 1, "12.35"},   {5e25, 4, "Non"},       {5e25, 5, "5.00"},      {-999, 0, "-1.0K"},
      {-999, 4, "K"},         {1e40, 0, "10000.0Vig"}, {999999, 0, "1000.0K"}, {1e24, 0, "100.0Sep"},
  };
  auto ask = [](const Ask& a) {
    if (a.form < 2) return valueConverter(a.x, a.form == 1);
    return valueConverterDifferent(a.x, (a.form & 1) != 0, a.form >= 4);
  };
  const size_t n = sizeof asks / sizeof asks[0];
  for (int round = 0; round < 3; ++round)
    for (size_t i = 0; i < n; ++i) {
      // Forward, backward, then every seventh.
      const Ask& a = asks[round == 0 ? i : round == 1 ? n - 1 - i : (i * 7) % n];
      EXPECT_EQ(ask(a), a.text) << a.x << " form " << a.form << " round " << round;
    }
}

}  // namespace
