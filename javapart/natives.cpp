/*
 * Turns vectors into the pointer-and-count pairs that the natives take, without copying any text.
 */
#include "javapart/natives.h"

namespace javapart {

void callStringArrays(void (*fn)(const char* const*, int, const char* const*, int),
                      const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (!fn) return;
  // These pointers borrow the strings' buffers and die on return, so fn must copy what it keeps.
  std::vector<const char*> pa, pb;
  for (const auto& s : a) pa.push_back(s.c_str());
  for (const auto& s : b) pb.push_back(s.c_str());
  fn(pa.data(), static_cast<int>(pa.size()), pb.data(), static_cast<int>(pb.size()));
}

void callIntArray(void (*fn)(const int*, int), const std::vector<int>& v) {
  if (!fn) return;
  fn(v.data(), static_cast<int>(v.size()));
}

}  // namespace javapart
