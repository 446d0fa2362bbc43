// The table of the library's exported natives that the Java part calls through; it lives with the
// bridge that defines them, and a program hands it to the Java part at start-up.
#include "javapart/natives.h"

namespace javapart {

NativeTable exportedNatives() {
  NativeTable t;
  t.PauseView = ::PauseView;
  t.ResumeView = ::ResumeView;
  t.getReward = ::getReward;
  t.InAppPurchased = ::InAppPurchased;
  t.SignInSuccessfully = ::SignInSuccessfully;
  t.SignOutSuccessfully = ::SignOutSuccessfully;
  t.getMoreAppBtnImgPath = ::getMoreAppBtnImgPath;
  t.getMoreAppImgPath = ::getMoreAppImgPath;
  t.getMoreAppExtras = ::getMoreAppExtras;
  t.getMountFilePath = ::getMountFilePath;
  t.isAdLoadFirstTimeAtLevelFromService = ::isAdLoadFirstTimeAtLevelFromService;
  t.isRewardedVideoAdDisplayFromService = ::isRewardedVideoAdDisplayFromService;
  t.FullAdClosedCallback = ::FullAdClosedCallback;
  t.ScaleMyView = ::ScaleMyView;
  t.GetAccessModifier = ::GetAccessModifier;
  t.isAdColonyAdAvailable = ::isAdColonyAdAvailable;
  t.AdColonyVideoShown = ::AdColonyVideoShown;
  t.videoFailCallback = ::videoFailCallback;
  t.CamaraCallback = ::CamaraCallback;
  t.SingleGalleryCallback = ::SingleGalleryCallback;
  t.CamaraCloseCallback = ::CamaraCloseCallback;
  t.saveShareCallback = ::saveShareCallback;
  return t;
}

}  // namespace javapart
