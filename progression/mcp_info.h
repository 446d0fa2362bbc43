#pragma once
// The info popup: three tabs over one big frame. Events shows each floor's milestone level and
// the landmarks, with a 100-item list per floor and one for the landmarks; Country shows the
// fifteen countries one card at a time and moves the factory to an open one; Profile shows the
// player's totals and opens the leaderboard. Only the first-open hint flag and the country
// switch write the saved game.
#include <array>
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_scroll_view.h"
#include "ui/popup.h"

class MCP_info : public PopupBase {
 public:
  static constexpr int kFloors = 10;
  static constexpr int kCountries = 15;
  static constexpr int kListItems = 100;
  static constexpr int kListTag = 2121;
  static constexpr int kListZ = 20;
  static constexpr int kItemTagBase = 1000;
  static constexpr int kIconTagBase = 100;
  static constexpr int kHintZ = 300;
  static constexpr int kCheckValueTag = 31201;
  static const char* const kHintFlag;

  static MCP_info* create();
  static stage::Scene* createScene();
  ~MCP_info() override;
  bool init() override;

  // --- events -----------------------------------------------------------------------------------
  void CreateMileStone();
  // The 100-item list of one floor, and the landmarks list.
  void CreateFactoryShopPopup(int floor);
  void CreateFactoryShopPopupBAG();
  using TouchType = stage::ui::Widget::TouchEventType;
  void ShopButtonPressed(stage::Object* sender, TouchType type);
  void BagButtonPressed(stage::Object* sender, TouchType type);
  // Shows tab 0, 1 or 2 (any other value shows the Events page).
  void ResetLayer(int tab);
  // The smallest milestone level of the ten floors.
  int GetBagLevel() const;
  void TouchMethod(float t) { Touch_Method(t); }

  // --- country and profile ----------------------------------------------------------------------
  void CreateCountry_INFO();
  void CreateProfile();
  // The coin, received-honor and game-time values, every second.
  void CheckValue();
  void Country_BTNPressed(stage::Object* sender, TouchType type);
  // The card change after an arrow tap, and after an icon tap.
  void CountryEntryEffect(int index);
  void CountryEntryEffectTroughIcon(int oldIndex, int newIndex);

  // What a country's card offers: the current country runs, another open one can be set up.
  enum class CardKind { Running, SetUp, ComingSoon };

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  // --- shell ---
  stage::Sprite* BigFrame = nullptr;
  stage::Sprite* CloseButton = nullptr;
  std::array<stage::Sprite*, 3> TabButton{};
  std::array<stage::Label*, 3> TabLabel{};
  stage::Layer* EventsLayer = nullptr;
  stage::Layer* CountryLayer = nullptr;
  stage::Layer* ProfileLayer = nullptr;

  // --- events page ---
  std::array<std::string, kFloors> FloorNames;
  std::array<std::string, kFloors> FloorAdjectives;
  std::array<stage::Sprite*, kFloors> MileStoneCard{};
  std::vector<int> MileStoneLevels;
  std::array<stage::Label*, kFloors> LevelLabel{}, NextLevelLabel{}, ProgressLabel{};
  int LandmarkLevel = 0;
  stage::Sprite* LandmarkBox = nullptr;
  stage::Sprite* LandmarkPicture = nullptr;
  stage::Label* LandmarkCounter = nullptr;
  std::array<stage::Sprite*, kFloors> SmallFloorIcon{};
  stage::Label* TopBoxLabel = nullptr;

  // --- the open list ---
  stage::Layer* ListLayer = nullptr;
  stage::Sprite* ListCloseButton = nullptr;
  std::vector<stage::ui::Button*> ListButtons;
  int OpenFloor = -1;
  stage::Label* ListTitle = nullptr;
  stage::Label* ListTitleLabel = nullptr;
  stage::Label* ListRewardLabel = nullptr;
  stage::ui::ScrollView* ListView = nullptr;

  // --- country page ---
  std::array<std::string, kCountries> CountryNames;
  stage::ui::ScrollView* IconStrip = nullptr;
  std::array<stage::ui::Button*, kCountries> CountryIcon{};
  stage::Sprite* SelectionFrame = nullptr;
  stage::Sprite* RunningMarker = nullptr;
  std::array<stage::Sprite*, kCountries> CountryCard{};
  std::array<CardKind, kCountries> CardState{};
  std::array<stage::Label*, kCountries> CardBlurb{};
  std::array<stage::Sprite*, kCountries> CardPicture{};
  int ShownIndex = 0;
  bool Forward = true;
  stage::Sprite* NextArrow = nullptr;
  stage::Sprite* PrevArrow = nullptr;

  // --- profile page ---
  stage::Sprite* PhotoBox = nullptr;
  stage::Sprite* LeaderboardButton = nullptr;
  std::array<stage::Label*, 9> ProfileLabels{};

 private:
  void OpenList(int floor);
  void ListItemPressed(stage::Object* sender, TouchType type, bool landmarks);
  void EventsTap(const stage::Vec2& at);
  void CountryTap(const stage::Vec2& at);
  void ProfileTap(const stage::Vec2& at);
  // The two card moves of a change to card n from card out.
  void MoveCards(int out, int n);
  void LeaderboardLook(bool pressed);

  Tabs Pages;
  bool LeaderboardDown = false;
};
