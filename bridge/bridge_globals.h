#pragma once
// Process-wide values filled by the Java part's callbacks. The callbacks arrive on the Java
// part's thread but hand their writes to the engine's thread, so these are read and written on
// the engine's thread only.
#include <string>
#include <vector>

extern bool isSignIn;     // games-service sign-in state
extern bool FullAdClosed; // the last interstitial's close report

// Cross-promotion pictures and links.
extern std::vector<std::string> MoreAppImgPath;
extern std::vector<std::string> MoreAppImgUrl;
extern std::vector<std::string> MoreAppBTNImgPath;
extern std::vector<std::string> MoreAppBTNImgUrl;
extern std::vector<int> MoreAppExtras;
extern int MoreInterstitialDisplayRate;  // 3 at load
extern int MoreInterstitialRefreshRate;  // 3 at load
extern int MoreBTNRefreshRate;           // 3 at load: the more-apps button's picture period

extern float ScalePixels;           // 100 at load
extern bool IsScaleWithAnimation;

// Puts every value above back to its value at load (tests and hosts between runs).
void resetBridgeGlobals();
