/*
 * Resets a used sprite to the look of a newly made one, writing the properties one after another
 * whatever they were before, so nothing from its last use carries over.
 */
#include "floor/rest_as_new.h"

#include "engine/sprite.h"

using namespace stage;

namespace line {

void RestAsNew(Sprite* sprite, SpriteFrame* frame, const NewLook& look) {
  sprite->setSpriteFrame(frame);
  sprite->setAnchorPoint(look.anchor);
  sprite->setIgnoreAnchorPointForPosition(false);
  sprite->setScale(look.scaleX, look.scaleY);
  sprite->setRotation(look.rotation);
  sprite->setVisible(look.visible);
  sprite->setColor(Color3B());
  sprite->setCascadeOpacityEnabled(false);
  sprite->setCascadeColorEnabled(false);
  sprite->setFlippedX(false);
  sprite->setFlippedY(false);
  sprite->setTag(-1);
  if (!sprite->getName().empty()) sprite->setName("");
  sprite->setGlobalZOrder(0);
  // A node left paused would not play the actions of its next use.
  if (sprite->isPaused()) sprite->resume();
}

}  // namespace line
