#pragma once
// The factory floor scene, the hub of play: the top and bottom panels with the currency counters,
// the left buttons, the refresh cycles and the popup openers. The building inside the scroll view
// is built by ScrollPlayareaCreate; until it exists its widgets stay null and the shell skips them.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/events.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_scroll_view.h"

class PlayareaHint;

class Playarea : public stage::Layer {
 public:
  // Child tags and z-orders on the scene.
  static constexpr int kPopupTag = 2121;
  static constexpr int kWelcomeBackTag = 36963;
  static constexpr int kWalkThroughTag = 6261;
  static constexpr int kPopupZ = 19;
  static constexpr int kPanelZ = 50;

  // Every popup the floor opens, one per row of its openers table.
  enum class Opener {
    Spin, ProfitX3, BoosterStorage,
    Settings, Comments, Achievements, BadgeShop, DiamondShop,
    Upcoming, Info, Promote, Agreement, Booster, Contest,
    ATM, Mission, Truck, PurchaseShop, WelcomeBack,
    Count
  };
  // Makes the popup of a row; empty where that popup is not part of the game yet. The int is the
  // shop's tab where a row opens the shop (-1 elsewhere). Tests put their own popups here.
  using PopupFactory = std::function<stage::Node*(Playarea*, int)>;
  static PopupFactory& popupFactory(Opener row);

  static stage::Scene* createScene();
  static Playarea* create();
  ~Playarea() override;
  bool init() override;
  void update(float dt) override;

  void Create_PlayArea();
  void TopSidePanelCreate();
  void BottomSidePanelCreate();
  void UpdateValue(float dt = 0);
  void PopupCloseCallBack();
  void OpenPurchaseShop(int kind);
  void UpdateTimerATM();
  static void FullScreenAdShow();
  static bool CheckPM_Exlamation();
  void ShowAllButton();
  void PlayareaHintHideAllThings();
  // The 2 s check on the mission button: achievements, daily-mission progress and its badge.
  void MissionCheck();

  // Button handlers: they act on "ended" only.
  void UIButtonPressed(stage::Object* sender, stage::ui::Widget::TouchEventType type);
  void TopSideButtonPressed(stage::Object* sender, stage::ui::Widget::TouchEventType type);
  void ATM_MissionButtonPressed(stage::Object* sender, stage::ui::Widget::TouchEventType type);
  void TruckButtonPressed(stage::Object* sender, stage::ui::Widget::TouchEventType type);

  bool onTouchBegan(stage::Touch* touch, stage::Event* event);
  void onTouchMoved(stage::Touch* touch, stage::Event* event) {}
  void onTouchEnded(stage::Touch* touch, stage::Event* event) {}
  void onKeyReleased(stage::KeyCode key, stage::Event* event) {}

  bool BoosterCheck();
  void Touch_Method(float t);
  void EnableTouch();
  void DisableTouch();
  void EnableKeyBack(float dt);
  void DisableKeyBack();
  void Start_Vocal(float dt);

  // --- built with the building and the floor's production, upgrades, boosters and workers ---
  // Builds the scroll view with the floors, storage, truck, ATM and mission buttons.
  void ScrollPlayareaCreate();
  // Refreshes every floor's buy quantity and upgrade cost after a change of mode or price.
  void BuyNextValueChange();
  // Sets each floor's upgrade, unlock and truck buttons to available or not, every second.
  void UpdateButtonValue(float dt = 0);
  // Starts floor's automated cycle once a manager is hired.
  void AutoCollectCallBack(int floor);
  // Multiplies a floor's profit at a milestone.
  void ProfitMultiPly(int floor, int multiplier, bool withEffect);
  // Applies a permanent booster bought or taken from storage.
  void PermenantBoosterStartCallBack(int booster);
  // Shows a hired manager or master chef on its floor.
  void ManagerShow(int floor, int level);
  void MasterChefShow(int floor, int level);
  // Writes the truck's new level after an upgrade.
  void TruckUpgradeCallBack();

  // --- shell members ---
  stage::Sprite* TapGuard = nullptr;
  stage::EventListenerKeyboard* KeyListener = nullptr;
  stage::EventListenerTouchOneByOne* TouchListener = nullptr;
  std::vector<std::string> FloorNames;
  stage::Layer* TopPanel = nullptr;
  stage::Layer* BottomPanel = nullptr;
  std::array<stage::ui::Button*, 6> TopThumb{};
  std::array<stage::Sprite*, 6> TopBadge{}, BottomBadge{};
  std::array<stage::Sprite*, 6> TopBadgeTicker{}, BottomBadgeTicker{};
  std::array<stage::Sprite*, 6> BottomThumb{}, BottomThumbSelected{};
  std::array<stage::Label*, 6> BottomThumbLabel{};
  std::vector<std::string> BottomThumbNames;
  stage::Label* CoinAmountLabel = nullptr;
  stage::Label* CoinUnitLabel = nullptr;
  stage::Label* DiamondLabel = nullptr;
  stage::Label* BadgeLabel = nullptr;
  stage::Label* ProfitX3Label = nullptr;
  stage::ParticleSystemQuad* CoinDoubleParticle = nullptr;
  std::array<stage::Sprite*, 4> BuyQuantityDot{};
  stage::Label* BuyQuantityModeLabel = nullptr;
  std::vector<std::string> BuyQuantityNames;
  stage::ui::Button* SpinButton = nullptr;
  stage::ui::Button* ProfitX3Button = nullptr;
  stage::ui::Button* BoosterStorageButton = nullptr;
  PlayareaHint* WalkThroughHint = nullptr;
  int ATMMinutes = 0;
  int ATMSeconds = 0;

  // --- the building's members, made by ScrollPlayareaCreate ---
  stage::ui::ScrollView* FloorScrollView = nullptr;
  stage::ui::Button* TruckButton = nullptr;
  stage::ui::Button* ATMButton = nullptr;
  stage::Sprite* ATMCover = nullptr;
  stage::Label* ATMTimerLabel = nullptr;
  stage::ParticleSystemQuad* ATMParticle = nullptr;
  stage::ui::Button* MissionButton = nullptr;
  stage::Sprite* MissionBadge = nullptr;
  stage::ParticleSystemQuad* MissionParticle = nullptr;
  std::array<stage::Label*, 10> BuyQuantityLabel{};
  std::array<stage::Label*, 10> UpgradeCostLabel{};
  std::array<stage::Label*, 10> UpgradeCostUnitLabel{};

 private:
  void AddPopup(Opener row, int z, int tag, void (*entry)(stage::Node*));
  void ReplaceOpenPopup();
  void OpenTopThumb(int i);
  void ToggleBuyQuantity();
  void OpenBottomThumb(int i);
  void RedrawCounters(bool refitUnit);
  void BuyQuantityDisplay();
  void TickATM();
  bool TapGuardBusy() const;
  bool PopupOpen() const;
};

