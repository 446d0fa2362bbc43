/*
 * Builds pictures, hue lights and particle systems from piece descriptions as node trees, and puts
 * a kept tree of plain sprites back to its starting state instead of building it again. PlacePiece
 * goes depth first, a copy, then its children, then the next copy, and KeptPiece needs its nodes
 * in that same order because it finds them by a running index. A call to fits must succeed before
 * restore, which relies on the node types it checked and the frames it gathered. Both routes place
 * copies through PutAtRest, so offsets and random draws follow the same rules.
 */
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
#include "floor/rest_as_new.h"
#include "ui/custom_actions.h"
#include "ui/effects.h"

using namespace stage;

namespace line {

void CycleHue(Node* light, float step, float interval) {
  // Shared by the copies of the callback, so the hue lives as long as the action does.
  auto hue = std::make_shared<float>(0.2f);
  auto tick = CallFuncN::create([hue, step](Node* target) {
    if (auto* s = dynamic_cast<SpriteWithHue*>(target)) s->setHue(*hue);
    *hue += step;
    // With a step of 0.5 the light shows 0.2, 0.7 and so on to 6.2; the next sum, 6.7, passes the
    // bound and starts again at 0.2.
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
      // The system is still made and placed, but emits nothing until something starts it.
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
  // A whole number from 0 to one below the spread: 16 gives 0 to 15. Without a spread no random
  // number is drawn, which leaves the sequence for later draws untouched.
  const float spread =
      piece.randomXSpread > 0 ? static_cast<float>(random32() % static_cast<uint32_t>(piece.randomXSpread)) : 0;
  const layout::Row& row = piece.row;
  // For example, 10 units, a share of 0.5 of a 200 wide parent and a step of 30 put copy 2 at 10 +
  // 100 + 60 = 170.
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
    // Must follow PutAtRest, since the track records the node's position as its base.
    if (motions && piece.motion != IdleMotion::None)
      motions->add(node, piece.motion, piece.motionA, piece.motionB, piece.animation ? *piece.animation : nullptr);
    for (const Piece& child : piece.children) PlacePiece(child, node, members, flat, motions);
    if (!first) first = node;
  }
  // With several copies the member gets the first one, and with a count of zero it gets null.
  if (members && piece.keptSprite) members->*piece.keptSprite = static_cast<Sprite*>(first);
  if (members && piece.keptParticle) members->*piece.keptParticle = static_cast<ParticleSystemQuad*>(first);
  return first;
}

KeptPiece::KeptPiece(const Piece& piece, std::vector<Node*> made) : nodes_(std::move(made)) {
  for (Node* n : nodes_) {
    childrenAt_.push_back(children_.size());
    children_.insert(children_.end(), n->getChildren().begin(), n->getChildren().end());
  }
  // The closing entry lets the last node's range be read like the others: nodes with 2, 0 and 1
  // children give 0, 2, 2, 3.
  childrenAt_.push_back(children_.size());
}

bool KeptPiece::fits(const Piece& piece) {
  SpriteFrameCache* cache = SpriteFrameCache::getInstance();
  // The frames looked up before stand while no name has come to give another.
  if (framesVersion_ != cache->getVersion()) {
    frames_.clear();
    framesVersion_ = 0;
  }
  size_t at = 0;
  // Nodes left over mean the piece describes a smaller tree than the kept one, which is also a
  // mismatch.
  if (!fitsRows(piece, at, true) || at != nodes_.size()) {
    frames_.clear();
    return false;
  }
  framesVersion_ = cache->getVersion();
  return true;
}

bool KeptPiece::fitsRows(const Piece& piece, size_t& at, bool top) {
  // Motions and member pointers are set up only by PlacePiece, so a piece that has them can't be
  // restored here.
  if (piece.kind != Piece::Kind::Sprite || piece.row.kind != layout::Kind::Picture || piece.row.source.empty() ||
      piece.motion != IdleMotion::None || piece.keptSprite || piece.keptParticle)
    return false;
  for (int i = 0; i < piece.count; ++i) {
    if (at >= nodes_.size()) return false;
    const size_t k = at++;
    Node* node = nodes_[k];
    // A first copy takes its z as it is added; a child keeps the one it was made with.
    if (typeid(*node) != typeid(Sprite) || (!top && node->getLocalZOrder() != piece.row.z)) return false;
    if (static_cast<Sprite*>(node)->getProgramState()) return false;
    const std::vector<Node*>& children = node->getChildren();
    const size_t from = childrenAt_[k], count = childrenAt_[k + 1] - from;
    // The same children in the same order are required, so one added, removed or swapped since
    // construction rules the tree out. The count is compared first to keep the range within
    // bounds.
    if (children.size() != count || !std::equal(children.begin(), children.end(), children_.begin() + from))
      return false;
    // Frames are gathered in node order, so a size equal to k means this node's is still to be
    // looked up; a larger size means it is already known.
    if (frames_.size() == k) {
      // A new sprite of that name shows the frame the cache gives now; without one it is read from a file.
      SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(piece.row.source);
      if (!frame) return false;
      frames_.push_back(frame);
    }
    for (const Piece& child : piece.children)
      if (!fitsRows(child, at, false)) return false;
  }
  return true;
}

void KeptPiece::restore(const Piece& piece, Node* parent) {
  size_t at = 0;
  restoreRows(piece, parent, at, true);
}

void KeptPiece::restoreRows(const Piece& piece, Node* parent, size_t& at, bool top) {
  const layout::Row& row = piece.row;
  const Size extent = parent->getContentSize();
  for (int i = 0; i < piece.count; ++i) {
    const size_t k = at++;
    auto* sprite = static_cast<Sprite*>(nodes_[k]);
    // What MakeNode gives a new sprite of the row.
    RestAsNew(sprite, frames_[k], NewLook{row.anchor, row.scaleX, row.scaleY, row.rotation, row.visible});
    // Comes after the reset, and before the children, whose places depend on this sprite's size.
    PutAtRest(piece, i, sprite, extent);
    for (const Piece& child : piece.children) restoreRows(child, sprite, at, false);
    // Only top copies are added; the children never left their parents, as fits has checked.
    if (top) parent->addChild(sprite, row.z);
  }
}

}  // namespace line
