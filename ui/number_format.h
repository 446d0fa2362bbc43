#pragma once
// The formatting of every amount shown: large numbers shortened by a suffix picked from the number
// of characters of the "%.0f" text ("K", "Mi", "Bi" ... "Vig").
#include <string>

// Suffixed with one decimal from four characters on; below that "%.2f" when twoDecimals, else "%.0f".
std::string valueConverter(double x, bool twoDecimals);
// The same split over two labels: the number part ("%.2f") or the suffix part. Below four
// characters: "%.0f" of x for either part unless smallDecimals, else "%.2f" and an empty suffix.
std::string valueConverterDifferent(double x, bool numberPart, bool smallDecimals);
