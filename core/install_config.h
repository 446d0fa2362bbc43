#pragma once
// The installation's own settings, which belong to the build and the accounts rather than to the
// game: read once at start-up from one text file.
//
// Format: one `key = value` per line; spaces around key and value are trimmed; blank lines and
// lines starting with '#' are ignored; a line without '=' is skipped with a warning; a later
// line wins over an earlier one. A missing file, or a missing key, reads as the empty value.
// Nothing here is built in: secrets live only in the file.
//
// Keys read by the game:
//   analytics_tracking_id   the analytics tracker id
//   leaderboard_id          the games-service leaderboard id
//   texture_key             key of the encrypted texture containers: four 32-bit numbers,
//                           decimal or 0x-hex, separated by spaces or commas (never logged)
//   store_url               the game's page in the app store (rate-us, update notice)
//   maker_apps_url          the maker's other apps in the store
//   privacy_url, terms_url  the privacy policy and terms of service
//   facebook_url, twitter_url, youtube_url, instagram_url   the maker's community pages
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

class AppConfig {
 public:
  // Replaces the settings in force with those of the file at path ("" or missing: all empty).
  static void load(const std::string& path);
  // Replaces the settings in force with those of the given text (tests, the host).
  static void loadFromString(const std::string& text);
  static void clear();

  // The value of key, "" when absent.
  static std::string get(const std::string& key);

  static std::string trackingId() { return get("analytics_tracking_id"); }
  static std::string leaderboardId() { return get("leaderboard_id"); }
  // The texture key's four parts; empty when the setting is absent or not four 32-bit numbers.
  static std::optional<std::array<uint32_t, 4>> textureKey();

 private:
  static std::map<std::string, std::string>& values();
};
