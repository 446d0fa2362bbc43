#pragma once
// What the Java part's callbacks do, in plain C++ types; the exported natives in android_jni.cpp
// unpack their Java arguments and call these.
//
// The callbacks arrive on the Java part's own thread. Settings-store writes are made at once (the
// store takes its own lock); everything that touches engine objects or the process-wide globals
// the screens read is handed to the engine's thread and takes effect at the start of the next
// frame.
#include <string>
#include <vector>

namespace javanatives {

void PauseView();
void ResumeView();
void getReward();
void InAppPurchased(const std::string& s);
void SignInSuccessfully();
void SignOutSuccessfully();
void getMoreAppBtnImgPath(const std::vector<std::string>& paths, const std::vector<std::string>& urls);
void getMoreAppImgPath(const std::vector<std::string>& paths, const std::vector<std::string>& urls);
void getMoreAppExtras(const std::vector<int>& v);
void getMountFilePath(const std::string& dir);
void isAdLoadFirstTimeAtLevelFromService(bool b);
void isRewardedVideoAdDisplayFromService(bool b);
void FullAdClosedCallback(bool b);
void ScaleMyView(const std::string& n);
std::string GetAccessModifier();
void isAdColonyAdAvailable();
void AdColonyVideoShown();

// The message-box text of a purchase status word, or null when s is not one.
const char* purchaseStatusText(const std::string& s);
// The whole number in text (spaces around it allowed), or 0 when the text is not a number in the
// int range.
int parseScale(const std::string& text);

}  // namespace javanatives
