#pragma once
// The sale scene: the SOLD OUT stamp, the loading cover, then the factory sold and a fresh floor.
// It takes no input and cannot be left; the sale is written at its reset step, whole.
#include "engine/sprite.h"
#include "progression/sale.h"
#include "ui/popup.h"

class SoldOutPopup : public PopupBase {
 public:
  static SoldOutPopup* create();
  // The only way the sale starts (through sale::Begin).
  static stage::Scene* createScene();
  ~SoldOutPopup() override;
  bool init() override;

  // From the scene's start: the hand lands, the stamp comes, strikes, the text shows, the cover.
  static constexpr float kCoverAt = 4.0f;
  static constexpr float kResetAt = 8.0f;
  static constexpr float kFloorIrisSeconds = 1.0f;

  // No tap does anything in the sale scene.
  bool onTouchBegan(stage::Touch*, stage::Event*) override { return true; }
  void onTouchEnded(stage::Touch*, stage::Event*) override {}

  stage::Sprite* Background = nullptr;
  stage::Sprite* SoldOutText = nullptr;
  stage::Sprite* Stamp = nullptr;
  stage::Sprite* Hand = nullptr;

 private:
  void StampSequence();
  void CoverScreen();
  void ResetFactory();

  sale::Terms Terms;
  bool Written = false;
};
