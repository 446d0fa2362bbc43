#pragma once
// Sprites made once and shown again: what a new sprite of a frame starts with, set on one made
// earlier, so that what it shows is bit for bit what a new one would show.
#include "engine/base.h"

namespace stage {
class Sprite;
class SpriteFrame;
}  // namespace stage

namespace line {

// What the maker of a new sprite sets before it places it.
struct NewLook {
  stage::Vec2 anchor{0.5f, 0.5f};
  float scaleX = 1, scaleY = 1;
  float rotation = 0;
  bool visible = true;
};

// Shows frame on sprite, then every property as a new sprite of it has them with look applied;
// the place and the opacity are the caller's to set. Only for a plain sprite that nothing but
// its keeper holds: out of the scene, no actions, no children, no program.
void RestAsNew(stage::Sprite* sprite, stage::SpriteFrame* frame, const NewLook& look);

}  // namespace line
