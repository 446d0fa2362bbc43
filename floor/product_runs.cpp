#include "floor/product_runs.h"

#include "floor/product_run_table.h"

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "floor/playarea.h"
#include "floor/product_run_floors.h"
#include "ui/custom_actions.h"

using namespace stage;
using namespace line;

namespace productrun {

RunLeg GoX(float x, float d) {
  RunLeg l;
  l.kind = RunLeg::Kind::Move;
  l.x = x;
  l.keepY = true;
  l.duration = d;
  return l;
}
RunLeg Go(float x, float y, float d) {
  RunLeg l = GoX(x, d);
  l.y = y;
  l.keepY = false;
  return l;
}
RunLeg GoTurning(float x, float y, float rotation, float d) {
  RunLeg l = Go(x, y, d);
  l.turns = true;
  l.rotation = rotation;
  return l;
}
RunLeg TurnTo(float rotation, float d) {
  RunLeg l;
  l.kind = RunLeg::Kind::Turn;
  l.rotation = rotation;
  l.duration = d;
  return l;
}
RunLeg GrowIn(float d) {
  RunLeg l;
  l.kind = RunLeg::Kind::Grow;
  l.duration = d;
  return l;
}
RunLeg SetLocalZ(int z) {
  RunLeg l;
  l.kind = RunLeg::Kind::LocalZ;
  l.zOrder = z;
  return l;
}
RunLeg Wait(float d) {
  RunLeg l;
  l.kind = RunLeg::Kind::Wait;
  l.duration = d;
  return l;
}
RunLeg Step(RunStep fn, int startsTrack) {
  RunLeg l;
  l.kind = RunLeg::Kind::Step;
  l.step = fn;
  l.startsTrack = startsTrack;
  return l;
}
RunLeg HandOver() {
  RunLeg l;
  l.kind = RunLeg::Kind::HandOver;
  return l;
}

namespace {

constexpr float kHandOverX = 132;

// The legs of one track as the main sprite's action sequence, ending with its removal.
Sequence* TrackSequence(const std::shared_ptr<RunContext>& ctx, int track, const ProductRun& run) {
  std::vector<FiniteTimeAction*> actions;
  Sprite* self = ctx->main[track];
  // Moves by x keep the y the sprite has when the move starts; the legs before it fix that y.
  float y = self->getPositionY();
  for (const RunLeg& leg : run.tracks[track].legs) {
    switch (leg.kind) {
      case RunLeg::Kind::Move: {
        if (!leg.keepY) y = leg.y;
        FiniteTimeAction* move = stage::MoveTo::create(leg.duration, Vec2(leg.x, y));
        if (leg.turns) move = Spawn::create(move, RotateTo::create(leg.duration, leg.rotation));
        actions.push_back(move);
        break;
      }
      case RunLeg::Kind::Turn:
        actions.push_back(RotateTo::create(leg.duration, leg.rotation));
        break;
      case RunLeg::Kind::Grow:
        actions.push_back(ScaleTo::create(leg.duration, 1));
        break;
      case RunLeg::Kind::LocalZ:
        actions.push_back(ZorderLocal::create(static_cast<unsigned>(leg.zOrder)));
        break;
      case RunLeg::Kind::Wait:
        actions.push_back(DelayTime::create(leg.duration));
        break;
      case RunLeg::Kind::Step: {
        RunStep fn = leg.step;
        int starts = leg.startsTrack;
        actions.push_back(CallFunc::create([ctx, fn, starts] {
          if (fn) fn(*ctx);
          if (starts >= 0) ctx->startTrack(starts);
        }));
        break;
      }
      case RunLeg::Kind::HandOver: {
        const Vec2 at(kHandOverX, run.handOverY);
        actions.push_back(CallFunc::create([ctx, at] {
          if (ctx->handOver) ctx->handOver(ctx->floor, at);
        }));
        break;
      }
    }
  }
  actions.push_back(RemoveSelf::create());
  return Sequence::create(actions);
}

}  // namespace

void RunContext::startTrack(int k) {
  const ProductRun* run = ProductRunOf(floor);
  if (!run || k < 0 || k >= static_cast<int>(main.size())) return;
  // The context outlives this call through the actions that hold it.
  std::shared_ptr<RunContext> self = selfRef.lock();
  if (self) main[k]->runAction(TrackSequence(self, k, *run));
}

void StartProductRun(const PlayareaMachines& machines, int floor, Node* wall,
                     std::function<void(int, Vec2)> handOver) {
  const ProductRun* run = ProductRunOf(floor);
  if (!run || !wall) return;
  auto ctx = std::make_shared<RunContext>();
  ctx->selfRef = ctx;
  ctx->floor = floor;
  ctx->machines = &machines;
  ctx->wall = wall;
  ctx->handOver = std::move(handOver);
  for (const RunTrack& track : run->tracks) {
    std::vector<Node*> made;
    ctx->main.push_back(static_cast<Sprite*>(PlacePiece(track.main, wall, nullptr, &made)));
    made.erase(made.begin());  // the main sprite itself
    ctx->parts.push_back(std::move(made));
  }
  for (const Piece& extra : run->extras) ctx->extras.push_back(PlacePiece(extra, wall, nullptr));
  if (run->atStart) run->atStart(*ctx);
  for (size_t k = 0; k < run->tracks.size(); ++k)
    if (!run->tracks[k].waitsForStep) ctx->main[k]->runAction(TrackSequence(ctx, static_cast<int>(k), *run));
}

namespace runmotion {

void Run(Node* node, ActionInterval* action) {
  if (node) node->runAction(action);
}

ActionInterval* Press(float ta, float ax, float ay, float tb, float bx, float by, float pause, float settle) {
  return Sequence::create(ScaleTo::create(ta, ax, ay), ScaleTo::create(tb, bx, by), DelayTime::create(pause),
                          EaseBackOut::create(ScaleTo::create(settle, 1)));
}

ActionInterval* Squash(float pause) { return Press(0.2f, 1.05f, 0.95f, 0.2f, 0.94f, 1.08f, pause, 0.2f); }

ActionInterval* Wobble(int n) {
  return Sequence::create(
      Repeat::create(Sequence::create(ScaleTo::create(0.1f, 0.99f, 1.01f), ScaleTo::create(0.1f, 1.02f, 0.98f)),
                     static_cast<unsigned>(n)),
      EaseBackOut::create(ScaleTo::create(0.1f, 1)));
}

ActionInterval* Pop() {
  return Sequence::create(DelayTime::create(0.2f), ScaleTo::create(0.15f, 1.05f), DelayTime::create(0.2f),
                          ScaleTo::create(0, 0));
}

ActionInterval* OpacityNow(uint8_t o) { return FadeTo::create(0, o); }

ActionInterval* Flicker(int n, uint8_t rest) {
  return Sequence::create(OpacityNow(255),
                          Repeat::create(Sequence::create(FadeTo::create(0.15f, 150), FadeTo::create(0.15f, 255)),
                                         static_cast<unsigned>(n)),
                          OpacityNow(rest));
}

ActionInterval* Blink(float delay) {
  return Sequence::create(DelayTime::create(delay),
                          Repeat::create(Sequence::create(Show::create(), DelayTime::create(0.1f), Hide::create(),
                                                          DelayTime::create(0.1f)),
                                         6));
}

ActionInterval* Drip(Animation* animation, float grow) {
  return Sequence::create(ScaleTo::create(grow, 1), animation ? Animate::create(animation) : nullptr,
                          ScaleTo::create(0, 0));
}

ActionInterval* Grow(float delay, float d) { return Sequence::create(DelayTime::create(delay), ScaleTo::create(d, 1)); }

ActionInterval* FadeInAfter(float delay, float d) {
  return Sequence::create(DelayTime::create(delay), FadeTo::create(d, 255));
}

}  // namespace runmotion

const ProductRun* ProductRunOf(int floor) {
  static const ProductRun kRuns[10] = {CupCakeRun(), BrownieRun(), CookiesRun(), IceCreamRun(), ChocoCupCakeRun(),
                                       MacaronRun(), DonutRun(),   WaffleRun(),  PanCakeRun(),  CakeRun()};
  return floor >= 0 && floor < 10 ? &kRuns[floor] : nullptr;
}

}  // namespace productrun

void Playarea::FoodProcess(int floor) {
  if (floor < 0 || floor >= static_cast<int>(FloorBG.size()) || !FloorBG[floor]) return;
  productrun::StartProductRun(*this, floor, FloorBG[floor],
                              [this](int f, Vec2 at) { GiftCreateFromMachine(f, at); });
}
