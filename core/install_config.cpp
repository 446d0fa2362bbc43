/*
 * Parses key and value lines into one process-wide map and serves lookups from it. load passes the
 * file's text to loadFromString, which parses first and then replaces the whole map, so old and
 * new settings never mix. Readers and writers share one mutex, and values() must be touched only
 * while it is held; textureKey takes it through get and then works on its own copy.
 */
#include "core/install_config.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "engine/seams.h"

namespace {

std::mutex& configMutex() {
  // Built on first use, so it is ready even for calls made during static initialization.
  static std::mutex m;
  return m;
}

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::map<std::string, std::string> parse(const std::string& text) {
  std::map<std::string, std::string> out;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    // Splits at the first '=', so a value may hold more of them: "a = b=c" gives key "a" and value
    // "b=c".
    size_t eq = t.find('=');
    if (eq == std::string::npos) {
      stage::logTagged(stage::LogLevel::Warn, "config", "line %d has no '=': skipped", number);
      continue;
    }
    std::string key = trim(t.substr(0, eq));
    if (key.empty()) {
      stage::logTagged(stage::LogLevel::Warn, "config", "line %d has no key: skipped", number);
      continue;
    }
    out[key] = trim(t.substr(eq + 1));
  }
  return out;
}

}  // namespace

std::map<std::string, std::string>& AppConfig::values() {
  static std::map<std::string, std::string> v;
  return v;
}

void AppConfig::load(const std::string& path) {
  std::string text;
  if (!path.empty()) {
    std::ifstream f(path, std::ios::binary);
    if (f) {
      std::ostringstream ss;
      ss << f.rdbuf();
      text = ss.str();
    } else {
      stage::logTagged(stage::LogLevel::Info, "config", "no settings file at %s: empty values", path.c_str());
    }
  }
  loadFromString(text);
}

void AppConfig::loadFromString(const std::string& text) {
  auto parsed = parse(text);
  std::lock_guard<std::mutex> lock(configMutex());
  values() = std::move(parsed);
}

void AppConfig::clear() {
  std::lock_guard<std::mutex> lock(configMutex());
  values().clear();
}

std::string AppConfig::get(const std::string& key) {
  std::lock_guard<std::mutex> lock(configMutex());
  auto it = values().find(key);
  // Returned by value, since a reload may destroy the map's string once the lock is released.
  return it == values().end() ? std::string() : it->second;
}

std::optional<std::array<uint32_t, 4>> AppConfig::textureKey() {
  std::string v = get("texture_key");
  if (v.empty()) return std::nullopt;
  for (char& c : v) {
    if (c == ',') c = ' ';
  }
  std::istringstream in(v);
  std::vector<std::string> words;
  std::string w;
  while (in >> w) words.push_back(w);
  std::array<uint32_t, 4> key{};
  bool ok = words.size() == 4;
  for (size_t i = 0; ok && i < 4; ++i) {
    const std::string& s = words[i];
    // strtoull would accept a sign and wrap a negative number; the check at index 2 catches one
    // behind the prefix, as in 0x-1.
    if (s[0] == '-' || s[0] == '+' || (s.size() > 2 && (s[2] == '-' || s[2] == '+'))) {
      ok = false;
      break;
    }
    errno = 0;
    char* end = nullptr;
    bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    unsigned long long n = std::strtoull(s.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
    // Rejects overflow past 64 bits, trailing characters as in 12ab, and values above 32 bits.
    ok = errno == 0 && end && *end == '\0' && n <= 0xFFFFFFFFull;
    if (ok) key[i] = static_cast<uint32_t>(n);
  }
  if (!ok) {
    // The value itself stays out of the log.
    stage::logTagged(stage::LogLevel::Warn, "config", "texture_key is not four 32-bit numbers: not used");
    return std::nullopt;
  }
  return key;
}
