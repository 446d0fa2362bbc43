/*
 * Rows sit in one vector in the order they were added, and a separate slot array, probed linearly
 * from the low bits of the key's hash, points into it. Lookup and insertion share that probe,
 * which is sure to end because insertion doubles the slots before they pass half full.
 */
#include "engine/settings_keys.h"

#include <cstring>

#include "engine/name_hash.h"

namespace stage {
namespace settings_file {

size_t KeyTable::slotOf(std::string_view key, uint64_t hash) const {
  const size_t mask = slots_.size() - 1;
  const auto tag = static_cast<uint32_t>(hash >> 32);
  for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.row == 0) return i;
    if (s.tag == tag) {
      const std::string& k = rows_[s.row - 1].key;
      if (k.size() == key.size() && std::memcmp(k.data(), key.data(), key.size()) == 0) return i;
    }
  }
}

const Value* KeyTable::find(std::string_view key) const {
  // Without rows there may be no slots either, and the probe's mask would then wrap around.
  if (rows_.empty()) return nullptr;
  const Slot& s = slots_[slotOf(key, hashName(key))];
  return s.row == 0 ? nullptr : &rows_[s.row - 1].value;
}

Value& KeyTable::at(std::string_view key) {
  // Growth must precede the probe, since it moves slots: 32 rows in 64 slots give 33 * 2 = 66, so
  // they double.
  if ((rows_.size() + 1) * 2 > slots_.size()) grow();
  const uint64_t hash = hashName(key);
  Slot& s = slots_[slotOf(key, hash)];
  if (s.row != 0) return rows_[s.row - 1].value;
  rows_.push_back(Row{std::string(key), Value{}});
  s.tag = static_cast<uint32_t>(hash >> 32);
  s.row = static_cast<uint32_t>(rows_.size());
  return rows_.back().value;
}

void KeyTable::clear() {
  rows_.clear();
  slots_.clear();
}

void KeyTable::grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  const size_t mask = slots_.size() - 1;
  for (const Slot& o : old) {
    if (o.row == 0) continue;
    const uint64_t hash = hashName(rows_[o.row - 1].key);
    // Stored keys are distinct, so the first empty slot will do.
    size_t i = static_cast<size_t>(hash) & mask;
    while (slots_[i].row != 0) i = (i + 1) & mask;
    slots_[i] = o;
  }
}

}  // namespace settings_file
}  // namespace stage
