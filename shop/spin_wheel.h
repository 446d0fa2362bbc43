#pragma once
// The prize wheel: one free spin ever, then a spin per rewarded video with 300 s between them.
// A spin's prize is paid, with what marks the spin used, in the step that starts it, so neither
// closing, a replacing opener nor a kill can lose it or pay it twice; "Collect" only shows it.
#include <vector>

#include "engine/label.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "ui/popup.h"

class SpinWheelPopup : public PopupBase {
 public:
  static constexpr const char* kVideoFlag = "OneMoreSpin";
  static constexpr const char* kFirstSpinKey = "IsSpinForFirstTime";
  static constexpr int kPrizeTag = 1001;
  static constexpr int kArmedTag = 10;
  static constexpr int kOfferTag = -1;

  static SpinWheelPopup* create();
  static stage::Scene* createScene();
  bool init() override;

  // The segment under the pointer once the wheel has turned to angle a.
  static int SegmentAt(int a);

  void ShowHint(int a);
  void UpdateTimer();
  void HidePopup();
  void CheckPrize();
  void CreateSubLayer(stage::Sprite* picture);
  void WatchVideo();

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  std::vector<double> Amounts;
  std::vector<stage::Sprite*> Segments;
  std::vector<stage::Label*> AmountLabels;
  int StopAngle = 0;
  bool Spun = false;
  stage::Sprite* Dimmer = nullptr;
  stage::Sprite* Wheel = nullptr;
  stage::Sprite* Cover = nullptr;
  stage::Label* CountdownLabel = nullptr;
  stage::Sprite* SpinButton = nullptr;
  stage::Sprite* RespinButton = nullptr;
  stage::Sprite* VideoIcon = nullptr;
  stage::Sprite* CloseButton = nullptr;
  stage::Sprite* Hand = nullptr;
  stage::Sprite* CollectButton = nullptr;
  int Minutes = 0;
  int Seconds = 0;

 private:
  void Spin();
  void EndOfCollect();
  void OfferRespin();
  void Tick();
  // From the spin's start to its collect the wheel cannot be closed.
  bool PrizePending = false;
};
