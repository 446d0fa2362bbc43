// The property-list reader on arbitrary bytes: it must refuse or read, never crash, and what it
// reads must write out and read back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/value.h"

namespace {

void touchAll(const stage::Value& v, int depth) {
  // Every conversion on every value: none may overflow or read out of bounds.
  (void)v.asBool();
  (void)v.asInt();
  (void)v.asInt64();
  (void)v.asFloat();
  (void)v.asDouble();
  (void)v.asString();
  if (depth > stage::kMaxPlistDepth + 1) std::abort();  // the depth bound did not hold
  for (const stage::Value& e : v.asValueVector()) touchAll(e, depth + 1);
  for (const auto& kv : v.asValueMap()) touchAll(kv.second, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  stage::PlistResult r = stage::parsePlist(reinterpret_cast<const char*>(data), size);
  if (!r.ok) {
    if (r.error.empty() || !r.root.isNull()) std::abort();
    return 0;
  }
  touchAll(r.root, 1);
  std::string text = stage::writePlist(r.root);
  stage::PlistResult again = stage::parsePlist(text);
  if (!again.ok) std::abort();
  if (stage::writePlist(again.root) != text) std::abort();
  return 0;
}
