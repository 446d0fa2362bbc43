#pragma once
// The idle motions of a floor's line, driven from the time since the line was built. Each motion
// is a periodic function of that time (the same curves the engine's actions would draw), so one
// per-frame call on the wall sets every moving part, and a wall that is off the window is simply
// not set until it comes back into view, when it shows what it would have shown all along. The
// per-frame call only notes the time and marks the parts as owed: a part is set when it is next
// read or written, to what setting it in every frame would have left. A part stays marked until
// then, so a frame in which nothing read or changed the parts costs the same however many they are.
#include <memory>
#include <vector>

#include "engine/base.h"

namespace stage {
class Animation;
class Node;
}  // namespace stage

namespace line {

enum class IdleMotion { None, Loop, Spin, Jitter, Sway, NeedleA, NeedleB, NeedleC, Shake, ShakeDrip, Rock, Hue };

// Where a time lies within a cycle, carried from one frame to the next. Cycle() gives exactly
// std::fmod(time, length) for a time of 0 or more, but a time that moved on by less than a cycle
// since the last call costs a subtraction and a comparison instead of a division.
struct CyclePhase {
  double at = -1;   // the time of the last call
  double into = 0;  // its place in the cycle
};
double Cycle(CyclePhase& phase, double time, double length);

// One moving part: its motion, its place at rest and the tempos drawn for it.
struct IdleTrack {
  stage::Node* node = nullptr;
  IdleMotion motion = IdleMotion::None;
  stage::Vec2 base;
  float baseRotation = 0;
  float tempo[4] = {0, 0, 0, 0};  // spin: period, direction; jitter: u1..u4; sway: a, b; rock: a, b, angle; shake: amplitude
  stage::Animation* animation = nullptr;  // fixed once the track is made, as the game's loops are
  int shownFrame = -1;
  bool hueSprite = false;
  double length = 0;  // of the repeating part of the motion
  CyclePhase phase;
};

// The moving parts of one wall.
class IdleMotions {
 public:
  // Makes the track of motion for node, drawing its tempos from the random seam now.
  void add(stage::Node* node, IdleMotion motion, float a, float b, stage::Animation* animation);
  // Starts driving every track from now on, by a per-frame schedule on wall.
  void attach(stage::Node* wall);
  size_t size() const { return tracks_.size(); }
  const IdleTrack& track(size_t i) const { return tracks_[i]; }

  // Sets every track to its state t seconds after the build.
  void apply(double t);

 private:
  class Driver;
  std::vector<IdleTrack> tracks_;
};

// Whether walls attached from now on wait until their parts are read (the default) or set every
// part in every frame in which they are on the window, asking the window in every frame, for
// comparing the two.
void SetIdleMotionsWait(bool wait);

// Whether any of node lies within the window (widened by margin), in a visible branch.
bool OnScreen(const stage::Node* node, float margin);

}  // namespace line
