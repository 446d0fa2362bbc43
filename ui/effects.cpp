/*
 * Builds small trees of engine actions and leaves them to the node they run on, so the calls
 * return at once and the motion plays out over later frames. Popup exits and the booster banner
 * end in RemoveSelf, and the particle burst is set to remove itself, so callers need not clean up.
 * Scaling effects tuned to the layout take their factors from sx and sy. The named sounds all go
 * through PlaySFX, which is the one place that talks to Audio.
 */
#include "ui/effects.h"

#include <cstdio>

#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/seams.h"
#include "engine/sprite.h"
#include "ui/labels.h"
#include "ui/tp_sprite.h"

using namespace stage;

// The shorter design side, 768, goes with the shorter window side: a 1136 x 640 window gives sx =
// 1.1094 and sy = 0.8333. A square window divides both by 1024.
float sx() {
  Size win = Director::getInstance()->getWinSize();
  return win.width / (win.height > win.width ? 768.0f : 1024.0f);
}

float sy() {
  Size win = Director::getInstance()->getWinSize();
  return win.height / (win.width > win.height ? 768.0f : 1024.0f);
}

// Only y is preset; x slides from wherever the node stands to 0. Back-out easing overshoots the
// target a little before settling.
void PopupEntryFromDown(Node* node) {
  node->setPositionY(-500);
  node->runAction(EaseBackOut::create(MoveTo::create(0.3f, Vec2(0, 0))));
}

// RemoveSelf comes last, so the node stays in the tree until the slide has finished.
void PopupExitToDown(Node* node) {
  node->runAction(
      Sequence::create(EaseBackIn::create(MoveTo::create(0.3f, Vec2(0, -500))), RemoveSelf::create()));
}

// The end scale is 1 whatever the node had before, so a scale set earlier by the caller is lost.
void PopupEntryWithScale(Node* node) {
  node->setScale(0);
  node->runAction(EaseBackOut::create(ScaleTo::create(0.3f, 1)));
}

void PopupExitwithScale(Node* node) {
  node->runAction(Sequence::create(EaseBackIn::create(ScaleTo::create(0.3f, 0)), RemoveSelf::create()));
}

// The wiggle passes through 10, 0, -10 and 0 degrees; because the turns add up to zero, endless
// repetition does not tilt the button. A draw of 0 waits 1 s, one of 2147483648 waits 1.5 s, and a
// full cycle takes 0.8 s more.
void IdleCloseBtnEffect(Node* node) {
  // One draw per call, so a close button keeps its own rhythm.
  double wait = 1.0 + static_cast<double>(static_cast<float>(random32())) / 4294967295.0;
  node->runAction(RepeatForever::create(Sequence::create(
      DelayTime::create(static_cast<float>(wait)), RotateBy::create(0.2f, 10), RotateBy::create(0.2f, -10),
      RotateBy::create(0.2f, -10), RotateBy::create(0.2f, 10))));
}

// The scales are absolute, so a node shown at another scale ends at 1.0.
void TapEffect(Node* node) {
  Action* pulse =
      EaseBackOut::create(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f)));
  pulse->setTag(kTapEffectTag);
  node->runAction(pulse);
}

void ScaleInOutEffect(Node* node) {
  // The node owns the action: it goes with the node.
  float s = (sx() + sy()) / 2;
  // At 640 x 1136, s is about 0.971 and the peak about 1.117. The first swell starts from the
  // node's current scale, later ones from s.
  Action* pulse = RepeatForever::create(
      Sequence::create(ScaleTo::create(0.5f, 1.15f * s), ScaleTo::create(0.5f, s)));
  pulse->setTag(kScaleInOutEffectTag);
  node->runAction(pulse);
}

// The delay is part of the repeated sequence, so it returns in each cycle: t = 0.1 and delay = 1
// give a period of 1.3 s.
void JellyEffect(Node* node, bool forever, float t, float delay) {
  float x = sx(), y = sy();
  Sequence* jelly = Sequence::create(DelayTime::create(delay), ScaleTo::create(t, 1.2f * x, 0.9f * y),
                                     ScaleTo::create(t, 0.85f * x, y), ScaleTo::create(t, x, y));
  if (forever) {
    node->runAction(RepeatForever::create(jelly));
  } else {
    node->runAction(jelly);
  }
}

// Each pair of moves goes out and back: down, right, up, left. One shake lasts 7 x 0.015 + 0.02 =
// 0.125 s, so n = 4 shakes for 0.5 s after the initial wait.
void VibrateImage(Node* node, int a, int n) {
  float f = static_cast<float>(a);
  Sequence* shake = Sequence::create(
      MoveBy::create(0.015f, Vec2(0, -f)), MoveBy::create(0.015f, Vec2(0, f)),
      MoveBy::create(0.015f, Vec2(f, 0)), MoveBy::create(0.015f, Vec2(-f, 0)),
      MoveBy::create(0.015f, Vec2(0, f)), MoveBy::create(0.015f, Vec2(0, -f)),
      MoveBy::create(0.015f, Vec2(-f, 0)), MoveBy::create(0.02f, Vec2(f, 0)));
  ActionInterval* repeated;
  if (n < 0) {
    repeated = RepeatForever::create(shake);
  } else {
    // Negative counts were dealt with above; cast to unsigned, -1 would mean 4294967295 shakes.
    repeated = Repeat::create(shake, static_cast<unsigned>(n));
  }
  node->runAction(Sequence::create(DelayTime::create(0.1f), repeated));
}

bool isTapped(Node* node, const Vec2& point, bool grow) {
  if (node == nullptr || !node->isVisible() || node->getParent() == nullptr) return false;
  // The bounding box is in the parent's coordinates, so the point is taken there and not into the
  // node's own space.
  Vec2 local = node->getParent()->convertToNodeSpace(point);
  Rect box = node->getBoundingBox();
  // A 100 x 40 box at (200,300) becomes 200 x 140 at (150,250). The margin is in the parent's
  // units, so a scaled parent scales it on screen.
  if (grow) {
    box.origin.x -= 50;
    box.origin.y -= 50;
    box.size.width += 100;
    box.size.height += 100;
  }
  return box.containsPoint(local);
}

void PurchaseButtonParticle(Node* parent, Node* button, int kind, bool withSound) {
  if (withSound) PlaySFX("shop upgrade sparkle.mp3");
  const char* file;
  switch (kind) {
    case 2: file = "DimondFallenParticle.plist"; break;
    case 3: file = "CoupnFallenParticle.plist"; break;
    case 4: file = "RisetofameParticle.plist"; break;
    case 5: file = "PrestigeFallenParticle.plist"; break;
    default: file = "CoinFallenParticle.plist"; break;
  }
  // Going through world space lets button and parent sit in different branches of the tree. A
  // button without a parent has its position taken as a world point.
  Vec2 world = button->getParent() ? button->getParent()->convertToWorldSpace(button->getPosition())
                                   : button->getPosition();
  ParticleSystemQuad* particles = ParticleSystemQuad::create(file);
  particles->setPosition(parent->convertToNodeSpace(world));
  particles->setAutoRemoveOnFinish(true);
  parent->addChild(particles, 100);
}

// Picture and text are children of the banner, so they are placed in its space and move with it.
void BoosterUseEffect(Node* parent, int booster, const std::string& text) {
  Sprite* banner = TPSprite::create("BoosterEffect_BG.png");
  banner->setPosition(-680, 1095);
  banner->setGlobalZOrder(50);
  parent->addChild(banner);

  char picture[64];
  // The name needs at most 26 characters for any int, so it fits the buffer.
  std::snprintf(picture, sizeof picture, "BoosterIMG_%d.png", booster);
  Sprite* image = TPSprite::create(picture);
  image->setPosition(433, 406);
  image->setRotation(30);
  image->setGlobalZOrder(50);
  banner->addChild(image);

  Label* label = LabelCreate(banner, text, "ARLRDBD.TTF", Vec2(389, 316), 45, Size(450, 40),
                             Label::Overflow::SHRINK, TextHAlignment::CENTER, TextVAlignment::CENTER,
                             Color4B::WHITE);
  label->enableOutline(Color4B(119, 0, 0, 255), 3);
  label->setRotation(23.8f);
  label->setGlobalZOrder(50);

  // From (-680,1095) the banner reaches (320,595) at 0.4 s, rests for 1 s, and leaves for
  // (1320,95) by 1.7 s, when it removes itself together with its children.
  banner->runAction(Sequence::create(DelayTime::create(0.1f), MoveBy::create(0.3f, Vec2(1000, -500)),
                                     DelayTime::create(1.0f), MoveBy::create(0.3f, Vec2(1000, -500)),
                                     RemoveSelf::create()));
  // Runs beside the slide as a second action, so the sound comes at 0.2 s, while the banner is
  // still moving in.
  banner->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([] { PlaySFX("power use.mp3"); })));
}

// --- sounds --------------------------------------------------------------------------------------
void PlaySFX(const std::string& file) { Audio::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f); }

void CommonUITap() { PlaySFX("sub common tap.mp3"); }
// Plays the same file as CommonUITap but names it separately, so a new sound for one does not
// reach the other.
void TapSound() { PlaySFX("sub common tap.mp3"); }
void SecondPopupTap() { PlaySFX("second popup tap.mp3"); }
void MainPopupTap() { PlaySFX("main popup tap.mp3"); }
void PurchaseTapSound() { PlaySFX("purchase tap.mp3"); }
void ArrowTapSound() { PlaySFX("arrow tap.mp3"); }
void PopupOpenSound() { PlaySFX("window pop up open.mp3"); }

void CloseTapSound() {
  PlaySFX("close tap.mp3");
  // On the running scene, so the popup that is closing does not take the second sound with it.
  if (Scene* scene = Director::getInstance()->getRunningScene()) {
    // The lambda captures nothing, so it stays valid after the caller's objects are gone.
    scene->runAction(Sequence::create(DelayTime::create(0.27f), CallFunc::create([] { PlaySFX("popup out.mp3"); })));
  }
}
