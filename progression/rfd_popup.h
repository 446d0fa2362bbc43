#pragma once
// "GAIN MORE HONOR": the diamond path of the contract. Both buttons cost 100 diamonds: "Watch AD"
// adds 20 % to the honor received once its video is rewarded, "Reset\nNow" sells at once. Once
// paid, the sale cannot be taken away: the close button is off and the sale is kept by
// sale::Begin, so it happens even when this popup is replaced in the seconds before it.
#include "engine/label.h"
#include "engine/sprite.h"
#include "ui/popup.h"

class RFD_Popup : public PopupBase {
 public:
  static constexpr double kPrice = 100;
  static constexpr float kResetDelay = 2.2f;  // from the "Reset\nNow" tap to the sale
  static constexpr float kVideoDelay = 2.0f;  // from the rewarded video to the sale
  static constexpr const char* kVideoFlag = "RiseToFameDiamond";

  static RFD_Popup* create();
  static stage::Scene* createScene();
  ~RFD_Popup() override;
  bool init() override;

  // The per-frame poll of the video flag.
  void VideoAdCallBack();
  void TouchMethod(float t) { Touch_Method(t); }
  // Whether the sale was paid for here.
  bool Paid() const { return SalePaid; }
  bool Polling() const;

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  stage::Sprite* CloseButton = nullptr;
  stage::Sprite* VideoButton = nullptr;
  stage::Sprite* VideoIcon = nullptr;
  stage::Label* VideoCaption = nullptr;
  stage::Sprite* ResetButton = nullptr;
  stage::Label* ResetCaption = nullptr;

 private:
  void VideoPath();
  void ResetNow();
  // Starts the paid sale; false when it could not be (not enough diamonds, a sale under way).
  bool PaySale(bool honorBonus, float delay, stage::Node* from);

  bool SalePaid = false;
  bool VideoAsked = false;
};
