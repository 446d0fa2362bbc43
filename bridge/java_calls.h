#pragma once
// The bridge's way into the Java part: a static method looked up by class, name and signature at
// call time. A missing method does nothing; its call gives nullopt.
#include <optional>
#include <string>

#include "javapart/java.h"

namespace javacalls {

using javapart::kActivityClass;
using javapart::kAdsClass;
using javapart::kAnalyticsClass;
using javapart::kBridgeClass;

inline std::optional<javapart::JValue> call(const char* cls, const char* name, const char* sig,
                                            const javapart::JArgs& args = {}) {
  return javapart::JavaRegistry::instance().callStatic(cls, name, sig, args);
}

// True when the method was found and called.
inline bool callVoid(const char* cls, const char* name, const char* sig, const javapart::JArgs& args = {}) {
  return call(cls, name, sig, args).has_value();
}

}  // namespace javacalls
