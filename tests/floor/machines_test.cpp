// The floors' production lines: every kept machine part where it hangs and how it rests, the rest
// it comes back to after a product has passed, the idle motions' tempos from the random seam, the
// hue cycle of the lights.
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/particles.h"
#include "engine/sprite.h"
#include "floor/machine_tables.h"
#include "floor/product_run_table.h"
#include "tests/screens/game_fixture.h"
#include "ui/custom_actions.h"
#include "ui/effects.h"

using stage::Node;
using stage::Vec2;
using namespace line;
using namespace productrun;
using M = PlayareaMachines;

namespace {

// The wall the tests hang a floor's line on: as wide as the packing machine implies.
constexpr float kWallWidth = 514;
constexpr float kWallHeight = 240;

// Each test starts on an empty scene: SetUp launches the game, swaps its scene for a bare one and
// plays a frame before any wall is added. The light test counts on this, since it searches the
// whole scene and expects to find one light.
class MachinesTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
    director()->replaceScene(stage::Scene::create());
    frame();
  }
  // The wall gets no position, so it lies at the scene's origin and several walls lie on top of
  // one another. A test that wants a wall elsewhere moves it after this call.
  Node* newWall() {
    Node* wall = Node::create();
    wall->setContentSize(stage::Size(kWallWidth, kWallHeight));
    scene()->addChild(wall);
    return wall;
  }
  // Every floor on a wall of its own.
  std::vector<Node*> buildAll(M& m) {
    // All ten floors share one M, each filling its own members, and a wall's index in the result
    // is its floor. Callers use that index to start a floor's run on the right wall.
    std::vector<Node*> walls;
    for (int f = 0; f < 10; ++f) {
      walls.push_back(newWall());
      BuildFloorLine(m, f, walls.back());
    }
    return walls;
  }
};

// A plain node gives an empty string and a particle system the word "particle", the same word its
// table row holds, so both kinds of part go through one comparison.
std::string pictureOf(const Node* n) {
  if (auto* s = dynamic_cast<const stage::Sprite*>(n)) return s->getPictureName();
  if (dynamic_cast<const stage::ParticleSystemQuad*>(n)) return "particle";
  return "";
}

// How a kept part rests between runs.
struct Rest {
  // The defaults describe a part in full view that keeps still: natural size, opaque, visible. A
  // row with an empty rest, {}, asks for just that.
  float scale = 1;
  int opacity = 255;
  bool visible = true;
  bool jitters = false;
  bool emitting = true;  // particles
};
// Each of these helpers starts from the default rest and changes one field, so Opacity(100) still
// asks for scale 1, a visible part and no jitter.
Rest Scale0() { Rest r; r.scale = 0; return r; }
Rest Opacity(int o) { Rest r; r.opacity = o; return r; }
Rest Hidden() { Rest r; r.visible = false; return r; }
Rest Jitters() { Rest r; r.jitters = true; return r; }
Rest Stopped() { Rest r; r.emitting = false; return r; }

// A row sets exactly one of the two member pointers and leaves the other null; nodeOf picks by
// that. Pointers to members, not to nodes, let one static table be read against any M, before or
// after its floors are built.
struct Kept {
  int floor;
  const char* name;
  stage::Sprite* M::*sprite;
  stage::ParticleSystemQuad* M::*particle;
  const char* picture;  // "particle" for particle systems
  const char* parent;   // "wall", a kept part's name, or the parent's picture
  // In the parent's coordinates, as getPosition gives it, so a part hanging from another kept part
  // has small numbers: the drop at {25, -19} is measured within Floor0Machine1, not on the wall.
  Vec2 position;
  int z;
  Vec2 anchor;
  Rest rest;
};
// Fills the first four fields of a row: S(0, Floor0Machine1) becomes 0, "Floor0Machine1",
// &M::Floor0Machine1, nullptr. Name and member come from one token, so a failure message can't
// name another part than the one checked.
#define S(f, name) f, #name, &M::name, nullptr
#define PS(f, name) f, #name, nullptr, &M::name
const Vec2 kC(0.5f, 0.5f), kTop(0.5f, 1), kBottom(0.5f, 0);

// Order matters within a floor: a row that names a kept part as its parent must come after that
// part's own row. The hanging test collects parts by name as it goes, and a name it hasn't met yet
// is taken for a picture, so the check would fail. Floor0YellowDrop therefore follows
// Floor0Machine1.
const std::vector<Kept>& keptParts() {
  static const std::vector<Kept> rows = {
      {S(0, Floor0Machine1), "PA0_Machine1_MainBackPart.png", "wall", {472.5f, 228}, 0, kTop, {}},
      {S(0, Floor0YellowDrop), "PA0_YelloDrop.png", "Floor0Machine1", {25, -19}, 0, kTop, Scale0()},
      {S(0, Floor0Machine2), "PA0_Machine2_MainPart.png", "wall", {405.5f, 31}, 11, kBottom, {}},
      {PS(0, Floor0Smoke), "particle", "PA0_Machine2_Pipe.png", {24, 49}, 0, kC, Stopped()},
      {S(0, Floor0Machine3), "PA0_Machine3MainPart.png", "wall", {347.5f, 222}, 0, kTop, {}},
      {S(0, Floor0Machine4), "PA0_Machine4MainPart.png", "wall", {280.5f, 222}, 0, kTop, {}},
      {S(1, Floor1Oven), "PA1_OvenMain.png", "wall", {403, -11}, 15, kBottom, {}},
      {S(1, Floor1OvenHeat), "PA9_Oven_heat.png", "Floor1Oven", {37.5f, 45}, 0, kC, Opacity(100)},
      {S(1, Floor1OvenOn), "PA9_Oven_on.png", "Floor1Oven", {43.5f, 115}, 0, kC, Hidden()},
      {S(1, Floor1OvenOff), "PA9_Oven_off.png", "Floor1Oven", {26.5f, 113}, 0, kC, Hidden()},
      {S(1, Floor1LiquidDrop), "PA1_LiquidDropAni_0.png", "PA1_Machine1_Item4.png", {36, 16}, 0, kTop, Scale0()},
      {S(1, Floor1Machine2), "PA1_Machine2_MainPart.png", "wall", {289.5f, 256}, 15, kTop, {}},
      {S(1, Floor1Machine2Item), "PA1_FoodItem_5.png", "Floor1Machine2", {27, 13}, 0, kC, Opacity(0)},
      {S(2, Floor2Drop), "PA2_DropAni_9.png", "PA2_Machine1_1.png", {37.47f, 14.5f}, 0, kTop, Scale0()},
      {S(2, Floor2Machine2), "PA2_Machine2_1.png", "wall", {387.5f, 239}, 16, kTop, {}},
      {S(2, Floor2Machine2Part), "PA2_Machine2_3.png", "Floor2Machine2", {12.5f, -60}, 0, kTop, {}},
      {S(2, Floor2Machine3), "PA2_Machine3_MainPart.png", "wall", {307.5f, -13.39f}, 15, kBottom, {}},
      {S(2, Floor2Machine3Heat), "PA2_Machine3_Heat.png", "Floor2Machine3", {38, 66.62f}, 0, kC, Opacity(100)},
      {S(3, Floor3Machine1), "PA3_Machine1_Stand.png", "wall", {479.5f, 112}, 8, kC, {}},
      {S(3, Floor3Machine2Top), "PA3_Machine2_3.png", "wall", {384.5f, -9}, 15, kBottom, {}},
      {PS(3, Floor3Snow), "particle", "Floor3Machine2Top", {41, 59}, 0, kC, Stopped()},
      {S(3, Floor3Machine2), "PA3_Machine2_1.png", "wall", {384.5f, 210.95f}, 15, kTop, Jitters()},
      {S(3, Floor3Machine3), "PA3_Machine3_1.png", "wall", {309.5f, 219}, 0, kTop, Jitters()},
      {S(3, Floor3Machine4), "PA3_Machine4_1.png", "wall", {243.5f, 252}, 0, kTop, Jitters()},
      {S(4, Floor4Machine1), "PA4_Machine1_1.png", "PA5_MachineCommonUperPart.png", {19.06f, 23}, -1, kTop, {}},
      {S(4, Floor4Machine2), "Machine2_Cream1.png", "PA5_MachineCommonUperPart.png", {18, 0}, 0, kTop, {}},
      {S(4, Floor4Machine3), "PA3_Machine4_1.png", "wall", {239.92f, 239}, 20, kTop, Jitters()},
      {S(5, Floor5Machine1), "Machine1_BackPart.png", "PA5_MachineCommonUperPart.png", {18, 0}, 0, kTop, {}},
      {S(5, Floor5Machine2), "Machine2_Cream1.png", "PA5_MachineCommonUperPart.png", {18, 0}, 0, kTop, {}},
      {S(5, Floor5Machine3), "PA5_Machine3_Part1.png", "PA5_MachineCommonUperPart.png", {18, 61}, -1, kTop, {}},
      {S(5, Floor5Machine3Left), "PA5_Machine3_Left1.png", "PA5_Machine3_UperPart.png", {6.5f, 4.5f}, 0, {0.8f, 0.8f}, {}},
      {S(5, Floor5Machine3Right), "PA5_Machine3_Right1.png", "PA5_Machine3_UperPart.png", {28.5f, 3.5f}, 0, {0.26f, 0.82f}, {}},
      {S(5, Floor5Machine3Berry), "PA5_Machine3_SingleStrawBerry.png", "Floor5Machine3", {10.18f, -36}, 0, kC, {}},
      {S(6, Floor6Machine1), "PA6_Machine1_MainPart.png", "wall", {300.5f, 206}, 12, kTop, {}},
      {S(6, Floor6CreamDrop), "PA0_CreameDrop.png", "Floor6Machine1", {22, -15}, -4, kTop, Scale0()},
      {S(6, Floor6Machine2), "PA6_Machine2_MainPart.png", "wall", {241.5f, 205}, 0, kTop, {}},
      {S(7, Floor7Drop), "PA2_DropAni_9.png", "PA2_Machine1_1.png", {37.47f, 14.5f}, 0, kTop, Scale0()},
      {S(7, Floor7Machine2A), "PA7_Machine2_MainPart.png", "wall", {408.5f, 248}, 15, kTop, {}},
      {S(7, Floor7Machine2ATray), "PA7_Food_tray-1-1.png", "Floor7Machine2A", {21.5f, -12}, -1, kC, {}},
      {S(7, Floor7Machine3), "PA2_Machine3_MainPart.png", "wall", {342.5f, -17}, 15, kBottom, {}},
      {S(7, Floor7Machine3Heat), "PA2_Machine3_Heat.png", "Floor7Machine3", {38, 66.62f}, -1, kC, Opacity(100)},
      {S(7, Floor7Machine2B), "PA7_Machine2_MainPart.png", "wall", {275.5f, 253}, 15, kTop, {}},
      {S(7, Floor7Machine2BTray), "PA7_Food_tray-1-1.png", "Floor7Machine2B", {21.5f, -12}, -1, kC, Opacity(0)},
      {S(7, Floor7Machine4), "PA6_Machine1_MainPart.png", "wall", {226.5f, 205}, 12, kTop, {}},
      {S(8, Floor8Machine0), "PA8_Machine0_1.png", "PA8_Machine0_2.png", {31, 25.5f}, 0, kTop, {}},
      {S(8, Floor8Machine1Arm), "PA8_Machine1_1.png", "PA8_Machine1_4.png", {51, 20.5f}, -2, kC, {}},
      {S(8, Floor8Machine1Hand), "PA8_Machine1_2.png", "PA8_Machine1_4.png", {74, 25.5f}, 0, kC, {}},
      {S(8, Floor8Machine1Top), "PA8_Machine1_3.png", "wall", {393.5f, 42.05f}, 9, kC, {}},
      {S(8, Floor8Machine1Slider), "PA8_Machine1_7.png", "wall", {421.5f, 165}, 16, kC, {}},
      {S(8, Floor8Machine3Left), "PA8_Machine3_3.png", "PA8_Machine3_1.png", {34, 73}, 0, kC, {}},
      {S(8, Floor8Machine3Right), "PA8_Machine3_4.png", "PA8_Machine3_1.png", {52, 73.49f}, 0, kC, {}},
      {S(8, Floor8Machine4), "PA6_Machine1_MainPart.png", "wall", {243.5f, 210}, 12, kTop, {}},
      {S(8, Floor8CreamDrop), "PA0_CreameDrop.png", "Floor8Machine4", {22, -15}, -4, kTop, Scale0()},
      {S(8, Floor8Machine5), "PA6_Machine2_MainPart.png", "wall", {194.5f, 214}, 12, kTop, {}},
      {S(9, Floor9Machine1), "PA9_Machine1_pipe.png", "wall", {488.5f, 213}, 15, kTop, Jitters()},
      {S(9, Floor9YellowDrop), "PA0_YelloDrop.png", "Floor9Machine1", {10.47f, 7}, -1, kTop, Scale0()},
      {S(9, Floor9Oven), "PA9_Oven_MainPart.png", "wall", {416.5f, -3}, 15, kBottom, {}},
      {S(9, Floor9OvenHeat), "PA9_Oven_heat.png", "Floor9Oven", {39, 65}, 0, kC, Opacity(0)},
      {S(9, Floor9OvenOn), "PA9_Oven_on.png", "Floor9Oven", {29, 141}, 0, kC, Hidden()},
      {S(9, Floor9OvenOff), "PA9_Oven_off.png", "Floor9Oven", {15, 140}, 0, kC, Hidden()},
      {S(9, Floor9Machine3), "PA9_Machin3_MainPart.png", "wall", {346.5f, 234}, 25, kTop, {}},
      {S(9, Floor9Machine3Bowl), "PA9_FoodBowl_5.png", "Floor9Machine3", {30, 18}, 0, kC, Opacity(0)},
      {S(9, Floor9Machine4), "PA9_Machine4_pipe.png", "wall", {287.5f, 236}, 15, kTop, Jitters()},
      {S(9, Floor9ChocolateDrop), "PA9_ChockLateDrop.png", "Floor9Machine4", {5.5f, 39}, 0, kTop, Scale0()},
      {S(9, Floor9Machine5), "PA9_Machine5_Pipe.png", "wall", {229.5f, 231}, 0, kTop, Jitters()},
  };
  return rows;
}
#undef S
#undef PS

// Null as long as the part's floor has not been built into m, which the tests use to see that a
// floor leaves the others' members alone. The casts bring both kinds of pointer to one type, as
// the conditional needs.
Node* nodeOf(const M& m, const Kept& k) {
  return k.sprite ? static_cast<Node*>(m.*k.sprite) : static_cast<Node*>(m.*k.particle);
}

// A jittering part strays at most 1.5 to the left of its place.
constexpr float kJitterReach = 1.5f;

}  // namespace

// Each floor is built into a fresh M, so a member set for a wrong floor shows as a pointer that
// should have been null. No frame is played between building and checking: this is the state the
// line is left in by the build itself.
TEST_F(MachinesTest, EveryKeptPartHangsWhereItBelongsAndRests) {
  for (int floor = 0; floor < 10; ++floor) {
    M m;
    Node* wall = newWall();
    BuildFloorLine(m, floor, wall);
    std::map<std::string, Node*> byName;
    for (const Kept& k : keptParts()) {
      Node* n = nodeOf(m, k);
      if (k.floor != floor) {
        EXPECT_EQ(n, nullptr) << k.name << " set by building floor " << floor;
        continue;
      }
      // This check ends the test where the others go on, because everything below reads through n.
      ASSERT_NE(n, nullptr) << k.name;
      // Entered before the parent is looked up, and only for the floor in hand, so a parent's name
      // finds the node built on this wall.
      byName[k.name] = n;
      SCOPED_TRACE(k.name);
      EXPECT_EQ(pictureOf(n), k.picture);
      const std::string parent = k.parent;
      if (parent == "wall") {
        EXPECT_EQ(n->getParent(), wall);
      } else if (byName.count(parent)) {
        EXPECT_EQ(n->getParent(), byName[parent]);
      } else {
        // A parent that is not kept has no name to find it by, so its picture has to identify it.
        // Several parents share a picture, as PA5_MachineCommonUperPart.png does, and this check
        // can't tell those apart.
        EXPECT_EQ(pictureOf(n->getParent()), parent);
      }
      // A jitter moves its part left and back, never to the right of its place, so the range is
      // one-sided: a part placed at 488.5 may stand anywhere from 487 to 488.5, with a thousandth
      // to spare for rounding.
      if (k.rest.jitters) {
        EXPECT_LE(n->getPositionX(), k.position.x + 1e-3f);
        EXPECT_GE(n->getPositionX(), k.position.x - kJitterReach - 1e-3f);
      } else {
        EXPECT_FLOAT_EQ(n->getPositionX(), k.position.x);
      }
      EXPECT_FLOAT_EQ(n->getPositionY(), k.position.y);
      EXPECT_EQ(n->getLocalZOrder(), k.z);
      EXPECT_EQ(n->getAnchorPoint(), k.anchor);
      EXPECT_FLOAT_EQ(n->getScaleX(), k.rest.scale);
      EXPECT_FLOAT_EQ(n->getScaleY(), k.rest.scale);
      EXPECT_EQ(n->getOpacity(), k.rest.opacity);
      EXPECT_EQ(n->isVisible(), k.rest.visible);
      if (auto* p = dynamic_cast<stage::ParticleSystemQuad*>(n)) {
        EXPECT_EQ(p->isActive(), k.rest.emitting);
      }
      // The line's idle motions are not actions: the runs' actions find the parts free.
      EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
    // The text after << is evaluated only when the check fails, so begin() is read only when the
    // set has an element.
    EXPECT_TRUE(stage::missingPictures().empty()) << "floor " << floor << ": " << *stage::missingPictures().begin();
  }
}

// Compares each part with itself from before the runs, not with the table, so the test holds for
// values the table doesn't list, such as rotation. All ten floors run at once in one M.
TEST_F(MachinesTest, AfterAProductHasPassedEveryPartRestsAgainButThreeThatDriftByTheRunTable) {
  M m;
  std::vector<Node*> walls = buildAll(m);
  struct State {
    Vec2 position;
    float scaleX, scaleY, rotation;
    int opacity;
    bool visible;
  };
  // Copies the values out of the node, so that what was noted before the runs stays put while the
  // node moves on.
  auto stateOf = [](Node* n) {
    return State{n->getPosition(), n->getScaleX(), n->getScaleY(), n->getRotation(), n->getOpacity(), n->isVisible()};
  };
  std::map<std::string, State> before;
  for (const Kept& k : keptParts()) before[k.name] = stateOf(nodeOf(m, k));
  for (int f = 0; f < 10; ++f) StartProductRun(m, f, walls[f], nullptr);
  advance(9);  // longer than the longest run, and the machines' motions have ended

  // Where the run table leaves a part other than where the line put it.
  const std::map<std::string, Vec2> drift = {
      {"Floor7Machine2A", {412.5f, 260}}, {"Floor7Machine2B", {276, 260}}, {"Floor9Machine3", {346.5f, 236}}};
  for (const Kept& k : keptParts()) {
    SCOPED_TRACE(k.name);
    const State was = before[k.name];
    const State now = stateOf(nodeOf(m, k));
    auto d = drift.find(k.name);
    Vec2 expected = d == drift.end() ? was.position : d->second;
    // Guards the drift list itself: an entry equal to the part's starting place would no longer
    // describe a drift. Floor7Machine2A, for one, goes from {408.5, 248} to {412.5, 260}.
    if (d != drift.end()) {
      EXPECT_NE(was.position, d->second);
    }
    // Both readings of a jittering part may fall anywhere within its reach, so they can differ by
    // the full 1.5 in either direction: 488.5 before and 487 now, or the reverse.
    EXPECT_NEAR(now.position.x, expected.x, k.rest.jitters ? kJitterReach : 1e-3f);
    EXPECT_NEAR(now.position.y, expected.y, 1e-3f);
    EXPECT_FLOAT_EQ(now.scaleX, was.scaleX);
    EXPECT_FLOAT_EQ(now.scaleY, was.scaleY);
    EXPECT_FLOAT_EQ(now.rotation, was.rotation);
    // The Brownie oven's glow is half lit only until the first Brownie.
    EXPECT_EQ(now.opacity, std::string(k.name) == "Floor1OvenHeat" ? 0 : was.opacity);
    EXPECT_EQ(now.visible, was.visible);
  }
}

namespace {

// Where everything on the walls stands, turns and shows.
std::string looksOf(const std::vector<Node*>& walls) {
  // Numbers are written with the stream's default six significant digits, so 487.12345 becomes
  // 487.123 and smaller differences don't count. Nodes come in the order of the walk, which makes
  // two builds of the same floors comparable line by line.
  std::ostringstream out;
  for (Node* wall : walls)
    wall->enumerate([&](Node* n) {
      out << pictureOf(n) << " " << n->getPositionX() << "," << n->getPositionY() << " r" << n->getRotation() << " s"
          << n->getScaleX() << "\n";
    });
  return out.str();
}

// The standard fixes what mt19937 yields for a seed, so these draws are the same on every
// platform. The 4000 are far more than the 71 that building all ten floors takes.
std::vector<uint32_t> drawsFromSeed(uint32_t seed) {
  std::mt19937 mt(seed);
  std::vector<uint32_t> draws(4000);
  for (uint32_t& d : draws) d = mt();
  return draws;
}

}  // namespace

TEST_F(MachinesTest, TheSameSeedGivesTheSameTemposAndAnotherSeedOthers) {
  auto buildAndRun = [&](uint32_t seed) {
    setRandomDraws(drawsFromSeed(seed));
    M m;
    std::vector<Node*> walls = buildAll(m);
    // Read after the build and before any time passes, so it counts the draws of building alone.
    const size_t draws = random().drawsMade();
    advance(3.7);
    std::string looks = looksOf(walls);
    // Takes this build off the scene, so that the next one is played by itself.
    for (Node* w : walls) w->removeFromParent();
    return std::make_pair(draws, looks);
  };
  auto first = buildAndRun(7);
  auto again = buildAndRun(7);
  auto other = buildAndRun(8);
  // Jitters draw four tempos, sways two, drips one, rocking parts three.
  const size_t expectedDraws = (3 + 4 + 3 + 3) * 4 /*jitters*/ + 3 * 2 /*sways*/ + 4 /*drips*/ + 3 * 3 /*rocks*/;
  // 13 jitters make 52, 3 sways 6, 4 drips 4 and 3 rocking parts 9, 71 in all. Adding or removing
  // a motion that draws changes this sum, and also shifts which draw each later motion gets.
  EXPECT_EQ(first.first, expectedDraws);
  EXPECT_EQ(again.first, expectedDraws);
  EXPECT_EQ(first.second, again.second);
  EXPECT_NE(first.second, other.second);
}

TEST_F(MachinesTest, AJitterTakesItsTemposFromTheDraws) {
  // Floor 9's pipes knock left in 0.1 + 0.03 r and back in 0.1 + 0.03 r', r from one draw each.
  struct Case {
    uint32_t draw;
    float leftAt01, leftAt02;  // how far left of its place the first pipe is 0.1 s and 0.2 s after the build
  };
  // With draw 0, r is 0 and each way takes 0.1 s: the pipe is 1 to the left at 0.1 s and home at
  // 0.2 s. With the largest draw, r is about 1 and each way takes 0.13 s: at 0.1 s it is 0.1 /
  // 0.13, about 0.77, to the left; at 0.2 s it is 0.07 s into its way back, about 0.46 to the
  // left.
  for (const Case& c : {Case{0, 1, 0}, Case{4294967295u, 0.1f / 0.13f, 1 - 0.07f / 0.13f}}) {
    // The cases count on this one value answering every draw of the build, so that the way left
    // and the way back take equally long.
    setRandomDraws({c.draw});
    M m;
    Node* wall = newWall();
    BuildFloorLine(m, 9, wall);
    advance(0.1);
    EXPECT_NEAR(m.Floor9Machine1->getPositionX(), 488.5f - c.leftAt01, 1e-3) << c.draw;
    advance(0.1);
    EXPECT_NEAR(m.Floor9Machine1->getPositionX(), 488.5f - c.leftAt02, 1e-3) << c.draw;
    wall->removeFromParent();
  }
}

TEST_F(MachinesTest, ALightCyclesItsHueThroughThirteenValuesEveryPointSixFiveSeconds) {
  M m;
  BuildFloorLine(m, 0, newWall());
  std::vector<SpriteWithHue*> lights = findAll<SpriteWithHue>();
  ASSERT_EQ(lights.size(), 1u);
  SpriteWithHue* light = lights[0];
  std::vector<float> seen;
  // Fourteen values must turn up within these 60 frames: the thirteen of the cycle and the first
  // one again. The loop stops as soon as the fourteenth is in.
  for (int i = 0; i < 60; ++i) {
    frame();
    // Notes a hue only when it differs from the last one noted, so a value held for several frames
    // counts once. Neighbouring hues lie 0.5 apart, far above the threshold.
    if (seen.empty() || std::fabs(seen.back() - light->getHue()) > 1e-4f) seen.push_back(light->getHue());
    if (seen.size() == 14) break;
  }
  ASSERT_EQ(seen.size(), 14u);
  // From 0.2 for k = 0 up to 6.2 for k = 12; the fourteenth value then shows the cycle starting
  // over at 0.2 instead of going on to 6.7.
  for (int k = 0; k < 13; ++k) EXPECT_NEAR(seen[k], 0.2f + 0.5f * k, 1e-4) << k;
  EXPECT_NEAR(seen[13], 0.2f, 1e-6);
}

// -1 and 10 are the nearest numbers on either side of the valid floors 0 to 9. The wall must stay
// empty and every kept member null.
TEST_F(MachinesTest, AFloorOutsideTheBuildingBuildsNothing) {
  for (int floor : {-1, 10}) {
    M m;
    Node* wall = newWall();
    BuildFloorLine(m, floor, wall);
    EXPECT_EQ(wall->getChildrenCount(), 0u) << floor;
    for (const Kept& k : keptParts()) EXPECT_EQ(nodeOf(m, k), nullptr) << k.name;
  }
}

namespace {

// The Part's motions written as engine actions, to hold the line's time-driven curves against.
stage::ActionInterval* ReferenceMotion(IdleMotion m, const IdleTrack& k) {
  using namespace stage;
  // One round is two full swings between -40 and 40, t for each way, then seven turns whose times
  // come from settle, which must therefore hold seven entries. For NeedleB that makes 4 x 0.3 +
  // 0.45 = 1.65 s a round.
  auto needle = [](float t, std::vector<float> settle) {
    std::vector<FiniteTimeAction*> steps{
        Repeat::create(Sequence::create(RotateTo::create(t, -40), RotateTo::create(t, 40)), 2)};
    // Angles to turn to, not by. The last is 0, so each round starts from upright, as the first
    // one does.
    const float angles[7] = {0, -25, 0, 20, 0, 40, 0};
    for (int i = 0; i < 7; ++i) steps.push_back(RotateTo::create(settle[static_cast<size_t>(i)], angles[i]));
    return RepeatForever::create(Sequence::create(steps));
  };
  // What an entry means depends on the motion: mostly seconds for one leg, but a factor on the
  // full turn for Spin (u[1]) and an angle for Rock (u[2]).
  const float* u = k.tempo;
  switch (m) {
    case IdleMotion::Spin:
      return RepeatForever::create(RotateBy::create(u[0], 360 * u[1]));
    case IdleMotion::Jitter:
      // The moves are relative and cancel out, three times -1 and +1, then -1.5 and +1.5, so the
      // part ends each round where it began and doesn't creep away. With every tempo at 0.1 s a
      // round lasts 0.6 + 0.3 + 0.2 + 0.2 = 1.3 s.
      return RepeatForever::create(Sequence::create(
          Repeat::create(Sequence::create(MoveBy::create(u[0], Vec2(-1, 0)), MoveBy::create(u[1], Vec2(1, 0))), 3),
          DelayTime::create(0.3f), MoveBy::create(u[2], Vec2(-1.5f, 0)), MoveBy::create(u[3], Vec2(1.5f, 0)),
          DelayTime::create(0.2f)));
    case IdleMotion::Sway:
      // The first leg turns 6 degrees from rest and later legs 12, each in its own fixed time, so
      // the very first swing is slower than those that follow.
      return RepeatForever::create(Sequence::create(RotateTo::create(u[0], -6), RotateTo::create(u[1], 6)));
    case IdleMotion::Rock:
      return RepeatForever::create(Sequence::create(RotateTo::create(u[0], u[2]), RotateTo::create(u[1], -15)));
    case IdleMotion::NeedleA:
      return needle(0.2f, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f});
    case IdleMotion::NeedleB:
      return needle(0.3f, {0.1f, 0.05f, 0.05f, 0.05f, 0.1f, 0.05f, 0.05f});
    case IdleMotion::NeedleC:
      return needle(0.12f, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f});
    default:
      return nullptr;
  }
}

}  // namespace

TEST_F(MachinesTest, TheLinesMotionsDrawTheSameCurvesAsTheirActionsWould) {
  setRandomDraws(drawsFromSeed(3));
  Node* wall = newWall();
  IdleMotions motions;
  struct Pair {
    Node* line;
    Node* reference;
  };
  std::vector<Pair> pairs;
  for (IdleMotion m : {IdleMotion::Spin, IdleMotion::Jitter, IdleMotion::Sway, IdleMotion::Rock, IdleMotion::NeedleA,
                       IdleMotion::NeedleB, IdleMotion::NeedleC}) {
    Node* a = Node::create();
    a->setPosition(100, 100);
    wall->addChild(a);
    motions.add(a, m, 1.2f, -1, nullptr);
    pairs.push_back({a, nullptr});
  }
  // The references get the tempos the line drew.
  IdleMotions probe = motions;
  // Motions and pairs were filled in the same order, so track i holds the tempos of pairs[i].
  for (size_t i = 0; i < pairs.size(); ++i) {
    Node* r = Node::create();
    r->setPosition(100, 100);
    wall->addChild(r);
    // No frame is played between here and attaching the motions below, so references and line
    // start in the same frame.
    r->runAction(ReferenceMotion(probe.track(i).motion, probe.track(i)));
    pairs[i].reference = r;
  }
  // The drips' shaking, against the shared shake itself.
  Node* drip = Node::create();
  drip->setPosition(100, 100);
  wall->addChild(drip);
  motions.add(drip, IdleMotion::Shake, 2, 0, nullptr);
  Node* shaken = Node::create();
  shaken->setPosition(100, 100);
  wall->addChild(shaken);
  VibrateImage(shaken, 2, -1);
  pairs.push_back({drip, shaken});
  motions.attach(wall);
  // Seven seconds take every needle through at least four rounds, so a curve that slips a little
  // each round has time to show it.
  for (int f = 0; f < 60 * 7; ++f) {
    frame();
    for (const Pair& p : pairs) {
      ASSERT_NEAR(p.line->getPositionX(), p.reference->getPositionX(), 2e-3) << "frame " << f;
      ASSERT_NEAR(p.line->getPositionY(), p.reference->getPositionY(), 2e-3) << "frame " << f;
      // Angles whole turns apart count as equal: -10 against 350 differ by -360, adding 720 gives
      // 360, and the remainder is 0.
      ASSERT_NEAR(std::fmod(p.line->getRotation() - p.reference->getRotation() + 720, 360.0), 0, 0.05) << "frame " << f;
    }
  }
}

// Two copies of floor 0 are played side by side, one on the window and one far above it. The
// needle is compared because its angle must depend on time alone; a part with drawn tempos could
// differ between the copies.
TEST_F(MachinesTest, ALineOffTheWindowStandsStillAndShowsTheRightTimeWhenItComesBack) {
  M seen, hidden;
  Node* shown = newWall();
  Node* away = newWall();
  away->setPosition(0, 5000);
  BuildFloorLine(seen, 0, shown);
  BuildFloorLine(hidden, 0, away);
  auto needle = [](Node* wall) { return spritesShowing(wall, "PA0_Machine2_Meter_2.png").at(0); };
  advance(1.37);
  // Makes sure the moment chosen finds the needle away from 0; otherwise a needle standing still
  // would look just like a moving one in the next check.
  EXPECT_NE(needle(shown)->getRotation(), 0);
  EXPECT_EQ(needle(away)->getRotation(), 0);
  away->setPosition(0, 300);
  frame();
  // One frame after its return the needle has caught up with all the time spent away. Had its
  // clock stopped off the window, it would be a single frame into its motion.
  EXPECT_FLOAT_EQ(needle(away)->getRotation(), needle(shown)->getRotation());
}
