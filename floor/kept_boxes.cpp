#include "floor/kept_boxes.h"

#include <typeinfo>

#include "engine/lazy_sources.h"
#include "engine/sprite.h"
#include "floor/rest_as_new.h"
#include "ui/tp_sprite.h"

using namespace stage;

namespace {

// Nothing but the keeper holds it, and nothing since it was made gave it what a new sprite of a
// frame lacks.
bool isFree(const Sprite* box) {
  return box->getReferenceCount() == 1 && !box->getParent() && !box->isRunning() && box->getChildrenCount() == 0 &&
         typeid(*box) == typeid(Sprite) && !box->getProgramState() && !LazySources::sourced(box) &&
         box->getNumberOfRunningActions() == 0;
}

}  // namespace

Sprite* KeptBoxes::takeKept(SpriteFrame* frame) {
  for (size_t n = 0; n < kept_.size(); ++n) {
    const size_t i = (next_ + n) % kept_.size();
    Sprite* box = kept_[i].get();
    if (!isFree(box)) continue;
    next_ = i + 1;
    line::RestAsNew(box, frame, line::NewLook());
    box->setOpacity(255);
    ++reused();
    return box;
  }
  return nullptr;
}

Sprite* KeptBoxes::take(const std::string& picture, Node* parent, const Vec2& pos, int z) {
  // A new sprite of that name shows the frame the cache gives now; only such a box is put back
  // as new, one read from a file is made new every time.
  SpriteFrame* frame = reuse() ? SpriteFrameCache::getInstance()->getSpriteFrameByName(picture) : nullptr;
  Sprite* box = frame ? takeKept(frame) : nullptr;
  if (!box) {
    box = TPSprite::create(picture);
    if (frame && kept_.size() < kKept) kept_.emplace_back(box);
  }
  box->setPosition(pos);
  parent->addChild(box, z);
  return box;
}
