#include "floor/idle_motions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/animation.h"
#include "engine/director.h"
#include "engine/lazy_sources.h"
#include "engine/node.h"
#include "engine/seams.h"
#include "engine/sprite.h"
#include "ui/custom_actions.h"

using namespace stage;

namespace line {

namespace {

double RandomUnit() { return static_cast<double>(static_cast<float>(random32())) / 4294967295.0; }

// A chain of straight pieces: each reaches value v in time d from where the previous one ended.
struct Piece {
  float d, v;
};
template <size_t N>
float Along(const Piece (&pieces)[N], float start, double p) {
  float from = start;
  for (const Piece& s : pieces) {
    if (p < s.d) return from + (s.v - from) * static_cast<float>(p / s.d);
    p -= s.d;
    from = s.v;
  }
  return from;
}
template <size_t N>
double Length(const Piece (&pieces)[N]) {
  double l = 0;
  for (const Piece& s : pieces) l += s.d;
  return l;
}

// Two swings to -40 and 40 degrees, then the settle through 0, -25, 0, 20, 0, 40 and 0.
struct NeedleChain {
  Piece pieces[11];
};
constexpr NeedleChain MakeNeedle(float swing, const float (&settle)[7]) {
  return {{{swing, -40},    {swing, 40},      {swing, -40},    {swing, 40},     {settle[0], 0},  {settle[1], -25},
           {settle[2], 0},  {settle[3], 20},  {settle[4], 0},  {settle[5], 40}, {settle[6], 0}}};
}
constexpr float kSettleEven[7] = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
constexpr float kSettleQuick[7] = {0.1f, 0.05f, 0.05f, 0.05f, 0.1f, 0.05f, 0.05f};
constexpr NeedleChain kNeedleA = MakeNeedle(0.2f, kSettleEven);
constexpr NeedleChain kNeedleB = MakeNeedle(0.3f, kSettleQuick);
constexpr NeedleChain kNeedleC = MakeNeedle(0.12f, kSettleEven);

const NeedleChain* NeedleOf(IdleMotion m) {
  switch (m) {
    case IdleMotion::NeedleA:
      return &kNeedleA;
    case IdleMotion::NeedleB:
      return &kNeedleB;
    case IdleMotion::NeedleC:
      return &kNeedleC;
    default:
      return nullptr;
  }
}

// Three small knocks left and back, a pause, a bigger knock, a pause.
struct JitterChain {
  Piece pieces[10];
};
JitterChain MakeJitter(const float* u) {
  return {{{u[0], -1}, {u[1], 0}, {u[0], -1}, {u[1], 0}, {u[0], -1}, {u[1], 0}, {0.3f, 0}, {u[2], -1.5f}, {u[3], 0}, {0.2f, 0}}};
}

// After 0.1 s, for good: down, up, right, left, up, down, left, right, back where it was.
struct ShakeChains {
  Piece ys[8], xs[8];
};
ShakeChains MakeShake(float a) {
  return {{{0.015f, -a}, {0.015f, 0}, {0.015f, 0}, {0.015f, 0}, {0.015f, a}, {0.015f, 0}, {0.015f, 0}, {0.02f, 0}},
          {{0.015f, 0}, {0.015f, 0}, {0.015f, a}, {0.015f, 0}, {0.015f, 0}, {0.015f, 0}, {0.015f, -a}, {0.02f, 0}}};
}
constexpr double kShakeStart = 0.1;

// From 0 to first in a, then back and forth between second (in b) and first (in a).
float Swing(IdleTrack& k, double t, float first, float a, float second, float b) {
  if (t < a) return first * static_cast<float>(t / a);
  const Piece chain[] = {{b, second}, {a, first}};
  return Along(chain, first, Cycle(k.phase, t - a, k.length));
}

void SetFrame(IdleTrack& k, double t) {
  auto* sprite = static_cast<Sprite*>(k.node);
  const auto& frames = k.animation->getFrames();
  const double unit = k.animation->getDelayPerUnit();
  const double pass = k.length;
  if (frames.empty() || pass <= 0) return;
  double p = Cycle(k.phase, t, pass) / unit;
  int index = static_cast<int>(frames.size()) - 1;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (p < frames[i]->getDelayUnits()) {
      index = static_cast<int>(i);
      break;
    }
    p -= frames[i]->getDelayUnits();
  }
  if (index != k.shownFrame) {
    k.shownFrame = index;
    if (SpriteFrame* f = frames[static_cast<size_t>(index)]->getSpriteFrame()) sprite->setSpriteFrame(f);
  }
}

void Apply(IdleTrack& k, double t) {
  Node* n = k.node;
  const float* u = k.tempo;
  switch (k.motion) {
    case IdleMotion::None:
      return;
    case IdleMotion::Loop:
      if (k.animation) SetFrame(k, t);
      return;
    case IdleMotion::Spin:
      n->setRotation(k.baseRotation + u[1] * 360 * static_cast<float>(Cycle(k.phase, t, k.length) / u[0]));
      return;
    case IdleMotion::Jitter: {
      const JitterChain chain = MakeJitter(u);
      n->setPosition(k.base.x + Along(chain.pieces, 0, Cycle(k.phase, t, k.length)), k.base.y);
      return;
    }
    case IdleMotion::Sway:
      n->setRotation(Swing(k, t, -6, u[0], 6, u[1]));
      return;
    case IdleMotion::Rock:
      n->setRotation(Swing(k, t, u[2], u[0], -15, u[1]));
      return;
    case IdleMotion::NeedleA:
    case IdleMotion::NeedleB:
    case IdleMotion::NeedleC:
      n->setRotation(Along(NeedleOf(k.motion)->pieces, 0, Cycle(k.phase, t, k.length)));
      return;
    case IdleMotion::Shake:
    case IdleMotion::ShakeDrip: {
      if (t < kShakeStart) return;
      const ShakeChains chains = MakeShake(u[0]);
      const double p = Cycle(k.phase, t - kShakeStart, k.length);
      n->setPosition(k.base.x + Along(chains.xs, 0, p), k.base.y + Along(chains.ys, 0, p));
      return;
    }
    case IdleMotion::Hue:
      // After a zero wait the hue steps every 0.05 s through 0.2, 0.7 ... 6.2.
      if (k.hueSprite) {
        const long steps = static_cast<long>(std::floor(t / 0.05 + 1e-4));
        static_cast<SpriteWithHue*>(n)->setHue(0.2f + 0.5f * static_cast<float>(steps % 13));
      }
      return;
  }
}

// The length of the repeating part of each motion, the same sum that each frame used to make.
double CycleLength(const IdleTrack& k) {
  const float* u = k.tempo;
  switch (k.motion) {
    case IdleMotion::Loop:
      return k.animation ? k.animation->getTotalDelayUnits() * static_cast<double>(k.animation->getDelayPerUnit()) : 0;
    case IdleMotion::Spin:
      return u[0];
    case IdleMotion::Jitter:
      return Length(MakeJitter(u).pieces);
    case IdleMotion::Sway:
    case IdleMotion::Rock:
      return static_cast<double>(u[0]) + u[1];
    case IdleMotion::NeedleA:
    case IdleMotion::NeedleB:
    case IdleMotion::NeedleC:
      return Length(NeedleOf(k.motion)->pieces);
    case IdleMotion::Shake:
    case IdleMotion::ShakeDrip:
      return Length(MakeShake(u[0]).ys);
    default:
      return 0;
  }
}

bool Finite(float x) { return std::fabs(x) <= std::numeric_limits<float>::max(); }

// The window test along a chain of nodes none of which turns: each transform is then a scale on
// each axis and a shift, and the products the full transforms would add are zeros. The corners
// come out as the same sums, rounded the same way, as through the world transform. Other when a
// node turns or a number is not finite, for the full transforms to decide.
enum class Corners { Found, Hidden, Other };
Corners AxisAlignedCorners(const Node* node, Vec2& low, Vec2& high) {
  const Size& s = node->getContentSize();
  float sx = 1, sy = 1, tx = 0, ty = 0;
  bool first = true;
  for (const Node* n = node; n; n = n->getParent()) {
    if (!n->isVisible()) return Corners::Hidden;
    if (n->getRotation() != 0) return Corners::Other;
    const Vec2& anchor = n->getAnchorPoint();
    const Size& size = n->getContentSize();
    const Vec2 ap(anchor.x * size.width, anchor.y * size.height);
    Vec2 pos = n->getPosition();
    if (n->isIgnoreAnchorPointForPosition()) pos += ap;
    const float a = n->getScaleX(), d = n->getScaleY();
    // Each on its own, so that the checks do not wait for one another.
    if (!(Finite(ap.x) & Finite(ap.y) & Finite(pos.x) & Finite(pos.y) & Finite(a) & Finite(d))) return Corners::Other;
    const float ox = pos.x - a * ap.x, oy = pos.y - d * ap.y;
    if (first) {
      sx = a, sy = d, tx = ox, ty = oy;
      first = false;
    } else {
      sx = a * sx, sy = d * sy, tx = a * tx + ox, ty = d * ty + oy;
    }
  }
  low = Vec2(tx, ty);
  high = Vec2(sx * s.width + tx, sy * s.height + ty);
  const bool finite = Finite(s.width) & Finite(s.height) & Finite(sx) & Finite(sy) & Finite(tx) & Finite(ty) &
                      Finite(high.x) & Finite(high.y);
  return finite ? Corners::Found : Corners::Other;
}

}  // namespace

void IdleMotions::add(Node* node, IdleMotion motion, float a, float b, Animation* animation) {
  IdleTrack k;
  k.node = node;
  k.motion = motion;
  k.base = node->getPosition();
  k.baseRotation = node->getRotation();
  k.animation = animation;
  switch (motion) {
    case IdleMotion::Spin:
      k.tempo[0] = a;
      k.tempo[1] = b;
      break;
    case IdleMotion::Jitter:
      k.tempo[0] = static_cast<float>(0.1 + 0.03 * RandomUnit());
      k.tempo[1] = static_cast<float>(0.1 + 0.03 * RandomUnit());
      k.tempo[2] = static_cast<float>(0.1 + 0.08 * RandomUnit());
      k.tempo[3] = static_cast<float>(0.1 + 0.08 * RandomUnit());
      break;
    case IdleMotion::Sway:
      k.tempo[0] = static_cast<float>(2 + RandomUnit());
      k.tempo[1] = static_cast<float>(2 + RandomUnit());
      break;
    case IdleMotion::Rock:
      k.tempo[2] = 20 + static_cast<float>(random32() % 16);
      k.tempo[0] = static_cast<float>(0.3 + 0.3 * RandomUnit());
      k.tempo[1] = static_cast<float>(0.3 + 0.3 * RandomUnit());
      break;
    case IdleMotion::Shake:
      k.tempo[0] = a;
      break;
    case IdleMotion::ShakeDrip:
      k.tempo[0] = 2 + static_cast<float>(random32() % 4);
      break;
    default:
      break;
  }
  if (motion == IdleMotion::Loop && !animation) return;
  k.hueSprite = motion == IdleMotion::Hue && dynamic_cast<SpriteWithHue*>(node) != nullptr;
  k.length = CycleLength(k);
  tracks_.push_back(k);
}

void IdleMotions::apply(double t) {
  for (IdleTrack& k : tracks_)
    if (k.node) Apply(k, t);
}
double Cycle(CyclePhase& phase, double time, double length) {
  // With the last time at least a cycle long, the times and the places in the cycle are all whole
  // multiples of the cycle length's last place, and every difference below is exact: the step by
  // Sterbenz's lemma (time within [at, 2 at]), the rest because it is such a multiple below two cycles.
  if (phase.at >= length && time >= phase.at && time <= 2 * phase.at) {
    const double step = time - phase.at;
    if (step < length) {
      const double left = length - phase.into;
      phase.into = step < left ? phase.into + step : step - left;
      phase.at = time;
      return phase.into;
    }
  }
  phase.at = time;
  phase.into = std::fmod(time, length);
  return phase.into;
}

bool OnScreen(const Node* node, float margin) {
  Vec2 a, b;
  const Corners corners = AxisAlignedCorners(node, a, b);
  if (corners == Corners::Hidden) return false;
  if (corners == Corners::Other) {
    if (!node->isVisibleInTree()) return false;
    const Size& s = node->getContentSize();
    const AffineTransform world = node->getNodeToWorldTransform();
    a = world.apply(Vec2(0, 0));
    b = world.apply(Vec2(s.width, s.height));
  }
  // The greater (or lesser) of two corners passes a bound when either does: what fmax and fmin
  // would decide, a corner that is not a number left aside as they leave it.
  const Size win = Director::getInstance()->getWinSize();
  const float right = win.width + margin, top = win.height + margin;
  return (a.x >= -margin || b.x >= -margin) && (a.x <= right || b.x <= right) && (a.y >= -margin || b.y >= -margin) &&
         (a.y <= top || b.y <= top);
}

namespace {

// A window test remembered (unless it is the reference, worked out in every frame) while the
// window and everything from the node up to the root stay as they were. The nodes on the way are watched: while no watched node anywhere has moved or started
// to be owed tweens since the last look, it costs a look at the window's size and a count; else a
// walk up the tree comparing placement stamps. A lazy source on the way may move a node in any
// frame without a stamp to show it: such a way is walked every time.
class WindowTest {
 public:
  explicit WindowTest(bool remember) : remember_(remember) {}

  bool onScreen(const Node* node, float margin) {
    if (!remember_) return OnScreen(node, margin);
    // The director whose scheduler runs the test outlives it.
    if (!director_) director_ = Director::getInstance();
    const Size win = director_->getWinSize();
    const bool sameWindow = known_ && win.width == win_.width && win.height == win_.height;
    const uint64_t changes = Node::watchedChanges();
    if (sameWindow && steady_ && changes == seen_) return result_;
    // Taken before the reads below, which may bring a tween on the way up to date and start it
    // owing again: the next frame must then look again.
    seen_ = changes;
    if (sameWindow && unchanged(node)) return result_;
    result_ = OnScreen(node, margin);
    win_ = win;
    chain_.clear();
    steady_ = true;
    for (const Node* n = node; n; n = n->getParent()) {
      n->watchPlacement();  // before the read, so that a tween it starts owing is counted
      chain_.push_back({n, n->getPlacementStamp()});
      steady_ = steady_ && !LazySources::sourced(n);
    }
    known_ = true;
    return result_;
  }

 private:
  struct Link {
    const Node* node;
    uint64_t stamp;
  };
  bool unchanged(const Node* node) {
    size_t i = 0;
    bool steady = true;
    for (const Node* n = node; n; n = n->getParent(), ++i) {
      if (i == chain_.size() || chain_[i].node != n || chain_[i].stamp != n->getPlacementStamp()) return false;
      steady = steady && !LazySources::sourced(n);
    }
    steady_ = steady;
    return i == chain_.size();
  }
  std::vector<Link> chain_;
  Size win_;
  uint64_t seen_ = 0;  // watched changes at the last walk
  Director* director_ = nullptr;
  bool remember_;
  bool known_ = false, result_ = false, steady_ = false;
};

bool gWait = true;

}  // namespace

void SetIdleMotionsWait(bool wait) { gWait = wait; }

// A wall's clock and window test, run every frame. Waiting, a frame on the window marks the parts
// as owed and notes its time; a part owed is set at that time when it is read or written, and when
// the wall's schedule ends. A part stays marked until it is settled, so a frame marks again only
// the parts settled since the last one and those that have started to be owed tweens since (whose
// marks must settle at the old time before the tweens go on): the rest owe the new time as they are.
class IdleMotions::Driver final : public LazySource {
 public:
  // Set in every frame or not, the parts are enlisted, so that a part freed is forgotten.
  Driver(IdleMotions&& motions, Node* wall, bool wait)
      : motions_(std::move(motions)), wall_(wall), window_(wait), wait_(wait) {
    const auto n = static_cast<uint32_t>(motions_.tracks_.size());
    state_.assign(n, kDue);  // the first frame on the window marks them all
    for (uint32_t i = 0; i < n; ++i) {
      nodes_.push_back(motions_.tracks_[i].node);
      due_.push_back(i);
      LazySources::enlist(nodes_.back(), this, i);
    }
  }
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;
  ~Driver() {
    for (Node* n : nodes_)
      if (n) LazySources::release(n, this);
  }

  void frame(float dt) {
    elapsed_ += dt;
    // The highest parts stand some 70 above their wall's top edge; nothing hangs much below it.
    if (!window_.onScreen(wall_, 80)) return;
    if (!wait_) {
      motions_.apply(elapsed_);
      return;
    }
    // Marked before the time moves on: what a part is still owed is settled at the last time. A
    // part may come due again while it is marked (its tweens start again): it waits for the next frame.
    if (!due_.empty()) {
      marking_.swap(due_);
      for (uint32_t key : marking_) {
        state_[key] &= static_cast<uint8_t>(~kDue);
        Node* n = nodes_[key];
        if (!n) continue;  // a forgotten track is never settled
        LazySources::owe(n);
        state_[key] |= kOwes;
      }
      marking_.clear();
    }
    at_ = elapsed_;
  }

  void settle(Node*, uint32_t key) override {
    if (!(state_[key] & kOwes)) return;
    state_[key] &= static_cast<uint8_t>(~kOwes);
    Apply(motions_.tracks_[key], at_);
    due(key);
  }

  void tweensOwed(Node*, uint32_t key) override { due(key); }

  void forget(uint32_t key) override {
    motions_.tracks_[key].node = nodes_[key] = nullptr;
    state_[key] &= static_cast<uint8_t>(~kOwes);
  }

 private:
  static constexpr uint8_t kOwes = 1, kDue = 2;
  void due(uint32_t key) {
    if (state_[key] & kDue) return;
    state_[key] |= kDue;
    due_.push_back(key);
  }

  IdleMotions motions_;
  Node* wall_;
  WindowTest window_;
  double elapsed_ = 0;
  double at_ = 0;                 // of the last frame on the window
  std::vector<Node*> nodes_;      // the tracks' nodes, by track
  std::vector<uint8_t> state_;    // by track: owes at the last frame's time, due to be marked
  std::vector<uint32_t> due_;     // the tracks to mark in the next frame on the window
  std::vector<uint32_t> marking_;
  bool wait_;
};

void IdleMotions::attach(Node* wall) {
  if (tracks_.empty()) return;
  auto driver = std::make_shared<Driver>(std::move(*this), wall, gWait);
  wall->schedule([driver](float dt) { driver->frame(dt); }, "IdleMotions");
}

}  // namespace line
