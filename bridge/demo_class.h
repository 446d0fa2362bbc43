#pragma once
// The game's calls into the app's Java part. Every call looks its static Java method up by
// class, name and signature when it is made and does nothing when the method is missing.
// Called on the engine's thread.
#include <string>

#include "bridge/bridge_globals.h"

class demoClass {
 public:
  // Rewarded video: stores item under "TempItem" (flushed) and asks the ads class for a video.
  static void showVideoAd(const std::string& item);
  // True while the bool key named item is set (the video of that request completed).
  static bool isItemUnlock(const std::string& item);

  // Purchase pack n (1..5 diamonds, 6..10 badges); any other n sends nothing.
  static void getInApp(int n);
  // The pack id of pack n, "" outside 1..10.
  static std::string purchaseId(int n);
  static void PurchaseInApp(const std::string& id);
  // True while the bought flag of id is set.
  static bool checkInApp(const std::string& id);

  static void ShowFullScreenAd();

  static void signIn();
  static void signOut();
  // Sends (leaderboardId, score) to the games service.
  static void submitScore(int score, const std::string& leaderboardId);
  // The stored leaderboard score is a double without bound: pass it here; it is clamped to the
  // int range before its whole part is taken.
  static void submitScore(double score, const std::string& leaderboardId);
  static int scoreFromDouble(double score);
  static void showLeaderboard(const std::string& leaderboardId);

  // The Java part's app-version check; false when the method is missing.
  static bool isNewVersionOfAppInstalled();
  // The activity's handling of the back key.
  static void getInstance();

  // Cross-promotion button and home-screen popup.
  static void KIVPromotion_ShowMoreButton();
  static void KIVPromotion_HideMoreButton();
  static void KIVPromotion_ShowHomeScreenPopup(bool show);
  static void LoadKIVPromotion() {}
  static void Initialize_AdmobBanner() {}
};
