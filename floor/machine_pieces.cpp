#include "floor/machine_pieces.h"

#include <memory>

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/seams.h"
#include "engine/sprite.h"
#include "ui/custom_actions.h"
#include "ui/effects.h"
#include "ui/tp_sprite.h"

using namespace stage;

namespace line {

double RandomUnit() { return static_cast<double>(static_cast<float>(random32())) / 4294967295.0; }

void CycleHue(Node* light, float step, float interval) {
  auto hue = std::make_shared<float>(0.2f);
  auto tick = CallFuncN::create([hue, step](Node* target) {
    if (auto* s = dynamic_cast<SpriteWithHue*>(target)) s->setHue(*hue);
    *hue += step;
    if (*hue >= 6.5f) *hue = 0.2f;
  });
  light->runAction(Sequence::create(DelayTime::create(0),
                                    Repeat::create(Sequence::create(tick, DelayTime::create(interval)), 4294967295u)));
}

namespace {

// Two swings to -40 and 40 degrees in t each, then the settle through 0, -25, 0, 20, 0, 40, 0.
ActionInterval* Needle(float t, const float (&settle)[7]) {
  static const float kAngles[7] = {0, -25, 0, 20, 0, 40, 0};
  std::vector<FiniteTimeAction*> steps;
  steps.push_back(Repeat::create(Sequence::create(RotateTo::create(t, -40), RotateTo::create(t, 40)), 2));
  for (int i = 0; i < 7; ++i) steps.push_back(RotateTo::create(settle[i], kAngles[i]));
  return Sequence::create(steps);
}

// Three small knocks left and back, a pause, a bigger knock, a pause; four tempos drawn now.
ActionInterval* Jitter() {
  const float u1 = static_cast<float>(0.1 + 0.03 * RandomUnit());
  const float u2 = static_cast<float>(0.1 + 0.03 * RandomUnit());
  const float u3 = static_cast<float>(0.1 + 0.08 * RandomUnit());
  const float u4 = static_cast<float>(0.1 + 0.08 * RandomUnit());
  return Sequence::create(
      Repeat::create(Sequence::create(MoveBy::create(u1, Vec2(-1, 0)), MoveBy::create(u2, Vec2(1, 0))), 3),
      DelayTime::create(0.3f), MoveBy::create(u3, Vec2(-1.5f, 0)), MoveBy::create(u4, Vec2(1.5f, 0)),
      DelayTime::create(0.2f));
}

void StartMotion(const Piece& piece, Node* node) {
  switch (piece.motion) {
    case IdleMotion::None:
      return;
    case IdleMotion::Loop:
      if (piece.animation && *piece.animation) node->runAction(RepeatForever::create(Animate::create(*piece.animation)));
      return;
    case IdleMotion::Spin:
      node->runAction(RepeatForever::create(RotateBy::create(piece.motionA, 360 * piece.motionB)));
      return;
    case IdleMotion::Jitter:
      node->runAction(RepeatForever::create(Jitter()));
      return;
    case IdleMotion::Sway: {
      const float a = static_cast<float>(2 + RandomUnit());
      const float b = static_cast<float>(2 + RandomUnit());
      node->runAction(RepeatForever::create(Sequence::create(RotateTo::create(a, -6), RotateTo::create(b, 6))));
      return;
    }
    case IdleMotion::NeedleA: {
      static const float kTimes[7] = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
      node->runAction(RepeatForever::create(Needle(0.2f, kTimes)));
      return;
    }
    case IdleMotion::NeedleB: {
      static const float kTimes[7] = {0.1f, 0.05f, 0.05f, 0.05f, 0.1f, 0.05f, 0.05f};
      node->runAction(RepeatForever::create(Needle(0.3f, kTimes)));
      return;
    }
    case IdleMotion::NeedleC: {
      static const float kTimes[7] = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
      node->runAction(RepeatForever::create(Needle(0.12f, kTimes)));
      return;
    }
    case IdleMotion::Shake:
      VibrateImage(node, static_cast<int>(piece.motionA), -1);
      return;
    case IdleMotion::ShakeDrip:
      VibrateImage(node, 2 + static_cast<int>(random32() % 4), -1);
      return;
    case IdleMotion::Rock: {
      const float angle = 20 + static_cast<float>(random32() % 16);
      const float a = static_cast<float>(0.3 + 0.3 * RandomUnit());
      const float b = static_cast<float>(0.3 + 0.3 * RandomUnit());
      node->runAction(RepeatForever::create(Sequence::create(RotateTo::create(a, angle), RotateTo::create(b, -15))));
      return;
    }
    case IdleMotion::Hue:
      CycleHue(node, 0.5f, 0.05f);
      return;
  }
}

Node* MakeNode(const Piece& piece) {
  switch (piece.kind) {
    case Piece::Kind::Particle: {
      ParticleSystemQuad* p = ParticleSystemQuad::create(piece.picture);
      if (!piece.emitting) p->stopSystem();
      return p;
    }
    case Piece::Kind::HueSprite:
      return SpriteWithHue::createWithSpriteFrameName(piece.picture);
    case Piece::Kind::Sprite:
      break;
  }
  return TPSprite::create(piece.picture);
}

}  // namespace

Node* PlacePiece(const Piece& piece, Node* parent, PlayareaMachines* members, std::vector<Node*>* flat) {
  Node* first = nullptr;
  const Size& extent = parent->getContentSize();
  for (int i = 0; i < piece.count; ++i) {
    Node* node = MakeNode(piece);
    node->setAnchorPoint(piece.anchorPoint);
    const float spread =
        piece.randomXSpread > 0 ? static_cast<float>(random32() % static_cast<uint32_t>(piece.randomXSpread)) : 0;
    node->setPosition(piece.x.frac * extent.width + piece.x.add + spread + piece.step.x * static_cast<float>(i),
                      piece.y.frac * extent.height + piece.y.add + piece.step.y * static_cast<float>(i));
    node->setScaleX(piece.scaleX);
    node->setScaleY(piece.scaleY);
    node->setOpacity(piece.opacityAtRest);
    node->setVisible(piece.visibleAtRest);
    parent->addChild(node, piece.zOrder);
    if (flat) flat->push_back(node);
    StartMotion(piece, node);
    for (const Piece& child : piece.children) PlacePiece(child, node, members, flat);
    if (!first) first = node;
  }
  if (members && piece.keptSprite) members->*piece.keptSprite = static_cast<Sprite*>(first);
  if (members && piece.keptParticle) members->*piece.keptParticle = static_cast<ParticleSystemQuad*>(first);
  return first;
}

}  // namespace line
