/*
 * Holds a variant value and carries it between memory and plist XML. parsePlist lets pugixml build
 * the document, then Reader walks its elements recursively and fills a Value tree in place;
 * writePlist walks such a tree the other way through writeValue. In a Value, type_ says which
 * field counts, and containers sit behind owned pointers, so copies are deep and moves cheap. The
 * converting getters fall back to a default where the parsers refuse malformed text. Separate
 * functions read points and rectangles out of brace texts.
 */
#include "engine/value.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <pugixml.hpp>

namespace stage {

namespace {
// The const container getters return references to these when the value holds no such container,
// so a caller can iterate or search without checking the type.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

std::string formatDouble(double d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", d);
  // Shortest text that reads back the same.
  for (int prec = 1; prec <= 17; ++prec) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*g", prec, d);
    if (std::strtod(b, nullptr) == d) return b;
  }
  return buf;
}
}  // namespace

Value::Value(bool v) : type_(Type::BOOLEAN) { b_ = v; }
Value::Value(int v) : type_(Type::INTEGER) { i_ = v; }
Value::Value(int64_t v) : type_(Type::INTEGER) { i_ = v; }
Value::Value(double v) : type_(Type::DOUBLE) { d_ = v; }
Value::Value(float v) : type_(Type::DOUBLE) { d_ = v; }
// Without this overload a string literal would convert to bool, which C++ prefers to building a
// std::string. Null is replaced first, since constructing a std::string from it is undefined.
Value::Value(const char* v) : type_(Type::STRING), s_(v ? v : "") {}
Value::Value(std::string v) : type_(Type::STRING), s_(std::move(v)) {}
Value::Value(ValueVector v) : type_(Type::VECTOR), vec_(new ValueVector(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::MAP), map_(new ValueMap(std::move(v))) {}

// The text is stored as given, without a check of its format. Only the tag tells it from a STRING,
// and operator== treats the two as different.
Value Value::date(std::string iso8601) {
  Value v(std::move(iso8601));
  v.type_ = Type::DATE;
  return v;
}
// The bytes are raw, not base64, and may contain zeros, which a std::string holds without trouble.
Value Value::data(std::string bytes) {
  Value v(std::move(bytes));
  v.type_ = Type::DATA;
  return v;
}

Value::Value(const Value& o) { copyFrom(o); }
Value::Value(Value&& o) noexcept
    : type_(o.type_), b_(o.b_), i_(o.i_), d_(o.d_), s_(std::move(o.s_)), vec_(std::move(o.vec_)),
      map_(std::move(o.map_)) {
  // The source has lost its container, so it must stop claiming to be one: the mutable getters
  // trust type_ and would dereference a null pointer.
  o.type_ = Type::NONE;
}
Value& Value::operator=(const Value& o) {
  if (this != &o) {
    // Copying first leaves this value untouched if an allocation throws, and it lets a value be
    // assigned from one of its own elements, which would otherwise be destroyed before it was
    // read.
    Value copy(o);
    *this = std::move(copy);
  }
  return *this;
}
Value& Value::operator=(Value&& o) noexcept {
  if (this != &o) {
    type_ = o.type_;
    b_ = o.b_;
    i_ = o.i_;
    d_ = o.d_;
    s_ = std::move(o.s_);
    vec_ = std::move(o.vec_);
    map_ = std::move(o.map_);
    o.type_ = Type::NONE;
  }
  return *this;
}
Value::~Value() = default;

// The scalar fields keep their old contents; with type_ at NONE no getter reads them.
void Value::clear() {
  type_ = Type::NONE;
  s_.clear();
  vec_.reset();
  map_.reset();
}

// Expects a freshly constructed target, as in the copy constructor: a container already held here
// would stay if o had none. Copying the elements comes back through the copy constructor, so the
// whole tree is duplicated.
void Value::copyFrom(const Value& o) {
  type_ = o.type_;
  b_ = o.b_;
  i_ = o.i_;
  d_ = o.d_;
  s_ = o.s_;
  if (o.vec_) vec_.reset(new ValueVector(*o.vec_));
  if (o.map_) map_.reset(new ValueMap(*o.map_));
}

bool Value::asBool() const {
  switch (type_) {
    case Type::BOOLEAN: return b_;
    case Type::INTEGER: return i_ != 0;
    case Type::DOUBLE: return d_ != 0;
    // The comparison is exact and case-sensitive, so "False" and "0.0" count as true.
    case Type::STRING: return !(s_.empty() || s_ == "0" || s_ == "false");
    default: return false;
  }
}

int64_t Value::asInt64() const {
  switch (type_) {
    case Type::BOOLEAN: return b_ ? 1 : 0;
    case Type::INTEGER: return i_;
    case Type::DOUBLE:
      // Casting a double outside the target range is undefined, hence the checks before the cast.
      // The limits lie a little inside the 64-bit range, so 9.21e18 already gives INT64_MAX.
      if (!std::isfinite(d_)) return 0;
      if (d_ >= 9.2e18) return INT64_MAX;
      if (d_ <= -9.2e18) return INT64_MIN;
      return static_cast<int64_t>(d_);
    // Takes the leading digits and ignores the rest: "12abc" gives 12 and "abc" gives 0.
    case Type::STRING: return std::strtoll(s_.c_str(), nullptr, 10);
    default: return 0;
  }
}

int Value::asInt() const {
  // Strings go through double here, unlike in asInt64: "1e3" gives 1000, where asInt64 stops at
  // the letter and gives 1. Fractions are cut toward zero, so "-3.7" gives -3.
  if (type_ == Type::DOUBLE || type_ == Type::STRING) {
    double d = asDouble();
    if (!std::isfinite(d)) return 0;
    if (d >= 2147483647.0) return INT32_MAX;
    if (d <= -2147483648.0) return INT32_MIN;
    return static_cast<int>(d);
  }
  // Integers too large for an int are pinned to its limits instead of wrapping: 3000000000 gives
  // 2147483647.
  int64_t v = asInt64();
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int>(v);
}

double Value::asDouble() const {
  switch (type_) {
    case Type::BOOLEAN: return b_ ? 1 : 0;
    case Type::INTEGER: return static_cast<double>(i_);
    case Type::DOUBLE: return d_;
    case Type::STRING: return std::strtod(s_.c_str(), nullptr);
    default: return 0;
  }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

// DATA comes back as its raw bytes; the base64 form exists only in the XML. NONE and the
// containers give an empty text.
std::string Value::asString() const {
  switch (type_) {
    case Type::BOOLEAN: return b_ ? "true" : "false";
    case Type::INTEGER: return std::to_string(i_);
    case Type::DOUBLE: return formatDouble(d_);
    case Type::STRING:
    case Type::DATE:
    case Type::DATA: return s_;
    default: return "";
  }
}

const ValueVector& Value::asValueVector() const { return vec_ ? *vec_ : kEmptyVector; }
const ValueMap& Value::asValueMap() const { return map_ ? *map_ : kEmptyMap; }
// Asking for a mutable vector turns the value into one: content of another type is discarded and
// an empty vector takes its place. The reference holds only until the value is cleared, reassigned
// or made another type.
ValueVector& Value::asValueVector() {
  if (type_ != Type::VECTOR) {
    clear();
    type_ = Type::VECTOR;
    vec_.reset(new ValueVector);
  }
  return *vec_;
}
ValueMap& Value::asValueMap() {
  if (type_ != Type::MAP) {
    clear();
    type_ = Type::MAP;
    map_.reset(new ValueMap);
  }
  return *map_;
}

bool Value::operator==(const Value& o) const {
  // Nothing is converted for the comparison, so the integer 1 and the double 1.0 differ.
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::NONE: return true;
    case Type::BOOLEAN: return b_ == o.b_;
    case Type::INTEGER: return i_ == o.i_;
    case Type::DOUBLE: return d_ == o.d_;
    case Type::STRING:
    case Type::DATE:
    case Type::DATA: return s_ == o.s_;
    case Type::VECTOR: return asValueVector() == o.asValueVector();
    case Type::MAP: return asValueMap() == o.asValueMap();
  }
  return false;
}

// --- reading --------------------------------------------------------------------------------------
namespace {

// Each character adds 6 bits, and a byte is taken off the top whenever 8 or more are waiting.
// "TWFu" leaves 6, 4, 2 and 0 bits over after its four characters and yields "Man". Bits already
// used move up in the buffer and are masked away. Whitespace is skipped, since the data may be
// broken over several lines.
bool decodeBase64(const char* text, std::string& out) {
  out.clear();
  unsigned buffer = 0;
  int bits = 0;
  int pad = 0;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else if (c == '=') { ++pad; continue; }
    else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    else return false;
    if (pad) return false;  // data after padding
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return pad <= 2;
}

// The number must fill the whole text apart from surrounding whitespace: " 42 " is read, "42px"
// and blank text are refused. On failure out is left unset.
bool parseInteger(const char* text, int64_t& out) {
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
  if (!*text) return false;
  // strtoll sets errno on overflow but doesn't reset it on success, so an old ERANGE would make a
  // good number fail below.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  if (end == text) return false;
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  if (*end) return false;
  if (errno == ERANGE) return false;
  out = v;
  return true;
}

// Keeps parseInteger's rule that the number must fill the text, but takes fractions and exponents
// as well.
bool parseReal(const char* text, double& out) {
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
  if (!*text) return false;
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text) return false;
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  if (*end) return false;
  out = v;
  return true;
}

// Carries the first error out of the recursion; the levels above just return false.
struct Reader {
  std::string error;

  bool fail(const std::string& why, const pugi::xml_node& n) {
    if (error.empty()) {
      std::ostringstream os;
      os << why;
      if (n) os << " (<" << n.name() << "> at offset " << n.offset_debug() << ")";
      error = os.str();
    }
    return false;
  }

  bool read(const pugi::xml_node& n, int depth, Value& out) {
    // The root is at depth 1 and its entries at 2. The limit bounds the recursion, so deeply
    // nested input ends in an error instead of using up the stack.
    if (depth > kMaxPlistDepth) return fail("nested deeper than " + std::to_string(kMaxPlistDepth), n);
    const char* name = n.name();
    // Containers are filled in place: each value is read straight into its slot.
    if (!std::strcmp(name, "dict")) {
      out = Value();
      ValueMap& map = out.asValueMap();
      pugi::xml_node child = n.first_child();
      while (child) {
        if (child.type() != pugi::node_element) { child = child.next_sibling(); continue; }
        // Entries are a flat run of siblings, key, value, key, value, so the loop takes two
        // elements a turn. Two keys in a row also fail, because read knows no element named key
        // and refuses it as a value.
        if (std::strcmp(child.name(), "key") != 0) return fail("a dict entry without <key>", child);
        const char* key = child.child_value();
        pugi::xml_node valueNode = child.next_sibling();
        while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
        if (!valueNode) return fail("key \"" + std::string(key) + "\" without a value", child);
        Value* slot;
        // Files list their keys in order: a key after the last one goes to the end unsearched.
        if (map.empty() || map.rbegin()->first.compare(key) < 0) {
          slot = &map.emplace_hint(map.end(), key, Value())->second;
        } else {
          slot = &map[key];  // a repeated key: the last one holds
          *slot = Value();
        }
        // On failure the containers above stay half filled; parsePlist then drops the whole tree.
        if (!read(valueNode, depth + 1, *slot)) return false;
        child = valueNode.next_sibling();
      }
      return true;
    }
    if (!std::strcmp(name, "array")) {
      out = Value();
      ValueVector& vec = out.asValueVector();
      for (pugi::xml_node child = n.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        // The slot is added first and read into directly. Nested reads add only to containers
        // inside that slot, so vec doesn't grow and vec.back() stays valid during the call.
        vec.emplace_back();
        if (!read(child, depth + 1, vec.back())) return false;
      }
      return true;
    }
    if (!std::strcmp(name, "string")) { out = Value(n.child_value()); return true; }
    if (!std::strcmp(name, "integer")) {
      int64_t v;
      // An empty element fails too, as parseInteger refuses text without digits.
      if (!parseInteger(n.child_value(), v)) return fail("a malformed integer", n);
      out = Value(v);
      return true;
    }
    if (!std::strcmp(name, "real")) {
      double v;
      if (!parseReal(n.child_value(), v)) return fail("a malformed real", n);
      out = Value(v);
      return true;
    }
    if (!std::strcmp(name, "true")) { out = Value(true); return true; }
    if (!std::strcmp(name, "false")) { out = Value(false); return true; }
    if (!std::strcmp(name, "date")) { out = Value::date(n.child_value()); return true; }
    if (!std::strcmp(name, "data")) {
      std::string bytes;
      if (!decodeBase64(n.child_value(), bytes)) return fail("malformed base64 data", n);
      out = Value::data(std::move(bytes));
      return true;
    }
    return fail(std::string("an unknown element <") + name + ">", n);
  }
};

}  // namespace

// load_buffer works on its own copy, so data need not outlive the call. The root is handed over
// and ok set only after the whole tree has been read; each earlier return leaves a message in
// error instead.
PlistResult parsePlist(const char* data, size_t size) {
  PlistResult result;
  pugi::xml_document doc;
  // Nesting is bounded below by the reader; pugixml's own parse is iterative.
  pugi::xml_parse_result parsed =
      doc.load_buffer(data, size, pugi::parse_default & ~pugi::parse_pi, pugi::encoding_utf8);
  if (!parsed) {
    result.error = std::string("not well-formed XML: ") + parsed.description() + " at offset " +
                   std::to_string(parsed.offset);
    return result;
  }
  pugi::xml_node plist = doc.child("plist");
  if (!plist) {
    result.error = "no <plist> element";
    return result;
  }
  pugi::xml_node root = plist.first_child();
  while (root && root.type() != pugi::node_element) root = root.next_sibling();
  if (!root) {
    result.error = "an empty <plist>";
    return result;
  }
  Reader reader;
  Value v;
  if (!reader.read(root, 1, v)) {
    result.error = reader.error;
    return result;
  }
  result.ok = true;
  result.root = std::move(v);
  return result;
}

// --- geometry texts -------------------------------------------------------------------------------
namespace {
// Sheets hold whole numbers: one of at most 15 digits, ended by what ends a number here, is
// exactly the double strtod reads (-0 included); anything else is left to strtod.
bool plainInteger(const char* p, double& v, const char*& end) {
  const char* q = p;
  const bool negative = *q == '-';
  if (negative) ++q;
  const char* digits = q;
  uint64_t n = 0;
  while (*q >= '0' && *q <= '9' && q - digits < 15) n = n * 10 + static_cast<uint64_t>(*q++ - '0');
  // The loop stops at 15 digits, so with a longer number c is the next digit and the text is left
  // to strtod. The same goes for "12.5", where c is the point. Fifteen digits stay below 2^53, the
  // range in which a double holds each whole number exactly.
  const char c = *q;
  if (q == digits || !(c == '\0' || c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t')) return false;
  // The sign is applied to the double: negating the unsigned n would wrap around, and an integer
  // couldn't hold -0.
  v = negative ? -static_cast<double>(n) : static_cast<double>(n);
  end = q;
  return true;
}

// Reads numbers out of a text made of numbers, braces, commas and spaces.
bool readNumbers(const std::string& text, float* out, int count) {
  int n = 0;
  const char* p = text.c_str();
  while (*p) {
    char c = *p;
    // Separators are skipped wherever they stand, so "{1 2}" reads like "{1,2}". The braces are
    // checked apart, by bracesBalanced.
    if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t') { ++p; continue; }
    const char* end = nullptr;
    double v;
    if (!plainInteger(p, v, end)) {
      char* e = nullptr;
      v = std::strtod(p, &e);
      end = e;
    }
    // strtod that consumed nothing has met a character that starts no number, such as a stray
    // letter.
    if (end == p) return false;
    // The value must survive the narrowing: a double beyond the float range would become an
    // infinity (and converting it is undefined).
    if (n >= count || !(std::fabs(v) <= static_cast<double>(FLT_MAX))) return false;
    // NaN doesn't get this far: it fails the comparison above, and the negation turns that into a
    // refusal.
    const float f = static_cast<float>(v);
    if (!std::isfinite(f)) return false;
    out[n++] = f;
    p = end;
  }
  return n == count;
}
// Looks at braces alone. The depth may not drop below zero, so "}{" fails although its counts
// match, and the number of opening braces must be exactly expectedPairs.
bool bracesBalanced(const std::string& text, int expectedPairs) {
  int depth = 0, opened = 0;
  for (char c : text) {
    if (c == '{') { ++depth; ++opened; }
    if (c == '}') { if (--depth < 0) return false; }
  }
  return depth == 0 && opened == expectedPairs;
}
}  // namespace

// "{10,-20}" gives x 10 and y -20. The numbers go through a local array, so x and y keep their
// values when the text is refused.
bool parseVec2Text(const std::string& text, float& x, float& y) {
  float v[2];
  if (!bracesBalanced(text, 1) || !readNumbers(text, v, 2)) return false;
  x = v[0];
  y = v[1];
  return true;
}

// The three pairs are the outer braces, the origin and the size: "{{1,2},{30,40}}" gives x 1, y 2,
// w 30 and h 40. As in parseVec2Text, the outputs change only on success.
bool parseRectText(const std::string& text, float& x, float& y, float& w, float& h) {
  float v[4];
  if (!bracesBalanced(text, 3) || !readNumbers(text, v, 4)) return false;
  x = v[0];
  y = v[1];
  w = v[2];
  h = v[3];
  return true;
}

// --- writing --------------------------------------------------------------------------------------
namespace {
// Appends one element for v under parent and recurses into containers. The node is a light handle
// passed by value, so what is added through it lands in the caller's document.
void writeValue(pugi::xml_node parent, const Value& v) {
  switch (v.getType()) {
    // A plist has no null element, so NONE is written as an empty string element and comes back as
    // a STRING.
    case Value::Type::NONE: parent.append_child("string"); break;
    case Value::Type::BOOLEAN: parent.append_child(v.asBool() ? "true" : "false"); break;
    case Value::Type::INTEGER: parent.append_child("integer").text().set(v.asString().c_str()); break;
    case Value::Type::DOUBLE: parent.append_child("real").text().set(v.asString().c_str()); break;
    case Value::Type::STRING: parent.append_child("string").text().set(v.asString().c_str()); break;
    case Value::Type::DATE: parent.append_child("date").text().set(v.asString().c_str()); break;
    case Value::Type::DATA: {
      static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      // asString returns a temporary; binding it to a const reference keeps it alive to the end of
      // the block.
      const std::string& s = v.asString();
      std::string out;
      for (size_t i = 0; i < s.size(); i += 3) {
        // Three bytes form 24 bits, written as four 6-bit characters, with = for those that have
        // no byte behind them: a lone "M" becomes "TQ==". The unsigned casts keep bytes above 127
        // from spreading sign bits over their neighbours.
        unsigned n = static_cast<unsigned char>(s[i]) << 16;
        if (i + 1 < s.size()) n |= static_cast<unsigned char>(s[i + 1]) << 8;
        if (i + 2 < s.size()) n |= static_cast<unsigned char>(s[i + 2]);
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(i + 1 < s.size() ? kAlphabet[(n >> 6) & 63] : '=');
        out.push_back(i + 2 < s.size() ? kAlphabet[n & 63] : '=');
      }
      parent.append_child("data").text().set(out.c_str());
      break;
    }
    case Value::Type::VECTOR: {
      pugi::xml_node a = parent.append_child("array");
      for (const Value& e : v.asValueVector()) writeValue(a, e);
      break;
    }
    case Value::Type::MAP: {
      pugi::xml_node d = parent.append_child("dict");
      // The map yields its keys in order, which is the order that lets Reader append each one
      // without a search.
      for (const auto& [k, e] : v.asValueMap()) {
        d.append_child("key").text().set(k.c_str());
        writeValue(d, e);
      }
      break;
    }
  }
}
}  // namespace

std::string writePlist(const Value& root) {
  pugi::xml_document doc;
  // The declaration is appended first because nodes are saved in document order and XML allows it
  // only at the very start.
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node plist = doc.append_child("plist");
  plist.append_attribute("version") = "1.0";
  writeValue(plist, root);
  std::ostringstream os;
  // Written as UTF-8 to match both the declaration above and the encoding parsePlist asks for.
  doc.save(os, "\t", pugi::format_default, pugi::encoding_utf8);
  return os.str();
}

}  // namespace stage
