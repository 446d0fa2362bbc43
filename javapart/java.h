#pragma once
// The app's Java side as the library sees it: static Java methods looked up by class, name and
// JNI signature. The host or a test installs each method as a callable; a method that is not
// installed is absent, and its caller then does nothing. Every call and every failed look-up is
// recorded: the last kRecordWindow entries in full, and a count per method of all of them. Thread-safe: methods run on the calling thread, outside the registry's lock.
//
// Signatures use the JNI letters Z (boolean), I (int), J (long), F (float), D (double), V (void)
// and Ljava/lang/String; (string), e.g. "(Ljava/lang/String;I)V". A call whose arguments do not
// match its signature is refused and logged as an error (on a device it would crash).
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace javapart {

// Class names of the Java part (JNI form).
inline constexpr const char kBridgeClass[] = "com/tovrel/brindlequay/AndroidJNI";     // whose natives the library exports
inline constexpr const char kActivityClass[] = "com/tovrel/brindlequay/MainActivity"; // the main activity
inline constexpr const char kAdsClass[] = "com/tovrel/brindlequay/AdsActivity";       // ads and rewarded videos
inline constexpr const char kAnalyticsClass[] = "com/tovrel/brindlequay/Analytics";   // analytics
inline constexpr const char kMediaClass[] = "com/tovrel/brindlequay/MediaHelper";     // sound lengths
inline constexpr const char kSecondAdsClass[] = "com/tovrel/brindlequay/VideoAdsActivity";
inline constexpr const char kViewClass[] = "com/tovrel/brindlequay/GameSurfaceView";  // the engine's view

// A Java value crossing the boundary: void, int, long, float, double, boolean or string.
class JValue {
 public:
  enum class Type { Void, Int, Long, Float, Double, Bool, String };

  JValue() = default;  // void
  JValue(int v) : v_(static_cast<int32_t>(v)) {}
  JValue(long v) : v_(static_cast<int64_t>(v)) {}
  JValue(long long v) : v_(static_cast<int64_t>(v)) {}
  JValue(float v) : v_(v) {}
  JValue(double v) : v_(v) {}
  JValue(bool v) : v_(v) {}
  JValue(const char* v) : v_(std::string(v ? v : "")) {}
  JValue(std::string v) : v_(std::move(v)) {}
  static JValue ofLong(int64_t v) { JValue j; j.v_ = v; return j; }

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isVoid() const { return type() == Type::Void; }
  // Each getter gives the type's zero value when the value holds another type.
  int32_t asInt() const;
  int64_t asLong() const;
  float asFloat() const;
  double asDouble() const;
  bool asBool() const;
  std::string asString() const;
  // Java-like text: 42, 42L, 1.5f, 1.5, true, "text", void.
  std::string text() const;

  bool operator==(const JValue& o) const { return v_ == o.v_; }
  bool operator!=(const JValue& o) const { return !(*this == o); }

 private:
  std::variant<std::monostate, int32_t, int64_t, float, double, bool, std::string> v_;
};

using JArgs = std::vector<JValue>;
using JMethod = std::function<JValue(const JArgs& args)>;

// A parsed JNI signature; ok is false for letters outside the set above.
struct JSignature {
  bool ok = false;
  std::vector<JValue::Type> params;
  JValue::Type result = JValue::Type::Void;
  static JSignature parse(const std::string& sig);
  // The default value of the result type (what a refused or absent call yields).
  JValue zeroResult() const;
};

struct JCall {
  uint64_t seq = 0;
  std::string cls, name, signature;
  JArgs args;
  enum class Outcome { Called, Missing, Refused } outcome = Outcome::Called;
  JValue result;
  // "com/x/MainActivity.submitScore(Ljava/lang/String;I)V ("lb", 42)" plus " MISSING" / " REFUSED".
  std::string text() const;
};

class JavaRegistry {
 public:
  // The process's Java side.
  static JavaRegistry& instance();

  // Replaces a method of the same key. Returns false (and installs nothing) for a bad signature.
  bool install(const std::string& cls, const std::string& name, const std::string& sig,
               JMethod method);
  bool uninstall(const std::string& cls, const std::string& name, const std::string& sig);
  // Every method, and the record.
  void clear();

  // The static method look-up. A miss is recorded.
  bool has(const std::string& cls, const std::string& name, const std::string& sig);
  // The static call. nullopt when the method is absent or the arguments do not match the
  // signature (both recorded); otherwise the method's result, converted to the signature's
  // result type (void for V).
  std::optional<JValue> callStatic(const std::string& cls, const std::string& name,
                                   const std::string& sig, const JArgs& args = {});

  // --- record ---------------------------------------------------------------------------------
  // A long run makes calls without end; only the latest are kept whole.
  static constexpr size_t kRecordWindow = 10000;
  // The last kRecordWindow entries, in call order.
  std::vector<JCall> calls() const;
  // Calls of one method that reached it, in order (from the same window).
  std::vector<JCall> callsOf(const std::string& cls, const std::string& name) const;
  // Calls of one method that reached it since the record was last cleared, window or not.
  size_t countOf(const std::string& cls, const std::string& name) const;
  void clearCalls();
  // Also hands every record entry to sink as it is made (called outside the lock).
  void setSink(std::function<void(const JCall&)> sink);

 private:
  struct Method {
    std::string cls, name, sig;
    JSignature parsed;
    JMethod fn;
  };
  const Method* findLocked(const std::string& cls, const std::string& name,
                           const std::string& sig) const;
  void record(JCall call);

  mutable std::mutex mutex_;
  std::vector<Method> methods_;
  std::deque<JCall> calls_;
  std::map<std::pair<std::string, std::string>, size_t> counts_;  // (class, name) -> calls made
  uint64_t seq_ = 0;
  std::function<void(const JCall&)> sink_;
};

}  // namespace javapart
