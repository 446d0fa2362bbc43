/*
 * Carries out what the Java part reports, in two ways. Flags are written to the settings store and
 * flushed at once, on the calling thread. Globals, the director, the search paths and message
 * boxes are touched only in functions posted to the director for the engine's thread. Those
 * functions capture their data by value, because they can run after the native has returned.
 */
#include "bridge/natives.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "bridge/bridge_globals.h"
#include "bridge/java_calls.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/platform.h"
#include "engine/seams.h"
#include "engine/settings.h"
#include "bridge/shown_text.h"

namespace javanatives {
namespace {

stage::Settings* store() { return stage::Settings::getInstance(); }

void setFlag(const std::string& key, bool v) {
  store()->setBoolForKey(key, v);
  store()->flush();
}

void onEngine(std::function<void()> fn) { stage::Director::getInstance()->post(std::move(fn)); }

void showBox(const std::string& text, const std::string& title) {
  onEngine([text, title] { stage::messageBox(text, title); });
}

}  // namespace

// Matches the whole string exactly. Null means that there is no text to show, and InAppPurchased
// then opens no box.
const char* purchaseStatusText(const std::string& s) {
  static const std::pair<const char*, const char*> kStatus[] = {
      {"productRestored", "Product restored successfully!"},
      {"productRestoreFailed", "No previously purchased items to restore."},
      {"purchaseSucceed", "Purchased successfully!"},
      {"purchaseFailed", "Purchase failed!"},
      {"alreadyPurchased", "Product already purchased."},
  };
  for (const auto& row : kStatus) {
    if (s == row.first) return row.second;
  }
  return nullptr;
}

// Accepts one whole decimal int with blanks around it and gives 0 for anything else: " 42 " gives
// 42, while "42px", "" and "3000000000" give 0.
int parseScale(const std::string& text) {
  const char* begin = text.c_str();
  while (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r') ++begin;
  if (*begin == '\0') return 0;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  char* end = nullptr;
  long long n = std::strtoll(begin, &end, 10);
  if (end == begin || errno == ERANGE || n < INT_MIN || n > INT_MAX) return 0;
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  return *end == '\0' ? static_cast<int>(n) : 0;
}

void PauseView() {
  onEngine([] { stage::Director::getInstance()->pause(); });
}

void ResumeView() {
  onEngine([] { stage::Director::getInstance()->resume(); });
}

// The item that showVideoAd stored is itself the key that is set here.
void getReward() { setFlag(store()->getStringForKey("TempItem"), true); }

// The string serves as key and as status: "purchaseSucceed" sets the bool key of that name and
// shows its text, while a string without a row only sets its key.
void InAppPurchased(const std::string& s) {
  setFlag(s, true);
  if (const char* text = purchaseStatusText(s)) showBox(ShownText(text), "");
}

void SignInSuccessfully() {
  onEngine([] { isSignIn = true; });
}

void SignOutSuccessfully() {
  onEngine([] { isSignIn = false; });
}

void getMoreAppBtnImgPath(const std::vector<std::string>& paths, const std::vector<std::string>& urls) {
  onEngine([paths, urls] {
    MoreAppBTNImgPath = paths;
    MoreAppBTNImgUrl = urls;
    for (const auto& p : MoreAppBTNImgPath) stage::log("MoreAppBTNImgPath : %s", p.c_str());
    for (const auto& u : MoreAppBTNImgUrl) stage::log("MoreAppBTNImgUrl : %s", u.c_str());
  });
}

void getMoreAppImgPath(const std::vector<std::string>& paths, const std::vector<std::string>& urls) {
  onEngine([paths, urls] {
    stage::log("img Path");
    MoreAppImgPath = paths;
    for (const auto& p : MoreAppImgPath) stage::log("MoreAppImgPath : %s", p.c_str());
    stage::log("img Path 1");
    MoreAppImgUrl = urls;
    stage::log("img Path over");
  });
}

void getMoreAppExtras(const std::vector<int>& v) {
  onEngine([v] {
    MoreAppExtras = v;
    for (int x : MoreAppExtras) stage::log("MoreAppExtras : %d", x);
    // The position decides the meaning, and a short list leaves the later rates as they were: {5}
    // sets the display rate to 5 and keeps the other two.
    if (v.size() > 0) MoreInterstitialDisplayRate = v[0];
    if (v.size() > 1) MoreInterstitialRefreshRate = v[1];
    if (v.size() > 2) MoreBTNRefreshRate = v[2];
  });
}

void getMountFilePath(const std::string& dir) {
  // The flag goes to the store at once, like every native's; the file search paths belong to
  // the engine thread.
  setFlag("isObbLoaded", true);
  onEngine([dir] { stage::FileUtils::getInstance()->setSearchPaths({dir + "/KIV"}); });
}

void isAdLoadFirstTimeAtLevelFromService(bool b) { setFlag("isAdLoadFirstTimeAtLevelFromService", b); }

void isRewardedVideoAdDisplayFromService(bool b) { setFlag("IsRewardedVideoDisplayFromService", b); }

void FullAdClosedCallback(bool b) {
  onEngine([b] { FullAdClosed = b; });
}

// The text "49" gives a ScalePixels of 50, and unreadable text gives 1. The conversion to float
// comes before the addition, so INT_MAX cannot overflow.
void ScaleMyView(const std::string& n) {
  int pixels = parseScale(n);
  onEngine([pixels] {
    ScalePixels = static_cast<float>(pixels) + 1;
    IsScaleWithAnimation = true;
    if (!stage::Director::getInstance()->getRunningScene()) {
      javacalls::callVoid(javacalls::kBridgeClass, "taskbarRemoveCallback", "()V");
    }
  });
}

std::string GetAccessModifier() { return "111"; }

// The box is only posted, while the flag is stored before this returns, so the flag does not wait
// for the box. AdColonyVideoShown clears the same key.
void isAdColonyAdAvailable() {
  showBox("AdColony ad Available", "AdColony ad Available");
  setFlag("isAdColonyAdAvailable", true);
}

void AdColonyVideoShown() {
  showBox("AdColony Video Compelte", "AdColony Video Compelte");
  setFlag("isAdColonyAdAvailable", false);
}

}  // namespace javanatives
