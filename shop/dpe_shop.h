#pragma once
// The purchase shop: diamond and badge packs bought through the store or, for the top row, after
// a rewarded video, and diamonds exchanged for badges.
//
// Money: every pack has its own bought flag, and the shop polls all ten every frame from its
// opening, whatever page it shows. A flag is taken (read and cleared in one step) and its own pack
// credited in the same flush, so a flag that arrives on another page, while Exchange shows or
// while the shop was closed is paid once with its own amount at the next poll, and a kill never
// leaves a taken flag unpaid. The free offer pays the currency of the row that was tapped, only to
// the shop that asked for the video, and starts the shared cooldown in the same flush.
#include <array>
#include <string>

#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "ui/popup.h"

class DPE_Shop : public PopupBase {
 public:
  using TouchType = stage::ui::Widget::TouchEventType;
  static constexpr int kPacks = 6;
  static constexpr int kRowTagBase = 100;
  static constexpr float kFreeCooldown = 300;

  static DPE_Shop* create();
  static stage::Scene* createScene();
  ~DPE_Shop() override;
  bool init() override;

  // The openers' entry: shows page tab (0 Diamond, 1 Badge, 2 Exchange, else Diamond).
  void WhichShopOpen(int tab);
  void ResetLayer(int tab);
  // The page shown: 0, 1 or 2.
  int ShownPage() const;

  void DiamondButtonPressed(stage::Object* sender, TouchType type);
  void BadgeButtonPressed(stage::Object* sender, TouchType type);
  // The free offer's question popup over the shop; kind 1 shows the badge icon.
  void ShowVideoPopup(int kind);
  // The offer's watch button: closes the question, asks for the video of the row tapped.
  void FreeCallBack();
  void UpdateTimerBDP();
  void EX_SetString(double count, double cost);
  void ShowExchangeHint();
  void HideExchangeHint();

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;
  // The poll of the bought flags and the video flag.
  void update(float dt) override;

  // The amount of a pack row on a page (0 Diamond, 1 Badge).
  static double PackAmount(int page, int row);
  // The pack number of getInApp for a paid row of a page.
  static int PackNumber(int page, int row) { return page == 0 ? row : row + 5; }

  stage::Sprite* BigPanel = nullptr;
  stage::Sprite* CloseButton = nullptr;
  std::array<stage::Sprite*, 3> TabButtons{};
  std::array<stage::Label*, 3> TabLabels{};
  stage::Layer* DiamondPage = nullptr;
  stage::Layer* BadgePage = nullptr;
  stage::Layer* ExchangePage = nullptr;
  // By page (0 Diamond, 1 Badge), then row.
  std::array<std::array<stage::Label*, kPacks>, 2> RowLabels{};
  std::array<std::array<stage::ui::Button*, kPacks>, 2> RowButtons{};
  std::array<std::array<stage::Label*, kPacks>, 2> PriceLabels{};
  int SelectedRow = -1;
  double FreeSecondsLeft = 0;
  int FreeMinutes = 0, FreeSeconds = 0;
  double ExchangeCount = 0, ExchangeCost = 0;
  stage::Label* CountLabel = nullptr;
  stage::Label* CostLabel = nullptr;
  stage::Sprite* MinButton = nullptr;
  stage::Sprite* MaxButton = nullptr;
  stage::Sprite* MinusButton = nullptr;
  stage::Sprite* PlusButton = nullptr;
  stage::Sprite* ExchangeButton = nullptr;
  stage::Sprite* HintButton = nullptr;
  stage::Sprite* BadgeBigImage = nullptr;
  stage::Layer* HintPanel = nullptr;
  stage::Sprite* HintCloseButton = nullptr;
  // The page (0 Diamond, 1 Badge) whose free row asked for the video now pending; -1 when none.
  int FreeRequest = -1;
  // The page whose free row was tapped last; -1 before any.
  int FreeTapped = -1;

 private:
  void CreatePackPage(int page);
  void CreateExchangeShop();
  void CreateExchangeHint();
  void RowPressed(int page, stage::Object* sender, TouchType type);
  void RowAction(int page, int row);
  void RowLook(int page, int row, bool pressed);
  bool Busy() const;
  // Pays every bought flag that is set with its own pack, and the free offer when its video came.
  void PollPurchases();
  void PollFreeOffer();
  // Where the icons of a row's credit start: its button when its page shows, else the panel.
  stage::Vec2 RowStart(int page, int row) const;
  void FreeTick();
  void ShowFree();
  bool ExchangeTap(const stage::Vec2& at);
  void Exchange();
  void RestoreExchangeLooks();

  Tabs tabs_;
};
