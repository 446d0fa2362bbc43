#include "floor/machine_pieces.h"

#include <algorithm>
#include <memory>
#include <typeinfo>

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

// Copy i's place in a parent of that extent (its random spread drawn now) and its opacity.
void PutAtRest(const Piece& piece, int i, Node* node, const Size& extent) {
  const float spread =
      piece.randomXSpread > 0 ? static_cast<float>(random32() % static_cast<uint32_t>(piece.randomXSpread)) : 0;
  const layout::Row& row = piece.row;
  node->setPosition(row.x.units + row.x.share * extent.width + spread + piece.step.x * static_cast<float>(i),
                    row.y.units + row.y.share * extent.height + piece.step.y * static_cast<float>(i));
  node->setOpacity(piece.opacityAtRest);
}

}  // namespace

Node* PlacePiece(const Piece& piece, Node* parent, PlayareaMachines* members, std::vector<Node*>* flat,
                 IdleMotions* motions) {
  Node* first = nullptr;
  const Size& extent = parent->getContentSize();
  for (int i = 0; i < piece.count; ++i) {
    Node* node = MakeNode(piece);
    PutAtRest(piece, i, node, extent);
    parent->addChild(node, piece.row.z);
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

bool PieceRestore::check(const Piece& piece, const std::vector<Node*>& made) {
  size_t at = 0;
  const size_t before = frames_.size();
  std::vector<Node*> copies;
  if (checkRows(piece, nullptr, made, at, copies) && at == made.size()) return true;
  frames_.resize(before);
  return false;
}

bool PieceRestore::checkRows(const Piece& piece, Node* parent, const std::vector<Node*>& made, size_t& at,
                             std::vector<Node*>& copies) {
  if (piece.kind != Piece::Kind::Sprite || piece.row.kind != layout::Kind::Picture || piece.row.source.empty() ||
      piece.motion != IdleMotion::None || piece.keptSprite || piece.keptParticle)
    return false;
  SpriteFrameCache* cache = SpriteFrameCache::getInstance();
  for (int i = 0; i < piece.count; ++i) {
    if (at >= made.size()) return false;
    Node* node = made[at++];
    // A kept child keeps its z; a first copy takes its z as it is added.
    if (typeid(*node) != typeid(Sprite) || node->getParent() != parent || (parent && node->getLocalZOrder() != piece.row.z))
      return false;
    auto* sprite = static_cast<Sprite*>(node);
    // A new sprite of that name shows the frame the cache gives now; without one it is read from a file.
    SpriteFrame* frame = cache->getSpriteFrameByName(piece.row.source);
    if (!frame || sprite->getProgramState()) return false;
    frames_.push_back(frame);
    copies.push_back(node);
    std::vector<Node*> children;
    for (const Piece& child : piece.children)
      if (!checkRows(child, node, made, at, children)) return false;
    // New children stand by z, then in the order they were added.
    std::stable_sort(children.begin(), children.end(),
                     [](const Node* a, const Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    if (children != node->getChildren()) return false;
  }
  return true;
}

void PieceRestore::restore(const Piece& piece, Node* parent, const std::vector<Node*>& made) {
  size_t at = 0;
  restoreRows(piece, parent, made, at, true);
}

void PieceRestore::restoreRows(const Piece& piece, Node* parent, const std::vector<Node*>& made, size_t& at,
                               bool top) {
  const layout::Row& row = piece.row;
  const Size extent = parent->getContentSize();
  for (int i = 0; i < piece.count; ++i) {
    auto* sprite = static_cast<Sprite*>(made[at++]);
    // What MakeNode gives a new sprite of the row.
    sprite->setSpriteFrame(frames_[next_++]);
    sprite->setAnchorPoint(row.anchor);
    sprite->setIgnoreAnchorPointForPosition(false);
    sprite->setScale(row.scaleX, row.scaleY);
    sprite->setRotation(row.rotation);
    sprite->setVisible(row.visible);
    sprite->setColor(Color3B());
    sprite->setCascadeOpacityEnabled(false);
    sprite->setCascadeColorEnabled(false);
    sprite->setFlippedX(false);
    sprite->setFlippedY(false);
    sprite->setTag(-1);
    if (!sprite->getName().empty()) sprite->setName("");
    sprite->setGlobalZOrder(0);
    if (sprite->isPaused()) sprite->resume();
    PutAtRest(piece, i, sprite, extent);
    for (const Piece& child : piece.children) restoreRows(child, sprite, made, at, false);
    if (top) parent->addChild(sprite, row.z);
  }
}

}  // namespace line
