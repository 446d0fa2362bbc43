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

Node* PlacePiece(const Piece& piece, Node* parent, PlayareaMachines* members, std::vector<Node*>* flat,
                 IdleMotions* motions) {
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
    if (motions && piece.motion != IdleMotion::None)
      motions->add(node, piece.motion, piece.motionA, piece.motionB, piece.animation ? *piece.animation : nullptr);
    for (const Piece& child : piece.children) PlacePiece(child, node, members, flat, motions);
    if (!first) first = node;
  }
  if (members && piece.keptSprite) members->*piece.keptSprite = static_cast<Sprite*>(first);
  if (members && piece.keptParticle) members->*piece.keptParticle = static_cast<ParticleSystemQuad*>(first);
  return first;
}

}  // namespace line
