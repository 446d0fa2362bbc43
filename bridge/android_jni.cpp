// The exported natives of the bridge class: unpack the Java arguments and act (bridge/natives.cpp).
#include "javapart/natives.h"

#include "bridge/natives.h"

namespace {

// A null C string becomes an empty one, because building a std::string from a null pointer is
// undefined.
std::string str(const char* s) { return s ? std::string(s) : std::string(); }

// A null entry becomes "" instead of being skipped, so entry i of the result still matches entry i
// of the array: {"a", null} with count 2 gives {"a", ""}. A null array, or a count of zero or
// less, gives an empty list.
std::vector<std::string> strings(const char* const* items, int count) {
  std::vector<std::string> out;
  if (!items) return out;
  for (int i = 0; i < count; ++i) out.push_back(str(items[i]));
  return out;
}

}  // namespace

extern "C" {

void PauseView(void) { javanatives::PauseView(); }
void ResumeView(void) { javanatives::ResumeView(); }
void getReward(void) { javanatives::getReward(); }
void InAppPurchased(const char* s) { javanatives::InAppPurchased(str(s)); }
void SignInSuccessfully(void) { javanatives::SignInSuccessfully(); }
void SignOutSuccessfully(void) { javanatives::SignOutSuccessfully(); }

// The two lists carry their own counts and may differ in length; nothing here pairs a path with
// its link.
void getMoreAppBtnImgPath(const char* const* paths, int pathCount, const char* const* urls, int urlCount) {
  javanatives::getMoreAppBtnImgPath(strings(paths, pathCount), strings(urls, urlCount));
}

void getMoreAppImgPath(const char* const* paths, int pathCount, const char* const* urls, int urlCount) {
  javanatives::getMoreAppImgPath(strings(paths, pathCount), strings(urls, urlCount));
}

// The check on count comes before the pointer arithmetic, since a negative count would make an
// invalid range. Null or empty input is still passed on, as an empty list.
void getMoreAppExtras(const int* values, int count) {
  std::vector<int> v;
  if (values && count > 0) v.assign(values, values + count);
  javanatives::getMoreAppExtras(v);
}

void getMountFilePath(const char* dir) { javanatives::getMountFilePath(str(dir)); }
void isAdLoadFirstTimeAtLevelFromService(bool b) { javanatives::isAdLoadFirstTimeAtLevelFromService(b); }
void isRewardedVideoAdDisplayFromService(bool b) { javanatives::isRewardedVideoAdDisplayFromService(b); }
void FullAdClosedCallback(bool b) { javanatives::FullAdClosedCallback(b); }
void ScaleMyView(const char* n) { javanatives::ScaleMyView(str(n)); }

// The string is static so that the returned pointer stays valid after the return; the caller must
// not free it.
const char* GetAccessModifier(void) {
  static const std::string value = javanatives::GetAccessModifier();
  return value.c_str();
}

void isAdColonyAdAvailable(void) { javanatives::isAdColonyAdAvailable(); }
void AdColonyVideoShown(void) { javanatives::AdColonyVideoShown(); }

// A failed or closed video gives no reward; the camera and sharing callbacks have nothing to do.
void videoFailCallback(void) {}
void CamaraCallback(void) {}
void SingleGalleryCallback(void) {}
void CamaraCloseCallback(void) {}
void saveShareCallback(void) {}

}  // extern "C"
