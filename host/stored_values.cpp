/*
 * Turns settings entries into sorted JSON text, and decides whether one stored entry matches a
 * text given by a script. The entry's type name steers both: in the JSON, bool and int text is
 * written as stored, float and double text is parsed and printed again in shortest form, and
 * anything else is quoted as a string. No state is kept between calls. Bytes outside UTF-8, NaN
 * and the infinities each take a branch of their own.
 */
#include "host/stored_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "host/script.h"

namespace host {

namespace {

void hex2(std::string& out, unsigned v) {
  static const char* const kHex = "0123456789abcdef";
  out += kHex[(v >> 4) & 0xF];
  out += kHex[v & 0xF];
}

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = utf8Length(s, i);
    if (n == 0) {
      out += "\\udc";
      hex2(out, c);
      ++i;
      continue;
    }
    if (n == 1) {
      switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
          if (c < 0x20) {
            out += "\\u00";
            hex2(out, c);
          } else {
            out += static_cast<char>(c);
          }
      }
    } else {
      out.append(s, i, n);
    }
    i += n;
  }
  return out + "\"";
}

// T has to be the stored type: 0.3 as a float prints as 0.3, but widened to double it would print
// as 0.30000001192092896. NaN and the infinities are taken out first because to_chars would spell
// them nan and inf.
template <typename T>
std::string shortest(T v, bool wholeWithFraction) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string text(buf, r.ptr);
  // A whole number keeps a fraction, so that it reads as the floating-point value it is.
  if (wholeWithFraction && text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::string numberText(const std::string& type, const std::string& storedText, bool wholeWithFraction) {
  // strtod/strtof read what the store prints (subnormals, "nan", "inf") without throwing.
  if (type == "float") return shortest(std::strtof(storedText.c_str(), nullptr), wholeWithFraction);
  return shortest(std::strtod(storedText.c_str(), nullptr), wholeWithFraction);
}

std::string settingsJson(std::vector<stage::Settings::Entry> entries) {
  if (entries.empty()) return "{}\n";
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  std::string out = "{";
  for (size_t i = 0; i < entries.size(); ++i) {
    const stage::Settings::Entry& e = entries[i];
    out += i == 0 ? "\n  " : ",\n  ";
    out += jsonString(e.key) + ": ";
    if (e.type == "bool" || e.type == "int") out += e.value;
    else if (e.type == "float" || e.type == "double") out += numberText(e.type, e.value, true);
    else out += jsonString(e.value);
  }
  return out + "\n}\n";
}

bool storedValueIs(const stage::Settings::Entry* found, const std::string& key, const std::string& value,
                   std::string& message) {
  char* end = nullptr;
  const double expected = std::strtod(value.c_str(), &end);
  // The whole text must be consumed, so 12abc is not a number. An empty text would pass the end
  // test, hence the first condition.
  const bool numeric = !value.empty() && end == value.c_str() + value.size();
  if (!found) {
    // A missing key reads as false, 0 or "".
    if (value.empty() || value == "false" || (numeric && expected == 0)) return true;
    message = key + " is not stored (reads as 0), expected " + value;
    return false;
  }
  bool same = false;
  std::string shown = found->value;
  if (found->type == "bool") {
    bool stored = found->value == "true";
    same = (value == "true" || value == "1") ? stored : (value == "false" || value == "0") ? !stored : false;
  } else if (found->type == "string") {
    same = found->value == value;
  } else {
    const double stored = std::strtod(found->value.c_str(), nullptr);
    if (found->type != "int") shown = numberText(found->type, found->value, false);
    if (!numeric) {
      same = false;
    } else if (std::isnan(stored) || std::isnan(expected)) {
      same = std::isnan(stored) && std::isnan(expected);
    } else if (std::isinf(stored) || std::isinf(expected)) {
      // Subtracting equal infinities gives NaN, and an infinite expected value would make the
      // tolerance infinite and accept any finite number, so exact equality decides here.
      same = stored == expected;
    } else {
      // The margin is relative only above 1: for an expected double of 300 it is 3e-7, for 0.001
      // it stays 1e-9.
      const double tolerance = found->type == "float" ? 1e-6 : 1e-9;
      same = std::fabs(stored - expected) <= tolerance * std::max(1.0, std::fabs(expected));
    }
  }
  if (!same) message = key + " is " + found->type + " " + shown + ", expected " + value;
  return same;
}

}  // namespace host
