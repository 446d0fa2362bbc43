#pragma once
// The two popups the settings open on top of themselves: rate-us, which leads to the game's page
// in the app store, and community, which leads to the maker's page on four networks. Neither
// changes the game; both close themselves without telling their host.
#include "engine/label.h"
#include "engine/sprite.h"
#include "ui/layout.h"
#include "ui/popup.h"

class RateusPopup : public PopupBase {
 public:
  static RateusPopup* create();
  static stage::Scene* createScene();
  ~RateusPopup() override;
  bool init() override;
  void Create_PlayArea();

  stage::Sprite* closeButton() const { return W.sprite("close"); }
  stage::Sprite* rateButton() const { return W.sprite("rate"); }
  stage::Label* rateCaption() const { return W.label("rateText"); }

 private:
  layout::Widgets W;
};

class CommunityPopup : public PopupBase {
 public:
  static CommunityPopup* create();
  static stage::Scene* createScene();
  ~CommunityPopup() override;
  bool init() override;
  void Create_PlayArea();

  // Touch end leaves everything as it is: the network buttons have no pressed look.
  void onTouchEnded(stage::Touch*, stage::Event*) override {}

  stage::Sprite* closeButton() const { return W.sprite("close"); }
  // "facebook", "twitter", "instagram" or "youtube".
  stage::Sprite* networkButton(const char* network) const { return W.sprite(network); }

 private:
  layout::Widgets W;
};
