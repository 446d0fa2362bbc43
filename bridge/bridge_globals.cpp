/*
 * Defines the values that the bridge's callbacks fill, and the reset that restores them. Each
 * starting value is written twice, at its definition and in the reset, so a changed default must
 * be changed in both places.
 */
#include "bridge/bridge_globals.h"

bool isSignIn = false;
bool FullAdClosed = false;
std::vector<std::string> MoreAppImgPath;
std::vector<std::string> MoreAppImgUrl;
std::vector<std::string> MoreAppBTNImgPath;
std::vector<std::string> MoreAppBTNImgUrl;
std::vector<int> MoreAppExtras;
int MoreInterstitialDisplayRate = 3;
int MoreInterstitialRefreshRate = 3;
int MoreBTNRefreshRate = 3;
float ScalePixels = 100;
bool IsScaleWithAnimation = false;

void resetBridgeGlobals() {
  isSignIn = false;
  FullAdClosed = false;
  MoreAppImgPath.clear();
  MoreAppImgUrl.clear();
  MoreAppBTNImgPath.clear();
  MoreAppBTNImgUrl.clear();
  MoreAppExtras.clear();
  MoreInterstitialDisplayRate = 3;
  MoreInterstitialRefreshRate = 3;
  MoreBTNRefreshRate = 3;
  ScalePixels = 100;
  IsScaleWithAnimation = false;
}
