#pragma once
// A product's run along its floor's line, as a table of legs per floor: the product's sprites, its
// moves and waits, and the call-back steps at which the machines above the belt work and the next
// layer of the product shows. The last leg hands the product over to the packing machine.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base.h"
#include "floor/machine_pieces.h"
#include "floor/machines.h"

namespace stage {
class ActionInterval;
class Animation;
class Node;
class Sprite;
}  // namespace stage

namespace productrun {

struct KeptRun;
class RunPool;

namespace detail {
unsigned NewChainSite();  // a number for each place in the steps that keeps its chains
}  // namespace detail

// What a step sees: the floor's machines, the wall, and the run's own sprites.
struct RunContext {
  int floor = 0;
  const PlayareaMachines* machines = nullptr;
  stage::Node* wall = nullptr;
  std::vector<stage::Sprite*> main;                // one per track
  std::vector<std::vector<stage::Node*>> parts;    // per track: the main sprite's parts, in row order
  std::vector<stage::Node*> extras;                // pictures put on the wall for the run's start
  std::function<void(int floor, stage::Vec2 at)> handOver;
  std::weak_ptr<RunContext> selfRef;
  // The floor's pool keeps these sprites (or none). Not held from here: a kept run holds its
  // sprites, whose actions hold this context, and the pool lets go of it with the floor.
  std::weak_ptr<KeptRun> kept;
  RunPool* pool = nullptr;
  // Starts track k's legs (a track that waits for a step).
  void startTrack(int k);

  // The chain that make gives at this place of a step: one kept by the floor's pool from an
  // earlier run that nothing runs any more, else a new one, kept for later. The chain must not
  // hold anything of the run (its product, a place read from a node): key tells apart the chains
  // of one place that differ (a node's place, an index).
  template <class Make>
  stage::ActionInterval* chain(Make make, uint64_t key = 0) {
    static const unsigned site = detail::NewChainSite();
    if (!pool) return make();
    if (stage::ActionInterval* kept = keptChain(site, key)) return kept;
    stage::ActionInterval* made = make();
    keepChain(site, key, made);
    return made;
  }
  stage::ActionInterval* keptChain(unsigned site, uint64_t key) const;
  void keepChain(unsigned site, uint64_t key, stage::ActionInterval* chain) const;

  const PlayareaMachines& m() const { return *machines; }
  stage::Node* part(int i) const { return parts[0][i]; }
  stage::Node* part(int track, int i) const { return parts[track][i]; }
};

// A chain's key from a float's bits, or from a pointer.
inline uint64_t KeyOf(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}
inline uint64_t KeyOf(const void* p) { return reinterpret_cast<uintptr_t>(p); }

using RunStep = void (*)(RunContext&);

struct RunLeg {
  enum class Kind { Move, Turn, Grow, LocalZ, Wait, Step, HandOver };
  Kind kind = Kind::Wait;
  float duration = 0;
  float x = 0, y = 0;
  bool keepY = false;
  bool turns = false;
  float rotation = 0;
  int zOrder = 0;
  RunStep step = nullptr;  // null: a step that does nothing
  int startsTrack = -1;
};

// A move to x (y kept) or to (x, y), optionally turning to rotation degrees on the way.
RunLeg GoX(float x, float d);
RunLeg Go(float x, float y, float d);
RunLeg GoTurning(float x, float y, float rotation, float d);
RunLeg TurnTo(float rotation, float d);
RunLeg GrowIn(float d);
RunLeg SetLocalZ(int z);
RunLeg Wait(float d);
RunLeg Step(RunStep fn, int startsTrack = -1);
RunLeg HandOver();

struct RunTrack {
  line::Piece main;  // the sprite that moves, with its parts as children
  std::vector<RunLeg> legs;
  bool waitsForStep = false;  // made at the run's start, its legs begin when a step starts it
};

struct ProductRun {
  std::vector<RunTrack> tracks;
  std::vector<line::Piece> extras;   // put on the wall at the run's start
  RunStep atStart = nullptr;   // runs when the run is made
  float handOverY = 0;         // the hand-over point is (132, handOverY) on the wall
};

// The run table of floor; null outside 0..9.
const ProductRun* ProductRunOf(int floor);

class RunPool;

// Starts one run of floor on wall; handOver gets (floor, (132, y)) at the run's end, after which
// the run's sprites remove themselves. With a pool, the sprites of a finished run of that floor
// are put back at rest instead of making new ones, and new ones are kept there for later runs.
// A floor outside 0..9 or a null wall does nothing.
void StartProductRun(const PlayareaMachines& machines, int floor, stage::Node* wall,
                     std::function<void(int floor, stage::Vec2 at)> handOver, RunPool* pool = nullptr);

// The motions the steps are made of.
namespace runmotion {
// Runs action on node; a null node (a floor not built) takes nothing.
void Run(stage::Node* node, stage::ActionInterval* action);
stage::ActionInterval* Squash(float pause);
stage::ActionInterval* Wobble(int n);
stage::ActionInterval* Pop();
stage::ActionInterval* Flicker(int n, uint8_t rest);
stage::ActionInterval* Blink(float delay);
stage::ActionInterval* Drip(stage::Animation* animation, float grow);
stage::ActionInterval* Grow(float delay, float d);
stage::ActionInterval* FadeInAfter(float delay, float d);
// Opacity at once.
stage::ActionInterval* OpacityNow(uint8_t o);
// Scale (ax, ay) in ta, (bx, by) in tb, wait pause, back-out settle to 1 in settle.
stage::ActionInterval* Press(float ta, float ax, float ay, float tb, float bx, float by, float pause, float settle);
}  // namespace runmotion

}  // namespace productrun
