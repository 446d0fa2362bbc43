/*
 * Runs a scene change as one timed action sequence on a single sprite. Both factories end in the
 * three-argument init, which fails if the base init does. Entering builds the sprite and starts
 * the sequence, whose callbacks swap the scenes and finish; exiting removes the sprite by its tag.
 */
#include "ui/transition_round_fade.h"

#include "engine/actions.h"
#include "engine/sprite.h"
#include "ui/tp_sprite.h"

using namespace stage;

const char* const TransitionRoundFade::kIrisPicture = "RoundFadeIris.png";

TransitionRoundFade* TransitionRoundFade::create(float t, Scene* incoming) {
  return create(t, incoming, Color3B::BLACK);
}

TransitionRoundFade* TransitionRoundFade::create(float t, Scene* incoming, const Color3B& color) {
  auto* transition = new TransitionRoundFade();
  // On failure the object is not yet autoreleased, so it is deleted here and the caller gets null.
  if (!transition->initWithDuration(t, incoming, color)) {
    delete transition;
    return nullptr;
  }
  transition->autorelease();
  return transition;
}

TransitionRoundFade::~TransitionRoundFade() = default;

bool TransitionRoundFade::initWithDuration(float t, Scene* incoming, const Color3B& color) {
  if (!TransitionScene::initWithDuration(t, incoming)) return false;
  color_ = Color4B(color.r, color.g, color.b, 0);
  return true;
}

bool TransitionRoundFade::initWithDuration(float t, Scene* incoming) {
  return initWithDuration(t, incoming, Color3B::BLACK);
}

void TransitionRoundFade::onEnter() {
  TransitionScene::onEnter();
  Size win = Director::getInstance()->getWinSize();
  Sprite* iris = TPSprite::create(kIrisPicture);
  iris->setPosition(win.width / 2, win.height / 2);
  iris->setScale(17);
  // Keeps the new scene from showing through the iris before the midpoint swap.
  in_->setVisible(false);
  addChild(iris, 2, kIrisTag);
  float half = duration_ / 2;
  // With a duration of 1, the scale falls from 17 to 1 by 0.5, the scenes swap, and it is back at
  // 17 when finish() runs at 1.
  iris->runAction(Sequence::create(ScaleTo::create(half, 1), CallFunc::create([this] { hideOutShowIn(); }),
                                   ScaleTo::create(half, 17), CallFunc::create([this] { finish(); })));
}

void TransitionRoundFade::onExit() {
  TransitionScene::onExit();
  removeChildByTag(kIrisTag, false);
}
