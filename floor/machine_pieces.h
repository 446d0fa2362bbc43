#pragma once
// One picture of a floor's line or of a product, as a row of a table: the layout row's columns
// (picture, place in its parent, z, anchor, scale, shown or not) and the machine's own (its
// opacity at rest, the idle motion it runs, the member that keeps it). A row carries its
// children, so a table reads as the tree it builds.
#include <string>
#include <vector>

#include "engine/base.h"
#include "floor/idle_motions.h"
#include "floor/machines.h"
#include "ui/layout.h"

namespace stage {
class Animation;
class Node;
class Sprite;
class SpriteFrame;
class ParticleSystemQuad;
}  // namespace stage

namespace line {

using Coord = layout::Coord;
// The parent's middle on that axis, moved by add.
inline Coord mid(float add = 0) { return layout::W(0.5f, add); }

struct Piece {
  enum class Kind { Sprite, HueSprite, Particle };

  layout::Row row;  // the source is the frame name, or the particle file
  Kind kind = Kind::Sprite;
  uint8_t opacityAtRest = 255;
  bool emitting = true;  // particles
  IdleMotion motion = IdleMotion::None;
  float motionA = 0, motionB = 0;         // spin: period and direction; shake: amplitude
  stage::Animation* const* animation = nullptr;  // loop: the shared animation, read when built
  int count = 1;                          // copies, each moved on by step
  stage::Vec2 step;
  int randomXSpread = 0;                  // x gains a random whole 0..spread-1 when placed
  stage::Sprite* PlayareaMachines::*keptSprite = nullptr;
  stage::ParticleSystemQuad* PlayareaMachines::*keptParticle = nullptr;
  std::vector<Piece> children;

  Piece& z(int v) { row.Z(v); return *this; }
  Piece& anchor(float ax, float ay) { row.Anchor(ax, ay); return *this; }
  Piece& scale(float s) { row.Scale(s); return *this; }
  Piece& scaleXOnly(float s) { row.Scale(s, row.scaleY); return *this; }
  Piece& mirrored() { row.Scale(-row.scaleX, row.scaleY); return *this; }
  Piece& opacity(uint8_t o) { opacityAtRest = o; return *this; }
  Piece& hidden() { row.Hidden(); return *this; }
  Piece& stopped() { emitting = false; return *this; }
  Piece& randomX(int spread) { randomXSpread = spread; return *this; }
  Piece& times(int n, float dx, float dy) { count = n; step = stage::Vec2(dx, dy); return *this; }
  Piece& keep(stage::Sprite* PlayareaMachines::*m) { keptSprite = m; return *this; }
  Piece& keep(stage::ParticleSystemQuad* PlayareaMachines::*m) { keptParticle = m; return *this; }
  Piece& with(std::vector<Piece> c) { children = std::move(c); return *this; }
  // Idle motions (see the builder for what each does).
  Piece& loop(stage::Animation* const& a) { motion = IdleMotion::Loop; animation = &a; return *this; }
  Piece& spin(float period, int direction) { motion = IdleMotion::Spin; motionA = period; motionB = float(direction); return *this; }
  Piece& jitter() { motion = IdleMotion::Jitter; return *this; }
  Piece& sway() { motion = IdleMotion::Sway; return *this; }
  Piece& needle(char which) {
    motion = which == 'A' ? IdleMotion::NeedleA : which == 'B' ? IdleMotion::NeedleB : IdleMotion::NeedleC;
    return *this;
  }
  Piece& shake(int amplitude) { motion = IdleMotion::Shake; motionA = float(amplitude); return *this; }
  Piece& shakeDrip() { motion = IdleMotion::ShakeDrip; return *this; }
  Piece& rock() { motion = IdleMotion::Rock; return *this; }
  Piece& hue() { motion = IdleMotion::Hue; kind = Kind::HueSprite; return *this; }
};

// A sprite row.
inline Piece P(const std::string& picture, Coord x, Coord y) {
  Piece p;
  p.row = layout::Picture("", picture).At(x, y);
  return p;
}
// A particle system row (emitting unless stopped()).
inline Piece Particle(const std::string& file, Coord x, Coord y) {
  Piece p = P(file, x, y);
  p.kind = Piece::Kind::Particle;
  return p;
}

// Adds the piece (every copy) and its children to parent, puts each at rest, hands its idle motion
// to motions (when given), and sets the member that keeps it in members (when given). Random
// tempos are drawn in the order the rows stand, a piece before its children. flat, when given,
// receives every node made, in that same order. Returns the first copy.
stage::Node* PlacePiece(const Piece& piece, stage::Node* parent, PlayareaMachines* members,
                        std::vector<stage::Node*>* flat = nullptr, IdleMotions* motions = nullptr);

// The nodes PlacePiece made for a piece of plain pictures (no members, no idle motions), kept to
// be put back at rest later as PlacePiece leaves new ones: every property a new node has, its
// place with the same random draws in the same order, and the first copy added to a parent.
class KeptPiece {
 public:
  // Takes the nodes PlacePiece just made for piece (its flat list) as they stand.
  KeptPiece(const Piece& piece, std::vector<stage::Node*> made);
  const std::vector<stage::Node*>& nodes() const { return nodes_; }
  // Whether the nodes can be put back: each is still a plain picture whose name gives a frame,
  // with the z and the children it was made with, in their order. Changes nothing that shows.
  // Only for nodes nothing else holds (gone from their parent, actions stopped).
  bool fits(const Piece& piece);
  // After fits(): puts them back at rest, the first copies added to parent.
  void restore(const Piece& piece, stage::Node* parent);

 private:
  bool fitsRows(const Piece& piece, size_t& at, bool top);
  void restoreRows(const Piece& piece, stage::Node* parent, size_t& at, bool top);

  std::vector<stage::Node*> nodes_;       // PlacePiece's flat list
  std::vector<size_t> childrenAt_;        // where each node's children start in children_
  std::vector<stage::Node*> children_;    // each node's children as made, one list after another
  std::vector<stage::SpriteFrame*> frames_;  // the frame each node's name gave
  uint64_t framesVersion_ = 0;               // the frame cache's version when they were looked up
};

// The hue cycle of a colour-cycling light: after a zero wait, forever set the hue h (from 0.2),
// add step, start again at 0.2 once h reaches 6.5, wait interval.
void CycleHue(stage::Node* light, float step, float interval);

}  // namespace line
