#pragma once
// The web and store pages the front screens open in the browser, each an address of the
// installation's settings (core/install_config.h).

// Setting keys of the pages.
constexpr const char* kStorePage = "store_url";
constexpr const char* kMakerAppsPage = "maker_apps_url";
constexpr const char* kPrivacyPage = "privacy_url";
constexpr const char* kTermsPage = "terms_url";
constexpr const char* kFacebookPage = "facebook_url";
constexpr const char* kTwitterPage = "twitter_url";
constexpr const char* kYoutubePage = "youtube_url";
constexpr const char* kInstagramPage = "instagram_url";

// Opens the page set under key through the engine; an address that is not set opens nothing and
// says so in the log.
void OpenWebPage(const char* key);
