#include "floor/idle_motions.h"

#include <cmath>

#include "engine/animation.h"
#include "engine/director.h"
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
float Needle(double t, float swing, const float (&settle)[7]) {
  const Piece chain[] = {{swing, -40},    {swing, 40},     {swing, -40},    {swing, 40},
                         {settle[0], 0},  {settle[1], -25}, {settle[2], 0},  {settle[3], 20},
                         {settle[4], 0},  {settle[5], 40},  {settle[6], 0}};
  return Along(chain, 0, std::fmod(t, Length(chain)));
}

// From 0 to first in a, then back and forth between second (in b) and first (in a).
float Swing(double t, float first, float a, float second, float b) {
  if (t < a) return first * static_cast<float>(t / a);
  const Piece chain[] = {{b, second}, {a, first}};
  return Along(chain, first, std::fmod(t - a, static_cast<double>(a) + b));
}

void SetFrame(IdleTrack& k, double t) {
  auto* sprite = static_cast<Sprite*>(k.node);
  const auto& frames = k.animation->getFrames();
  const double unit = k.animation->getDelayPerUnit();
  const double pass = k.animation->getTotalDelayUnits() * unit;
  if (frames.empty() || pass <= 0) return;
  double p = std::fmod(t, pass) / unit;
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
      n->setRotation(k.baseRotation + u[1] * 360 * static_cast<float>(std::fmod(t, u[0]) / u[0]));
      return;
    case IdleMotion::Jitter: {
      // Three small knocks left and back, a pause, a bigger knock, a pause.
      const Piece chain[] = {{u[0], -1}, {u[1], 0}, {u[0], -1}, {u[1], 0}, {u[0], -1}, {u[1], 0},
                             {0.3f, 0},  {u[2], -1.5f}, {u[3], 0}, {0.2f, 0}};
      n->setPosition(k.base.x + Along(chain, 0, std::fmod(t, Length(chain))), k.base.y);
      return;
    }
    case IdleMotion::Sway:
      n->setRotation(Swing(t, -6, u[0], 6, u[1]));
      return;
    case IdleMotion::Rock:
      n->setRotation(Swing(t, u[2], u[0], -15, u[1]));
      return;
    case IdleMotion::NeedleA: {
      static const float kSettle[7] = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
      n->setRotation(Needle(t, 0.2f, kSettle));
      return;
    }
    case IdleMotion::NeedleB: {
      static const float kSettle[7] = {0.1f, 0.05f, 0.05f, 0.05f, 0.1f, 0.05f, 0.05f};
      n->setRotation(Needle(t, 0.3f, kSettle));
      return;
    }
    case IdleMotion::NeedleC: {
      static const float kSettle[7] = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
      n->setRotation(Needle(t, 0.12f, kSettle));
      return;
    }
    case IdleMotion::Shake:
    case IdleMotion::ShakeDrip: {
      // After 0.1 s, for good: down, up, right, left, up, down, left, right, back where it was.
      if (t < 0.1) return;
      const float a = u[0];
      const Piece ys[] = {{0.015f, -a}, {0.015f, 0}, {0.015f, 0}, {0.015f, 0},
                          {0.015f, a},  {0.015f, 0}, {0.015f, 0}, {0.02f, 0}};
      const Piece xs[] = {{0.015f, 0}, {0.015f, 0}, {0.015f, a}, {0.015f, 0},
                          {0.015f, 0}, {0.015f, 0}, {0.015f, -a}, {0.02f, 0}};
      const double p = std::fmod(t - 0.1, Length(ys));
      n->setPosition(k.base.x + Along(xs, 0, p), k.base.y + Along(ys, 0, p));
      return;
    }
    case IdleMotion::Hue:
      // After a zero wait the hue steps every 0.05 s through 0.2, 0.7 ... 6.2.
      if (auto* light = dynamic_cast<SpriteWithHue*>(n)) {
        const long steps = static_cast<long>(std::floor(t / 0.05 + 1e-4));
        light->setHue(0.2f + 0.5f * static_cast<float>(steps % 13));
      }
      return;
  }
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
  tracks_.push_back(k);
}

void IdleMotions::apply(double t) {
  for (IdleTrack& k : tracks_) Apply(k, t);
}

bool OnScreen(const Node* node, float margin) {
  if (!node->isVisibleInTree()) return false;
  const Size& s = node->getContentSize();
  const AffineTransform world = node->getNodeToWorldTransform();
  const Vec2 a = world.apply(Vec2(0, 0));
  const Vec2 b = world.apply(Vec2(s.width, s.height));
  const Size win = Director::getInstance()->getWinSize();
  return std::fmax(a.x, b.x) >= -margin && std::fmin(a.x, b.x) <= win.width + margin &&
         std::fmax(a.y, b.y) >= -margin && std::fmin(a.y, b.y) <= win.height + margin;
}

void IdleMotions::attach(Node* wall) {
  if (tracks_.empty()) return;
  auto motions = std::make_shared<IdleMotions>(std::move(*this));
  auto elapsed = std::make_shared<double>(0);
  // The highest parts stand some 70 above their wall's top edge; nothing hangs much below it.
  const float margin = 80;
  wall->schedule(
      [motions, elapsed, wall, margin](float dt) {
        *elapsed += dt;
        if (OnScreen(wall, margin)) motions->apply(*elapsed);
      },
      "IdleMotions");
}

}  // namespace line
