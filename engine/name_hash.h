#pragma once
// A 64-bit hash of a name, eight bytes at a time, for the tables that look things up by name
// (settings keys, sprite frames, file names): a few instructions for the short names they hold.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace stage {

namespace name_hash_detail {
constexpr uint64_t kMulA = 0xff51afd7ed558ccdull;
constexpr uint64_t kMulB = 0xc4ceb9fe1a85ec53ull;
inline uint64_t mix(uint64_t h, uint64_t w) {
  h = (h ^ w) * kMulA;
  return h ^ (h >> 32);
}
}  // namespace name_hash_detail

inline uint64_t hashName(std::string_view name) {
  using namespace name_hash_detail;
  const char* p = name.data();
  const size_t n = name.size();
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

// For unordered containers keyed by std::string.
struct NameHash {
  size_t operator()(const std::string& name) const { return static_cast<size_t>(hashName(name)); }
};

}  // namespace stage
