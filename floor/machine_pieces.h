#pragma once
// One picture of a floor's line or of a product, as a row of a table: picture, place in its
// parent, z, anchor, scale, the state it rests in, the idle motion it runs and the member that
// keeps it. A row carries its children, so a table reads as the tree it builds.
#include <string>
#include <vector>

#include "engine/base.h"
#include "floor/idle_motions.h"
#include "floor/machines.h"

namespace stage {
class Animation;
class Node;
class Sprite;
class ParticleSystemQuad;
}  // namespace stage

namespace line {

// A coordinate in the parent's space: frac x the parent's extent on that axis, plus add.
struct Coord {
  Coord(float v) : add(v) {}  // NOLINT: plain numbers are the common case
  Coord(float f, float a) : frac(f), add(a) {}
  float frac = 0;
  float add = 0;
};
// The parent's middle on that axis, moved by add.
inline Coord mid(float add = 0) { return Coord(0.5f, add); }

struct Piece {
  enum class Kind { Sprite, HueSprite, Particle };

  Kind kind = Kind::Sprite;
  std::string picture;  // frame name, or the particle file
  Coord x = 0, y = 0;
  int zOrder = 0;
  stage::Vec2 anchorPoint{0.5f, 0.5f};
  float scaleX = 1, scaleY = 1;
  uint8_t opacityAtRest = 255;
  bool visibleAtRest = true;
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

  Piece& z(int v) { zOrder = v; return *this; }
  Piece& anchor(float ax, float ay) { anchorPoint = stage::Vec2(ax, ay); return *this; }
  Piece& scale(float s) { scaleX = scaleY = s; return *this; }
  Piece& scaleXOnly(float s) { scaleX = s; return *this; }
  Piece& mirrored() { scaleX = -scaleX; return *this; }
  Piece& opacity(uint8_t o) { opacityAtRest = o; return *this; }
  Piece& hidden() { visibleAtRest = false; return *this; }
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
inline Piece P(const char* picture, Coord x, Coord y) {
  Piece p;
  p.picture = picture;
  p.x = x;
  p.y = y;
  return p;
}
// A particle system row (emitting unless stopped()).
inline Piece Particle(const char* file, Coord x, Coord y) {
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

// The hue cycle of a colour-cycling light: after a zero wait, forever set the hue h (from 0.2),
// add step, start again at 0.2 once h reaches 6.5, wait interval.
void CycleHue(stage::Node* light, float step, float interval);

}  // namespace line
