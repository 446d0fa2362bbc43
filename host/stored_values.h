#pragma once
// The settings store as scripts see it: the JSON that `save` writes and the comparison that
// `expect` makes. Neither may fail on what a store can hold.
//
// The JSON is one object, keys sorted. Numbers are written in their shortest form that reads back
// to the same value (a float as a float, subnormals included; a whole double with ".0"); NaN and
// the infinities, which JSON has no numbers for, as the bare words NaN, Infinity and -Infinity
// (as JSON5 and Python's json module write and read them). Keys and strings are UTF-8; a byte
// that is not part of well-formed UTF-8 is written as the escape \udcXX of a lone low surrogate
// (XX the byte, 80 to ff), which no UTF-8 text can contain, so the bytes can be told back
// exactly (Python: json.loads(text) then .encode("utf-8", "surrogateescape")).
#include <string>
#include <vector>

#include "engine/settings.h"

namespace host {

std::string settingsJson(std::vector<stage::Settings::Entry> entries);

// A stored number in its shortest exact form ("0.3", "NaN"; a whole one "300.0" in the JSON,
// "300" in messages); type is "float" or "double".
std::string numberText(const std::string& type, const std::string& storedText, bool wholeWithFraction);

// Whether the entry of key (null: not stored) reads as VALUE; message says what is stored when it
// does not. Numbers compare within a relative 1e-9 (float 1e-6); NaN matches NaN.
bool storedValueIs(const stage::Settings::Entry* found, const std::string& key, const std::string& value,
                   std::string& message);

}  // namespace host
