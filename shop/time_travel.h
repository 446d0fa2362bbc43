#pragma once
// The reward of the time-travel boosters: a stretch of the factory's income, paid when it closes,
// doubled by a rewarded video. It pays exactly once: at its close, after the video, or, should it
// be removed before either (a replacing opener, the scene going), as it leaves.
#include "engine/label.h"
#include "engine/sprite.h"
#include "ui/popup.h"

class TimeTravel : public PopupBase {
 public:
  static constexpr const char* kVideoFlag = "WelcomeBackVideo2X";

  static TimeTravel* create();
  static stage::Scene* createScene();
  bool init() override;
  void onExit() override;

  // The coins ch stands for: 40 x ch seconds of income, counted at 20 a second below 10.
  static double RewardFor(int ch, double perSecond);
  // Fixes the reward for ch (5, 20 or 40) and builds the rest, then shows the popup.
  void CreatePlayarea(int ch);
  void ShowPopup();
  void WatchVideo();
  void HidePopup();
  void CraeteWelcomeBack2ConfirmPopup();

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch*, stage::Event*) override {}

  bool paid() const { return Paid; }

  double Reward = 0;
  double TripleCost = 0;
  stage::Sprite* Dimmer = nullptr;
  stage::Layer* Content = nullptr;
  stage::Sprite* CloseButton = nullptr;
  stage::Sprite* CoinPicture = nullptr;
  stage::Label* AmountLabel = nullptr;
  stage::Sprite* VideoButton = nullptr;
  stage::Sprite* TripleButton = nullptr;
  stage::Sprite* YesButton = nullptr;
  stage::Sprite* NoButton = nullptr;

 private:
  void ShowAmount();
  bool Paid = false;
};
