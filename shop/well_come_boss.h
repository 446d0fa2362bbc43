#pragma once
// The welcome back: the coins collected while the player was away, taken doubled after a
// rewarded video or tripled for diamonds. Closing it pays nothing.
#include "engine/label.h"
#include "engine/sprite.h"
#include "ui/floor_hub.h"
#include "ui/layout.h"
#include "ui/popup.h"

class WellComeBoss : public PopupBase {
 public:
  // The diamonds that triple the amount: the check, the debit, the label and the sentence.
  static constexpr double kTriplePrice = 10;

  static WellComeBoss* create();
  static stage::Scene* createScene();
  ~WellComeBoss() override;
  bool init() override;

  // The amount for t seconds away at perSecond a second.
  static double IdleAmount(double seconds, double perSecond);

  // The per-frame poll of the video request.
  void CheckVideo();
  // Opens the diamond confirmation.
  void CrateDiamondCnfrm();

  bool AwaitsVideo() const override;
  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  double Amount = 0;
  bool ConfirmOpen = false;
  bool Paid = false;

  stage::Sprite* CloseButton = nullptr;
  stage::Sprite* VideoButton = nullptr;
  stage::Sprite* VideoIcon = nullptr;
  stage::Sprite* TripleButton = nullptr;
  stage::Sprite* DiamondIcon = nullptr;
  stage::Label* AmountLabel = nullptr;
  stage::Label* PriceLabel = nullptr;
  // The confirmation's, while it is open.
  stage::Node* Confirm = nullptr;
  stage::Sprite* ConfirmClose = nullptr;
  stage::Sprite* SorryButton = nullptr;
  stage::Sprite* SureButton = nullptr;
  stage::Label* SentenceLabel = nullptr;

 private:
  // What the insufficient-funds notice may ask of the floor: its STORE lets this popup go first,
  // so the shop it opens is not left under it.
  class StoreRoad : public FloorHub {
   public:
    StoreRoad(WellComeBoss* owner) : owner_(owner) {}
    void PopupCloseCallBack() override { floor()->PopupCloseCallBack(); }
    void OpenPurchaseShop(int kind) override;
    void UpdateTimerATM() override { floor()->UpdateTimerATM(); }
    void AutoCollectCallBack(int floor) override { this->floor()->AutoCollectCallBack(floor); }
    void BuyNextValueChange() override { floor()->BuyNextValueChange(); }
    void ProfitMultiPly(int f, int m, bool chef) override { floor()->ProfitMultiPly(f, m, chef); }
    int PermenantBoosterStartCallBack(int booster) override { return floor()->PermenantBoosterStartCallBack(booster); }
    int UseStoredBooster(int booster, float after) override { return floor()->UseStoredBooster(booster, after); }
    void ManagerShow(int f, int level) override { floor()->ManagerShow(f, level); }
    void MasterChefShow(int f, int level) override { floor()->MasterChefShow(f, level); }
    void TruckUpgradeCallBack() override { floor()->TruckUpgradeCallBack(); }
    stage::Node* FloorLayer() override { return floor()->FloorLayer(); }

   private:
    FloorHub* floor() const { return owner_->Floor(); }
    WellComeBoss* owner_;
  };

  void RequestVideo();
  void TripleTapped();
  void PayTriple();
  void CloseConfirm();
  void Leave();
  bool Polling() const;

  StoreRoad road_{this};
  layout::Widgets w_;
};
