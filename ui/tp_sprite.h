#pragma once
// Frame sprites: every picture of the game is made from a name that is looked up in the
// sprite-frame cache first and read from the image file of that name otherwise.
#include <string>

#include "engine/animation.h"
#include "engine/sprite.h"

// The sprite type of every screen and the holder of the factory functions; the sprites it makes
// are plain sprites.
class TPSprite : public stage::Sprite {
 public:
  // An empty name gives an empty sprite.
  static stage::Sprite* create(const std::string& name);
  // Swaps sprite's picture: the cached frame of that name, else the image file.
  static void setTPTexture(stage::Sprite* sprite, const std::string& name);
  static stage::Sprite* createWithTPSpriteFrame(stage::SpriteFrame* frame);
};

class TPAnimation : public stage::Animation {
 public:
  // Appends the cached frame of that name, else the image file, as animation's next frame.
  static void addSpriteFrameWithTPFile(stage::Animation* animation, const std::string& name);
};
