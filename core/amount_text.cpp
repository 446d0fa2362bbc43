/*
 * Hands each amount to the registered formatter, else prints it rounded.
 */
#include "core/amount_text.h"

#include <cstdio>

namespace {

AmountFormatter g_formatter = nullptr;

}  // namespace

void SetAmountFormatter(AmountFormatter formatter) { g_formatter = formatter; }

std::string FormatAmount(double amount, bool twoDecimals) {
  if (g_formatter) return g_formatter(amount, twoDecimals);
  char buf[64];
  // Text longer than 63 characters is cut.
  std::snprintf(buf, sizeof buf, "%.0f", amount);
  return buf;
}
