#pragma once
// The ATM: a short story with a coin amount, collected doubled after a rewarded video. "No
// Thanks" declines and restarts the ATM's cooldown; the close button only closes.
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/sprite.h"
#include "ui/popup.h"

class ATMPopup : public PopupBase {
 public:
  static ATMPopup* create();
  static stage::Scene* createScene();
  ~ATMPopup() override;
  bool init() override;

  // The floor's closing hook when the floor opened it, then the exit.
  void HidePopup();
  // The per-frame poll of the video request.
  void WatchVideo();

  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  // The reward the story tells of; the video pays twice this.
  static double Reward(double perSecond);
  static const std::vector<std::string>& Stories();

  std::vector<std::string> StoryList;  // shuffled; the first one is shown
  double R = 0;
  bool Paid = false;

  stage::Sprite* Dimmer = nullptr;
  stage::Sprite* MoneyIcon = nullptr;
  stage::Label* StoryLabel = nullptr;
  stage::Label* AmountLabel = nullptr;
  stage::Sprite* NoThanksButton = nullptr;
  stage::Sprite* VideoButton = nullptr;
  stage::Sprite* VideoIcon = nullptr;
  stage::Label* VideoLabel = nullptr;
  stage::Sprite* CloseButton = nullptr;

 private:
  void RequestVideo();
  bool Polling() const;
  stage::Vec2 labelAt_;
};
