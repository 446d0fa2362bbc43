/*
 * Steps through a table of twelve hints, each either a speech bubble or a hole over a control.
 * ShowHint records the step in HintStep, lays it out at once through ShowSingleHint and makes the
 * layer visible after a delay. Speech steps go on from a tap in onTouchBegan, while hole steps go
 * on when the host reports the finished action through TapCallBack. HintStep ties these paths
 * together. An idle action on the dimmer serves as the tap guard, and the hole's scale tells the
 * touch code whether a hole is open.
 */
#include "floor/playarea_hint.h"

#include <array>

#include "core/process_values.h"
#include "bridge/demo_class.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "ui/effects.h"
#include "ui/labels.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;

namespace {

// One step of the walk-through: a speech step (no hole, a tap anywhere goes on, after its tap
// guard) or a hole over the control to touch.
struct Step {
  const char* text;
  Vec2 hole;        // the hole's centre; unused by speech steps
  float sx, sy;     // the hole's scale; 0 for a speech step
  float guard;      // the speech step's tap guard
};
// The index is the step number that speechNext, TapCallBack, kNoFingerStep and kLastStep refer to,
// so inserting or moving a row means renumbering those too.
constexpr std::array<Step, PlayareaHint::kSteps> kStepTable{{
    {"Hey, Let's Run A Munchmill Together To Earn Lots Of Money & Become Famous.", {}, 0, 0, 2},
    {"Come On, Let's Start-Up.", {}, 0, 0, 1},
    {"Tap On The Floor To Start Cooking", {383, 764}, 2.4f, 1.1f, 0},
    {"Upgrade The Floor To Increase The Profit & Cooking Speed", {563, 633}, 0.85f, 0.5f, 0},
    {"Tap To Restart The Cooking Procedure", {383, 764}, 2.4f, 1.1f, 0},
    {"Tap To Upgrade Speed & Capacity Of The Shipment Truck", {327, 439}, 1, 0.7f, 0},
    {"Tap To Upgrade The Factory Storage Capacity", {61, 408}, 0.75f, 0.6f, 0},
    {"Tap To Upgrade", {478, 336}, 1.7f, 0.7f, 0},
    {"Tap To Close", {578, 823}, 0.7f, 0.7f, 0},
    {"Now You're All Set To Run This Munchmill.", {}, 0, 0, 1},
    {"Unlock & Upgrade All The Floor To Get More Revenue.", {}, 0, 0, 1},
    {"I'll Come Back Whenever You Need Me. All The Best.", {}, 0, 0, 1},
}};
constexpr int kNoFingerStep = 4;
constexpr int kLastStep = 11;
// The finger is moved here instead of being hidden, so its pulsing effect need not be restarted
// when it returns.
const Vec2 kParked{100000, 100000};

// Where each speech step leads, read by a tap; -1 where a tap does not go on.
int speechNext(int step) {
  // Step 11 gives -1 as well; onTouchBegan tests for it separately and ends the walk-through. Hole
  // steps give -1 because they wait for TapCallBack.
  switch (step) {
    case 0: return 1;
    case 1: return 2;
    case 9: return 10;
    case 10: return 11;
    default: return -1;
  }
}

// Applied to each widget separately, the children of the bubble and of the clip included.
void onTop(Node* n) { n->setGlobalZOrder(10); }

}  // namespace

PlayareaHint* PlayareaHint::create() { return CreateInitialised<PlayareaHint>(); }

Scene* PlayareaHint::createScene() { return SceneWith<PlayareaHint>(); }

PlayareaHint::~PlayareaHint() {
  // Unlocking writes the saved direction to the view, so it has to come before the release.
  SetScrollLocked(false);
  if (lockedView_) lockedView_->release();
}

void PlayareaHint::update(float) {}

void PlayareaHint::onExit() {
  // A view locked for a hole is given back as soon as the overlay leaves its host.
  SetScrollLocked(false);
  Layer::onExit();
}

bool PlayareaHint::init() {
  if (!Layer::init()) return false;
  AnnounceScreen("Frostlantern : PlayareaHint");
  HintKeyListener = AddBackKeyListener(this, nullptr, 1.0f, "EnabledKeyBack");
  HintTouchListener = AddTouchListener(
      this, true, [this](Touch* t) { return onTouchBegan(t, nullptr); }, [this](Touch* t) { onTouchMoved(t, nullptr); },
      [this](Touch* t) { onTouchEnded(t, nullptr); });
  Create_PlayArea();
  return true;
}

void PlayareaHint::Create_PlayArea() {
  const Size win = Director::getInstance()->getWinSize();
  const Vec2 centre(win.width / 2, win.height / 2);

  // The hole is the clip's stencil. Inverting the clip draws the dimmer everywhere except where
  // the stencil's alpha exceeds 0.2, which leaves the opening.
  HintHole = TPSprite::create("Hint_SqureForClipping.png");
  HintHole->setPosition(centre);
  HintClip = ClippingNode::create(HintHole);
  HintClip->setInverted(true);
  HintClip->setAlphaThreshold(0.2f);
  addChild(HintClip);
  onTop(HintClip);

  HintDimmer = TPSprite::create("Complete_PopupBg.png");
  HintDimmer->setPosition(centre);
  HintDimmer->setScale(1.5f);
  HintClip->addChild(HintDimmer);
  onTop(HintDimmer);

  HintBorder = TPSprite::create("Hint_SqureBorder.png");
  HintBorder->setPosition(centre);
  addChild(HintBorder);
  onTop(HintBorder);

  HintBubble = TPSprite::create("HIntPopupBG11.png");
  HintBubble->setAnchorPoint(Vec2(0.5f, 0.5f));
  HintBubble->setPosition(centre);
  addChild(HintBubble);
  onTop(HintBubble);
  HintText = LabelCreate(HintBubble, "", Vec2(255.5f, 124.5f), Text(40, 195, 127).Colour(Color4B::BLACK));
  onTop(HintText);

  HintGuide = SkeletonNode::createWithFile("old_man_Popup2.json", "old_man_Popup2.atlas");
  HintGuide->setSkin("Skin1");
  // A child of the bubble, so the guide follows it to every hint position; the negative x scale
  // mirrors him.
  HintGuide->setPosition(82, 0);
  HintGuide->setScaleX(-0.64f);
  HintGuide->setScaleY(0.64f);
  HintGuide->setAnimation(1, "Idle_EB", true);
  HintBubble->addChild(HintGuide);
  onTop(HintGuide);

  HintFinger = TPSprite::create("PATapToStart.png");
  HintFinger->setPosition(kParked);
  addChild(HintFinger);
  onTop(HintFinger);
  ScaleInOutEffect(HintFinger);

  setVisible(false);
}

void PlayareaHint::Greeting() {
  // Replaces whatever plays on track 1, then queues the second gesture and the looping idle behind
  // it.
  HintGuide->setAnimation(1, "Random_1", false);
  HintGuide->addAnimation(1, "Random_2", false);
  HintGuide->addAnimation(1, "Idle_EB", true);
}

void PlayareaHint::ShowHint(int step, float delay, bool) {
  HintStep = step;
  if (step >= 0 && step < kSteps) {
    const Step& s = kStepTable[static_cast<size_t>(step)];
    // A zero sx marks a speech step. Its guard runs from this call and not from when the hint
    // appears: step 1, shown after 0.5 s with a guard of 1 s, accepts taps 0.5 s after it becomes
    // visible.
    if (s.sx == 0) {
      Touch_Method(s.guard);
      const Size win = Director::getInstance()->getWinSize();
      ShowSingleHint(0, 0, s.text, Vec2(win.width / 2, win.height / 2 + 200));
    } else {
      ShowSingleHint(s.sx, s.sy, s.text, s.hole);
    }
  }
  // Only the greeting and the showing wait for the delay; text, hole and scroll lock have already
  // changed.
  runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this] { Greeting(); }), Show::create()));
}

void PlayareaHint::ShowSingleHint(float sx, float sy, const std::string& text, Vec2 p) {
  const Size win = Director::getInstance()->getWinSize();
  // Speech steps pass exactly half the window width, so the equality holds for them and the finger
  // goes below the centre instead of onto the hole.
  HintFinger->setPosition(p.x == win.width / 2 ? Vec2(win.width / 2, win.height / 2 - 100) : p);
  if (HintStep == kNoFingerStep) HintFinger->setPosition(kParked);

  for (Sprite* s : {HintHole, HintBorder}) {
    s->setScaleX(sx);
    s->setScaleY(sy);
    s->setPosition(p);
  }
  HintText->setString(text);
  // A speech step passes zero for both scales and thereby gives the view its scrolling back.
  SetScrollLocked(sx != 0 || sy != 0);

  // Read after the scale and position are set. At scale 0 the box shrinks to the point p, so a
  // speech bubble's top edge lands 40 below p.
  const Rect box = HintHole->getBoundingBox();
  // The bubble goes to the side with room: right of the hole for step 6 (x 61), left for steps 3
  // and 8 (x 563 and 578), below for the others in the table. A hole in the middle with y of 221
  // or less leaves the bubble where it was.
  if (p.x < 121) {
    HintBubble->setAnchorPoint(Vec2(0, 0.5f));
    HintBubble->setPosition(box.getMaxX() + 20, box.getMidY());
  } else if (p.x > 529) {
    HintBubble->setAnchorPoint(Vec2(1, 0.5f));
    HintBubble->setPosition(box.getMinX() - 20, box.getMidY());
  } else if (p.y > 221) {
    HintBubble->setAnchorPoint(Vec2(0.5f, 1));
    HintBubble->setPosition(box.getMidX(), box.getMinY() - 40);
  }
}

void PlayareaHint::TapCallBack() {
  // ShowHint changes HintStep at once, even when the next hint appears 8 s later, so report a
  // finished action once. Steps 5, 6 and 8 just hide, and the walk-through rests there until
  // ShowHint is called again.
  switch (HintStep) {
    case 2: HideWorkThrough(); ShowHint(3, 8); break;
    case 3: HideWorkThrough(); ShowHint(4, 1); break;
    case 4: HideWorkThrough(); ShowHint(5, 1.5f); break;
    case 7: HideWorkThrough(); ShowHint(8, 1); break;
    case 5:
    case 6:
    case 8: HideWorkThrough(); break;
    default: break;
  }
}

void PlayareaHint::RemoveAllHint() {
  // The flag is cleared first because leaving the parent may destroy this object.
  isHintPlayareaRunning = false;
  removeFromParent();
}

void PlayareaHint::HideWorkThrough() { setVisible(false); }
void PlayareaHint::ShowWorkThrough() { setVisible(true); }

void PlayareaHint::Touch_Method(float t) {
  // A new guard replaces the running one, even a longer one. TapGuardBusy counts the dimmer's
  // actions, so nothing else may be animated on it.
  HintDimmer->stopAllActions();
  HintDimmer->runAction(DelayTime::create(t));
}

void PlayareaHint::Tap_Sound() { PlaySFX("otherbutton.mp3"); }
void PlayareaHint::EnableTouch() { HintTouchListener->setEnabled(true); }
void PlayareaHint::DisableTouch() { HintTouchListener->setEnabled(false); }
void PlayareaHint::EnableKeyBack(float) { HintKeyListener->setEnabled(true); }
void PlayareaHint::DisableKeyBack() { HintKeyListener->setEnabled(false); }

bool PlayareaHint::TapGuardBusy() const { return HintDimmer->getNumberOfRunningActions() > 0; }
bool PlayareaHint::HoleShown() const { return HintHole->getScaleX() != 0 || HintHole->getScaleY() != 0; }

void PlayareaHint::LockScrolling(ui::ScrollView* view) {
  // The old view gets its own direction back before the swap, then the new view is locked if a
  // hole is showing. Null just drops the old view.
  const bool wasLocked = locked_;
  SetScrollLocked(false);
  if (lockedView_) lockedView_->release();
  lockedView_ = view;
  if (lockedView_) lockedView_->retain();
  SetScrollLocked(wasLocked);
}

void PlayareaHint::SetScrollLocked(bool locked) {
  // Without this return a second lock would read NONE from the view and save it as the direction
  // to restore. The state is kept even with no view, so LockScrolling can apply it later.
  if (locked == locked_) return;
  locked_ = locked;
  if (!lockedView_) return;
  if (locked) {
    lockedDirection_ = lockedView_->getDirection();
    // Stops a glide already under way, which would carry the control out from under the hole.
    lockedView_->stopAutoScroll();
    lockedView_->setDirection(ui::ScrollView::Direction::NONE);
  } else {
    lockedView_->setDirection(lockedDirection_);
  }
}

void PlayareaHint::onKeyReleased(KeyCode, Event*) {}

bool PlayareaHint::onTouchBegan(Touch* touch, Event*) {
  // Hidden or guarded, the overlay still takes every touch that reaches it.
  if (!isVisible() || TapGuardBusy()) return true;
  // The clip sits at the layer's origin, so the stencil's box and the converted touch share one
  // space.
  if (HoleShown() && HintHole->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation()))) {
    // This one touch reaches the game under the hole.
    HintTouchListener->setSwallowTouches(false);
    EventListenerTouchOneByOne* listener = HintTouchListener;
    runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([listener] { listener->setSwallowTouches(true); }),
                               DelayTime::create(1.5f)));
    return true;
  }
  const int next = speechNext(HintStep);
  // Taps beside the hole end here, still claimed by the overlay.
  if (next < 0 && HintStep != kLastStep) return true;
  TapSound();
  // Outlasts the 0.25 s shrink, so a second tap cannot start the same change twice.
  Touch_Method(0.3f);
  if (HintStep == kLastStep) {
    runAction(Sequence::create(ScaleTo::create(0.25f, 0), CallFunc::create([this] {
                                 setVisible(false);
                                 isHintPlayareaRunning = false;
                               }),
                               DelayTime::create(0.5f), RemoveSelf::create()));
    return true;
  }
  // The scale returns to 1 while the layer is hidden, so the regrowth is not seen. The next hint
  // appears 0.25 + 0.5 = 0.75 s after the tap.
  runAction(Sequence::create(ScaleTo::create(0.25f, 0), CallFunc::create([this, next] {
                               setVisible(false);
                               ShowHint(next, 0.5f);
                               setScale(1);
                             })));
  return true;
}

void PlayareaHint::onTouchMoved(Touch*, Event*) {}
void PlayareaHint::onTouchEnded(Touch*, Event*) {}

// --- hosts ------------------------------------------------------------------------------------------

PlayareaHint* WalkThroughOn(Node* host) {
  // A child with this tag but of another class gives null too.
  return host ? dynamic_cast<PlayareaHint*>(host->getChildByTag(PlayareaHint::kTag)) : nullptr;
}

void WalkThroughTapped(Node* host) {
  if (PlayareaHint* hint = WalkThroughOn(host)) hint->TapCallBack();
}
