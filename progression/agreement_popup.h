#pragma once
// The contract that sells the factory: the honor the sale brings, the country, the next run's
// profit factor, and two ways to sign: free, or the rise-to-fame popup for 100 diamonds (which
// charges them). The sheet itself writes nothing; each way acts once.
#include "engine/label.h"
#include "engine/sprite.h"
#include "ui/popup.h"

class AgreementPopup : public PopupBase {
 public:
  static constexpr double kDiamondPrice = 100;
  static constexpr int kRiseToFameZ = 20;
  static constexpr float kSaleIrisSeconds = 0.5f;

  static AgreementPopup* create();
  static stage::Scene* createScene();
  ~AgreementPopup() override;
  bool init() override;

  void TouchMethod(float t) { Touch_Method(t); }

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  // The next run's profit factor as shown: two decimals and "X".
  static std::string NextFactorText();

  stage::Sprite* CloseButton = nullptr;
  stage::Sprite* DiamondButton = nullptr;
  stage::Sprite* DiamondIcon = nullptr;
  stage::Sprite* FreeButton = nullptr;
  stage::Label* HonorAmount = nullptr;
  stage::Label* HonorUnit = nullptr;
  stage::Label* CountryName = nullptr;
  stage::Sprite* Flag = nullptr;
  stage::Label* NextFactor = nullptr;

 private:
  void DiamondPath();
  void FreePath();

  bool Decided = false;  // a way to sign was taken; the sheet takes no other
};
