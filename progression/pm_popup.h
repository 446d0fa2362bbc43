#pragma once
// The promotion popup: three tabs of long-term multipliers. Managers (coins) automate their floors
// and then multiply their profit, honor upgrades (current honor) and master chefs (badges)
// multiply profit. Every row lives in the saved game; the popup rebuilds itself from it on opening.
#include <array>
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_scroll_view.h"
#include "ui/popup.h"

namespace promotion {
struct ManagerEffect;
struct ProfitEffect;
}

class PM_Popup : public PopupBase {
 public:
  static constexpr int kManagerRows = 11;
  static constexpr int kFloorRows = 10;
  static constexpr int kTakeAllTag = 216210;
  static constexpr int kOneTapTag = 373839;
  static constexpr int kInsufficentZ = 19;

  static PM_Popup* create();
  static stage::Scene* createScene();
  ~PM_Popup() override;
  bool init() override;

  void GetHonorData();
  void CreateManager();
  void CreatePrestigePopup();
  void CreateMasterChefPopup();
  // Shows tab 0, 1 or 2 (any other value shows tab 0).
  void ResetLayer(int tab);

  using TouchType = stage::ui::Widget::TouchEventType;
  void ManagerBTNPressed(stage::Object* sender, TouchType type);
  void ManagerTakeAllPressed(stage::Object* sender, TouchType type);
  void HonorPurchaseBTNPressed(stage::Object* sender, TouchType type);
  void HonorQuickBTNPressed(stage::Object* sender, TouchType type);
  void MentorPurchaseBTNPressed(stage::Object* sender, TouchType type);

  void TakeAllManager();
  void HonorQuickBuy();
  void ResetManager();
  void ResetHonorValue();
  void ResetMasterChefValue();
  bool CheckManagerValue();
  bool CheckHonorExlamation();
  bool CheckChefExlamation();
  void TouchMethod(float t);

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;

  // --- shell ---
  std::vector<std::string> FloorNames;
  stage::Sprite* BigFrame = nullptr;
  stage::Sprite* CloseButton = nullptr;
  std::array<stage::Sprite*, 3> TabButton{};
  std::array<stage::Label*, 3> TabLabel{};
  std::array<stage::Sprite*, 3> TabBadge{};
  std::array<stage::Sprite*, 3> BadgeCarrier{};
  stage::Layer* ManagerLayer = nullptr;
  stage::Layer* HonorLayer = nullptr;
  stage::Layer* ChefLayer = nullptr;

  // --- manager page ---
  stage::ui::ScrollView* ManagerList = nullptr;
  std::array<stage::Sprite*, kManagerRows> ManagerHolder{};
  std::array<stage::Label*, kManagerRows> ManagerName{}, ManagerDescription{};
  std::array<stage::ui::Button*, kManagerRows> ManagerBuyButton{};
  std::array<stage::Sprite*, kManagerRows> ManagerCoinIcon{};
  std::array<stage::Label*, kManagerRows> ManagerPrice{};
  stage::ui::Button* TakeAllButton = nullptr;
  stage::Label* TakeAllSumLabel = nullptr;
  double TakeAllSum = 0;
  int TakeAllCount = 0;

  // --- honor page ---
  stage::Sprite* HonorPanel = nullptr;
  stage::Label* CurrentHonorLabel = nullptr;
  stage::ui::Button* OneTapButton = nullptr;
  stage::Sprite* OneTapSymbol = nullptr;
  stage::Label* OneTapSumLabel = nullptr;
  double OneTapSum = 0;
  int OneTapCount = 0;
  stage::ui::ScrollView* HonorList = nullptr;
  std::array<stage::Sprite*, kFloorRows> HonorHolder{}, HonorItem{};
  std::array<stage::Label*, kFloorRows> HonorName{}, HonorEarnings{};
  std::array<stage::ui::Button*, kFloorRows> HonorBuyButton{};
  std::array<stage::Sprite*, kFloorRows> HonorSymbol{};
  std::array<stage::Label*, kFloorRows> HonorPrice{};

  // --- master chef page ---
  stage::Sprite* ChefPanel = nullptr;
  stage::Sprite* PlusButton = nullptr;
  stage::ui::ScrollView* ChefList = nullptr;
  std::array<stage::Sprite*, kFloorRows> ChefHolder{};
  std::array<stage::Label*, kFloorRows> ChefLevelLabel{}, ChefNextSpeed{};
  std::array<stage::Sprite*, kFloorRows> ChefPicture{}, ChefShadow{};
  std::array<stage::ui::Button*, kFloorRows> ChefBuyButton{};
  std::array<stage::Sprite*, kFloorRows> ChefBadgeIcon{};
  std::array<stage::Label*, kFloorRows> ChefPrice{};

 private:
  // A purchase and what it does to the floor, in one batch; false when the balance fell short.
  bool BuyManagerRow(int k);
  bool BuyHonorRow(int k, bool oneTap);
  void ApplyToFloor(const promotion::ManagerEffect& e);
  void ApplyToFloor(const promotion::ProfitEffect& e, bool chef);
  // Whether the popup takes a tap now: touch on, no popup child, the big frame idle.
  bool Taking() const { return !TapsBlocked(); }
  void OpenInsufficent(int kind);
  void ArmManagerRows();
  void ArmHonorRows();

  Tabs Pages;
};
