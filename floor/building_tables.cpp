/*
 * Describes the building's widgets as rows of name, picture or text, place and depth, which
 * BuildGround and BuildFloor turn into nodes and then fetch by name. A row placed with In belongs
 * to the named widget, which comes earlier in the same list or was made before it. A floor uses
 * its lists in the order panel, view, wall. Labels with empty text are filled in by the builder,
 * and hidden rows are made but not shown at first.
 */
#include "floor/building_tables.h"

#include "core/text_format.h"

namespace building {

using layout::Button;
using layout::H;
using layout::Label;
using layout::Picture;
using layout::W;

namespace {
// The mission text's colour, the same 6, 42, 87 that the builder gives the truck's level text.
const stage::Color4B kDarkBlue{6, 42, 87, 255};
}  // namespace

// These rows depend on no argument, so the list is made on the first call and the same one is
// returned by reference afterwards. Tags 5001 and 5002 differ because the ATM and the mission
// button share one press handler.
const std::vector<layout::Row>& GroundRows() {
  static const std::vector<layout::Row> rows = {
      Picture("road", "PA_Scroll_Road.png").At(320, kRoadY).Z(1).Anchor(0.5f, 0),
      // The wall's y is the road's height - 10: placed by the builder.
      Picture("wall", "PA_Scroll_Wall.png").At(320, 0).Z(1).Anchor(0.5f, 0),
      Picture("wallTop", "PA_ScrollWallUperPart.png").At(320, kWallUpperPartY).Z(21),
      Picture("door", "PA_Door.png").At(kDoor.x, kDoor.y).Z(19),
      Label("storage", "Storage").In("door").At(kStorageLabel.x, kStorageLabel.y)
          .Style(Text(30, 100, 29).Colour(76, 50, 5).Bold()),
      Picture("doorBack", "PA_DoorBackSide.png").At(kDoorBackSide.x, kDoorBackSide.y).Z(2),
      Button("truckButton", "PA_TruckUpgradeButton.png").At(kTruckButton.x, kTruckButton.y).Z(10),
      Picture("truckGlow", "PA_TruckUpgradeButtonGlow.png").In("truckButton").At(W(0.5f), H(0.5f)).Z(-1).Hidden(),
      Picture("board", "PA_ScroreBoard_board.png").At(kScoreBoard.x, kScoreBoard.y).Z(19),
      Label("boxText", "Box Count").In("board").At(87.5f, 92.5f).Style(Text(24, 150, 20).Bold()),
      Label("boxCount", "").In("board").At(98.5f, 72.5f).Style(Text(24, 150, 20).Bold()),
      Label("profitText", "Profit").In("board").At(89.5f, 52.5f).Style(Text(24, 150, 20).Bold()),
      Label("profit", "").In("board").At(97.5f, 32.5f).Style(Text(24, 150, 20).Bold()),
      Button("atm", "PA_ATM.png").At(kATM.x, kATM.y).Z(10).Tag(5001),
      Label("atmText", "ATM").In("atm").At(47.5f, 134.5f).Style(Text(23, 80, 24).Colour(0, 255, 63).Bold()),
      Picture("atmCover", "PA_ATM_Black.png").In("atm").At(W(0.5f), H(0.5f)).Hidden(),
      Label("atmTimer", "5:00").In("atmCover").At(45.5f, 120.5f).Z(100).Style(Text(50, 85, 40).Bold()),
      Button("mission", "PA_DailyMission.png").At(kMission.x, kMission.y).Z(10).Tag(5002),
      Label("missionText", "Daily\nMission").In("mission").At(55, 45.5f).Style(Text(40, 65, 44).Colour(kDarkBlue).Bold()),
      Picture("missionBadge", "PA_ButtonExc.png").In("mission").At(75, 83).Anchor(0.5f, 0),
  };
  return rows;
}

// Built afresh on each call, because the name and its x depend on the floor: it sits at x 57 on
// floor 4 and at 65 on the others. The rows are placed in the panel or in a widget on it, so the
// caller passes no position.
std::vector<layout::Row> PanelRows(int floor, const std::string& name) {
  return {
      Picture("clock", "PA_ClockSymbol.png").In("panel").At(kClock.x, kClock.y).Hidden(),
      Label("timer", "5:00").In("clock").At(W(1, 1), H(0.5f)).Anchor(0, 0.5f)
          .Style(Text(60, 70, 22).Align(stage::TextHAlignment::LEFT).Bold()),
      Picture("barBack", "PA_ProgressBackPart.png").In("panel").At(kProductionBarBack.x, kProductionBarBack.y)
          .Anchor(0, 0.5f),
      Label("reward", "").In("barBack").At(W(1, -15), H(0.5f)).Anchor(1, 0.5f)
          .Style(Text(30, 100, 26).Align(stage::TextHAlignment::RIGHT).Bold()),
      Label("chef", "").In("barBack").At(3, 7).Anchor(1, 0.5f).Style(Text(20, 24, 19).Colour(stage::Color4B::GREEN).Bold()),
      Picture("plate", "PA_StoreName.png").In("panel").At(kStoreName.x, kStoreName.y),
      Label("name", name).In("plate").At(floor == 4 ? 57 : 65, 11).Style(Text(15, 110, 24).Bold()),
      Label("levelText", "Level").In("panel").At(kLevelText.x, kLevelText.y).Style(Text(50, 57, 26).Bold()),
      Picture("levelBack", "LUProgressBarBack.png").In("panel").At(kLevelBarBack.x, kLevelBarBack.y).Z(22),
      Label("level", "").In("levelBack").At(W(0.5f), H(0.5f)).Style(Text(50, 72, 18).Bold()),
  };
}

// p is the panel's place, b the bottom centre of the wall and bh its height. Rows without a parent
// stand in the scroll view, so their places are worked out from these: with b.y 500 and bh 200 the
// shutter hangs from 700, and the unlock plate and the cover are centred at 600. The floor also
// indexes kLiftArrowExtra, so it has to lie within that table. Upgrade, unlock and cover share a
// tag, 10003 on floor 3, while the tap area has 20003.
std::vector<layout::Row> ViewRows(int floor, stage::Vec2 p, stage::Vec2 b, float bh) {
  return {
      Button("upgrade", "PA_UpgradeButton.png").At(p.x + kUpgradeOffset.x, p.y + kUpgradeOffset.y).Z(15)
          .Tag(10000 + floor),
      Picture("coin", "TP_Coin.png").In("upgrade").At(28, 49.5f).Scale(0.7f),
      Label("cost", "").In("upgrade").At(92, 51.08f).Style(Text(35, 90, 32).Bold()),
      Label("costUnit", "").In("upgrade").At(91, 21).Style(Text(25, 86, 26).Bold()),
      Picture("upgradeGlow", "PA_Upgrade_Glow.png").In("upgrade").At(W(0.5f), H(0.5f)).Z(-1).Hidden(),
      Picture("buy", "PA_BuyMaxButton.png").At(p.x + kBuyQuantityOffset.x, p.y + kBuyQuantityOffset.y).Z(15),
      Label("buyText", "").In("buy").At(W(0.5f, 8), H(0.5f, 3)).Style(Text(40, 63, 27).Bold()),
      Picture("arrow", "PA_lift-arrow.png").At(kLiftArrowX, b.y + kLiftArrowRise + kLiftArrowExtra[static_cast<size_t>(floor)])
          .Z(21),
      Picture("arrowGreen", "PA_lift-arrowGreen.png").In("arrow").At(W(0.5f), H(0.5f)).Z(21),
      Picture("slab", "PAF_Floor.png").At(p.x, b.y).Z(13).Anchor(0.5f, 0),
      Picture("front", "PAF_PackingMachinFront.png").At(b.x - kPackingMachineX, b.y).Z(13).Anchor(0.5f, 0),
      // The lock.
      Picture("shutter", "PA_LockShuttor1.png").At(b.x, b.y + bh).Z(25).Anchor(0.5f, 1),
      Button("blocker", "PA_StorePanelBottom.png").At(p.x, p.y).Z(25).Anchor(0.5f, 0),
      Button("unlock", "PA_LockShuttor_Button1.png").At(b.x, b.y + bh / 2).Z(26).Tag(10000 + floor),
      Picture("grey", format("PA_StoreImgGrey_%d.png", floor)).In("unlock").At(W(0.5f, -109), H(0.5f)),
      Label("unlockName", "").In("unlock").At(W(0.5f, 60), H(0.5f, 22)).Style(Text(35, 200, 35).Bold()),
      Label("price", "").In("unlock").At(W(0.5f, 60), H(0.5f, -17)).Style(Text(29, 100, 29).Bold()),
      // The start areas.
      Button("cover", "PATapToStartBlackImg.png").At(b.x, b.y + bh / 2).Z(14).Tag(10000 + floor),
      Picture("finger", "PATapToStart.png").In("cover").At(W(0.5f), H(0.5f, 15)),
      Label("tapText", "TAP TO START").In("cover").At(W(0.5f), H(0.5f, -46)).Style(Text(60, 215, 30).Bold()),
      Button("area", "PATapToStartBlackImg.png").At(kParked.x, kParked.y).Z(30).Tag(20000 + floor).Anchor(0.5f, 0),
  };
}

// These belong to the wall and draw at its depth, so they stay behind the front half of the
// machine, which ViewRows puts in the scroll view at z 13.
std::vector<layout::Row> WallRows() {
  return {
      Picture("packBack", "PAF_PackingMachinBack.png").In("wall").At(kPackingMachineX, 0.31f).Z(1).Anchor(0.5f, 0),
      Picture("packUp", "PAF_PackingMachine_up.png").In("packBack").At(kPackingMachineUp.x, kPackingMachineUp.y),
      Picture("lamp", "PAF_PackingMachine_off.png").In("packBack").At(kPackingMachineLamp.x, kPackingMachineLamp.y),
  };
}

}  // namespace building
