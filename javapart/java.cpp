/*
 * Keeps a table of C++ functions registered under a Java class, method name and JNI signature, and
 * calls them the way static Java methods would be called. install() parses the signature once;
 * callStatic() looks the method up, checks the arguments against it, runs it and converts the
 * result. Calls, refusals and failed lookups go through record(), which keeps a bounded, ordered
 * list, counts completed calls and informs the sink. One mutex guards this state, and it is
 * released before a method or the sink runs, so both may call back into the registry.
 */
#include "javapart/java.h"

#include <cstdio>

#include "engine/seams.h"

namespace javapart {

namespace {
constexpr const char* kTag = "JNI";

// An exact type match or the zero value; nothing is converted between numeric types, so an int
// read through asDouble() gives 0.
template <class T, class V>
T getOr(const V& v) {
  if (const T* p = std::get_if<T>(&v)) return *p;
  return T{};
}

std::string quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

bool sameKey(const std::string& a1, const std::string& a2, const std::string& a3,
             const std::string& b1, const std::string& b2, const std::string& b3) {
  return a1 == b1 && a2 == b2 && a3 == b3;
}

// The value converted to a signature's result type (the zero value when it holds another type).
JValue coerce(const JValue& v, JValue::Type t) {
  // A method that returns the int 5 under a signature ending in J yields 0L, not 5L, because the
  // accessors do not widen.
  switch (t) {
    case JValue::Type::Void: return JValue();
    case JValue::Type::Int: return JValue(static_cast<int>(v.asInt()));
    case JValue::Type::Long: return JValue::ofLong(v.asLong());
    case JValue::Type::Float: return JValue(v.asFloat());
    case JValue::Type::Double: return JValue(v.asDouble());
    case JValue::Type::Bool: return JValue(v.asBool());
    case JValue::Type::String: return JValue(v.asString());
  }
  return JValue();
}
}  // namespace

int32_t JValue::asInt() const { return getOr<int32_t>(v_); }
int64_t JValue::asLong() const { return getOr<int64_t>(v_); }
float JValue::asFloat() const { return getOr<float>(v_); }
double JValue::asDouble() const { return getOr<double>(v_); }
bool JValue::asBool() const { return getOr<bool>(v_); }
std::string JValue::asString() const { return getOr<std::string>(v_); }

// The L and f suffixes and the quotes keep the types apart in the text. %g prints six significant
// digits, so 1234567.0 appears as 1.23457e+06.
std::string JValue::text() const {
  char buf[64];
  switch (type()) {
    case Type::Void: return "void";
    case Type::Int: return std::to_string(asInt());
    case Type::Long: return std::to_string(asLong()) + "L";
    case Type::Float: std::snprintf(buf, sizeof buf, "%gf", asFloat()); return buf;
    case Type::Double: std::snprintf(buf, sizeof buf, "%g", asDouble()); return buf;
    case Type::Bool: return asBool() ? "true" : "false";
    case Type::String: return quote(asString());
  }
  return "?";
}

// Reads a JNI signature: (ILjava/lang/String;)V gives the parameters Int and String and the result
// Void. On a malformed text it returns early without setting ok, possibly with some params already
// filled, so callers must test ok first.
JSignature JSignature::parse(const std::string& sig) {
  JSignature s;
  size_t i = 0;
  // Consumes one type at i and moves i past it. Of the object types only String is accepted;
  // arrays and other classes fail, and so does V as a parameter.
  auto one = [&](JValue::Type* out, bool allowVoid) -> bool {
    if (i >= sig.size()) return false;
    char c = sig[i++];
    switch (c) {
      case 'Z': *out = JValue::Type::Bool; return true;
      case 'I': *out = JValue::Type::Int; return true;
      case 'J': *out = JValue::Type::Long; return true;
      case 'F': *out = JValue::Type::Float; return true;
      case 'D': *out = JValue::Type::Double; return true;
      case 'V': *out = JValue::Type::Void; return allowVoid;
      case 'L': {
        static const std::string kString = "java/lang/String;";
        if (sig.compare(i, kString.size(), kString) != 0) return false;
        i += kString.size();
        *out = JValue::Type::String;
        return true;
      }
      default: return false;
    }
  };
  if (sig.empty() || sig[0] != '(') return s;
  i = 1;
  while (i < sig.size() && sig[i] != ')') {
    JValue::Type t;
    if (!one(&t, false)) return s;
    s.params.push_back(t);
  }
  if (i >= sig.size()) return s;
  ++i;  // ')'
  // Text left over after the result type makes the signature invalid, as in ()VV.
  if (!one(&s.result, true) || i != sig.size()) return s;
  s.ok = true;
  return s;
}

JValue JSignature::zeroResult() const { return coerce(JValue(), result); }

// For example, class A with method f and signature (I)I, called with 3 and returning 4, reads
// A.f(I)I (3) -> 4.
std::string JCall::text() const {
  std::string s = cls + "." + name + signature + " (";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) s += ", ";
    s += args[i].text();
  }
  s += ")";
  if (outcome == Outcome::Missing) s += " MISSING";
  if (outcome == Outcome::Refused) s += " REFUSED";
  if (outcome == Outcome::Called && !result.isVoid()) s += " -> " + result.text();
  return s;
}

JavaRegistry& JavaRegistry::instance() {
  static JavaRegistry registry;
  return registry;
}

bool JavaRegistry::install(const std::string& cls, const std::string& name, const std::string& sig,
                           JMethod method) {
  JSignature parsed = JSignature::parse(sig);
  if (!parsed.ok || !method) {
    stage::logTagged(stage::LogLevel::Error, kTag, "cannot install %s.%s%s: bad signature",
                     cls.c_str(), name.c_str(), sig.c_str());
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& m : methods_) {
    // Installing the same key again swaps only the function. The parsed signature stays right
    // because the signature text is part of the key.
    if (sameKey(m.cls, m.name, m.sig, cls, name, sig)) {
      m.fn = std::move(method);
      return true;
    }
  }
  methods_.push_back(Method{cls, name, sig, std::move(parsed), std::move(method)});
  return true;
}

bool JavaRegistry::uninstall(const std::string& cls, const std::string& name,
                             const std::string& sig) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = methods_.begin(); it != methods_.end(); ++it) {
    if (sameKey(it->cls, it->name, it->sig, cls, name, sig)) {
      methods_.erase(it);
      return true;
    }
  }
  return false;
}

// The sequence counter and the sink are left alone, so later calls go on numbering from where they
// were.
void JavaRegistry::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  methods_.clear();
  calls_.clear();
  counts_.clear();
}

// The caller must hold mutex_ and stop using the pointer before releasing it, since installing or
// removing a method can move the elements.
const JavaRegistry::Method* JavaRegistry::findLocked(const std::string& cls,
                                                     const std::string& name,
                                                     const std::string& sig) const {
  for (const auto& m : methods_)
    if (sameKey(m.cls, m.name, m.sig, cls, name, sig)) return &m;
  return nullptr;
}

// A failed lookup is recorded as a missing call, so asking leaves a trace. The inner block ends
// the lock first because record() takes the same non-recursive mutex.
bool JavaRegistry::has(const std::string& cls, const std::string& name, const std::string& sig) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (findLocked(cls, name, sig)) return true;
  }
  JCall miss;
  miss.cls = cls;
  miss.name = name;
  miss.signature = sig;
  miss.outcome = JCall::Outcome::Missing;
  record(std::move(miss));
  return false;
}

std::optional<JValue> JavaRegistry::callStatic(const std::string& cls, const std::string& name,
                                               const std::string& sig, const JArgs& args) {
  JCall call;
  call.cls = cls;
  call.name = name;
  call.signature = sig;
  call.args = args;
  JMethod fn;
  JSignature parsed;
  {
    // The function and signature are copied out so that the method can run without the lock, and
    // can even be uninstalled or replaced while it runs.
    std::lock_guard<std::mutex> lock(mutex_);
    if (const Method* m = findLocked(cls, name, sig)) {
      fn = m->fn;
      parsed = m->parsed;
    }
  }
  if (!fn) {
    call.outcome = JCall::Outcome::Missing;
    record(std::move(call));
    return std::nullopt;
  }
  // Types must match exactly; an Int for a J parameter is refused. Comparing the counts first
  // keeps the index into params within range.
  bool match = args.size() == parsed.params.size();
  for (size_t i = 0; match && i < args.size(); ++i) match = args[i].type() == parsed.params[i];
  if (!match) {
    std::string got;
    for (const auto& a : args) got += (got.empty() ? "" : ", ") + a.text();
    stage::logTagged(stage::LogLevel::Error, kTag, "%s.%s%s called with (%s): arguments do not match",
                     cls.c_str(), name.c_str(), sig.c_str(), got.c_str());
    call.outcome = JCall::Outcome::Refused;
    record(std::move(call));
    return std::nullopt;
  }
  // Numbered before the method runs, so calls it makes itself come after it in the record.
  uint64_t seq;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    seq = ++seq_;
  }
  JValue result = coerce(fn(args), parsed.result);
  call.seq = seq;
  call.result = result;
  record(std::move(call));
  return result;
}

void JavaRegistry::record(JCall call) {
  std::function<void(const JCall&)> sink;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // 0 marks a call without a number yet: missing and refused calls get theirs here, completed
    // ones were numbered before they ran.
    if (call.seq == 0) call.seq = ++seq_;
    // Keep the record in call order even when a method's own calls finished first.
    auto pos = calls_.end();
    while (pos != calls_.begin() && (pos - 1)->seq > call.seq) --pos;
    // If call 5 makes call 6 inside itself, 6 is recorded first and 5 is then inserted in front of
    // it.
    calls_.insert(pos, call);
    // Only the list is bounded. Dropped calls stay in counts_, so countOf() can exceed the number
    // of entries callsOf() returns.
    if (calls_.size() > kRecordWindow) calls_.pop_front();
    if (call.outcome == JCall::Outcome::Called) ++counts_[{call.cls, call.name}];
    sink = sink_;
  }
  // The sink sees calls as they finish, so a nested call arrives before the one that made it,
  // unlike in the stored list.
  if (sink) sink(call);
}

std::vector<JCall> JavaRegistry::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::vector<JCall>(calls_.begin(), calls_.end());
}

std::vector<JCall> JavaRegistry::callsOf(const std::string& cls, const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<JCall> out;
  for (const auto& c : calls_)
    if (c.cls == cls && c.name == name && c.outcome == JCall::Outcome::Called) out.push_back(c);
  return out;
}

// Counts completed calls since the last clearing, with all signatures of the name added together.
size_t JavaRegistry::countOf(const std::string& cls, const std::string& name) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = counts_.find({cls, name});
  return it == counts_.end() ? 0 : it->second;
}

void JavaRegistry::clearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
  counts_.clear();
}

// A record() on another thread may already have copied the previous sink, which can then still be
// called once this returns.
void JavaRegistry::setSink(std::function<void(const JCall&)> sink) {
  std::lock_guard<std::mutex> lock(mutex_);
  sink_ = std::move(sink);
}

}  // namespace javapart
