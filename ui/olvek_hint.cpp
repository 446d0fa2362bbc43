/*
 * Builds a full-screen hint overlay and runs it from its delayed entrance to its closing tap.
 * init() creates all nodes and listeners and starts the entrance, so ShowHint must come after it,
 * as it uses the label and the guard made there. The guard sprite serves as a timer: while an
 * action runs on it, taps are swallowed but do not close the overlay. ShowHint and the closing tap
 * both start that timer through TouchMethod.
 */
#include "ui/olvek_hint.h"

#include "bridge/demo_class.h"
#include "bridge/google_analytics.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "ui/effects.h"
#include "ui/labels.h"
#include "ui/tp_sprite.h"

using namespace stage;

// The position in this table is the hint number. A change in the number of texts also needs the
// array size in the class and the upper limit in ShowHint changed.
const char* const OlvekHint::kHintTexts[9] = {
    "This flying reward will collect coins or diamonds for you.",
    "Here's the showcase of the factories.\n Buy new factory to become more famous.",
    "Hey, Events Will Trace The Progress Of Your Munchmill",
    "ATM Will Give You Frequent Rewards. Get Them Regularly.",
    "You're Daily Missions Are On The Go. Let's See What's The Current Mission.",
    "Appreciate The Good Reviews & Block The Bad Reviews",
    "Hey, There'a Cooking Contest Going On! Participate To Earn Amazing Rewards.",
    "Here, You Will Find Some Awesome Permanent Boosters",
    "Hey, You Got Enough Honor Points Now. Time To Sign Agreement For More Profit.",
};

OlvekHint* OlvekHint::create() {
  auto* hint = new OlvekHint();
  if (!hint->init()) {
    // Not yet in the autorelease pool at this point, so a failed object has to be deleted by hand.
    delete hint;
    return nullptr;
  }
  hint->autorelease();
  return hint;
}

Scene* OlvekHint::createScene() {
  Scene* scene = Scene::create();
  // If the hint cannot be made, the caller still gets a scene, only an empty one.
  if (OlvekHint* hint = OlvekHint::create()) scene->addChild(hint);
  return scene;
}

OlvekHint::~OlvekHint() = default;

void OlvekHint::update(float) {}

bool OlvekHint::init() {
  if (!Layer::init()) return false;
  GoogleAnalytics::sendScreen("Frostlantern : OlvekHint");
  demoClass::KIVPromotion_ShowHomeScreenPopup(false);
  demoClass::KIVPromotion_HideMoreButton();

  EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
  keyListener_ = EventListenerKeyboard::create();
  keyListener_->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
  // Off until the call scheduled below turns it on after one second.
  keyListener_->setEnabled(false);
  dispatcher->addEventListenerWithSceneGraphPriority(keyListener_, this);
  scheduleOnce([this](float dt) { EnabledKeyBack(dt); }, 1.0f, "EnabledKeyBack");

  // Swallows every touch, so nothing under the overlay reacts while it is up.
  touchListener_ = EventListenerTouchOneByOne::create();
  touchListener_->setSwallowTouches(true);
  touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
  touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
  dispatcher->addEventListenerWithSceneGraphPriority(touchListener_, this);

  scheduleOnce([this](float dt) { Start_Vocal(dt); }, 1.0f, "Start_Vocal");

  guard_ = TPSprite::create("");
  addChild(guard_);

  Size win = Director::getInstance()->getWinSize();
  dimmer_ = TPSprite::create("Complete_PopupBgBlack.png");
  dimmer_->setPosition(win.width / 2, win.height / 2);
  dimmer_->setScale(1.5f);
  dimmer_->setOpacity(0);
  // The global order is set on each drawn node separately: dimmer, bubble, label, character and
  // prompt all get 10.
  dimmer_->setGlobalZOrder(10);
  addChild(dimmer_);
  // The entrance is timed by separate delays counted from init: the screen darkens from 1.0 to 1.5
  // s, the character changes animation at 2.0 s and the bubble pops up from 2.2 to 2.5 s. A change
  // to one delay does not move the others.
  dimmer_->runAction(Sequence::create(DelayTime::create(1.0f), FadeTo::create(0.5f, 190)));

  bubble_ = TPSprite::create("HIntPopupBG11.png");
  bubble_->setPosition(win.width / 2, win.height / 2 - 150);
  // With the anchor at the bottom centre the bubble grows upwards from a fixed point. Its children
  // are scaled with it, so they stay unseen until it opens.
  bubble_->setAnchorPoint(Vec2(0.5f, 0));
  bubble_->setScale(0);
  bubble_->setGlobalZOrder(10);
  addChild(bubble_);
  bubble_->runAction(
      Sequence::create(DelayTime::create(2.2f), EaseBackOut::create(ScaleTo::create(0.3f, 1.0f))));

  // This text stays in place until ShowHint is called with a number from 0 to 8.
  label_ = LabelCreate(bubble_, "Check Hint Text For Horizontaly Flip", "ARLRDBD.TTF", Vec2(255.5f, 124.5f), 40,
                       Size(195, 127), Label::Overflow::SHRINK, TextHAlignment::CENTER, TextVAlignment::CENTER,
                       Color4B::BLACK);
  label_->setGlobalZOrder(10);

  character_ = SkeletonNode::createWithFile("old_man_Popup2.json", "old_man_Popup2.atlas");
  character_->setSkin("Skin1");
  character_->setPosition(82, 0);
  // The negative x scale mirrors the character; both axes keep the same size of 0.64.
  character_->setScaleX(-0.64f);
  character_->setScaleY(0.64f);
  character_->setGlobalZOrder(10);
  character_->setAnimation(1, "Idle_EB", true);
  bubble_->addChild(character_);
  SkeletonNode* character = character_;
  character_->runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([character] {
                                           // Replaces the idle loop on track 1; the two queued
                                           // entries then play in turn and end in the idle loop
                                           // again.
                                           character->setAnimation(1, "Random_1", false);
                                           character->addAnimation(1, "Random_2", false);
                                           character->addAnimation(1, "Idle_EB", true);
                                         })));

  Sprite* prompt = TPSprite::create("PATapToStart.png");
  prompt->setPosition(bubble_->getContentSize().width / 2, -80);
  prompt->setGlobalZOrder(10);
  bubble_->addChild(prompt);
  ScaleInOutEffect(prompt);
  return true;
}

void OlvekHint::ShowHint(int n, float) {
  // Stored before the range check, so getHintNumber() can return a number that has no text.
  hintNumber_ = n;
  if (n < 0 || n > 8) return;
  label_->setString(kHintTexts[n]);
  TouchMethod(2.8f);
}

void OlvekHint::TouchMethod(float t) {
  // The latest call decides, even if it is shorter: 0.25 s requested during a 2.8 s block ends the
  // block after 0.25 s.
  guard_->stopAllActions();
  guard_->runAction(DelayTime::create(t));
}

void OlvekHint::EnableTouch() { touchListener_->setEnabled(true); }
// Unlike the guard, this also stops the swallowing, so touches can reach what lies beneath.
void OlvekHint::DisableTouch() { touchListener_->setEnabled(false); }
void OlvekHint::EnabledKeyBack(float) { keyListener_->setEnabled(true); }
void OlvekHint::DisableKeyBack() { keyListener_->setEnabled(false); }

// Nothing to say yet: the empty name plays nothing.
void OlvekHint::Start_Vocal(float) { PlaySFX(""); }

void OlvekHint::onKeyReleased(KeyCode, Event*) {}

bool OlvekHint::onTouchBegan(Touch*, Event*) {
  // Returning true claims the touch even when it is not acted on, which is what keeps it from the
  // nodes below.
  if (!isVisible() || guard_->getNumberOfRunningActions() > 0) return true;
  TapSound();
  runAction(Sequence::create(ScaleTo::create(0.25f, 0), RemoveSelf::create()));
  // The closing cannot be started twice.
  TouchMethod(0.25f);
  return true;
}

void OlvekHint::onTouchMoved(Touch* touch, Event*) { convertToNodeSpace(touch->getLocation()); }
void OlvekHint::onTouchEnded(Touch* touch, Event*) { convertToNodeSpace(touch->getLocation()); }
