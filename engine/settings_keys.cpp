#include "engine/settings_keys.h"

#include <cstring>

namespace stage {
namespace settings_file {

namespace {
constexpr uint64_t kMulA = 0xff51afd7ed558ccdull;
constexpr uint64_t kMulB = 0xc4ceb9fe1a85ec53ull;

inline uint64_t mix(uint64_t h, uint64_t w) {
  h = (h ^ w) * kMulA;
  return h ^ (h >> 32);
}
}  // namespace

uint64_t hashKey(std::string_view key) {
  const char* p = key.data();
  const size_t n = key.size();
  uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
  if (n >= 8) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      h = mix(h, w);
    }
    if (i < n) {  // the last eight bytes, overlapping the word before: the length is mixed in already
      uint64_t w;
      std::memcpy(&w, p + n - 8, 8);
      h = mix(h, w);
    }
  } else {
    uint64_t w = 0;
    for (size_t i = 0; i < n; ++i) w |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    h = mix(h, w);
  }
  h ^= h >> 29;
  h *= kMulB;
  return h ^ (h >> 32);
}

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
  if (rows_.empty()) return nullptr;
  const Slot& s = slots_[slotOf(key, hashKey(key))];
  return s.row == 0 ? nullptr : &rows_[s.row - 1].value;
}

Value& KeyTable::at(std::string_view key) {
  if ((rows_.size() + 1) * 2 > slots_.size()) grow();
  const uint64_t hash = hashKey(key);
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
    const uint64_t hash = hashKey(rows_[o.row - 1].key);
    size_t i = static_cast<size_t>(hash) & mask;
    while (slots_[i].row != 0) i = (i + 1) & mask;
    slots_[i] = o;
  }
}

}  // namespace settings_file
}  // namespace stage
