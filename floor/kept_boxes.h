#pragma once
// The boxes a floor sends from its packing machine and down the lift: each leg of every box is a
// sprite of one picture that removes itself at the leg's end. A box that has left the scene is
// kept and, once nothing but the keeper holds it, put back as a new sprite of that picture would
// stand, instead of making and freeing one for every leg.
#include <string>
#include <vector>

#include "engine/base.h"
#include "engine/object.h"

namespace stage {
class Node;
class Sprite;
class SpriteFrame;
}  // namespace stage

class KeptBoxes {
 public:
  // A sprite of picture (a cached frame, else the image file) at pos on parent with z, as
  // TPSprite::create and addChild make it.
  stage::Sprite* take(const std::string& picture, stage::Node* parent, const stage::Vec2& pos, int z);

  static constexpr size_t kKept = 96;
  // Off, every box is made new: the reference the kept boxes are checked against.
  static bool& reuse() {
    static bool on = true;
    return on;
  }
  static unsigned& reused() {  // boxes put back so far
    static unsigned n = 0;
    return n;
  }

 private:
  stage::Sprite* takeKept(stage::SpriteFrame* frame);

  std::vector<stage::Ref<stage::Sprite>> kept_;
  size_t next_ = 0;  // the oldest taken is the likeliest free: the search starts after the last
};
