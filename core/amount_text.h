#pragma once
// How amounts are written in the texts the state makes (the mission sentences). The number
// formatting lives with the UI, which uses the state; the start-up hands its formatter over here,
// so the state needs nothing above it. Until then amounts are written as whole numbers.
#include <string>

using AmountFormatter = std::string (*)(double amount, bool twoDecimals);

void SetAmountFormatter(AmountFormatter formatter);
std::string FormatAmount(double amount, bool twoDecimals);
