// The runs of floors 5 to 9: Macaron, Donut, Waffle, Pan Cake and Cake.
#include <string>

#include "core/process_values.h"
#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/node.h"
#include "engine/seams.h"
#include "engine/sprite.h"
#include "floor/product_run_floors.h"
#include "ui/custom_actions.h"
#include "ui/effects.h"
#include "ui/tp_sprite.h"

using namespace stage;
using namespace line;

namespace productrun {
using namespace runmotion;

namespace {

ActionInterval* After(float d, FiniteTimeAction* a) { return Sequence::create(DelayTime::create(d), a); }
// A spawn lasts as long as its longer action: Donut5 pairs a 0.3 s scale with a 0.4 s move and
// starts both after 0.26 s, so it ends at 0.66 s.
ActionInterval* Both(FiniteTimeAction* a, FiniteTimeAction* b) { return Spawn::create(a, b); }
// To a, wait, back to b.
ActionInterval* OutAndBack(Vec2 a, float ta, float pause, Vec2 b, float tb) {
  // Both targets are absolute, so b has to be the machine's rest position, or the next product
  // finds the machine displaced.
  return Sequence::create(stage::MoveTo::create(ta, a), DelayTime::create(pause), stage::MoveTo::create(tb, b));
}

// --- Macaron: parts 0..4 the pieces, 5..9 the creams, 10 the top ---
const Vec2 kMacaronSlots[5] = {Vec2(7.5f, 16.5f), Vec2(15.5f, 15.5f), Vec2(23.5f, 15.5f), Vec2(34.5f, 17.5f),
                               Vec2(43.5f, 16.5f)};
// The pieces take 0.2 + 0.4 = 0.6 s to land, which is the wait MacaronRun gives this step; a
// longer flight here needs a longer wait there.
void Macaron1(RunContext& c) {
  Run(c.m().Floor5Machine1, c.chain([] {
    return Sequence::create(ScaleTo::create(0.15f, 1.05f, 0.95f), ScaleTo::create(0.15f, 0.8f, 1.1f),
                            EaseBackOut::create(ScaleTo::create(0.25f, 1)));
  }));
  for (int k = 0; k < 5; ++k)
    Run(c.part(k), c.chain(
                       [k] {
                         // The zero-length scale makes the piece appear at 0.4 of its size when
                         // the machine is squashed, and it then flies to its own slot while
                         // turning once. The lambda captures k, so k is also passed as the chain's
                         // key; makers that capture nothing pass no key.
                         return Sequence::create(
                             DelayTime::create(0.2f), ScaleTo::create(0, 0.4f),
                             Spawn::create(stage::MoveTo::create(0.4f, kMacaronSlots[k]), RotateBy::create(0.35f, 360),
                                           ScaleTo::create(0.25f, 1)));
                       },
                       static_cast<uint64_t>(k)));
}
// The machine's squash lasts 0.15 + 0.2 + 0.25 = 0.6 s, within the 0.8 s wait after this step.
void Macaron2(RunContext& c) {
  Run(c.m().Floor5Machine2, c.chain([] {
    return Sequence::create(ScaleTo::create(0.15f, 1.05f, 0.95f), ScaleTo::create(0.2f, 0.8f, 1.12f),
                            EaseBackOut::create(ScaleTo::create(0.25f, 1)));
  }));
  for (int k = 5; k < 10; ++k) Run(c.part(k), c.chain([] { return Grow(0.22f, 0.4f); }));
}
void Macaron3(RunContext& c) {
  // The press is down at 0.3 s, holds until 0.7 s and is back at 1 s. The product's wait is 0.6 s,
  // so the machine finishes its stroke after the macaron has moved on.
  Run(c.m().Floor5Machine3, c.chain([] { return OutAndBack(Vec2(18, 27), 0.3f, 0.4f, Vec2(18, 61), 0.3f); }));
  // The two arms mirror each other and open at 0.3 s, just as the press reaches the bottom. They
  // start closing at 1.1 s, once it is up again.
  Run(c.m().Floor5Machine3Left, c.chain([] {
    return Sequence::create(DelayTime::create(0.3f), RotateTo::create(0.2f, 12), DelayTime::create(0.6f),
                            RotateTo::create(0.2f, 0));
  }));
  Run(c.m().Floor5Machine3Right, c.chain([] {
    return Sequence::create(DelayTime::create(0.3f), RotateTo::create(0.2f, -12), DelayTime::create(0.6f),
                            RotateTo::create(0.2f, 0));
  }));
  // The machine's berry shrinks away while part 10 appears on the macaron, so it seems to be
  // handed over. It comes back at 1.1 s, after the press has risen.
  Run(c.m().Floor5Machine3Berry, c.chain([] {
    return Sequence::create(DelayTime::create(0.3f), ScaleTo::create(0.3f, 0), DelayTime::create(0.5f),
                            ScaleTo::create(0.1f, 1));
  }));
  Run(c.part(10), c.chain([] { return Grow(0.3f, 0.3f); }));
}

// --- Donut ---
void Donut2(RunContext& c) { Run(c.part(0), c.chain([] { return FadeInAfter(0, 0.3f); })); }
void Donut4(RunContext& c) {
  Run(c.m().Floor6Machine1, c.chain([] { return Squash(0.1f); }));
  Run(c.m().Floor6CreamDrop, c.chain([] { return Pop(); }));
  Run(c.part(1), c.chain([] { return FadeInAfter(0.4f, 0.4f); }));
}
void Donut5(RunContext& c) {
  Run(c.m().Floor6Machine2, c.chain([] { return Squash(0.1f); }));
  // The decoration is placed with mid(15), and the move by -15 takes that offset away again. It
  // settles 0.06 s after the 0.6 s wait ends, which does not show because it moves in the donut's
  // own space.
  Run(c.part(2),
      c.chain([] { return After(0.26f, Both(ScaleTo::create(0.3f, 1), MoveBy::create(0.4f, Vec2(0, -15)))); }));
}

// --- Waffle: parts 0 batter, 1 waffle, 2 its chocolate, 3 the full tray ---
void Waffle1(RunContext& c) {
  Run(c.m().Floor7Drop, c.chain([] { return Drip(DropAni_Floor2, 0); }, KeyOf(DropAni_Floor2)));
  // The 1.2 here matches the 1.2 s wait that follows the step in WaffleRun; change them together.
  Run(c.part(0), c.chain([] { return Grow(0, 1.2f); }));
}
void Waffle2(RunContext& c) {
  Run(c.m().Floor7Machine2A,
      c.chain([] { return OutAndBack(Vec2(412.5f, 223), 0.3f, 0.3f, Vec2(412.5f, 260), 0.3f); }));
  // At 0.5 s, while the machine is held down, its tray vanishes in the same moment as part 3
  // appears on the product, so one tray seems to change hands. The machine's own tray fades back
  // in from 1 s.
  Run(c.m().Floor7Machine2ATray, c.chain([] {
    return Sequence::create(DelayTime::create(0.5f), OpacityNow(0), DelayTime::create(0.5f), FadeTo::create(0.2f, 255));
  }));
  Run(c.part(3), c.chain([] { return After(0.5f, OpacityNow(255)); }));
}
void Waffle3(RunContext& c) {
  Run(c.m().Floor7Machine3, c.chain([] { return Wobble(5); }));
  Run(c.m().Floor7Machine3Heat, c.chain([] { return Flicker(3, 100); }));
}
// The reverse exchange: the machine takes the tray away at 0.4 s, inside its hold from 0.25 to
// 0.65 s, and leaves the bare waffle on the belt.
void Waffle4(RunContext& c) {
  Run(c.m().Floor7Machine2B, c.chain([] { return OutAndBack(Vec2(276, 223), 0.25f, 0.4f, Vec2(276, 260), 0.25f); }));
  Run(c.m().Floor7Machine2BTray, c.chain([] {
    return Sequence::create(DelayTime::create(0.4f), OpacityNow(255), DelayTime::create(1), FadeTo::create(0.3f, 0));
  }));
  Node* tray = c.main[0];
  Node* batter = c.part(0);
  Node* waffle = c.part(1);
  Node* full = c.part(3);
  // The action runs on the tray, the parent of the other three nodes, so plain pointers do; Cake3
  // runs its action on the machine and has to hold its part. Tray, batter and full tray are hidden
  // one by one, and the waffle is brought to full size in the same call so that no gap shows.
  Run(tray, After(0.4f, CallFunc::create([tray, batter, waffle, full] {
        waffle->setScale(1);
        tray->setOpacity(0);
        batter->setOpacity(0);
        full->setOpacity(0);
      })));
}
void Waffle5(RunContext& c) {
  Run(c.m().Floor7Machine4, c.chain([] { return Squash(0.1f); }));
  // The chocolate falls from y 50 to y 20 in the waffle's space, between 0.21 and 0.46 s. It is a
  // child of the waffle and would stay invisible had Waffle4 not set the waffle's scale to 1.
  Run(c.part(2),
      c.chain([] { return After(0.21f, Both(ScaleTo::create(0.17f, 1), MoveBy::create(0.25f, Vec2(0, -30)))); }));
}

// --- Pan Cake: track 0 the dough (part 0 the pancake), track 1 the stack (0 chocolate, 1..3 decorations) ---
void PanCakeStart(RunContext& c) {
  // Started with the run, not by a step. The machine is down from 0.25 to 0.75 s, and the dough
  // grows under it from 0.35 to 0.65 s.
  Run(c.m().Floor8Machine0, c.chain([] { return OutAndBack(Vec2(31, 0), 0.25f, 0.5f, Vec2(31, 25.5f), 0.3f); }));
}
void PanCake1(RunContext& c) {
  Run(c.part(0, 0), c.chain([] { return FadeInAfter(0, 0.5f); }));
  // Fades the dough sprite itself while its child, the pancake, fades in; from here on the child
  // is what is seen of track 0.
  Run(c.main[0], c.chain([] { return FadeTo::create(0.8f, 0); }));
}
void PanCake2(RunContext& c) {
  // The top and the product rise together in 0.5 s. Nothing returns here: PanCake4 brings top, arm
  // and hand back, so the two functions have to be changed as a pair.
  Run(c.m().Floor8Machine1Top, c.chain([] { return stage::MoveTo::create(0.5f, Vec2(389.5f, 123)); }));
  Run(c.m().Floor8Machine1Arm, c.chain([] { return stage::MoveTo::create(0.3f, Vec2(36, 20)); }));
  Run(c.m().Floor8Machine1Hand, c.chain([] { return stage::MoveTo::create(0.3f, Vec2(89, 25.5f)); }));
  Run(c.main[0], c.chain([] { return stage::MoveTo::create(0.5f, Vec2(389, 129)); }));
}
void PanCake3(RunContext& c) {
  // Checked here because the slider's y is read before the action is made; that y is kept and also
  // serves as the chain's key.
  if (Node* s = c.m().Floor8Machine1Slider) {
    const float y = s->getPositionY();
    s->runAction(c.chain(
        [y] {
          return Sequence::create(stage::MoveTo::create(0.5f, Vec2(336.5f, y)),
                                  stage::MoveTo::create(0.5f, Vec2(421.5f, y)));
        },
        KeyOf(y)));
  }
  // The pancake is lifted to z 17 before it moves. It travels from x 389 to 304, the same 85 in
  // the same 0.5 s as the slider's outward stroke, so it appears pushed.
  Run(c.main[0],
      c.chain([] { return Sequence::create(ZorderLocal::create(17), stage::MoveTo::create(0.5f, Vec2(304, 129))); }));
}
void PanCake4(RunContext& c) {
  Run(c.m().Floor8Machine1Arm, c.chain([] { return stage::MoveTo::create(0.3f, Vec2(51, 20.5f)); }));
  Run(c.m().Floor8Machine1Hand, c.chain([] { return stage::MoveTo::create(0.3f, Vec2(74, 25.5f)); }));
  Run(c.m().Floor8Machine1Top, c.chain([] { return stage::MoveTo::create(0.5f, Vec2(393.5f, 42.05f)); }));
  Run(c.main[0], c.chain([] { return stage::MoveTo::create(0.25f, Vec2(305.5f, 108)); }));
}
// The flip onto the stack: the dough's track ends here and the stack's begins.
void PanCake5(RunContext& c) {
  // The clamps part by 15 on each side, are open from 0.25 to 0.65 s and close again. The stack
  // drops between them from 0.2 to 0.45 s.
  Run(c.m().Floor8Machine3Left, c.chain([] { return OutAndBack(Vec2(19, 73), 0.25f, 0.4f, Vec2(34, 73), 0.25f); }));
  Run(c.m().Floor8Machine3Right,
      c.chain([] { return OutAndBack(Vec2(67, 73.49f), 0.25f, 0.4f, Vec2(52, 73.49f), 0.25f); }));
  // The new picture on the stack replaces the pancake hidden on the next line; both change in one
  // call so that it is not seen twice or missing.
  TPSprite::setTPTexture(c.main[1], "PA8_Pancake4.png");
  c.part(0, 0)->setOpacity(0);
}
void PanCake6(RunContext& c) {
  Run(c.m().Floor8Machine4, c.chain([] { return Squash(0.1f); }));
  Run(c.m().Floor8CreamDrop, c.chain([] { return Pop(); }));
  Run(c.part(1, 0), c.chain([] { return FadeInAfter(0.3f, 0.3f); }));
}
void PanCake7(RunContext& c) {
  if (c.m().Floor8Machine5) VibrateImage(c.m().Floor8Machine5, 2, 3);
  // The three pieces start from the same point and leave 0.06 s apart, in the order 2, 3, 1, each
  // for its own spot. The last arrives at 0.12 + 0.2 = 0.32 s.
  Run(c.part(1, 2),
      c.chain([] { return Both(stage::MoveTo::create(0.2f, Vec2(18, 36.24f)), ScaleTo::create(0.15f, 1)); }));
  Run(c.part(1, 3),
      c.chain([] { return After(0.06f, Both(stage::MoveTo::create(0.2f, Vec2(23, 31)), ScaleTo::create(0.1f, 1))); }));
  Run(c.part(1, 1),
      c.chain([] { return After(0.12f, Both(stage::MoveTo::create(0.2f, Vec2(12, 31)), ScaleTo::create(0.1f, 1))); }));
}

// --- Cake: parts 0 the bowl's filling, 1 batter, 2 baked look, 3 chocolate, 4 and 5 toppings ---
void Cake1(RunContext& c) {
  Run(c.m().Floor9Machine1, c.chain([] { return Squash(0.1f); }));
  Run(c.m().Floor9YellowDrop, c.chain([] { return Pop(); }));
  // The batter is placed 8 below the middle. At 0.4 s it snaps to full size and rises those 8,
  // ending at 0.55 s.
  Run(c.part(1), c.chain([] {
    return Sequence::create(DelayTime::create(0.4f), ScaleTo::create(0, 1), MoveBy::create(0.15f, Vec2(0, 8)));
  }));
}
void Cake2(RunContext& c) {
  Run(c.m().Floor9OvenHeat, c.chain([] { return Flicker(4, 0); }));
  Run(c.m().Floor9OvenOn, c.chain([] { return Blink(0); }));
  Run(c.m().Floor9OvenOff, c.chain([] { return Blink(0.1f); }));
  Run(c.m().Floor9Oven, c.chain([] { return Wobble(5); }));
  // The baked look takes the 1.25 s that CakeRun waits at the oven.
  Run(c.part(2), c.chain([] { return FadeInAfter(0, 1.25f); }));
}
void Cake3(RunContext& c) {
  // The product may be gone when the call comes (a long frame ends its run first): hold its part.
  const stage::Ref<Node> filling = c.part(0);
  // The captured nodes belong to this run, so the sequence is built directly and not through
  // c.chain.
  Sprite* bowl = c.m().Floor9Machine3Bowl;
  // The machine is down at 0.5 s, at its highest at 1.1 s and back at y 236 at 1.8 s. The cake
  // leaves after 1 s, so much of this plays without it.
  Run(c.m().Floor9Machine3,
      Sequence::create(stage::MoveTo::create(0.5f, Vec2(346.5f, 200)), CallFunc::create([filling, bowl] {
                         // The filling vanishes from the product as the machine's bowl appears,
                         // which reads as the bowl being picked up.
                         if (filling) filling->setOpacity(0);
                         if (bowl) bowl->setOpacity(255);
                       }),
                       DelayTime::create(0.1f), stage::MoveTo::create(0.5f, Vec2(346.5f, 270)),
                       CallFunc::create([bowl] {
                         if (bowl) bowl->runAction(FadeTo::create(0.4f, 0));
                       }),
                       DelayTime::create(0.2f), stage::MoveTo::create(0.5f, Vec2(346.5f, 236))));
}
void Cake4(RunContext& c) {
  Run(c.m().Floor9Machine4, c.chain([] { return Squash(0.1f); }));
  Run(c.m().Floor9ChocolateDrop, c.chain([] { return Pop(); }));
  Run(c.part(3), c.chain([] { return Grow(0.4f, 0.2f); }));
}
void Cake5(RunContext& c) {
  Run(c.m().Floor9Machine5, c.chain([] { return Squash(0.1f); }));
  // Both toppings fall 15 while growing, from 0.3 to 0.55 s: part 4 from y 50.5 to 35.5, part 5
  // from 45.5 to 30.5.
  for (int k : {4, 5})
    Run(c.part(k),
        c.chain([] { return After(0.3f, Both(MoveBy::create(0.25f, Vec2(0, -15)), ScaleTo::create(0.25f, 1))); }));
}

}  // namespace

ProductRun MacaronRun() {
  ProductRun r;
  r.handOverY = 57;
  // The order of the pushes gives the part indices used by the step functions: 0 to 4 pieces, 5 to
  // 9 creams, 10 the top.
  std::vector<Piece> parts;
  // Each piece lands a little apart: one draw per piece when the run is made.
  for (int k = 1; k <= 5; ++k) {
    Piece piece = P("PA5_StrawBerryParts_" + std::to_string(k) + ".png", 22, 35).scale(0).randomX(5);
    parts.push_back(piece);
  }
  for (int k = 1; k <= 5; ++k) {
    // Anchored at the bottom edge, so the cream grows upwards from where it sits.
    Piece cream = P("PA5_StrawBerryCream_" + std::to_string(k) + ".png", 22.5f, 10.5f).anchor(0.5f, 0).scale(0);
    parts.push_back(cream);
  }
  parts.push_back(P("PA5_StrawBerryUp.png", 25.5f, 29.5f).z(10).scale(0));
  r.tracks = {{P("PA5_StrawBerryBottom.png", 512, 57).z(10).with(parts),
               {GoX(428, 1), Step(Macaron1), Wait(0.6f), GoX(328, 1), Step(Macaron2), Wait(0.8f), GoX(250, 1),
                Step(Macaron3), Wait(0.6f), GoX(132, 1), HandOver()}}};
  return r;
}

ProductRun DonutRun() {
  ProductRun r;
  // Set apart from the height of the path: the donut travels at y 52 and has 53 here.
  r.handOverY = 53;
  // Into the fryer with a quarter turn, upright again, out to the right and down onto the belt.
  r.tracks = {{P("PA6_Donut_donut.png", 512, 160).z(10).with({
                   P("PA6_Donut_donut-fry.png", mid(), mid()).z(10).opacity(0),
                   P("PA6_Donut_Chocolate.png", mid(), mid()).z(10).opacity(0),
                   P("PA6_Donut_Decoration.png", mid(), mid(15)).z(10).scale(0),
               }),
               {Go(437, 160, 0.7f), Step(nullptr), Wait(0.1f), GoTurning(374, 98, -90, 0.6f), TurnTo(0, 0.4f),
                Step(Donut2), Wait(0.8f), Go(428.5f, 101, 0.5f), Go(428.5f, 52, 0.5f), Step(nullptr),
                Go(299.5f, 52, 1), Step(Donut4), Wait(0.8f), Go(238.5f, 52, 0.5f), Step(Donut5), Wait(0.6f),
                Go(124.5f, 52, 1), HandOver()}}};
  return r;
}

ProductRun WaffleRun() {
  ProductRun r;
  r.handOverY = 51;
  // Parts are numbered depth first: the chocolate nested in the waffle is part 2, which makes the
  // full tray part 3. A part added in between shifts the indices used by the Waffle functions.
  r.tracks = {{P("PA7_Food_tray.png", 512, 51).z(10).with({
                   P("PA7_Food_liquid-on-tray.png", 28, 16).scale(0),
                   P("PA7_Food_waffle.png", 28, 15).scale(0).with({P("PA7_Food_chocolate-1.png", 21, 50).scale(0)}),
                   P("PA7_Food_tray-1.png", 30, 15.37f).opacity(0),
               }),
               {GoX(467, 0.5f), Step(Waffle1), Wait(1.2f), GoX(410, 0.45f), Step(Waffle2), Wait(0.9f),
                GoX(343, 0.45f), Step(Waffle3), Wait(0.9f), GoX(275, 0.5f), Step(Waffle4), Wait(0.9f),
                GoX(225, 0.45f), Step(Waffle5), Wait(0.9f), GoX(121, 0.4f), Wait(0.2f), HandOver()}}};
  return r;
}

ProductRun PanCakeRun() {
  ProductRun r;
  r.handOverY = 57;
  r.atStart = PanCakeStart;
  // The sprite starts at scale 0 for GrowIn, and its child starts at opacity 0 because PanCake1
  // fades it in; the starting state has to suit the action that reveals the part.
  RunTrack dough{P("PA8_Pancakedough.png", 487, 44).z(10).scale(0).with({
                     P("PA8_Pancake.png", mid(), mid()).z(10).opacity(0),
                 }),
                 {Wait(0.35f), GrowIn(0.3f), Wait(0.25f), Go(389, 44, 0.65f), Step(PanCake1), Wait(1), Step(PanCake2),
                  Wait(0.55f), Step(PanCake3), Wait(0.65f), Step(PanCake4), Wait(0.25f), Step(PanCake5, 1)}};
  // Starts at z 17, the level PanCake3 gave the dough, and drops to 10 after 0.2 s. The first
  // decoration is part 1, since the chocolate is part 0.
  RunTrack stack{P("PA8_Pancake3.png", 303.5f, 102).z(17).with({
                     P("PA8_Chocolate.png", 18, 38).anchor(0.5f, 1).opacity(0),
                     P("PA8_DecorationItem_3.png", 23, 45).scale(0),
                     P("PA8_DecorationItem_2.png", 23, 45).scale(0),
                     P("PA8_DecorationItem_2.png", 23, 45).scale(0),
                 }),
                 {Wait(0.2f), SetLocalZ(10), Go(303.5f, 66, 0.25f), Go(240.5f, 66, 0.5f), Step(PanCake6), Wait(1),
                  Go(191.5f, 66, 0.5f), Step(PanCake7), Wait(1), Go(122, 66, 0.5f), Wait(0.2f), HandOver()},
                 true};
  // The order matters: main[1], part(1, k) and the 1 given with PanCake5 all mean the stack.
  r.tracks = {dough, stack};
  return r;
}

ProductRun CakeRun() {
  ProductRun r;
  r.handOverY = 53;
  // The image numbers differ from the part indices: part 0 is picture 5, part 1 is picture 3, part
  // 3 is picture 4. Part 0 is visible from the start, until Cake3 hides it.
  r.tracks = {{P("PA9_FoodBowl_1.png", 512, 62).z(10).with({
                   P("PA9_FoodBowl_5.png", mid(), mid()).z(10),
                   P("PA9_FoodBowl_3.png", mid(), mid(-8)).scale(0),
                   P("PA9_FoodBowl_2.png", mid(), mid()).opacity(0),
                   P("PA9_FoodBowl_4.png", mid(), mid()).scale(0),
                   P("PA9_FoodBowl_6.png", 30, 50.5f).z(11).scale(0),
                   P("PA9_FoodBowl_7.png", 24, 45.5f).z(11).scale(0),
               }),
               {GoX(486.5f, 0.5f), Step(Cake1), Wait(0.75f), GoX(417, 0.5f), Step(Cake2), Wait(1.25f),
                GoX(347, 0.5f), Step(Cake3), Wait(1), GoX(281, 0.5f), Step(Cake4), Wait(0.75f), GoX(222, 0.5f),
                Step(Cake5), Wait(0.75f), GoX(122, 0.5f), Wait(0.2f), HandOver()}}};
  return r;
}

}  // namespace productrun
