/*
 * Resolves a picture name to a cached sprite frame, falling back to an image file, for new
 * sprites, existing sprites and animation frames.
 */
#include "ui/tp_sprite.h"

using namespace stage;

Sprite* TPSprite::create(const std::string& name) {
  // Tested first, so an empty name reaches neither the cache nor the file loader.
  if (name.empty()) return Sprite::create();
  if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
    return Sprite::createWithSpriteFrame(frame);
  }
  return Sprite::create(name);
}

void TPSprite::setTPTexture(Sprite* sprite, const std::string& name) {
  // Unlike create(), there is no shortcut for an empty name here; it goes through the same lookup
  // and fallback.
  if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
    sprite->setSpriteFrame(frame);
  } else {
    sprite->setTexture(name);
  }
}

Sprite* TPSprite::createWithTPSpriteFrame(SpriteFrame* frame) { return Sprite::createWithSpriteFrame(frame); }

void TPAnimation::addSpriteFrameWithTPFile(Animation* animation, const std::string& name) {
  if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
    animation->addSpriteFrame(frame);
  } else {
    animation->addSpriteFrameWithFile(name);
  }
}
