#pragma once
// Engine values: what dictionary files (XML property lists) hold. A Value is one of null, bool,
// integer, real, string, date, data, array or dictionary; conversions between the scalar kinds are
// lenient (a string "12" reads as 12), anything else reads as 0, false or "".
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stage {

class Value;
using ValueVector = std::vector<Value>;
// Ordered, so that dumps and iteration are stable.
using ValueMap = std::map<std::string, Value>;

class Value {
 public:
  enum class Type { NONE, BOOLEAN, INTEGER, DOUBLE, STRING, DATE, DATA, VECTOR, MAP };

  Value() = default;
  explicit Value(bool v);
  explicit Value(int v);
  explicit Value(int64_t v);
  explicit Value(double v);
  explicit Value(float v);
  explicit Value(const char* v);
  explicit Value(std::string v);
  explicit Value(ValueVector v);
  explicit Value(ValueMap v);
  // A date (ISO 8601 text, as written in the file) or raw data (decoded bytes).
  static Value date(std::string iso8601);
  static Value data(std::string bytes);

  Value(const Value& o);
  Value(Value&& o) noexcept;
  Value& operator=(const Value& o);
  Value& operator=(Value&& o) noexcept;
  ~Value();

  Type getType() const { return type_; }
  bool isNull() const { return type_ == Type::NONE; }

  bool asBool() const;
  int asInt() const;
  int64_t asInt64() const;
  float asFloat() const;
  double asDouble() const;
  // Scalars print themselves ("12", "0.5", "true"); date and data give their text and bytes.
  std::string asString() const;
  // Empty containers when the value is not one.
  const ValueVector& asValueVector() const;
  const ValueMap& asValueMap() const;
  ValueVector& asValueVector();
  ValueMap& asValueMap();

  bool operator==(const Value& o) const;
  bool operator!=(const Value& o) const { return !(*this == o); }

 private:
  void clear();
  void copyFrom(const Value& o);

  Type type_ = Type::NONE;
  bool b_ = false;
  int64_t i_ = 0;
  double d_ = 0;
  std::string s_;  // string, date, data
  std::unique_ptr<ValueVector> vec_;
  std::unique_ptr<ValueMap> map_;
};

// Reading property lists. Containers nested deeper than kMaxPlistDepth make the file malformed.
constexpr int kMaxPlistDepth = 64;

struct PlistResult {
  bool ok = false;
  Value root;          // null when !ok
  std::string error;   // why it failed, for the log line
};
// Parses XML property-list text. Never throws.
PlistResult parsePlist(const char* data, size_t size);
inline PlistResult parsePlist(const std::string& text) { return parsePlist(text.data(), text.size()); }

// Helpers for property-list texts of geometry ("{1,2}", "{{0,0},{10,20}}"); false when malformed.
bool parseVec2Text(const std::string& text, float& x, float& y);
bool parseRectText(const std::string& text, float& x, float& y, float& w, float& h);

// Writes a value as XML property-list text (the sheet generator and tests use it).
std::string writePlist(const Value& root);

}  // namespace stage
