#pragma once
// The daily mission popup: the one current mission's sentence, progress bar and coin prize. At
// 100 % its claim pays the prize and draws the next mission in the same step; the popup then
// shows "Completed" and, 4.3 s after the claim, the next mission.
#include "engine/label.h"
#include "engine/progress_timer.h"
#include "engine/sprite.h"
#include "ui/popup.h"

class DailyMissionPopup : public PopupBase {
 public:
  static DailyMissionPopup* create();
  bool init() override;

  // Shows the next mission, which the claim has already drawn and stored with its credit.
  void CreateNewMission();

  double Prize = 0;  // the prize shown, and paid by the claim
  bool Claimed = false;

  stage::Sprite* Dimmer = nullptr;
  stage::Node* Content = nullptr;
  stage::Sprite* Background = nullptr;
  stage::Sprite* CloseButton = nullptr;
  stage::Label* MissionLabel = nullptr;
  stage::ProgressTimer* ProgressBar = nullptr;
  stage::Sprite* CoinIcon = nullptr;
  stage::Label* PrizeLabel = nullptr;
  stage::Sprite* ClaimButton = nullptr;
  stage::Label* ClaimLabel = nullptr;

 private:
  void Claim();
  void Dim();
  void Pulse();
};
