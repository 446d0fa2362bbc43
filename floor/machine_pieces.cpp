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

// A picture through the layout row; a hue light or a particle system set up as the row says.
Node* MakeNode(const Piece& piece) {
  const layout::Row& row = piece.row;
  Node* n = nullptr;
  switch (piece.kind) {
    case Piece::Kind::Sprite:
      return layout::Make(row);
    case Piece::Kind::Particle: {
      ParticleSystemQuad* p = ParticleSystemQuad::create(row.source);
      if (!piece.emitting) p->stopSystem();
      n = p;
      break;
    }
    case Piece::Kind::HueSprite:
      n = SpriteWithHue::createWithSpriteFrameName(row.source);
      break;
  }
  n->setAnchorPoint(row.anchor);
  n->setScale(row.scaleX, row.scaleY);
  n->setVisible(row.visible);
  return n;
}

}  // namespace

Node* PlacePiece(const Piece& piece, Node* parent, PlayareaMachines* members, std::vector<Node*>* flat,
                 IdleMotions* motions) {
  Node* first = nullptr;
  const Size& extent = parent->getContentSize();
  for (int i = 0; i < piece.count; ++i) {
    Node* node = MakeNode(piece);
    const float spread =
        piece.randomXSpread > 0 ? static_cast<float>(random32() % static_cast<uint32_t>(piece.randomXSpread)) : 0;
    const layout::Row& row = piece.row;
    node->setPosition(row.x.units + row.x.share * extent.width + spread + piece.step.x * static_cast<float>(i),
                      row.y.units + row.y.share * extent.height + piece.step.y * static_cast<float>(i));
    node->setOpacity(piece.opacityAtRest);
    parent->addChild(node, row.z);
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
