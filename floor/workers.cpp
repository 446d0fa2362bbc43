// Managers, master chefs, the flying bonus object and the clouds.
#include <array>

#include "core/economy.h"
#include "core/saved_game.h"
#include "core/text_format.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/seams.h"
#include "floor/building_tables.h"
#include "floor/playarea.h"
#include "ui/effects.h"
#include "ui/labels.h"
#include "ui/number_format.h"
#include "ui/reward_effects.h"
#include "ui/tp_sprite.h"

using namespace stage;
using stage::ui::Button;
using TouchType = stage::ui::Widget::TouchEventType;

namespace {

// The animations here share one track, so setting a new one replaces what was playing.
constexpr int kTrack = 1;
constexpr auto kFrame = stage::ui::Widget::TextureResType::PLIST;

// Where the turning rays sit behind each look of the flying object, and their scale.
struct Rays {
  Vec2 at;
  float scale;
};
// Indexed by the object's look, so it needs an entry for each value of below(4).
constexpr std::array<Rays, 4> kFlyingRays{{{{77.5f, 61}, 0.8f}, {{103, 62}, 0.8f}, {{43, 58.5f}, 0.7f}, {{68, 59}, 0.65f}}};
constexpr float kFlyingCrossing = 25, kFlyingLinger = 20, kFlyingNext = 1, kFlyingBoardWait = 0.9f;
constexpr float kFlyingStartX = 400;  // off the right edge by this much, and to -this on the left
// Heights are whole numbers from 400 to 800, both ends included.
constexpr int kFlyingLowY = 400, kFlyingYRange = 401;

// A manager walks the floor's width from its middle, turning at each end.
constexpr Vec2 kPatrolLeft{55, 16}, kPatrolRight{481, 16}, kPatrolMiddle{255, 16};
// Short legs join the middle and an end, the long leg crosses from 55 to 481; the longer time
// keeps the pace roughly even.
constexpr float kPatrolShortLeg = 2.5f, kPatrolLongLeg = 4.5f;
constexpr float kChefWalk = 426, kChefWalkTime = 3.5f;

// A uniform draw in [a, a + w], as the game draws its random factors.
float uniform(double a, double w) {
  // A draw of 0 gives a and the largest gives a + w, within float rounding.
  return static_cast<float>(a + w * static_cast<double>(static_cast<float>(random32())) / 4294967295.0);
}
// A uniform integer in 0..n-1.
int below(int n) { return static_cast<int>(random32() % static_cast<uint32_t>(n)); }

// Between 4 and 6 seconds.
float restPause() { return uniform(4, 2); }

// "Idle_EB", one "Idle", then "Idle_EB" again for as long as the rest lasts.
void rest(SkeletonNode* s) {
  s->setAnimation(kTrack, "Idle_EB", false);
  // Although added as looping, this entry gives way to the one queued behind it; the last has no
  // follower and repeats until a walk replaces it.
  s->addAnimation(kTrack, "Idle", true, 0);
  s->addAnimation(kTrack, "Idle_EB", true, 0);
}

// Sets the X scale outright, not just its sign, so a skeleton drawn at a scale other than 1 would
// change width at its first turn.
Action* turn(SkeletonNode* s, float scaleX) {
  return CallFunc::create([s, scaleX] { s->setScaleX(scaleX); });
}

}  // namespace

// -1 means the store manager; other numbers without a manager are ignored. The second argument is
// not used.
void Playarea::ManagerShow(int i, int) {
  if (i == -1) {
    if (StoreManager) StoreManager->setVisible(true);
    return;
  }
  if (i >= 0 && i < static_cast<int>(Manager.size()) && Manager[i]) Manager[i]->setVisible(true);
}

void Playarea::ManagerMovement(int i) {
  if (i < 0 || i >= static_cast<int>(Manager.size()) || !Manager[i]) return;
  SkeletonNode* m = Manager[i];
  m->setAnimation(kTrack, "Walk", true);
  // A positive X scale sends the manager to the left end first, a negative one to the right.
  const bool facingRight = m->getScaleX() > 0;
  const Vec2 first = facingRight ? kPatrolLeft : kPatrolRight, second = facingRight ? kPatrolRight : kPatrolLeft;
  // With scale 1 he walks to 55, turns to -1, walks to 481, turns back to 1 and returns to the
  // middle. The scale ends as it began, so the next round, started by the last step, takes the
  // same path with a new rest time.
  m->runAction(Sequence::create(MoveTo::create(kPatrolShortLeg, first), turn(m, facingRight ? -1 : 1),
                                MoveTo::create(kPatrolLongLeg, second), turn(m, facingRight ? 1 : -1),
                                MoveTo::create(kPatrolShortLeg, kPatrolMiddle), CallFunc::create([m] { rest(m); }),
                                DelayTime::create(restPause()), CallFunc::create([this, i] { ManagerMovement(i); })));
}

void Playarea::RandomAni_StoreManager(float) {
  SkeletonNode* s = StoreManager;
  if (!s || !s->isVisible() || StoreManagerAnimations.empty()) return;
  // Refilled only once the queue ran dry, so the truck's work animation plays out first.
  if (s->getCurrent(kTrack) && s->hasQueued(kTrack)) return;
  const std::string& next = StoreManagerAnimations[static_cast<size_t>(below(static_cast<int>(StoreManagerAnimations.size())))];
  // The pick plays once, followed by one idle, so the queue runs dry again and a later call can
  // choose anew.
  s->addAnimation(kTrack, next, false, 0);
  s->addAnimation(kTrack, "Idle_EB", false, 0);
}

// Levels other than 2, 3 and 4 fall through to "Skin5", so 8 and above share it.
void Playarea::MasterChefShow(int i, int level) {
  if (i < 0 || i >= static_cast<int>(MasterChef.size()) || !MasterChef[i]) return;
  MasterChef[i]->setVisible(true);
  // Levels double, so "Skin3" is never seen; it stays for the costume table's sake.
  MasterChef[i]->setSkin(level == 2 ? "Skin2" : level == 3 ? "Skin3" : level == 4 ? "Skin4" : "Skin5");
}

void Playarea::MasterChefMovement(int i) {
  if (i < 0 || i >= static_cast<int>(MasterChef.size()) || !MasterChef[i]) return;
  SkeletonNode* c = MasterChef[i];
  c->setAnimation(kTrack, "Walk", true);
  const bool left = c->getScaleX() > 0;
  // The move is relative, unlike the manager's, so the chef's range depends on where he was
  // placed. He turns after resting, and the next round brings him back the same 426.
  c->runAction(Sequence::create(MoveBy::create(kChefWalkTime, Vec2(left ? -kChefWalk : kChefWalk, 0)),
                                CallFunc::create([c] { rest(c); }), DelayTime::create(restPause()),
                                turn(c, left ? -1 : 1), CallFunc::create([this, i] { MasterChefMovement(i); })));
}

// --- the flying bonus object ------------------------------------------------------------------------

void Playarea::FlyingObjectCome() {
  // One object at a time: the pointer is set below while the object is still parked, so a second
  // call during the wait does nothing.
  if (getHowManyUnlockFactoryShuttor() < 4 || FlyingObject) return;
  const int look = below(4);
  const std::string picture = format("FR_PA_Obj_%d.png", look);
  Button* object = Button::create(picture, picture, picture, kFrame);
  object->setPosition(building::kParked);
  addChild(object, kFlyingObjectZ);
  FlyingObject = object;

  Sprite* rays = TPSprite::create("FlyingRewardrays.png");
  rays->setPosition(kFlyingRays[static_cast<size_t>(look)].at);
  rays->setScale(kFlyingRays[static_cast<size_t>(look)].scale);
  rays->runAction(RepeatForever::create(RotateBy::create(3, 360)));
  object->addChild(rays, -1);
  Label* twice = LabelCreate(object, "2X", Vec2(object->getContentSize().width / 2, 5), Text(30).Bold());
  twice->setAnchorPoint(Vec2(0.5f, 0));
  twice->setVisible(false);
  JellyEffect(object, true, 0.2f, 0.5f);
  object->addTouchEventListener([this](Object* s, TouchType t) { FlyingObjectButtonPressed(s, t); });

  const float wait = static_cast<float>(10 + below(11));
  // The end height is drawn now and the start height at the appearance, so the flight usually
  // slopes.
  const float yEnd = static_cast<float>(kFlyingLowY + below(kFlyingYRange));
  // After a wait of 10 to 20 s comes the 25 s crossing. An untapped object is counted as missed,
  // lingers 20 s out of view and is then removed.
  object->runAction(Sequence::create(
      DelayTime::create(wait), CallFunc::create([this, object, twice, look] { FlyingObjectAppear(object, twice, look); }),
      MoveTo::create(kFlyingCrossing, Vec2(-kFlyingStartX, yEnd)), CallFunc::create([this] { FlyingObjectMissed(); }),
      DelayTime::create(kFlyingLinger), CallFunc::create([this, object] { FlyingObjectGone(object); })));
}

void Playarea::FlyingObjectAppear(Button* object, Label* twice, int look) {
  object->setOpacity(255);
  object->setVisible(true);
  // The tag marks the object as having appeared; the press handler requires it along with full
  // opacity.
  object->setTag(kFlyingObjectTag);
  const float y = static_cast<float>(kFlyingLowY + below(kFlyingYRange));
  object->setPosition(Director::getInstance()->getWinSize().width + kFlyingStartX, y);
  const bool board = FlyingObjectCount == kFlyingBoardStreak;
  twice->setVisible(board);
  if (board) {
    const std::string picture = format("FR_PA_Obj_%d_Board.png", look);
    object->loadTextures(picture, picture, picture, kFrame);
  }
}

// The count goes 0, 1, 2 and back to 0, so misses advance it just as ordinary taps do.
void Playarea::FlyingObjectMissed() { FlyingObjectCount = FlyingObjectCount < 2 ? FlyingObjectCount + 1 : 0; }

void Playarea::FlyingObjectGone(Button* object) {
  // Scheduled on the floor, because the object is about to be removed. The pointer must be cleared
  // before that second is over, or FlyingObjectCome would return at once.
  scheduleOnce([this](float) { FlyingObjectCome(); }, kFlyingNext, "FlyingObjectCome");
  if (FlyingObject == object) FlyingObject = nullptr;
  object->removeFromParent();
}

void Playarea::FlyingObjectButtonPressed(Object* sender, TouchType type) {
  if (type != TouchType::ENDED || PopupOpen()) return;
  auto* object = dynamic_cast<Button*>(sender);
  // Opacity doubles as the tapped-already mark: both kinds of tap lower it below 255, so one
  // object pays once.
  if (!object || object != FlyingObject || object->getTag() != kFlyingObjectTag || object->getOpacity() != 255) return;
  TapEffect(object);
  auto lingerThenGo = [this, object] {
    // Drops the rest of the flight, including its miss and removal steps; a removal of its own
    // must follow or the object would stay and block the next one.
    object->stopAllActions();
    object->runAction(Sequence::create(DelayTime::create(kFlyingLinger),
                                       CallFunc::create([this, object] { FlyingObjectGone(object); })));
  };

  if (FlyingObjectCount == kFlyingBoardStreak) {
    FlyingObjectCount = 0;
    PlaySFX("shop upgrade sparkle.mp3");
    const int kind = 1 + below(2);
    PurchaseButtonParticle(this, object, kind, false);
    // Looks the same as 255 but fails the check above, so further taps are refused while the
    // object stays visible.
    object->setOpacity(254);
    // Run by the floor, not the object, since lingerThenGo stops the object's actions.
    runAction(Sequence::create(DelayTime::create(kFlyingBoardWait), CallFunc::create([this, object, kind, lingerThenGo] {
                                 object->setOpacity(0);
                                 lingerThenGo();
                                 OpenFlyingReward(kind);
                               })));
    return;
  }

  object->setOpacity(0);
  ++FlyingObjectCount;
  const bool diamonds = (random32() & 1u) != 0;
  double amount;
  if (diamonds) {
    amount = 3 + below(3);
  } else {
    amount = getPerSecondCoin() * (10 + below(11));
    // A floor for low incomes: 60 a second for 12 seconds is 720, under 1000, so 500 to 700 is
    // drawn instead. Diamonds are 3 to 5.
    if (amount < 1000) amount = 500 + below(201);
  }
  const Vec2 at = object->getPosition();
  MsgPrint(this, valueConverter(amount, false), at);
  // Paid through the fly-to-panel payer, which credits even when the floor goes first.
  ItemGotoPanelEffect(this, diamonds ? 1 : 0, amount, at);
  lingerThenGo();
}

void Playarea::OpenFlyingReward(int kind) {
  // A popup already open keeps the reward waiting: it opens the first frame none is.
  if (PopupOpen()) {
    FlyingRewardWaiting = kind;
    if (!isScheduled("FlyingRewardWaiting"))
      schedule([this](float) {
        if (PopupOpen()) return;
        // The kind is copied, the field cleared and the schedule ended before the call, so
        // OpenFlyingReward starts with nothing waiting.
        const int waiting = FlyingRewardWaiting;
        FlyingRewardWaiting = 0;
        unschedule("FlyingRewardWaiting");
        OpenFlyingReward(waiting);
      }, "FlyingRewardWaiting");
    return;
  }
  // The flying reward popup takes the kind for its own Create_PlayArea(kind).
  Node* popup = MakePopup(Opener::FlyingReward, kind);
  if (popup) addChild(popup, kFlyingRewardZ, kPopupTag);
}

void Playarea::CloudCreate(float) {
  if (!FloorScrollView) return;
  Sprite* cloud = TPSprite::create("PA_IPad_Cloud.png");
  // Heights run from 821 to 3840.
  cloud->setPosition(-400, static_cast<float>(821 + below(3020)));
  FloorScrollView->addChild(cloud);
  // The cloud drifts from x -400 to 1200 in 12 to 15 s and removes itself, so clouds do not pile
  // up.
  cloud->runAction(Sequence::create(MoveBy::create(uniform(12, 3), Vec2(1600, 0)), RemoveSelf::create()));
}
