/*
 * Plays a floor's product run from tables of legs. FoodProcess() makes the floor's pool on first
 * use and calls StartProductRun(), which takes kept sprites or places new ones, fills a RunContext
 * and puts one TrackRun on the main sprite of each track that does not wait for a step. The tracks
 * share that context: a Step leg can call back into it and start a waiting track, and a HandOver
 * leg passes the product's position to GiftCreateFromMachine(). The actions hold the context, so
 * it lasts until the last of them lets go.
 */
#include "floor/product_runs.h"

#include "floor/product_run_table.h"

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "floor/playarea.h"
#include "floor/product_run_floors.h"
#include "floor/product_run_pool.h"
#include "ui/custom_actions.h"

using namespace stage;
using namespace line;

namespace productrun {

// Moves along x while holding the track's height: TrackRun then uses the y of the last Go leg, or
// the sprite's height at the start if there was none.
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
// The rotation is the angle to end at, not an amount to add; it is reached together with the
// position.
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
// Both scale axes go from what they are when the leg begins to 1, so the sprite has to be placed
// small for this to show.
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
// A null fn is skipped and a negative startsTrack starts nothing, so a step can do either job or
// both.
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
constexpr double kEpsilon = 1e-5;  // as the engine's sequences: a time reached within it counts

// One track's legs as a single action on its main sprite: the legs follow one another on the
// action's own clock (the time left over by a leg goes to the next), and the sprite removes itself
// after the last. Cheaper than a sequence of actions, and made in one piece.
class TrackRun : public ActionInterval {
 public:
  // The legs are pointed to, not copied, so run must outlive the action; the tables of
  // ProductRunOf() are static and do. The summed duration is for the base class, while the end
  // itself is decided by done_.
  static TrackRun* create(std::shared_ptr<RunContext> ctx, int track, const ProductRun& run) {
    auto* a = new TrackRun();
    a->ctx_ = std::move(ctx);
    a->track_ = track;
    a->legs_ = &run.tracks[static_cast<size_t>(track)].legs;
    a->handOverY_ = run.handOverY;
    double total = 0;
    for (const RunLeg& leg : *a->legs_) total += leg.duration;
    a->initWithDuration(static_cast<float>(total));
    a->autorelease();
    return a;
  }
  TrackRun* clone() const override { return nullptr; }  // a run is never copied
  // Rewinds to the first leg. y_ takes the sprite's own height, so a track may open with GoX.
  void startWithTarget(Node* target) override {
    ActionInterval::startWithTarget(target);
    next_ = 0;
    legStart_ = 0;
    time_ = 0;
    begun_ = false;
    done_ = false;
    y_ = target->getPositionY();
  }
  bool isDone() const override { return done_; }
  // Within a leg that takes time, a step only moves the clock and shows the leg at it.
  bool waiting(Waiting& w) const override {
    // The first tick, a leg not yet begun and the end of the run need the full step(), which takes
    // the starting values and fires the callbacks.
    if (firstTick_ || !begun_ || next_ >= legs_->size()) return false;
    const RunLeg& leg = (*legs_)[next_];
    // Uses the same bound as step(), the leg's end less kEpsilon, so finishing a leg is left to
    // step(). Legs without a duration are excluded, which also keeps applyWaited() from dividing
    // by zero.
    if (!(leg.duration > 0) || !shortOf(legStart_ + leg.duration - kEpsilon, time_, w)) return false;
    w.tweens = true;
    return true;
  }
  void passWaited(double t) override { time_ += t; }
  void applyWaited() override {
    const RunLeg& leg = (*legs_)[next_];
    show(leg, target_, static_cast<float>((time_ - legStart_) / leg.duration));
  }
  void step(float dt) override {
    firstTick_ = false;
    time_ += dt;
    Node* self = target_;
    // One tick may finish several legs. With legs of 0.3 and 0.2 seconds and a first dt of 0.4,
    // the first is shown at 1 and finished, legStart_ becomes 0.3, and the second is shown at (0.4
    // - 0.3) / 0.2 = 0.5.
    while (next_ < legs_->size()) {
      const RunLeg& leg = (*legs_)[next_];
      if (!begun_) begin(leg, self);
      const double end = legStart_ + leg.duration;
      if (time_ < end - kEpsilon && leg.duration > 0) {
        show(leg, self, static_cast<float>((time_ - legStart_) / leg.duration));
        return;
      }
      // Even a leg passed over within one tick is shown at its end, because the next begin() reads
      // its starting values from the sprite.
      show(leg, self, 1);
      // The state moves on to the next leg before finish() runs foreign code, so a callback never
      // finds the finished leg still current.
      ++next_;
      begun_ = false;
      legStart_ = end;
      const unsigned gen = generation_;
      finish(leg);
      if (gen != generation_) return;  // a step stopped this run
    }
    done_ = true;
    // The pool's record is told before the sprite leaves its parent. It is held weakly, and is
    // empty for a run made without a pool.
    if (std::shared_ptr<KeptRun> kept = ctx_->kept.lock()) kept->trackEnded();
    self->removeFromParentAndCleanup(true);
  }

 private:
  void begin(const RunLeg& leg, Node* self) {
    begun_ = true;
    fromPos_ = self->getPosition();
    fromRot_ = self->getRotation();
    fromScaleX_ = self->getScaleX();
    fromScaleY_ = self->getScaleY();
    // Remembered beyond this leg: the GoX legs that follow keep this height.
    if (leg.kind == RunLeg::Kind::Move && !leg.keepY) y_ = leg.y;
  }
  // The leg's look at fraction t of it.
  void show(const RunLeg& leg, Node* self, float t) {
    switch (leg.kind) {
      case RunLeg::Kind::Move:
        // Worked out from the leg's starting position rather than from the last frame, so rounding
        // does not build up over the ticks.
        self->setPosition(fromPos_ + (Vec2(leg.x, y_) - fromPos_) * t);
        if (leg.turns) self->setRotation(fromRot_ + (leg.rotation - fromRot_) * t);
        return;
      case RunLeg::Kind::Turn:
        self->setRotation(fromRot_ + (leg.rotation - fromRot_) * t);
        return;
      case RunLeg::Kind::Grow:
        self->setScaleX(fromScaleX_ + (1 - fromScaleX_) * t);
        self->setScaleY(fromScaleY_ + (1 - fromScaleY_) * t);
        return;
      default:
        return;
    }
  }
  void finish(const RunLeg& leg) {
    switch (leg.kind) {
      case RunLeg::Kind::LocalZ:
        target_->setLocalZOrder(leg.zOrder);
        return;
      case RunLeg::Kind::Step:
        // The callback comes before the new track, so it can set up the sprite that the track then
        // reads its starting values from.
        if (leg.step) leg.step(*ctx_);
        if (leg.startsTrack >= 0) ctx_->startTrack(leg.startsTrack);
        return;
      case RunLeg::Kind::HandOver:
        if (ctx_->handOver) ctx_->handOver(ctx_->floor, Vec2(kHandOverX, handOverY_));
        return;
      default:
        return;
    }
  }

  std::shared_ptr<RunContext> ctx_;
  int track_ = 0;
  const std::vector<RunLeg>* legs_ = nullptr;
  float handOverY_ = 0;
  size_t next_ = 0;
  double legStart_ = 0, time_ = 0;
  bool begun_ = false, done_ = false;
  Vec2 fromPos_;
  float fromRot_ = 0, fromScaleX_ = 1, fromScaleY_ = 1, y_ = 0;
};

}  // namespace

namespace detail {
unsigned NewChainSite() {
  static unsigned sites = 0;
  return sites++;
}
}  // namespace detail

// Null means no kept chain is at hand, as it is without a pool, and the caller has to make one.
ActionInterval* RunContext::keptChain(unsigned site, uint64_t key) const {
  return pool ? pool->keptChain(floor, site, key) : nullptr;
}

void RunContext::keepChain(unsigned site, uint64_t key, ActionInterval* chain) const {
  if (pool) pool->keepChain(floor, site, key, chain);
}

// Starts a track that was left waiting. An index outside the tracks is ignored: with two tracks, 0
// and 1 are accepted.
void RunContext::startTrack(int k) {
  const ProductRun* run = ProductRunOf(floor);
  if (!run || k < 0 || k >= static_cast<int>(main.size())) return;
  // The context outlives this call through the actions that hold it.
  std::shared_ptr<RunContext> self = selfRef.lock();
  if (self) main[k]->runAction(TrackRun::create(self, k, *run));
}

void StartProductRun(const PlayareaMachines& machines, int floor, Node* wall,
                     std::function<void(int, Vec2)> handOver, RunPool* pool) {
  const ProductRun* run = ProductRunOf(floor);
  if (!run || !wall) return;
  auto ctx = std::make_shared<RunContext>();
  // A weak reference to itself, from which startTrack() gets a shared one for the new action; a
  // strong one would keep the context alive for good.
  ctx->selfRef = ctx;
  ctx->floor = floor;
  ctx->machines = &machines;
  ctx->wall = wall;
  ctx->handOver = std::move(handOver);
  // With reuse switched off the context has no pool either, so chains are made anew as well as
  // sprites.
  if (!RunPool::reuse()) pool = nullptr;
  std::shared_ptr<KeptRun> kept = pool ? pool->take(floor, *run, wall) : nullptr;
  std::vector<std::vector<Node*>> made;
  if (!kept) {
    for (const RunTrack& track : run->tracks) {
      made.emplace_back();
      PlacePiece(track.main, wall, nullptr, &made.back());
    }
    for (const Piece& extra : run->extras) {
      made.emplace_back();
      PlacePiece(extra, wall, nullptr, &made.back());
    }
    if (pool) kept = pool->keep(floor, *run, made);
  }
  ctx->kept = kept;
  ctx->pool = pool;
  // Tracks come first and extras after them, in the order they were placed. With 3 tracks and 2
  // extras, indices 0 to 2 are tracks and 3 and 4 are extras.
  const size_t tracks = run->tracks.size(), count = tracks + run->extras.size();
  ctx->main.reserve(tracks);
  ctx->parts.reserve(tracks);
  ctx->extras.reserve(count - tracks);
  for (size_t k = 0; k < count; ++k) {
    const std::vector<Node*>& nodes = kept ? kept->pieces[k].nodes() : made[k];
    if (k >= tracks) {
      ctx->extras.push_back(nodes.front());
      continue;
    }
    // The first node of a track must be a Sprite, as the cast is unchecked; the nodes after it
    // become the track's parts.
    ctx->main.push_back(static_cast<Sprite*>(nodes.front()));
    ctx->parts.emplace_back(nodes.begin() + 1, nodes.end());
  }
  // Runs before any track starts, so what it changes on the sprites is what the first legs begin
  // from.
  if (run->atStart) run->atStart(*ctx);
  for (size_t k = 0; k < run->tracks.size(); ++k)
    if (!run->tracks[k].waitsForStep) ctx->main[k]->runAction(TrackRun::create(ctx, static_cast<int>(k), *run));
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

// Each round takes 0.2 seconds and the return to scale 1 another 0.1, so Wobble(3) lasts 0.7.
ActionInterval* Wobble(int n) {
  return Sequence::create(
      Repeat::create(Sequence::create(ScaleTo::create(0.1f, 0.99f, 1.01f), ScaleTo::create(0.1f, 1.02f, 0.98f)),
                     static_cast<unsigned>(n)),
      EaseBackOut::create(ScaleTo::create(0.1f, 1)));
}

// Ends at scale 0, so the node vanishes without being hidden and a later scale-up brings it back.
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

// Six rounds of 0.2 seconds after the delay; the node ends hidden.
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

// The tables are built on the first call and stay until the program ends, which lets the running
// actions point into them. The position in the list is the floor number; other numbers give null.
const ProductRun* ProductRunOf(int floor) {
  static const ProductRun kRuns[10] = {CupCakeRun(), BrownieRun(), CookiesRun(), IceCreamRun(), ChocoCupCakeRun(),
                                       MacaronRun(), DonutRun(),   WaffleRun(),  PanCakeRun(),  CakeRun()};
  return floor >= 0 && floor < 10 ? &kRuns[floor] : nullptr;
}

}  // namespace productrun

void Playarea::FoodProcess(int floor) {
  if (floor < 0 || floor >= static_cast<int>(FloorBG.size()) || !FloorBG[floor]) return;
  if (!KeptRuns) KeptRuns = std::make_shared<productrun::RunPool>();
  productrun::StartProductRun(*this, floor, FloorBG[floor],
                              [this](int f, Vec2 at) { GiftCreateFromMachine(f, at); }, KeptRuns.get());
}
