#pragma once
// "3X Magic": a rewarded video triples the coin income for 20 minutes (temporary booster 0, timed
// by the profit video's stamp). While those minutes run the popup shows what is left of them.
#include "engine/clipping_node.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "ui/popup.h"

class MultiplyProfitePopup : public PopupBase {
 public:
  static constexpr const char* kVideoFlag = "MultiplyProfitePopup";
  static constexpr int kRunSeconds = 1200;

  static MultiplyProfitePopup* create();
  static stage::Scene* createScene();
  bool init() override;

  void Create_PlayArea();
  // One coin falling through the clipping node.
  void MoneyDownSideFlow();
  // The offer, or the countdown while the multiplier runs; ends the multiplier once its time is up.
  void UpdateTimerATM();
  // The poll of the video request.
  void WatchVideo();

  // Whether the countdown shows in place of the offer.
  bool CountdownShown() const { return CountdownLabel && CountdownLabel->isVisible(); }

  stage::Sprite* Dimmer = nullptr;
  stage::ClippingNode* Clipper = nullptr;
  stage::Sprite* CloseButton = nullptr;
  stage::Sprite* VideoButton = nullptr;
  stage::Sprite* VideoIcon = nullptr;
  stage::Label* OfferLabel = nullptr;
  stage::Label* CountdownLabel = nullptr;
  int Minutes = 0;
  int Seconds = 0;

 private:
  void ShowOffer();
  void ShowCountdown();
  void Tick();
  void RequestVideo();
};
