// The runs of floors 0 to 4: Cup Cake, Brownie, Cookies, Ice Cream and Choco Cup Cake.
#include "core/process_values.h"
#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "floor/product_run_floors.h"
#include "ui/effects.h"

using namespace stage;
using namespace line;

namespace productrun {
using namespace runmotion;

namespace {

ActionInterval* After(float d, FiniteTimeAction* a) { return Sequence::create(DelayTime::create(d), a); }
void Restart(ParticleSystemQuad* p) {
  if (p) p->resetSystem();
}
// Moves a kept part to y and back, keeping its x.
ActionInterval* DipY(Node* n, float down, float td, float pause, float back, float tb) {
  // x is read once, when the chain is made, and fixed in both absolute moves, so a kept chain
  // suits only a press at that x. Callers therefore pass x as the chain's key. A null press gives
  // x 0, in a chain that Run then ignores.
  const float x = n ? n->getPositionX() : 0;
  return Sequence::create(stage::MoveTo::create(td, Vec2(x, down)), DelayTime::create(pause),
                          stage::MoveTo::create(tb, Vec2(x, back)));
}
// Scale to 1 and move by delta together, after delay.
ActionInterval* SettleIn(float delay, float ts, Vec2 delta, float tm) {
  // MoveBy is relative, so the part must still stand where the table put it. The spawn lasts as
  // long as its slower half: with ts 0.25 and tm 0.15 the part is in place 0.1 s before it is full
  // size.
  return After(delay, Spawn::create(ScaleTo::create(ts, 1), MoveBy::create(tm, delta)));
}
// Scale to 1 while fading to full, after delay.
ActionInterval* PourIn(float delay, float ts, float tf) {
  return After(delay, Spawn::create(ScaleTo::create(ts, 1), FadeTo::create(tf, 255)));
}

// --- Cup Cake ---
void CupCake1(RunContext& c) {
  // Each lambda has a type of its own, so each c.chain call gets its own static site and its own
  // kept chains, even where two lambdas read the same. These capture nothing of the run, which
  // lets a later product use the chain again.
  Run(c.m().Floor0Machine1, c.chain([] { return Squash(0.2f); }));
  Run(c.m().Floor0YellowDrop, c.chain([] { return Pop(); }));
}
void CupCake2(RunContext& c) {
  Run(c.m().Floor0Machine2, c.chain([] { return Wobble(4); }));
  Run(c.part(0), c.chain([] { return ScaleTo::create(0, 1); }));
  Restart(c.m().Floor0Smoke);
}
void CupCake3(RunContext& c) {
  Run(c.m().Floor0Machine3, c.chain([] { return Squash(0.1f); }));
  Run(c.part(1), c.chain([] { return SettleIn(0.4f, 0.25f, Vec2(0, -25), 0.15f); }));
}
void CupCake4(RunContext& c) {
  Run(c.m().Floor0Machine4, c.chain([] { return Squash(0.1f); }));
  Run(c.part(2), c.chain([] { return Grow(0.4f, 0.2f); }));
}

// --- Brownie ---
void Brownie1(RunContext& c) {
  // The chain is built from the animation, so the pointer is its key: once LiquidDropAni_Floor1
  // points elsewhere, the old chain no longer matches and a new one is made.
  Run(c.m().Floor1LiquidDrop, c.chain([] { return Drip(LiquidDropAni_Floor1, 0.2f); }, KeyOf(LiquidDropAni_Floor1)));
  Run(c.part(2), c.chain([] { return Grow(0.2f, 1); }));
}
void Brownie2(RunContext& c) {
  Run(c.m().Floor1OvenHeat, c.chain([] { return Flicker(4, 0); }));
  Run(c.m().Floor1OvenOn, c.chain([] { return Blink(0); }));
  Run(c.m().Floor1OvenOff, c.chain([] { return Blink(0.1f); }));
  Run(c.m().Floor1Oven, c.chain([] { return Wobble(5); }));
}
void Brownie3(RunContext& c) {
  Node* press = c.m().Floor1Machine2;
  Run(press,
      c.chain([press] { return DipY(press, 207, 0.4f, 0, 256, 0.3f); }, KeyOf(press ? press->getPositionX() : 0.0f)));
  // The product may be gone when the call comes (a long frame ends its run first): hold its parts.
  const stage::Ref<Node> top = c.part(0), middle = c.part(1);
  // Not taken from c.chain, because it holds this product's parts: kept, it would hide an earlier
  // product's parts, and its references would stop RunPool from finding that run free. The item
  // turns opaque at 0.4 s, just as the press reaches y 207, and parts 0 and 1 vanish in the same
  // moment.
  Run(c.m().Floor1Machine2Item,
      Sequence::create(DelayTime::create(0.4f), OpacityNow(255), CallFunc::create([top, middle] {
                         if (top) top->setOpacity(0);
                         if (middle) middle->setOpacity(0);
                       }),
                       DelayTime::create(0.9f), FadeTo::create(0.2f, 0)));
}

// --- Cookies ---
void Cookies1(RunContext& c) {
  Run(c.m().Floor2Drop, c.chain([] { return Drip(DropAni_Floor2, 0.2f); }, KeyOf(DropAni_Floor2)));
  Run(c.part(0), c.chain([] { return Grow(0.2f, 1); }));
}
void Cookies2(RunContext& c) {
  if (c.m().Floor2Machine2) VibrateImage(c.m().Floor2Machine2, 2, 5);
  // Four pulses of 0.2 s end at scale 1.1, so the zero-length ScaleTo is needed to bring the part
  // back to 1.
  Run(c.m().Floor2Machine2Part, c.chain([] {
    return Sequence::create(
        Repeat::create(Sequence::create(ScaleTo::create(0.1f, 0.75f), ScaleTo::create(0.1f, 1.1f)), 4),
        ScaleTo::create(0, 1));
  }));
  Run(c.part(1), c.chain([] { return FadeInAfter(0, 1); }));
}
void Cookies3(RunContext& c) {
  Run(c.m().Floor2Machine3, c.chain([] { return Wobble(5); }));
  Run(c.m().Floor2Machine3Heat, c.chain([] { return Flicker(3, 100); }));
  // The main sprite and part 3 fade out over the same 0.7 s in which part 2 fades in. The main
  // sprite is made transparent and not removed, since the legs still move it and its parts ride on
  // it.
  Run(c.main[0], c.chain([] { return FadeTo::create(0.7f, 0); }));
  Run(c.part(3), c.chain([] { return FadeTo::create(0.7f, 0); }));
  Run(c.part(2), c.chain([] { return FadeInAfter(0, 0.7f); }));
}

// --- Ice Cream ---
void IceCream1(RunContext& c) {
  Node* press = c.m().Floor3Machine1;
  Run(press, c.chain([press] { return DipY(press, 70, 0.25f, 0.05f, 112, 0.1f); },
                     KeyOf(press ? press->getPositionX() : 0.0f)));
  // The press is at its lowest from 0.25 to 0.3 s, and both parts appear within that time, at 0.28
  // s.
  Run(c.part(1), c.chain([] { return After(0.28f, Show::create()); }));
  Run(c.part(2), c.chain([] { return After(0.28f, Show::create()); }));
}
void IceCream2(RunContext& c) {
  Run(c.m().Floor3Machine2Top, c.chain([] {
    return Sequence::create(
        DelayTime::create(0.25f),
        Repeat::create(Sequence::create(ScaleTo::create(0.1f, 0.99f, 1.01f), ScaleTo::create(0.1f, 1.02f, 0.99f)), 4),
        EaseBackOut::create(ScaleTo::create(0.1f, 1)));
  }));
  Restart(c.m().Floor3Snow);
  Run(c.m().Floor3Machine2, c.chain([] { return Press(0.1f, 1.05f, 0.95f, 0.2f, 0.94f, 1.06f, 0.4f, 0.2f); }));
  Run(c.part(3), c.chain([] { return After(0.4f, Show::create()); }));
}
void IceCream3(RunContext& c) {
  Run(c.m().Floor3Machine3, c.chain([] { return Squash(0.4f); }));
  // Part 4 starts at opacity 150 and is anchored at its top edge, so it grows downwards, reaching
  // full size at 0.7 s and full opacity at 0.9 s.
  Run(c.part(4), c.chain([] { return PourIn(0.3f, 0.4f, 0.6f); }));
}
void IceCream4(RunContext& c) {
  Run(c.m().Floor3Machine4, c.chain([] { return Squash(0.1f); }));
  Run(c.part(5), c.chain([] { return Grow(0.3f, 0.2f); }));
}

// --- Choco Cup Cake ---
void ChocoCup1(RunContext& c) {
  // The main sprite and part 0 travel here at opacity 0 while the extras stand on the wall.
  // Opacity is set directly, not by actions, so the swap is complete within this step.
  c.main[0]->setOpacity(255);
  c.part(0)->setOpacity(255);
  // Leaving the wall can free the extras when no pool keeps them, so the raw pointers are cleared
  // right after. With a pool they must leave too: isFree refuses a run whose first nodes still
  // have a parent.
  for (Node* n : c.extras) n->removeFromParent();
  c.extras.clear();
}
void ChocoCup2(RunContext& c) {
  Run(c.m().Floor4Machine1, c.chain([] { return Squash(0.4f); }));
  Run(c.part(2), c.chain([] { return PourIn(0.3f, 0.4f, 0.6f); }));
}
void ChocoCup3(RunContext& c) {
  Run(c.m().Floor4Machine2, c.chain([] { return Squash(0.1f); }));
  Run(c.part(3), c.chain([] { return Grow(0.25f, 0.2f); }));
}
void ChocoCup4(RunContext& c) {
  Run(c.m().Floor4Machine3, c.chain([] {
    return Sequence::create(
        Repeat::create(Sequence::create(ScaleTo::create(0.15f, 1.05f, 0.95f), ScaleTo::create(0.15f, 0.94f, 1.08f)), 2),
        DelayTime::create(0.1f), EaseBackOut::create(ScaleTo::create(0.2f, 1)));
  }));
  Run(c.part(4), c.chain([] { return Grow(0.2f, 0.2f); }));
  // Parts 5 and 6 grow together and are done at 0.75 s, well inside the 1.25 s wait after this
  // step.
  Run(c.part(5), c.chain([] { return Grow(0.55f, 0.2f); }));
  Run(c.part(6), c.chain([] { return Grow(0.55f, 0.2f); }));
}
void ChocoCupWaiting(RunContext& c) {
  for (Node* n : c.extras) {
    n->setOpacity(0);
    // Both extras share one site and key. Running the first chain marks it as in use, so the
    // second turn gets another; fetching both before running them could give both pictures the
    // same chain.
    n->runAction(c.chain([] { return FadeTo::create(0.4f, 255); }));
  }
}

}  // namespace

ProductRun CupCakeRun() {
  ProductRun r;
  r.handOverY = 60;
  // Steps address the parts by their place in this list, from 0 and without a range check, so a
  // row put in front shifts every index. A step's actions run beside the legs after it, so the
  // Wait has to cover them: CupCake3 needs 0.65 s for its part and gets 0.8 s.
  r.tracks = {{P("PA0_Food_1.png", 512, 59).z(10).anchor(0.5f, 0).with({
                   P("PA0_Food_2.png", mid(), 16).z(-1).scale(0),
                   P("PA0_Food_3.png", mid(), 55).scale(0),
                   P("PA0_Food_4.png", mid(), 36).scale(0),
               }),
               {GoX(478, 0.8f), Step(CupCake1), Wait(0.8f), GoX(406, 0.8f), Step(CupCake2), Wait(1.0f),
                GoX(347, 0.8f), Step(CupCake3), Wait(0.8f), GoX(280, 0.8f), Step(CupCake4), Wait(0.8f),
                GoX(132, 1.2f), Wait(0.2f), HandOver()}}};
  return r;
}

ProductRun BrownieRun() {
  ProductRun r;
  // The product stops at x 120, yet the hand-over gets (132, 44): only y is set here.
  r.handOverY = 44;
  r.tracks = {{P("PA1_FoodItem_1.png", 512, 49).z(10).with({
                   P("PA1_FoodItem_2.png", mid(), mid()),
                   P("PA1_FoodItem_3.png", mid(), mid()).z(10),
                   P("PA1_FoodItem_4.png", 25, 9.6f).anchor(0.5f, 0).scale(0),
               }),
               {GoX(471, 0.5f), Step(Brownie1), Wait(1.5f), GoX(403, 0.75f), Step(Brownie2), Wait(1),
                GoX(290, 1), Step(Brownie3), Wait(1.25f), GoX(120, 1.25f), Wait(0.2f), HandOver()}}};
  return r;
}

ProductRun CookiesRun() {
  ProductRun r;
  r.handOverY = 50;
  r.tracks = {{P("PA2_Food_RingBack.png", 512, 50.93f).z(11).with({
                   P("PA2_Food_1.png", 16.5f, 14.57f).scale(0),
                   P("PA2_Food_2.png", 16.5f, 14.57f).opacity(0),
                   P("PA2_Food_3.png", 16.5f, 14.57f).opacity(0),
                   P("PA2_Food_RingFront.png", mid(), mid()).z(11),
               }),
               {GoX(466, 0.8f), Step(Cookies1), Wait(1.6f), GoX(390, 0.8f), Step(Cookies2), Wait(1),
                GoX(307, 0.8f), Step(Cookies3), Wait(1), GoX(122, 1.25f), Wait(0.2f), HandOver()}}};
  return r;
}

ProductRun IceCreamRun() {
  ProductRun r;
  r.handOverY = 57;
  // The hidden, scale and opacity values are also the rest state a reused product returns to, so
  // they must suit the steps: hidden for Show, scale 0 for Grow.
  r.tracks = {{P("PA3_Food_Chipio1.png", 512, 51).z(5).with({
                   P("PA3_Food_Chipio2.png", 12, 1).z(15),
                   P("PA3_Food_ConeBack.png", 11, 9).hidden(),
                   P("PA3_Food_ConeUper.png", 11, 9).z(10).hidden(),
                   P("PA3_Food_Cream.png", 10, 27).hidden(),
                   P("PA3_Food_chocolate.png", 11, 41.05f).z(16).anchor(0.5f, 1).scale(0).opacity(150),
                   P("PA3_Food_cherry.png", 10, 40).z(16).scale(0),
               }),
               {GoX(463, 0.5f), Step(IceCream1), Wait(0.75f), GoX(384.5f, 0.75f), Step(IceCream2), Wait(1),
                GoX(312.5f, 0.75f), Step(IceCream3), Wait(1), GoX(245.5f, 0.75f), Step(IceCream4), Wait(0.75f),
                GoX(132, 1), HandOver()}}};
  return r;
}

ProductRun ChocoCupCakeRun() {
  ProductRun r;
  r.handOverY = 57;
  // The first leg keeps y 94 and the second sinks to y 49 at x 458.5, where the extras stand. The
  // main sprite's z 10 lies between their 21 and 1, so the product comes down between the two
  // pictures.
  r.tracks = {{P("PA4_Food_Up.png", 512, 94).z(10).anchor(0.5f, 0).opacity(0).with({
                   P("PA4_Food_Back.png", 16.5f, 18).z(-10).opacity(0),
                   P("PA4_Food_Cake.png", 15.5f, 13).z(-1),
                   P("PA4_Food_Chocolate.png", 14.5f, 22).scale(0),
                   P("PA4_Food_Cream.png", 16.5f, 27).scale(0),
                   P("PA4_Food_Strawberry.png", 10.5f, 29.5f).z(-2).scale(0),
                   P("PA4_Food_Stick-2.png", 18.5f, 36).z(-2).scale(0),
                   P("PA4_Food_Stick-1.png", 22.5f, 32).z(-2).scale(0),
               }),
               {Go(462, 94, 0.6f), Go(458.5f, 49, 0.5f), Step(ChocoCup1), Wait(0.5f), Go(403.5f, 49, 0.6f),
                Step(ChocoCup2), Wait(1.25f), Go(328.5f, 49, 0.6f), Step(ChocoCup3), Wait(1),
                Go(243, 49, 0.6f), Step(ChocoCup4), Wait(1.25f), Go(121.5f, 42, 0.75f), HandOver()}}};
  r.extras = {P("PA4_Food_Up.png", 458.5f, 49).z(21).anchor(0.5f, 0), P("PA4_Food_Back.png", 458.5f, 66).z(1)};
  r.atStart = ChocoCupWaiting;
  return r;
}

}  // namespace productrun
