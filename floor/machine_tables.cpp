/*
 * Describes ten floor lines as trees of Piece rows and turns one of them into nodes on a wall. The
 * small functions at the top return rows, or lists of rows, that the floor functions place among
 * their own; Join strings such lists together. FloorLinePieces builds the ten tables once and
 * keeps them, and BuildFloorLine walks one table, placing each top row with its children and then
 * attaching the idle motions gathered on the way. Row order is part of the result, because
 * PlacePiece draws random tempos in that order: moving a row can change the tempos of the rows
 * after it.
 */
#include "floor/machine_tables.h"

#include "core/process_values.h"
#include "engine/node.h"

using M = PlayareaMachines;

namespace line {

namespace {

// --- parts several floors share ---------------------------------------------------------------

// The four legs under a black belt shade.
std::vector<Piece> Legs(float y) {
  // Only the height differs between callers: floor 0 passes -2.53 and floor 8 passes -12.53. The x
  // places are fixed in the shade's own coordinates, so the legs belong under a
  // PA0_RollerBlackImg.png row through with(), not at the top level of a floor.
  return {P("PA0_Stand.png", 49.22f, y), P("PA0_Stand.png", 182.29f, y), P("PA0_Stand.png", 285.76f, y),
          P("PA0_Stand.png", 384.65f, y)};
}

// A hanger of the overhead rail with its two turning rounds.
Piece Hanger(float x, float y, std::vector<Piece> load = {}) {
  // The rounds stand first in the list, so they are placed before the load. Their directions are
  // opposite, -1 on the left and +1 on the right, with the same period of 3.
  std::vector<Piece> parts = {P("PA5_MachineRoundCommon.png", 6, 15).spin(3, -1),
                              P("PA5_MachineRoundCommon.png", 32, 15).spin(3, +1)};
  // load was taken by value, so its rows, with whole subtrees under them, can be moved out instead
  // of copied. With the default empty load the hanger carries just its two rounds, as the third
  // hanger of floor 4 does.
  for (Piece& p : load) parts.push_back(std::move(p));
  // The jitter is on the hanger, and the load hangs inside it. Places in a load therefore count
  // from the hanger, not from the wall: floor 4 puts a hanger at (401.51, 193) and its machine at
  // (19.06, 23) within it.
  return P("PA5_MachineCommonUperPart.png", x, y).jitter().with(std::move(parts));
}

// The overhead rail of the cream floors with its two round ends.
std::vector<Piece> Rail() {
  // These are three separate top rows, not a tree. Shifting the rail means changing the x of all
  // three; the round ends stand 400 apart.
  return {P("PA5_Machine_Belt.png", 275.5f, 189), P("PA5_RoundUp.png", 76.5f, 190).spin(4, -1),
          P("PA5_RoundUp.png", 476.5f, 190).spin(4, +1)};
}

// The overhead belt of the donut floors: two wheel backs, each with its turning wheel.
std::vector<Piece> Overhead(float beltX, float beltScale, float leftX, float rightX) {
  // The belt is not the parent of the wheel backs, so beltScale leaves them alone and the caller
  // must choose leftX and rightX to suit it. Floors 6 and 7 use scale 1 with the backs 279 apart
  // (86.5 to 365.5); floor 8 uses 0.6 with 139 between them.
  return {P("PA6_Machine_Belt.png", beltX, 185.89f).scale(beltScale),
          P("PA6_Machine_wheel-back.png", leftX, 183.49f).with({P("PA6_Machine_wheel.png", mid(), mid()).spin(2.5f, -1)}),
          P("PA6_Machine_wheel-back.png", rightX, 183.49f).with({P("PA6_Machine_wheel.png", mid(), mid()).spin(2.5f, +1)})};
}

// The belt row of floors 6 and 7. loop() stores the address of the animation variable, not the
// pointer in it, so the variable must outlive the tables; its value is read when the row is
// placed.
Piece DonutBelt() {
  return P("PA6_Roller_0.png", mid(), 47).z(5).loop(RollerAni_Floor6).with({P("PA6_bottom.png", mid(), -13)});
}

// The blender of the cookie and waffle floors, dripping through drop.
Piece Blender(stage::Sprite* M::*drop) {
  // Floors 2 and 7 share these rows and differ only in drop, a pointer to member that tells keep()
  // which field to set. The drop starts at scale 0, so it exists from the start but has no size
  // until something scales it. The two PA2_Machine1_51.png rows run the same loop on either side
  // of the rows with no z of their own, at z 10 and z -5.
  return P("PA2_Machine1_1.png", 467.5f, 114).z(12).shake(1).with({
      P("PA1_SmallBlanderAni1.png", 35, 127).loop(SmallBlanderAni),
      P("PA2_Machine1_1UperPart.png", mid(), mid()),
      P("PA1_Machine1_Item1.png", 65, 119.5f),
      P("PA2_Machine1_2.png", -1, 119.75f),
      P("PA2_Machine1_2_UperPart.png", -1, 119.75f),
      P("PA2_LiquidAni_4.png", 20, 89.5f).loop(LiquidAni_Floor2),
      Particle("FlowParticle.plist", 56, 100),
      P("PA2_DropAni_9.png", 37.47f, 14.5f).anchor(0.5f, 1).scale(0).keep(drop),
      P("PA2_Machine1_51.png", 55, 44.5f).z(10).loop(PatoAni_Floor2).with({P("PA2_Machine1_4.png", 8, 13)}),
      P("PA2_Machine1_51.png", 60, 68.5f).z(-5).loop(PatoAni_Floor2),
  });
}

// The oven with its glow and its two blinking lamps.
Piece Oven(const char* body, float x, float y, stage::Sprite* M::*oven, std::vector<Piece> parts) {
  // Adds only the body, its anchor on the floor side and its z; the glow and the lamps come from
  // the caller in parts, because each floor keeps them in its own members and places them
  // differently.
  return P(body, x, y).z(15).anchor(0.5f, 0).keep(oven).with(std::move(parts));
}

// The twin-pipe topping head of the ice-cream and choco floors.
std::vector<Piece> ToppingHead() {
  // A list with a single row, so that it can go straight into with(). Both pipes are children of
  // the head and each light is a child of its pipe, so a light's place counts from the pipe.
  return {P("PA3_Machine4_2.png", 9.5f, 7).anchor(0.5f, 1).with({
      P("PA3_Machine4_l-pipe.png", 16.5f, 60.25f).anchor(0.5f, 0).with({P("PA3_Machine4_light.png", 29.5f, 6.75f)}),
      P("PA3_Machine4_r-pipe.png", 55.5f, 58).anchor(0.5f, 0).with({P("PA3_Machine4_light.png", 24.5f, 7)}),
  })};
}

// The cream press of the donut floors (without its drop).
std::vector<Piece> CreamPress() {
  // The drop is left to the caller because it needs a member of its own: floors 6 and 8 join one
  // on at z -4, under the down part's z -3, while floor 7 uses the press without any.
  return {P("PA6_Machine1_BackPart.png", 20, 30), P("PA6_Machine1_Frame1.png", 24, 23).loop(LiquidAni_Floor6),
          P("PA6_Machine1_Pipe.png", 18, 59).anchor(0.6f, 0.1f).with({P("PA6_Machine1_Light.png", 30.8f, 6.1f)}),
          P("PA6_Machine1_DownPart.png", 22, 9).z(-3)};
}

// The meter face: dial, needles A, B and C, and the colour-cycling light.
std::vector<Piece> MeterFace() {
  // Each needle has its anchor on an edge, not in its middle: A at (0.5, 0), B and C at (0, 0.5).
  // Floor 0 lays out its own meter with other places, so a change here does not reach it. A row
  // holds one idle motion, and a later motion call replaces an earlier one; hue() also changes the
  // row's kind, which a later call would not undo.
  return {P("PA0_Machine2_Meter_1.png", 34.5f, 13.5f),
          P("PA0_Machine2_Meter_2.png", 9, 7.26f).anchor(0.5f, 0).needle('A'),
          P("PA0_Machine2_Meter_3.png", 24.5f, 9).anchor(0, 0.5f).needle('B'),
          P("PA0_Machine2_Meter_4.png", 40.5f, 6.5f).anchor(0, 0.5f).needle('C'),
          P("PA0_Machine2_MainLightEffect.png", 35.5f, 27.5f).hue()};
}

// The decorating machine of the donut floors, with its meter.
std::vector<Piece> Decorator(const char* decoration) {
  // The same decoration picture is used three times, one at the default z and two at z -1. Only
  // this picture differs between floor 6 and floor 8.
  return {P("PA6_Machine2_MainPartBackSide.png", 16, 19.1f),
          P(decoration, 18, 16.1f),
          P(decoration, 20, 21.5f).z(-1),
          P(decoration, 15, 23.1f).z(-1),
          P("PA6_Machine2_Metere.png", 15, 65.1f).with(MeterFace()),
          P("PA6_Machine2_DownPart.png", 19, 2.1f).z(-1).anchor(0.5f, 1),
          P("PA6_Machine2_DownPart1.png", 13, -8.9f).z(-2).anchor(0.5f, 1)};
}

// Lists come out in argument order. Each argument must already be a std::vector<Piece>: the
// template cannot deduce a type from bare braces, which is why callers spell the type out, and the
// loop needs all arguments to be of one type.
template <class... V>
std::vector<Piece> Join(V... parts) {
  std::vector<Piece> out;
  // The braces make an initializer_list, whose elements are const, so rows are copied rather than
  // moved, children included. Member pointers and animation addresses survive the copy unchanged.
  // The cost falls only when the tables are built.
  for (const std::vector<Piece>& v : {parts...})
    for (const Piece& p : v) out.push_back(p);
  return out;
}

// --- the floors ---------------------------------------------------------------------------------

std::vector<Piece> Floor0() {
  // The 26 wheels are one row: the first stands at x 8.5 and each next one 20 further, so the last
  // is at 8.5 + 25 * 20 = 508.5. Belt and shade both widen by 1.27 in x alone, and must be changed
  // together. The smoke is made stopped and the yellow drop at scale 0, so neither shows until the
  // kept members are used.
  return {
      P("PA0_Roller_0.png", mid(), 54).z(5).scaleXOnly(1.27f).loop(RollerAni_Floor0),
      P("PA0_RollerBlackImg.png", mid(), 32).scaleXOnly(1.27f).with(Legs(-2.53f)),
      P("PA0_RollerWheel.png", 8.5f, 30).z(5).times(26, 20, 0).spin(1.2f, -1),
      P("PA0_Machine1_MainBackPart.png", 472.5f, 228).anchor(0.5f, 1).keep(&M::Floor0Machine1).with({
          P("PA0_Machine1_Up.png", 30, 70).anchor(0.5f, 1),
          P("PA0_Machine1_pipe.png", 21, 55),
          P("PA0_Machine1_light.png", 25, 25),
          P("PA0_YelloDrop.png", 25, -19).anchor(0.5f, 1).scale(0).keep(&M::Floor0YellowDrop),
      }),
      P("PA0_Machine2_MainPart.png", 405.5f, 31).z(11).anchor(0.5f, 0).keep(&M::Floor0Machine2).with({
          P("PA0_Machine2_Meter_1.png", 30, 60),
          P("PA0_Machine2_Meter_2.png", 15, 60).anchor(0.5f, 0).needle('A'),
          P("PA0_Machine2_Meter_3.png", 31, 60.5f).anchor(0, 0.5f).needle('B'),
          P("PA0_Machine2_Meter_4.png", 47, 58.5f).anchor(0, 0.5f).needle('C'),
          P("PA0_Machine2_MainLightEffect.png", 45, 12).hue(),
          P("PA0_Machine2_Pipe.png", 55, 72).anchor(0.5f, 0).with({
              Particle("SmokeParticle.plist", 24, 49).stopped().keep(&M::Floor0Smoke),
          }),
      }),
      P("PA0_Machine3MainPart.png", 347.5f, 222).anchor(0.5f, 1).keep(&M::Floor0Machine3),
      P("PA0_Machine4MainPart.png", 280.5f, 222).anchor(0.5f, 1).keep(&M::Floor0Machine4),
  };
}

// Three kinds of resting state appear here. The heat glows at opacity 100 from the start, the two
// lamps are hidden, and the item in the second machine has opacity 0 without being hidden, so
// raising its opacity is enough to reveal it, while a lamp must first be made visible.
std::vector<Piece> Floor1() {
  // with() takes its list by value, so both gear belts get their own copy of these two rows, four
  // turning gears in all.
  const std::vector<Piece> gears = {P("PA1_Roller_Gear1.png", 3.5f, 6.5f).spin(2, -1),
                                    P("PA1_Roller_Gear2.png", 30.5f, 7.5f).spin(2, -1)};
  return {
      P("PA1_BackgroundObject.png", 184.5f, 65).shake(1),
      P("PA6_Roller_0.png", mid(), 43).z(5).loop(RollerAni_Floor6).with({
          P("PA1_Roller_Bottom.png", 318.5f, -4),
          P("PA1_Roller_BeltBottom.png", 55.5f, -4),
          P("PA1_Roller_GearBelt.png", 243.5f, -18).with(gears),
          P("PA1_Roller_GearBelt.png", 337.5f, -18).with(gears),
      }),
      Oven("PA1_OvenMain.png", 403, -11, &M::Floor1Oven,
           {P("PA9_Oven_heat.png", 37.5f, 45).opacity(100).keep(&M::Floor1OvenHeat),
            P("PA9_Oven_on.png", 43.5f, 115).hidden().keep(&M::Floor1OvenOn),
            P("PA9_Oven_off.png", 26.5f, 113).hidden().keep(&M::Floor1OvenOff)}),
      P("PA1_Machine1_Item3.png", 394.5f, 145).z(12).shake(1).with({
          P("PA1_SmallBlanderAni1.png", 35, 127).loop(SmallBlanderAni),
          P("PA1_Machine1_UperItem3.png", mid(), mid()),
          P("PA1_Machine1_Item1.png", 63, 113),
          P("PA1_Machine1_Item1.png", 7, 109).mirrored(),
          P("PA1_LiquidAni_1.png", 20, 73).loop(LiquidAni_Floor1),
          Particle("FlowParticle.plist", 56, 100),
      }),
      P("PA1_Machine1_Item4.png", 473.5f, 97).z(12).shake(2).with({
          P("PA1_BlanderAni1.png", 37, 99).loop(SmallBlanderAni),
          P("PA1_Machine1_UperItem4.png", mid(), mid()).z(3),
          Particle("FlowParticle_Brown.plist", 59, 83),
          P("PA1_LiquidDropAni_0.png", 36, 16).anchor(0.5f, 1).scale(0).keep(&M::Floor1LiquidDrop),
          P("PA1_Machine1_Item2.png", 74, 96),
      }),
      P("PA1_Machine2_MainPart.png", 289.5f, 256).z(15).anchor(0.5f, 1).keep(&M::Floor1Machine2).with({
          P("PA1_FoodItem_5.png", 27, 13).opacity(0).keep(&M::Floor1Machine2Item),
      }),
  };
}

std::vector<Piece> Floor2() {
  // Made in a loop because the four drips differ only in place. They become siblings of the kept
  // PA2_Machine2_3.png part, not its children: moving that part alone leaves them where they are,
  // while moving the whole machine carries them along.
  std::vector<Piece> drips;
  for (const stage::Vec2& at : {stage::Vec2(12.5f, -47), stage::Vec2(-1.5f, -44), stage::Vec2(27.5f, -42),
                                stage::Vec2(13.5f, -33)})
    drips.push_back(P("PA2_Machine2_chocolate.png", at.x, at.y).z(-3).shakeDrip());
  // The drips are joined on after the machine's three written rows, so they are placed last of its
  // children and any tempo they draw comes after those.
  return {
      P("PA6_Roller_0.png", mid(), 48).z(5).loop(RollerAni_Floor6).with({P("PA2_BeltBottom.png", mid(), -8)}),
      Blender(&M::Floor2Drop),
      P("PA2_Machine2_1.png", 387.5f, 239).z(16).anchor(0.5f, 1).keep(&M::Floor2Machine2).with(Join(
          std::vector<Piece>{
              P("PA2_Machine2_2.png", 10.5f, -34),
              P("PA2_Machine2_3.png", 12.5f, -60).anchor(0.5f, 1).keep(&M::Floor2Machine2Part),
              P("PA2_Machine2_pipe.png", -6.5f, 27).with({P("PA2_Machine2_light.png", 28.5f, 7)}),
          },
          drips)),
      P("PA2_Machine3_MainPart.png", 307.5f, -13.39f).z(15).anchor(0.5f, 0).keep(&M::Floor2Machine3).with({
          P("PA2_Machine3_Heat.png", 38, 66.62f).opacity(100).keep(&M::Floor2Machine3Heat),
      }),
  };
}

// The second machine is two top rows, a standing part anchored at its lower edge and a hanging one
// anchored at its upper edge, each with its own member so that they can move apart. They meet only
// through the shared x of 384.5; change it in both. Snow belongs to the standing part and starts
// stopped.
std::vector<Piece> Floor3() {
  return {
      P("PA3_Pipe_1.png", 144.5f, 209).anchor(0.75f, 1),
      P("PA3_Pipe_2.png", 404.5f, 209).anchor(0.75f, 1),
      P("PA3_Pipe_3.png", 513.5f, 186).anchor(1, 0.8f),
      P("PA3_Roller_0.png", 68.5f, 46).z(5).loop(RollerAni_Floor3),
      P("PA3_RollerBottom.png", 56.5f, 19).z(4),
      P("PA3_Bottom.png", 305.5f, 13.63f).z(4),
      P("PA3_Patti.png", 324.5f, 55.5f).z(4),
      P("PA3_Patti.png", 313.5f, 34).z(10).with({
          P("PA3_l-wheel.png", 55.5f, 4.5f).z(1).spin(2, -1),
          P("PA3_r-wheel.png", 399.5f, -2).z(1).spin(2, -1),
      }),
      P("PA3_Machine1_Stand.png", 479.5f, 112).z(8).keep(&M::Floor3Machine1).with({
          P("PA3_Machine1_Cone.png", 18, 56.5f),
      }),
      P("PA3_Machine2_3.png", 384.5f, -9).z(15).anchor(0.5f, 0).keep(&M::Floor3Machine2Top).with({
          Particle("SnowCorn.plist", 41, 59).stopped().keep(&M::Floor3Snow),
      }),
      P("PA3_Machine2_1.png", 384.5f, 210.95f).z(15).anchor(0.5f, 1).jitter().keep(&M::Floor3Machine2).with({
          P("PA3_Machine2_2.png", 40.5f, 11.05f).z(-1).anchor(0.5f, 1),
          P("PA3_Machine2_Fram1.png", 40.5f, 29.05f).z(-1).loop(MachineCreamAni_Floor3),
      }),
      P("PA3_Machine3_1.png", 309.5f, 219).anchor(0.5f, 1).jitter().keep(&M::Floor3Machine3).with({
          P("PA3_Machine3_2.png", 10.5f, 6).anchor(0.5f, 1),
          P("PA3_Machine3_Fram_1.png", 6.5f, -21).z(-1).loop(MachineTopingCreamAni_Floor3),
      }),
      P("PA3_Machine4_1.png", 243.5f, 252).anchor(0.5f, 1).jitter().keep(&M::Floor3Machine4).with(ToppingHead()),
  };
}

// The first two machines hang in hangers and take their jitter from them. The topping head stands
// on the wall itself, so it has its own jitter() and its place counts from the wall. The second
// machine borrows floor 5's cream animation.
std::vector<Piece> Floor4() {
  return Join(
      std::vector<Piece>{
          P("PA5_Roller_0.png", mid(), 47).z(5).scale(1.27f).loop(RollerAni_Floor5).with({
              P("PA4_RollerStand.png", 155.87f, -19.57f).scale(1.27f),
          }),
          P("PA4_RollerUperSide_0.png", 487.5f, 96).z(5).loop(RollerAniUperSide_Floor4).with({
              P("PA4_RollerUperSide_4.png", 29.5f, -35),
              P("PA4_SupportPipe.png", 29.5f, -35),
          }),
      },
      Rail(),
      std::vector<Piece>{
          P("PA4_UpPipe.png", 194.5f, 206.26f).z(16),
          Hanger(401.51f, 193, {P("PA4_Machine1_1.png", 19.06f, 23).z(-1).anchor(0.5f, 1).keep(&M::Floor4Machine1).with({
                                    P("PA4_Machine1_pipe.png", 14, 19).with({P("PA4_Machine1_light.png", 31.58f, 6.5f)}),
                                    P("PA4_Machine1_FrameAni_1.png", 15.44f, 45).loop(MachineCreamAni_Floor4),
                                })}),
          Hanger(332, 193, {P("Machine2_Cream1.png", 18, 0).anchor(0.5f, 1).keep(&M::Floor4Machine2).with({
                               P("Machine2_CreamFrame1.png", 34.5f, 25).loop(MachineCreamAni_Floor5),
                               P("Machine2_Cream2.png", 32.5f, 31).z(-2).anchor(0.5f, 1),
                               P("PA5_Machine_Pipe_3.png", 10, 19),
                           })}),
          Hanger(171.31f, 189.58f),
          P("PA3_Machine4_1.png", 239.92f, 239).z(20).anchor(0.5f, 1).jitter().keep(&M::Floor4Machine3).with(ToppingHead()),
      });
}

// In the third machine only the inner part of each arm is kept; the outer part is its child and
// follows it. The inner arms have off-centre anchors, (0.26, 0.82) and (0.8, 0.8), so a change of
// anchor shifts the picture unless its place is changed too. PA5_Machine3_UperStraberry.png is a
// child of the hanger, so it stays put when the machine itself moves.
std::vector<Piece> Floor5() {
  return Join(
      std::vector<Piece>{
          P("PA5_light.png", 59.5f, 237).anchor(0.5f, 1).sway(),
          P("PA5_light.png", 491.5f, 237).anchor(0.5f, 1).sway(),
          P("PA5_Machine_Pipe_1.png", 67.5f, 215).anchor(0.5f, 1).sway(),
          P("PA5_Machine_Pipe_2.png", 300.5f, 291.81f).anchor(0.5f, 1),
          P("PA5_Machine_Pipe_4.png", 488.5f, 207).anchor(0.85f, 1),
      },
      Rail(),
      std::vector<Piece>{
          P("PA5_Roller_0.png", mid(), 47).z(5).scale(1.27f).loop(RollerAni_Floor5).with({
              P("PA5_Roller_Stand2.png", 62.47f, -23.58f),
              P("PA5_Roller_Stand1.png", 190.81f, -25.16f),
              P("PA5_Roller_Stand1.png", 329.4f, -25.16f),
          }),
          Hanger(429, 189, {P("Machine1_BackPart.png", 18, 0).anchor(0.5f, 1).keep(&M::Floor5Machine1).with({
                               P("PA5_Machine1_StraberryPart1.png", 32, 50).rock(),
                               P("PA5_Machine1_StraberryPart2.png", 29, 55).rock(),
                               P("PA5_Machine1_StraberryPart3.png", 33, 41).rock(),
                               P("PA5_Machine1_UperPart.png", mid(), mid()),
                           })}),
          Hanger(332, 189, {P("Machine2_Cream1.png", 18, 0).anchor(0.5f, 1).keep(&M::Floor5Machine2).with({
                               P("Machine2_CreamFrame1.png", 34.5f, 25).loop(MachineCreamAni_Floor5),
                               P("Machine2_Cream2.png", 32.5f, 20).anchor(0.5f, 1),
                               P("PA5_Machine_Pipe_3.png", 10, 19),
                           })}),
          Hanger(249, 189, {
              P("PA5_Machine3_UperStraberry.png", 20, -72).z(-1),
              P("PA5_Machine3_Part1.png", 18, 61).z(-1).anchor(0.5f, 1).keep(&M::Floor5Machine3).with({
                  P("PA5_Machine3_SingleStrawBerry.png", 10.18f, -36).keep(&M::Floor5Machine3Berry),
                  P("PA5_Machine3_UperPart.png", 11.5f, 1).with({
                      P("PA5_Machine3_Right1.png", 28.5f, 3.5f).anchor(0.26f, 0.82f).keep(&M::Floor5Machine3Right).with({
                          P("PA5_Machine3_Right2.png", 20.5f, 6.96f).anchor(0.8f, 0.8f),
                      }),
                      P("PA5_Machine3_Left1.png", 6.5f, 4.5f).anchor(0.8f, 0.8f).keep(&M::Floor5Machine3Left).with({
                          P("PA5_Machine3_Left2.png", 4, 7.4f).anchor(0.12f, 0.88f),
                      }),
                  }),
              }),
          }),
      });
}

// The frying particles are not stopped(), so they emit as soon as the line is built, unlike the
// smoke of floor 0 and the snow of floor 3. The inner Join adds this floor's cream drop to the
// shared press.
std::vector<Piece> Floor6() {
  return Join(Overhead(218.5f, 1, 86.5f, 365.5f),
              std::vector<Piece>{
                  DonutBelt(),
                  P("PA6_DonutFrierMachine.png", 389.5f, 93),
                  P("PA6_DonutFrierOil.png", 373.5f, 96),
                  Particle("FryParticle.plist", 371.5f, 92).z(11),
                  P("PA6_DonutFrierMachinAni1.png", 427.5f, 91).loop(RollAniDownside_Floor6),
                  P("PA6_SmallRollAni_Bottom.png", 480.5f, 96),
                  P("PA6_SmallRollAni_UperPart.png", 466.5f, 143),
                  P("PA6_SmallRollAni_1.png", 466.5f, 159).loop(RollAni_Floor6),
                  P("PA6_SmallRollAni_Belt.png", 481.5f, 84),
                  P("PA6_SmallRollAni_Gear1.png", 460.5f, 77).spin(2, +1),
                  P("PA6_SmallRollAni_Gear2.png", 495.5f, 89).spin(2, +1),
                  P("PA6_Machine1_MainPart.png", 300.5f, 206).z(12).anchor(0.5f, 1).keep(&M::Floor6Machine1).with(Join(
                      CreamPress(),
                      std::vector<Piece>{P("PA0_CreameDrop.png", 22, -15).z(-4).anchor(0.5f, 1).scale(0).keep(&M::Floor6CreamDrop)})),
                  P("PA6_Machine2_MainPart.png", 241.5f, 205).anchor(0.5f, 1).keep(&M::Floor6Machine2).with(
                      Decorator("PA6_Machine2_Decoration.png")),
              });
}

// A waffle press: its two jaws and its tray.
Piece WafflePress(float x, float y, stage::Sprite* M::*press, stage::Sprite* M::*tray, uint8_t trayOpacity) {
  // The press and its tray are kept apart because the tray's opacity changes on its own terms:
  // floor 7 builds its first press with the tray at 255, fully shown, and its second at 0, present
  // but unseen.
  return P("PA7_Machine2_MainPart.png", x, y).z(15).anchor(0.5f, 1).keep(press).with({
      P("PA7_Machine2_Left.png", 2.5f, -2),
      P("PA7_Machine2_Right.png", 40.5f, -2),
      P("PA7_Food_tray-1-1.png", 21.5f, -12).z(-1).opacity(trayOpacity).keep(tray),
  });
}

// The heat row here has z -1, while the like machine on floor 2 leaves z at its default, so the
// two are not interchangeable.
std::vector<Piece> Floor7() {
  return Join(Overhead(218.5f, 1, 86.5f, 365.5f),
              std::vector<Piece>{
                  DonutBelt(),
                  Blender(&M::Floor7Drop),
                  WafflePress(408.5f, 248, &M::Floor7Machine2A, &M::Floor7Machine2ATray, 255),
                  P("PA2_Machine3_MainPart.png", 342.5f, -17).z(15).anchor(0.5f, 0).keep(&M::Floor7Machine3).with({
                      P("PA2_Machine3_Heat.png", 38, 66.62f).z(-1).opacity(100).keep(&M::Floor7Machine3Heat),
                  }),
                  WafflePress(275.5f, 253, &M::Floor7Machine2B, &M::Floor7Machine2BTray, 0),
                  P("PA6_Machine1_MainPart.png", 226.5f, 205).z(12).anchor(0.5f, 1).keep(&M::Floor7Machine4).with(CreamPress()),
              });
}

// The wheels are two rows because the belts differ in height: 20 wheels from x 8.5 end at 388.5,
// and 6 more from 408.5 end at 508.5, keeping the step of 20 across the join but dropping y from
// 26 to 16. The machine at x 388 is spread over several top rows with z from 8 to 16; its top and
// slider are not children of its body, so they do not follow it.
std::vector<Piece> Floor8() {
  return Join(Overhead(188.5f, 0.6f, 106.5f, 245.5f),
              std::vector<Piece>{
                  P("PA0_Roller_0.png", 199, 50).z(5).loop(RollerAni_Floor0),
                  P("PA0_RollerBlackImg.png", 217.5f, 25.95f).with(Legs(-12.53f)),
                  P("PA8_RollerAni_0.png", 460.5f, 38).z(5).loop(RollerAniSmall_Floor0),
                  P("PA0_RollerWheel.png", 8.5f, 26).z(5).times(20, 20, 0).spin(1.2f, -1),
                  P("PA0_RollerWheel.png", 408.5f, 16).z(5).times(6, 20, 0).spin(1.2f, -1),
                  P("PA8_Machine0_2.png", 485.5f, 158).z(15).with({
                      P("PA8_Machine0_Ani0.png", 31.5f, 40.5f).loop(CreamAni_Floor8),
                      P("PA8_Machine0_1.png", 31, 25.5f).anchor(0.5f, 1).keep(&M::Floor8Machine0),
                  }),
                  P("PA8_Machine1_6.png", 388.5f, 53).z(15).with({
                      P("PA8_Machine1_4.png", 63, 164.5f).with({
                          P("PA8_Machine1_1.png", 30, 21.5f),
                          P("PA8_Machine1_2.png", 95, 22.5f),
                          P("PA8_Machine1_1.png", 51, 20.5f).z(-2).keep(&M::Floor8Machine1Arm),
                          P("PA8_Machine1_2.png", 74, 25.5f).keep(&M::Floor8Machine1Hand),
                      }),
                      P("PA8_Machine1_5.png", 63, 164.5f).z(16),
                      P("PA8_Machine1_Heat.png", 65, 89.5f).z(-10),
                  }),
                  P("PA8_Machine1_Back.png", 387.5f, 67.79f).z(8),
                  P("PA8_Machine1_3.png", 393.5f, 42.05f).z(9).keep(&M::Floor8Machine1Top),
                  P("PA8_Machine1_7.png", 421.5f, 165).z(16).keep(&M::Floor8Machine1Slider),
                  P("PA8_Machine3_1.png", 274.5f, 78).z(16).with({
                      P("PA8_Machine3_3.png", 34, 73).keep(&M::Floor8Machine3Left),
                      P("PA8_Machine3_4.png", 52, 73.49f).keep(&M::Floor8Machine3Right),
                  }),
                  P("PA8_Machine3_2.png", 304.5f, 94).z(16),
                  P("PA6_Machine1_MainPart.png", 243.5f, 210).z(12).anchor(0.5f, 1).keep(&M::Floor8Machine4).with(Join(
                      CreamPress(),
                      std::vector<Piece>{P("PA0_CreameDrop.png", 22, -15).z(-4).anchor(0.5f, 1).scale(0).keep(&M::Floor8CreamDrop)})),
                  P("PA6_Machine2_MainPart.png", 194.5f, 214).z(12).anchor(0.5f, 1).keep(&M::Floor8Machine5).with(
                      Decorator("PA8_DecorationItem_4.png")),
              });
}

// The 14 rounds run from x 51.03 to 51.03 + 13 * 25 = 376.03 in the belt's own coordinates. Unlike
// floor 1, the oven's heat starts at opacity 0, so the oven begins without a glow.
std::vector<Piece> Floor9() {
  return {
      P("PA9_Roller_0.png", 232.5f, 45).z(5).scale(1.37f).loop(RollerAni_Floor9).with({
          P("PA9_StandDownSide.png", 199.93f, 5.58f),
          P("PA9_RollerBottom.png", 197.01f, 6.59f),
          P("PA9_RollerRound.png", 51.03f, 6.86f).times(14, 25, 0).spin(2, +1),
      }),
      P("PA9_Machine1_pipe.png", 488.5f, 213).z(15).anchor(0.5f, 1).jitter().keep(&M::Floor9Machine1).with({
          P("PA9_Machine1_back.png", 8.5f, 80).z(-1),
          P("PA9_Machine1_liquid-pipe.png", 4.5f, 90),
          P("PA9_Machine1_light.png", 8.5f, 60),
          P("PA0_YelloDrop.png", 10.47f, 7).z(-1).anchor(0.5f, 1).scale(0).keep(&M::Floor9YellowDrop),
      }),
      Oven("PA9_Oven_MainPart.png", 416.5f, -3, &M::Floor9Oven,
           {P("PA9_Oven_heat.png", 39, 65).opacity(0).keep(&M::Floor9OvenHeat),
            P("PA9_Oven_button.png", 22, 126).z(15),
            P("PA9_Oven_on.png", 29, 141).hidden().keep(&M::Floor9OvenOn),
            P("PA9_Oven_off.png", 15, 140).hidden().keep(&M::Floor9OvenOff)}),
      P("PA9_Machin3_MainPart.png", 346.5f, 234).z(25).anchor(0.5f, 1).keep(&M::Floor9Machine3).with({
          P("PA9_FoodBowl_5.png", 30, 18).opacity(0).keep(&M::Floor9Machine3Bowl),
      }),
      P("PA9_Machine4_pipe.png", 287.5f, 236).z(15).anchor(0.5f, 1).jitter().keep(&M::Floor9Machine4).with({
          P("PA9_Machine4_Back.png", 4.5f, 80),
          P("PA9_Machine4_up.png", 6.5f, 79),
          P("PA9_ChockLateDrop.png", 5.5f, 39).anchor(0.5f, 1).scale(0).keep(&M::Floor9ChocolateDrop),
      }),
      P("PA9_Machine5_Pipe.png", 229.5f, 231).anchor(0.5f, 1).jitter().keep(&M::Floor9Machine5).with({
          P("PA9_Machine5_Back.png", 4.5f, 75),
          P("PA6_Machine2_Metere.png", 3.5f, 93).with(MeterFace()),
      }),
  };
}

}  // namespace

// The reference stays valid for the rest of the program, so callers may hold on to it or to its
// rows.
const std::vector<Piece>& FloorLinePieces(int floor) {
  // All ten tables are built on the first call, whichever floor is asked for. That may come before
  // the animations are loaded, since rows hold only the addresses of their variables. A new floor
  // needs an entry here, a larger array size and a wider range check below.
  static const std::vector<Piece> kFloors[10] = {Floor0(), Floor1(), Floor2(), Floor3(), Floor4(),
                                                 Floor5(), Floor6(), Floor7(), Floor8(), Floor9()};
  // An empty table to refer to, so a caller can loop over the result without testing the floor
  // first: -1 and 10 both end up here.
  static const std::vector<Piece> kNone;
  return floor >= 0 && floor < 10 ? kFloors[floor] : kNone;
}

// Sets only the members named by this floor's rows; the fields of other floors keep whatever they
// held. Building the same floor again puts the new nodes in its fields.
void BuildFloorLine(PlayareaMachines& members, int floor, stage::Node* wall) {
  if (!wall) return;
  // One collection serves the whole line, so motions from every row and child are handed over
  // together.
  IdleMotions motions;
  for (const Piece& piece : FloorLinePieces(floor)) PlacePiece(piece, wall, &members, nullptr, &motions);
  // Comes after the loop because placing a piece only gathers its motion; without this call the
  // line would stand still. motions is local, so this is also the last chance to pass them on.
  motions.attach(wall);
}

}  // namespace line
