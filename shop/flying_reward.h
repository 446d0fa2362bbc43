#pragma once
// The flying board's reward: coins or diamonds, paid doubled after a rewarded video; "No
// Thanks" and the close button close it without paying.
#include "engine/label.h"
#include "engine/sprite.h"
#include "ui/layout.h"
#include "ui/popup.h"

class FlyingReward : public PopupBase {
 public:
  static FlyingReward* create();
  static stage::Scene* createScene();
  ~FlyingReward() override;
  bool init() override;

  // Fixes the reward of kind (1 coins, any other diamonds) and builds the offer. Once.
  void Create_PlayArea(int kind);
  // The per-frame poll of the video request.
  void WatchVideo();

  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  // The offer of kind at an income of perSecond a second.
  static double Offer(int kind, double perSecond);
  bool Coins() const { return Kind == 1; }
  // The amount of its kind now (doubled once the video has paid).
  double Value() const { return Coins() ? Amount : Count; }

  int Kind = 0;
  double Amount = 0;  // coins
  double Count = 0;   // diamonds
  bool Paid = false;

  stage::Sprite* Dimmer = nullptr;
  stage::Node* PopupLayer = nullptr;
  stage::Sprite* CloseButton = nullptr;
  stage::Sprite* SmallIcon = nullptr;
  stage::Label* AmountLabel = nullptr;
  stage::Sprite* VideoButton = nullptr;
  stage::Label* VideoLabel = nullptr;
  stage::Sprite* NoThanksButton = nullptr;

 private:
  void RequestVideo();
  void Leave();
  // Replaces whatever keeps the popup busy by a wait of t seconds.
  void BusyOnly(float t);
  layout::Widgets w_;
};
