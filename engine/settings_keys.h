#pragma once
// The settings store's values by key, in memory: an open-addressed table of hashed keys, so that a
// read by name costs one hash of the name and, nearly always, one comparison, and makes no string.
// Used by settings.cpp under its lock; not thread-safe.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/name_hash.h"
#include "engine/settings_file.h"

namespace stage {
namespace settings_file {

class KeyTable {
 public:
  struct Row {
    std::string key;
    Value value;
  };

  const Value* find(std::string_view key) const;
  Value* find(std::string_view key) { return const_cast<Value*>(static_cast<const KeyTable*>(this)->find(key)); }
  // The value of key, added as a zero Int when missing. The reference lasts until the next add.
  Value& at(std::string_view key);
  void clear();
  size_t size() const { return rows_.size(); }
  // In the order the keys were added.
  const std::vector<Row>& rows() const { return rows_; }

 private:
  struct Slot {
    uint32_t tag = 0;  // the hash's high half, so most other keys are passed without reading their row
    uint32_t row = 0;  // index + 1; 0 is an empty slot
  };
  // The slot that holds key, else the empty slot where it belongs.
  size_t slotOf(std::string_view key, uint64_t hash) const;
  void grow();

  std::vector<Row> rows_;
  std::vector<Slot> slots_;  // a power of two in size, at most half full
};

}  // namespace settings_file
}  // namespace stage
