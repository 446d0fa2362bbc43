/*
 * Keeps one popup maker per row in a fixed table that registration overwrites and lookup reads by
 * reference.
 */
#include "ui/popup_openers.h"

#include <array>
#include <cstddef>

namespace {

std::array<PopupMaker, static_cast<size_t>(Opener::Count)>& makers() {
  // Built on first use, so a registration made during static initialisation still finds it ready.
  static std::array<PopupMaker, static_cast<size_t>(Opener::Count)> table;
  return table;
}

}  // namespace

void RegisterOpener(Opener row, PopupMaker make) {
  if (row < Opener::Spin || row >= Opener::Count) return;
  makers()[static_cast<size_t>(row)] = std::move(make);
}

const PopupMaker& RegisteredOpener(Opener row) {
  static const PopupMaker none;
  // Count is rejected too, since it would index one past the end.
  if (row < Opener::Spin || row >= Opener::Count) return none;
  return makers()[static_cast<size_t>(row)];
}
