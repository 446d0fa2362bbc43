/*
 * Holds one named pointer for each part of a floor's line that is needed after building. The
 * tables name these fields through keep(), PlacePiece fills them as it makes the nodes, and
 * Playarea passes itself as the struct to be filled. Forward declarations are enough, as only
 * pointers are stored.
 */
#pragma once
// The machine parts of the ten floors' lines, kept for the product runs (Floor0Machine1 ...
// Floor9Machine5): the line builder sets them, the runs only add actions to them.
namespace stage {
class Sprite;
class ParticleSystemQuad;
}  // namespace stage

// A field is null until its floor has been built, so test it or build first. The struct has no
// destructor and frees nothing. Renaming or removing a field means changing the row that keeps it.
struct PlayareaMachines {
  stage::Sprite* Floor0Machine1 = nullptr;
  stage::Sprite* Floor0YellowDrop = nullptr;
  stage::Sprite* Floor0Machine2 = nullptr;
  // A particle system, so it needs the keep() overload for particles; it is built stopped.
  stage::ParticleSystemQuad* Floor0Smoke = nullptr;
  stage::Sprite* Floor0Machine3 = nullptr;
  stage::Sprite* Floor0Machine4 = nullptr;

  stage::Sprite* Floor1Oven = nullptr;
  stage::Sprite* Floor1OvenHeat = nullptr;
  // Both lamps are built hidden, so neither shows until a run makes it visible.
  stage::Sprite* Floor1OvenOn = nullptr;
  stage::Sprite* Floor1OvenOff = nullptr;
  stage::Sprite* Floor1LiquidDrop = nullptr;
  stage::Sprite* Floor1Machine2 = nullptr;
  stage::Sprite* Floor1Machine2Item = nullptr;

  stage::Sprite* Floor2Drop = nullptr;
  stage::Sprite* Floor2Machine2 = nullptr;
  stage::Sprite* Floor2Machine2Part = nullptr;
  stage::Sprite* Floor2Machine3 = nullptr;
  stage::Sprite* Floor2Machine3Heat = nullptr;

  stage::Sprite* Floor3Machine1 = nullptr;
  stage::Sprite* Floor3Machine2Top = nullptr;
  stage::ParticleSystemQuad* Floor3Snow = nullptr;
  stage::Sprite* Floor3Machine2 = nullptr;
  stage::Sprite* Floor3Machine3 = nullptr;
  stage::Sprite* Floor3Machine4 = nullptr;

  stage::Sprite* Floor4Machine1 = nullptr;
  stage::Sprite* Floor4Machine2 = nullptr;
  stage::Sprite* Floor4Machine3 = nullptr;

  stage::Sprite* Floor5Machine1 = nullptr;
  stage::Sprite* Floor5Machine2 = nullptr;
  stage::Sprite* Floor5Machine3 = nullptr;
  // Each arm's outer part is a child of this node and has no field.
  stage::Sprite* Floor5Machine3Left = nullptr;
  stage::Sprite* Floor5Machine3Right = nullptr;
  stage::Sprite* Floor5Machine3Berry = nullptr;

  stage::Sprite* Floor6Machine1 = nullptr;
  stage::Sprite* Floor6CreamDrop = nullptr;
  stage::Sprite* Floor6Machine2 = nullptr;

  stage::Sprite* Floor7Drop = nullptr;
  stage::Sprite* Floor7Machine2A = nullptr;
  stage::Sprite* Floor7Machine2ATray = nullptr;
  stage::Sprite* Floor7Machine3 = nullptr;
  stage::Sprite* Floor7Machine3Heat = nullptr;
  stage::Sprite* Floor7Machine2B = nullptr;
  // Starts at opacity 0, while the tray of press A starts at 255.
  stage::Sprite* Floor7Machine2BTray = nullptr;
  stage::Sprite* Floor7Machine4 = nullptr;

  stage::Sprite* Floor8Machine0 = nullptr;
  stage::Sprite* Floor8Machine1Arm = nullptr;
  stage::Sprite* Floor8Machine1Hand = nullptr;
  stage::Sprite* Floor8Machine1Top = nullptr;
  stage::Sprite* Floor8Machine1Slider = nullptr;
  stage::Sprite* Floor8Machine3Left = nullptr;
  stage::Sprite* Floor8Machine3Right = nullptr;
  stage::Sprite* Floor8Machine4 = nullptr;
  // A child of Floor8Machine4, built at scale 0.
  stage::Sprite* Floor8CreamDrop = nullptr;
  stage::Sprite* Floor8Machine5 = nullptr;

  stage::Sprite* Floor9Machine1 = nullptr;
  stage::Sprite* Floor9YellowDrop = nullptr;
  stage::Sprite* Floor9Oven = nullptr;
  stage::Sprite* Floor9OvenHeat = nullptr;
  stage::Sprite* Floor9OvenOn = nullptr;
  stage::Sprite* Floor9OvenOff = nullptr;
  stage::Sprite* Floor9Machine3 = nullptr;
  stage::Sprite* Floor9Machine3Bowl = nullptr;
  stage::Sprite* Floor9Machine4 = nullptr;
  stage::Sprite* Floor9ChocolateDrop = nullptr;
  stage::Sprite* Floor9Machine5 = nullptr;
};
