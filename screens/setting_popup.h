#pragma once
// The floor's settings: music and sound switches (for the running process only), the
// leaderboard, sign in and out of the games service, the rate-us and community popups on top of
// it, and the privacy, terms and other-apps pages.
#include "engine/label.h"
#include "engine/sprite.h"
#include "ui/layout.h"
#include "ui/popup.h"

class SettingPopup : public PopupBase {
 public:
  static SettingPopup* create();
  static stage::Scene* createScene();
  ~SettingPopup() override;
  bool init() override;

  void Create_PlayArea();

  // Flip a switch: knob and state text slide over, the volume follows.
  void ToggleEffects();
  void ToggleMusic();
  // Submits the stored honor score, then shows the board.
  void ShowLeaderboard();
  // Sign out when signed in, else sign in; the caption follows the bridge on its next refresh.
  void SignInOrOut();
  // The sign caption from the bridge's sign-in state.
  void RefreshSignCaption();

  stage::Sprite* closeButton() const { return W.sprite("close"); }
  stage::Sprite* musicSwitch() const { return W.sprite("music"); }
  stage::Sprite* soundSwitch() const { return W.sprite("sound"); }
  stage::Sprite* musicKnob() const { return W.sprite("musicKnob"); }
  stage::Sprite* soundKnob() const { return W.sprite("soundKnob"); }
  stage::Label* musicState() const { return W.label("musicState"); }
  stage::Label* soundState() const { return W.label("soundState"); }
  stage::Sprite* leaderboardButton() const { return W.sprite("leaderboard"); }
  stage::Sprite* communityButton() const { return W.sprite("community"); }
  stage::Sprite* moreAppsButton() const { return W.sprite("moreApps"); }
  stage::Sprite* rateUsButton() const { return W.sprite("rateUs"); }
  stage::Sprite* signButton() const { return W.sprite("sign"); }
  stage::Label* signCaption() const { return W.label("signText"); }
  stage::Label* privacyLink() const { return W.label("privacy"); }
  stage::Label* termsLink() const { return W.label("terms"); }
  const layout::Widgets& widgets() const { return W; }

 private:
  void Close();
  layout::Widgets W;
};
