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
#include "floor/boosters.h"
#include "floor/building.h"
#include "floor/machines.h"
#include "floor/product_runs.h"
#include "floor/production.h"
#include "floor/upgrades.h"
#include "floor/workers.h"
#include "ui/floor_hub.h"
#include "ui/popup_openers.h"

class PlayareaHint;

// The members of each concern of the floor (building, machines, product runs, production,
// upgrades, workers, boosters) are declared in that concern's header and implemented in its .cpp.
class Playarea : public stage::Layer,
                 public FloorHub,
                 public PlayareaBuilding,
                 public PlayareaMachines,
                 public PlayareaProductRuns,
                 public PlayareaProduction,
                 public PlayareaUpgrades,
                 public PlayareaWorkers,
                 public PlayareaBoosters {
 public:
  // Child tags and z-orders on the scene.
  static constexpr int kPopupTag = 2121;
  static constexpr int kWelcomeBackTag = 36963;
  static constexpr int kWalkThroughTag = 6261;
  static constexpr int kPopupZ = 19;
  static constexpr int kPanelZ = 50;

  // Every popup the floor opens, one per row of its openers table (ui/popup_openers.h).
  using Opener = ::Opener;
  // Makes the popup of a row; empty where none is registered. The int is the
  // shop's tab where a row opens the shop, the reward kind of the flying reward, -1 elsewhere. An
  // empty entry takes the maker the popup's subsystem registered (RegisterOpener); tests put
  // their own popups here.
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
  void PopupCloseCallBack() override;
  void OpenPurchaseShop(int kind) override;
  void UpdateTimerATM() override;
  stage::Node* FloorLayer() override { return this; }
  void AdoptPopup(stage::Node* popup) override;
  void CoinDoubleParticleRestart() override;
  static void FullScreenAdShow();
  static bool CheckPM_Exlamation();
  void ShowAllButton();
  void PlayareaHintHideAllThings();
  // The first-run walk-through, once per install (from PlayareaHintHideAllThings).
  void StartWalkThrough();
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

  // --- building (floor/building.cpp) ---
  // Builds the scroll view with the floors, storage, truck, ATM and mission buttons.
  void ScrollPlayareaCreate();

  // --- machines (floor/machines.cpp) ---
  void CreateAllItemOnFloor(int floor, stage::Node* wall);
  void SetHueEffect(stage::Node* light, float step, float interval);

  // --- product runs (floor/product_runs.cpp) ---
  void FoodProcess(int floor);

  // --- production, storage and truck (floor/production.cpp) ---
  void UpdateTimerForTapToStart(int floor);
  void TapToStartPressed(stage::Object* sender, stage::ui::Widget::TouchEventType type);
  void AutoCollectCallBack(int floor) override;
  // The box leaves the packing machine at position (in the floor wall's space) for the lift.
  void GiftCreateFromMachine(int floor, const stage::Vec2& position);
  void GiftMoveINLift(int floor);
  void UpdateScoreBoard(int floor);
  void TruckMovement();

  // --- upgrades, milestones and unlocks (floor/upgrades.cpp) ---
  void StorePurchasePressed(stage::Object* sender, stage::ui::Widget::TouchEventType type);
  // Redraws the floor's level label and bar; with starCheck it then lights stars and fires
  // milestones. The building passes false: it draws the stars from the level itself.
  void LevelUpUpgrade(int floor, bool starCheck = true);
  void MileStoneAchivedMessagePopup(int floor);
  void MileStoneBuyMoreMessagePopup(int floor);
  void LockShuttorButtonPressed(stage::Object* sender, stage::ui::Widget::TouchEventType type);
  // Refreshes every floor's buy quantity and upgrade cost after a change of mode or price.
  void BuyNextValueChange() override;
  // Sets each floor's upgrade, unlock and truck buttons to available or not, every second.
  void UpdateButtonValue(float dt = 0);
  void ProfitMultiPly(int floor, int multiplier, bool chef) override;
  // Writes the truck's level text after an upgrade, and refreshes the buttons for the coins left.
  void TruckUpgradeCallBack() override;

  // --- workers: managers, master chefs, flying object, clouds (floor/workers.cpp) ---
  void ManagerShow(int floor, int level) override;
  void ManagerMovement(int floor);
  void RandomAni_StoreManager(float dt = 0);
  void MasterChefShow(int floor, int level) override;
  void MasterChefMovement(int floor);
  void FlyingObjectCome();
  void FlyingObjectButtonPressed(stage::Object* sender, stage::ui::Widget::TouchEventType type);
  // The flying object's life after FlyingObjectCome: it comes in, crosses untapped, goes.
  void FlyingObjectAppear(stage::ui::Button* object, stage::Label* twice, int look);
  void FlyingObjectMissed();
  void FlyingObjectGone(stage::ui::Button* object);
  // The board's popup for reward kind 1 or 2, once no popup is open.
  void OpenFlyingReward(int kind);
  void CloudCreate(float dt = 0);

  // --- boosters (floor/boosters.cpp) ---
  // Applies a permanent booster; the delayed ones 2 s later, on the floor. Returns 0.
  int PermenantBoosterStartCallBack(int booster) override;
  int UseStoredBooster(int booster, float after) override;
  // The effect itself, at once.
  void BoosterEffect(int booster);
  // The time-travel popup for that many hours of income, beside any open popup.
  void OpenTimeTravel(int hours);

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
  // The walk-through this floor made (held until the floor goes), or null; once it removed itself
  // it is no longer the child with tag 6261, which is what the handlers look for.
  PlayareaHint* WalkThroughHint = nullptr;
  int ATMMinutes = 0;
  int ATMSeconds = 0;
  // Popups with the popup tag that have closed and are still leaving (compared, never read).
  std::vector<const stage::Node*> ClosedPopups;

 private:
  // The popup of a row, handed this floor's close callback and hub when it is a PopupBase.
  stage::Node* MakePopup(Opener row, int tab);
  void AddPopup(Opener row, int z, int tag, void (*entry)(stage::Node*));
  void ReplaceOpenPopup();
  void OpenTopThumb(int i);
  void ToggleBuyQuantity();
  void OpenBottomThumb(int i);
  void RedrawCounters(bool refitUnit);
  void BuyQuantityDisplay();
  void TickATM();
  bool TapGuardBusy() const;
  // The building's parts, in the order they are built (floor/building.cpp).
  void BuildSky(float winW);
  void BuildGround(float winW);
  void BuildFloor(int i, float y, float* next);
  void BuildRoofAndLift(float winW, float y);
  // One second of a floor's countdown, and the truck's stop at storage (floor/production.cpp).
  void CountdownTick(int floor);
  void TruckCollection();
  // After the level bar: the stars follow the level and the milestones paid show (floor/upgrades.cpp).
  void StarCheck(int floor);
  int FloorOfTag(const stage::Node* sender) const;
  bool PopupOpen() const;
  // Whether a popup other than `except` has the popup tag.
  bool OtherPopupOpen(const stage::Node* except) const;
  // A popup the floor opened has closed (its own close, or the time travel leaving).
  void PopupClosed(const stage::Node* popup);
  void RemoveOpenPopups();
};

