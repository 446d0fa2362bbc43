/*
 * Turns the game's requests into calls of static Java methods, through callVoid or, where the
 * answer is needed at once, through call. Purchases and rewarded videos are answered later: a
 * native sets a bool key in the settings store, and isItemUnlock and checkInApp read such keys.
 * The store is thus the only link between a request and its result here.
 */
#include "bridge/demo_class.h"

#include <cmath>
#include <climits>

#include "bridge/java_calls.h"
#include "engine/seams.h"
#include "engine/settings.h"

namespace {

stage::Settings* store() { return stage::Settings::getInstance(); }

// Pack n's store product id, which is also the settings key of its bought flag.
const char* const kPurchaseIds[10] = {
    "YEScom.tovrel.brindlequay.150d",  "YEScom.tovrel.brindlequay.400d",
    "YEScom.tovrel.brindlequay.1000d", "YEScom.tovrel.brindlequay.2200d",
    "YEScom.tovrel.brindlequay.5000d", "YEScom.tovrel.brindlequay.30b",
    "YEScom.tovrel.brindlequay.80b",   "YEScom.tovrel.brindlequay.200b",
    "YEScom.tovrel.brindlequay.440b",  "YEScom.tovrel.brindlequay.1000b",
};

}  // namespace

using javacalls::callVoid;
using javacalls::kActivityClass;
using javacalls::kAdsClass;
using javacalls::kBridgeClass;

// "TempItem" is a single slot: getReward reads it back and sets the bool key of that name, which
// isItemUnlock then reports. A second request made before the first is answered replaces the item.
void demoClass::showVideoAd(const std::string& item) {
  // The request must be on disk before the Java part can answer it.
  store()->setStringForKey("TempItem", item);
  store()->flush();
  callVoid(kAdsClass, "showVideoAd", "()V");
}

bool demoClass::isItemUnlock(const std::string& item) { return store()->getBoolForKey(item); }

// Packs count from 1 and the table from 0, so n = 6 gives entry 5, the first badge pack.
std::string demoClass::purchaseId(int n) { return n >= 1 && n <= 10 ? kPurchaseIds[n - 1] : ""; }

void demoClass::getInApp(int n) {
  if (n < 1 || n > 10) return;
  PurchaseInApp(kPurchaseIds[n - 1]);
}

void demoClass::PurchaseInApp(const std::string& id) {
  callVoid(kBridgeClass, "AndroidPurchaseInApp", "(Ljava/lang/String;)V", {id});
}

bool demoClass::checkInApp(const std::string& id) { return store()->getBoolForKey(id); }

void demoClass::ShowFullScreenAd() { callVoid(kAdsClass, "showInterstitialAd", "()V"); }

void demoClass::signIn() { callVoid(kActivityClass, "signin", "()V"); }

void demoClass::signOut() { callVoid(kActivityClass, "signout", "()V"); }

// The arguments follow the order of the Java signature, string then int, not the order of this
// method's parameters.
void demoClass::submitScore(int score, const std::string& leaderboardId) {
  callVoid(kActivityClass, "submitScore", "(Ljava/lang/String;I)V", {leaderboardId, score});
}

// NaN is tested first because it compares false with both bounds and would otherwise reach the
// cast. Then 3e9 gives INT_MAX, and 12.9 gives 12, as the cast drops the fraction.
int demoClass::scoreFromDouble(double score) {
  // Converting a double outside the int range is undefined; a score past it is sent as the bound.
  if (std::isnan(score)) return 0;
  if (score >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (score <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(score);
}

// The clamped value is an int, so this picks the int overload and does not call itself.
void demoClass::submitScore(double score, const std::string& leaderboardId) {
  submitScore(scoreFromDouble(score), leaderboardId);
}

void demoClass::showLeaderboard(const std::string& leaderboardId) {
  callVoid(kActivityClass, "showLeaderboard", "(Ljava/lang/String;)V", {leaderboardId});
}

bool demoClass::isNewVersionOfAppInstalled() {
  auto result = javacalls::call(kActivityClass, "CheckInstalledAppVersion", "()Z");
  if (!result) return false;
  bool installed = result->asBool();
  stage::log("CheckInstalledAppVersion==========%u", installed ? 1u : 0u);
  return installed;
}

void demoClass::getInstance() { callVoid(kActivityClass, "getInstance", "()V"); }

void demoClass::KIVPromotion_ShowMoreButton() { callVoid(kActivityClass, "showMore", "()V"); }

void demoClass::KIVPromotion_HideMoreButton() { callVoid(kActivityClass, "hideMore", "()V"); }

// The Java methods take no argument, so the flag chooses which of the two is called.
void demoClass::KIVPromotion_ShowHomeScreenPopup(bool show) {
  callVoid(kActivityClass, show ? "mainScreenTrue" : "mainScreenFalse", "()V");
}
