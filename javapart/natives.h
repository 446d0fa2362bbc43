#pragma once
// The native methods of the bridge class that the Java part calls back (the library exports
// them; their bodies live with the library's bridge). They are called on the Java part's own
// thread. Strings are UTF-8; a null string reads as empty. Arrays come as pointer and count.
#include <string>
#include <vector>

extern "C" {
void PauseView(void);
void ResumeView(void);
void getReward(void);
void InAppPurchased(const char* s);
void SignInSuccessfully(void);
void SignOutSuccessfully(void);
void getMoreAppBtnImgPath(const char* const* paths, int pathCount, const char* const* urls,
                          int urlCount);
void getMoreAppImgPath(const char* const* paths, int pathCount, const char* const* urls,
                       int urlCount);
void getMoreAppExtras(const int* values, int count);
void getMountFilePath(const char* dir);
void isAdLoadFirstTimeAtLevelFromService(bool b);
void isRewardedVideoAdDisplayFromService(bool b);
void FullAdClosedCallback(bool b);
void ScaleMyView(const char* n);
// Static storage; the caller does not free it.
const char* GetAccessModifier(void);
void isAdColonyAdAvailable(void);
void AdColonyVideoShown(void);
void videoFailCallback(void);
void CamaraCallback(void);
void SingleGalleryCallback(void);
void CamaraCloseCallback(void);
void saveShareCallback(void);
}

namespace javapart {

// How the Java part reaches the natives: one pointer per native. Tests give their own doubles.
struct NativeTable {
  void (*PauseView)() = nullptr;
  void (*ResumeView)() = nullptr;
  void (*getReward)() = nullptr;
  void (*InAppPurchased)(const char* s) = nullptr;
  void (*SignInSuccessfully)() = nullptr;
  void (*SignOutSuccessfully)() = nullptr;
  void (*getMoreAppBtnImgPath)(const char* const* paths, int pathCount, const char* const* urls,
                               int urlCount) = nullptr;
  void (*getMoreAppImgPath)(const char* const* paths, int pathCount, const char* const* urls,
                            int urlCount) = nullptr;
  void (*getMoreAppExtras)(const int* values, int count) = nullptr;
  void (*getMountFilePath)(const char* dir) = nullptr;
  void (*isAdLoadFirstTimeAtLevelFromService)(bool b) = nullptr;
  void (*isRewardedVideoAdDisplayFromService)(bool b) = nullptr;
  void (*FullAdClosedCallback)(bool b) = nullptr;
  void (*ScaleMyView)(const char* n) = nullptr;
  const char* (*GetAccessModifier)() = nullptr;
  void (*isAdColonyAdAvailable)() = nullptr;
  void (*AdColonyVideoShown)() = nullptr;
  void (*videoFailCallback)() = nullptr;
  void (*CamaraCallback)() = nullptr;
  void (*SingleGalleryCallback)() = nullptr;
  void (*CamaraCloseCallback)() = nullptr;
  void (*saveShareCallback)() = nullptr;
};

// The library's exported natives above, defined with the bridge (the Java part itself never
// refers to them): a program that runs the library hands this table to its Java part.
NativeTable exportedNatives();

// Calls through a table; a null pointer is skipped. Array arguments are built from vectors.
void callStringArrays(void (*fn)(const char* const*, int, const char* const*, int),
                      const std::vector<std::string>& a, const std::vector<std::string>& b);
void callIntArray(void (*fn)(const int*, int), const std::vector<int>& v);

}  // namespace javapart
