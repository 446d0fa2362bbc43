#pragma once
// Where the building's pieces go: the fixed places and timings of the scroll view, the ground
// floor, the ten floors and the roof, read by the building and by the production around it.
#include <array>
#include <string>
#include <vector>

#include "engine/base.h"
#include "ui/layout.h"

namespace building {

constexpr stage::Vec2 kParked{100000, 100000};

// The scroll view, in the play screen's space.
constexpr stage::Size kViewSize{854, 924};
constexpr stage::Vec2 kViewPosition{0, 110};

// Sky and tablet pieces.
constexpr float kSkyY = 3308;
struct Piece {
  const char* picture;
  float x, y;
  bool flipX;
};
constexpr std::array<Piece, 2> kTabletRails{{{"PA_IpadLine.png", -8, 482.4f, true}, {"PA_IpadLine.png", 648, 482.4f, false}}};
constexpr float kTabletRailScaleY = 55.7f;
constexpr std::array<Piece, 2> kTabletSmallParts{
    {{"PA_IPad_SmallPart.png", -68.89f, 531.22f, false}, {"PA_IPad_SmallPart.png", 696, 531.22f, false}}};
constexpr float kTabletBackSideY = 710;
constexpr float kCloudPeriod = 3;

// Ground floor.
constexpr float kRoadY = -2;
constexpr float kWallUpperPartY = 437;
constexpr stage::Vec2 kDoor{134, 312};
constexpr stage::Vec2 kDoorBackSide{137, 305};
constexpr stage::Vec2 kStorageLabel{114.5f, 185};
// A box waits behind the door here (door space) until it is delivered, and goes back at a collection.
constexpr stage::Vec2 kStorageBoxHome{48.5f, 237};
constexpr std::array<stage::Vec2, 12> kStorageBoxSlots{{{95.5f, 78},
                                                        {191.5f, 78},
                                                        {38.5f, 70},
                                                        {31.5f, 53},
                                                        {139.5f, 76},
                                                        {43.5f, 101},
                                                        {189.5f, 110},
                                                        {43.5f, 130},
                                                        {190.5f, 137},
                                                        {43.5f, 163},
                                                        {118.5f, 104},
                                                        {186.5f, 174}}};
constexpr int kStorageBoxPictures = 11;  // boxes beyond these are counted, not shown
constexpr stage::Vec2 kTruckButton{329, 325};
constexpr stage::Vec2 kScoreBoard{197, 238};
constexpr stage::Vec2 kStoreManager{107, 193};
constexpr stage::Vec2 kTruckStart{-400, 76};
constexpr stage::Vec2 kTruckBubble{-92, 70};
constexpr stage::Vec2 kTruckBubbleEnd{-42, 70};
constexpr stage::Vec2 kTruckCoinLabel{44, 23.5f};
constexpr stage::Vec2 kATM{593, 264};
constexpr stage::Vec2 kMission{475, 300};

// A floor: its panel at (kFloorX, y), its wall on the panel.
constexpr float kFloorX = 384;
constexpr stage::Vec2 kUpgradeOffset{180, 42};       // from the panel's position
constexpr stage::Vec2 kBuyQuantityOffset{213, 88};  // from the panel's position
constexpr stage::Vec2 kClock{162.5f, 54};
constexpr stage::Vec2 kProductionBarBack{138.5f, 25};
constexpr stage::Vec2 kStoreName{358.5f, 55};
constexpr stage::Vec2 kLevelText{36.5f, 51};
constexpr stage::Vec2 kLevelBarBack{107.5f, 49};
constexpr float kStarX = 30, kStarStep = 19, kStarY = 25;
constexpr int kStarsPerFloor = 5;
constexpr int kStarBlock = 250, kStarStepLevels = 50;
constexpr stage::Vec2 kManagerRight{481, 16}, kManagerLeft{55, 16};
constexpr float kLiftArrowX = 120, kLiftArrowRise = 62;
// Floor 0's arrow sits 20 higher, floors 3, 4, 5, 6 and 8 10 higher.
constexpr std::array<float, 10> kLiftArrowExtra{20, 0, 0, 10, 10, 10, 10, 0, 10, 0};
constexpr stage::Vec2 kMasterChef{55.5f, -5};
constexpr float kPackingMachineX = 128.5f;  // on the wall, and left of the wall's centre in the view
constexpr stage::Vec2 kPackingMachineUp{39, 123.34f}, kPackingMachineLamp{38, 133.34f};

// Roof and lift.
constexpr float kRoofDrop = 46;
constexpr float kLiftX = 66;
constexpr std::array<float, 3> kLiftPieceY{454, 1590, 2190};

// Production: the countdown's shortest cycle, the box's way and the truck's trip.
constexpr float kBoxWait = 0.3f, kBoxToLift = 1;
constexpr float kLiftEntry = 0.4f;
constexpr float kLiftBottomY = 446;
constexpr float kLiftFactorMax = 0.65f, kLiftFactorMin = 0.2f;
constexpr float kStorageMove = 0.3f;
constexpr float kTruckStopX = 320;
constexpr float kTruckSpeedFast = 1.7f, kTruckLegFast = 0.8f, kTruckLegBase = 2.5f;
constexpr float kTruckCollectPause = 0.65f, kTruckNextTrip = 0.25f, kTruckFirstTrip = 3;

// The layout tables. The ground floor's rows go into the scroll view; a floor's rows are made for
// its panel's position p and its wall's position b and height bh, with the panel and the wall
// built first under the names "panel" and "wall".
const std::vector<layout::Row>& GroundRows();
std::vector<layout::Row> PanelRows(int floor, const std::string& name);
std::vector<layout::Row> ViewRows(int floor, stage::Vec2 p, stage::Vec2 b, float bh);
std::vector<layout::Row> WallRows();

}  // namespace building
