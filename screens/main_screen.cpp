/*
 * Runs the title scene: a small donut line behind a shutter, a title above it and a play button
 * that leads to the factory floor. init builds the line, then the title for the current language,
 * and sets timed steps for the shutter, the music and promotions, and the version check. Once the
 * shutter is up, AnimBeltStart sets the belts and the button moving and schedules
 * DonutMackingProcess, which sends out one donut per call. A tap on play goes to PlayTapped, which
 * cancels the layer's own timers, turns input off and changes the scene 5 s later.
 */
#include "screens/main_screen.h"

#include <string>

#include "core/process_values.h"
#include "bridge/demo_class.h"
#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/particles.h"
#include "engine/seams.h"
#include "core/text_format.h"
#include "screens/loading_screen.h"
#include "screens/more_app_btn_common.h"
#include "screens/title_pieces.h"
#include "screens/update_app_popup.h"
#include "ui/custom_actions.h"
#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/multi_language.h"
#include "ui/scene_hooks.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"
#include "ui/transition_round_fade.h"

using namespace stage;

// Belongs to the process and not to the scene, so the update notice does not come back when the
// title is built again, for instance after a language pick. It turns true when VersionCheck is
// about to show the notice.
bool isFirstTimeOpenVersion = false;

namespace {

using layout::H;
using layout::W;

// The small production line behind the title window, in the order it is built.
const std::vector<layout::Row>& LineRows() {
  // The Z values decide what a donut passes behind. It is added later at 0, so it draws over the
  // belts but under "pipeUp" and "packUp" at 10, while the shutter and the front at 50 cover the
  // whole line.
  static const std::vector<layout::Row> rows = {
      layout::Picture("back", "MS_BG_BACK.png").At(W(0.5f), H(0.5f)),
      layout::Picture("pipeBack", "MS_bigPipe_back.png").At(427, 410),
      layout::Picture("pipeUp", "MS_bigPipe_Up.png").At(427, 410).Z(10),
      layout::Picture("upperBelt", "MS_Belt_upper_0.png").At(469, 479),
      layout::Picture("fryer", "MS_FryerMachine.png").At(420, 256),
      layout::Picture("oil", "MS_FryerOil.png").At(420, 256),
      layout::Picture("fryerBelt", "MS_FryerBelt_0.png").At(482, 253),
      layout::Picture("stand", "MS_SideStand.png").At(523, 289),
      layout::Picture("lowerBelt", "MS_LowerBigBlet_0.png").At(343, 155),
      layout::Picture("packBack", "MS_PackageMachineBack.png").At(297, 141),
      layout::Picture("packBelt", "MS_PackageMachine_Belt_0.png").At(185, 145),
      layout::Picture("packUp", "MS_PackageMachineUP.png").At(297, 141).Z(10),
      layout::Picture("lastBelt", "MS_LowerLastBelt_0.png").At(172, 76),
      layout::Picture("shutter", "MS_BG_Shutter.png").At(319, 648).Anchor(0.5f, 1).Z(50),
      layout::Picture("front", "MS_BG_UP.png").At(W(0.5f), H(0.5f)).Z(50),
      layout::Picture("play", "MS_PlayBack.png").At(216, 365),
      layout::Picture("ring", "MS_PlayRound.png").In("play").At(W(0.5f), H(0.5f)),
  };
  return rows;
}

// The belts and the "%d" format of their two-frame animations.
struct Belt {
  // Name of the belt's picture in LineRows; a mismatch would leave the belt without its sprite.
  const char* row;
  // Filled in with frame number 0 or 1, so it needs exactly one %d.
  const char* frames;
};
constexpr Belt kBelts[] = {{"upperBelt", "MS_Belt_upper_%d.png"},
                           {"fryerBelt", "MS_FryerBelt_%d.png"},
                           {"lowerBelt", "MS_LowerBigBlet_%d.png"},
                           {"packBelt", "MS_PackageMachine_Belt_%d.png"},
                           {"lastBelt", "MS_LowerLastBelt_%d.png"}};

// Offsets of the light layer for the other languages, by language index.
constexpr Vec2 kLightOffsets[] = {{100000, 100000}, {0, 0}, {0, 0}, {0, 7},
                                  {1, 5},           {2, 4}, {18, 7}, {18, 3}};

// In this layer's own coordinates, covering x from 131 to 481 and y from 658 to 1008.
constexpr Rect kTitleWobbleArea{131, 658, 350, 350};

}  // namespace

Scene* MainScreen::createScene() { return SceneWith<MainScreen>(); }
MainScreen* MainScreen::create() { return CreateInitialised<MainScreen>(); }

MainScreen::~MainScreen() {
  // Balances the retain that Create_PlayArea takes on each animation.
  for (Animation* a : BeltAnimations) a->release();
}

bool MainScreen::init() {
  if (!Layer::init()) return false;
  const Size win = Director::getInstance()->getWinSize();

  AnnounceScreen("Munchmill : MainScreen");

  // The Back key comes on only after 1 s, and PlayTapped can cancel that while it is still
  // pending.
  KeyListener = AddBackKeyListener(this, [this](KeyCode key) { onKeyReleased(key, nullptr); }, 1.0f, "EnableKeyBack");
  TouchListener = AddTouchListener(
      this, false, [this](Touch* t) { return onTouchBegan(t, nullptr); }, [this](Touch* t) { onTouchMoved(t, nullptr); },
      [this](Touch* t) { onTouchEnded(t, nullptr); });

  // Runs on the layer itself, so the stopAllActions in PlayTapped reaches it: a tap on play within
  // the first second means neither the music nor the promotions start.
  runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([] {
                               Audio::getInstance()->stopBackgroundMusic();
                               Audio::getInstance()->playBackgroundMusic("main screen music.mp3", true);
                               demoClass::KIVPromotion_ShowMoreButton();
                               demoClass::KIVPromotion_ShowHomeScreenPopup(true);
                             })));

  // Has to come before the steps below, which use the Shutter and PlayButton it sets.
  Create_PlayArea();
  TitleLayer = Layer::create();
  LightLayer = Layer::create();
  // The lights hang in a layer of their own inside the title, so CreateMultiTitle can shift both
  // at once and they still wobble with the title.
  TitleLayer->addChild(LightLayer);
  for (float x : {78.0f, 562.0f}) {
    Sprite* light = TPSprite::create("MS_Light.png");
    light->setPosition(x, 551);
    LightLayer->addChild(light);
  }
  if (LanguageID == 0)
    CreateEngTitle();
  else
    CreateMultiTitle();
  addChild(TitleLayer, 51);

  // Narrows the whole layer, so touches are converted with convertToNodeSpace before they are
  // compared with areas given in layer coordinates.
  if (isIpad) setScaleX(0.75f);

  // The shutter is anchored at its top edge, so shrinking its height to 0 pulls it upwards. With a
  // 0.5 s wait, 1 s of opening and a 1 s pause, the belts start 2.5 s after the sequence begins.
  Shutter->runAction(Sequence::create(DelayTime::create(0.5f),
                                      CallFunc::create([] { PlaySFX("shutter open_play area.mp3"); }),
                                      ScaleTo::create(1.0f, 1.0f, 0.0f), DelayTime::create(1.0f),
                                      CallFunc::create([this] { AnimBeltStart(); })));

  // The point is not used by the button; the title places it itself.
  MoreAppBTNCommon* more = MoreAppBTNCommon::createWithScene(
      Vec2(win.width - 20, win.height - 150 + 3 * I5_Width));
  more->setPosition(win.width - 65, 170);
  addChild(more, 100);

  runAction(Sequence::create(DelayTime::create(3.0f), CallFunc::create([this] { VersionCheck(); })));
  return true;
}

void MainScreen::Create_PlayArea() {
  // The widget set is local, but its sprites live on as children of this layer. Just the ones
  // needed later are kept in members.
  const layout::Widgets line = layout::Build(this, LineRows());
  for (const Belt& b : kBelts) {
    Animation* anim = Animation::create();
    for (int f = 0; f < 2; ++f) TPAnimation::addSpriteFrameWithTPFile(anim, format(b.frames, f));
    anim->setDelayPerUnit(0.1f);
    // The animations are not played until the shutter is up, so the layer holds them itself in the
    // meantime.
    anim->retain();
    // Belts and BeltAnimations grow together: AnimBeltStart pairs them by index, so they must keep
    // the same length and order.
    Belts.push_back(line.sprite(b.row));
    BeltAnimations.push_back(anim);
  }
  Shutter = line.sprite("shutter");
  PlayButton = line.sprite("play");
}

// Stores each round piece and its speed at the same index and leaves them still; AnimBeltStart
// turns them later.
void MainScreen::CreateEngTitle() {
  for (const TitleSpinner& s : AddEnglishTitlePieces(TitleLayer)) {
    RoundPieces.push_back(s.piece);
    RoundSpins.push_back(s.degreesPer4s);
  }
}

// Other languages use one finished picture for the whole title, so RoundPieces stays empty and
// nothing in the title spins.
void MainScreen::CreateMultiTitle() {
  Sprite* title = TPSprite::create(format("MS_Android_Multi_%d.png", LanguageID));
  title->setPosition(327, 847);
  TitleLayer->addChild(title);
  const int count = static_cast<int>(sizeof kLightOffsets / sizeof kLightOffsets[0]);
  // The id is checked against the table's own length, so one without an entry leaves the lights in
  // place. Id 6 shifts them by (18, 7).
  if (LanguageID >= 0 && LanguageID < count) LightLayer->setPosition(kLightOffsets[LanguageID]);
}

void MainScreen::AnimBeltStart() {
  for (size_t i = 0; i < Belts.size(); ++i)
    Belts[i]->runAction(RepeatForever::create(Animate::create(BeltAnimations[i])));
  // Scales a random 32-bit number to about 0 to 1, which makes the pause between turns 2.2 to 2.8
  // s. At 0.5 the button turns for 2 s and rests for 2.5 s. The number is drawn once, so the same
  // pause repeats for as long as this title runs.
  const double u = static_cast<double>(static_cast<float>(random32())) / 4294967295.0;
  PlayButton->runAction(RepeatForever::create(Sequence::create(
      RotateBy::create(2.0f, -360), DelayTime::create(static_cast<float>(2.2 + 0.6 * u)))));
  if (LanguageID == 0) {
    // The speeds are degrees per 4 s, so the 4.0f below has to stay in step with them.
    for (size_t i = 0; i < RoundPieces.size(); ++i)
      RoundPieces[i]->runAction(RepeatForever::create(RotateBy::create(4.0f, RoundSpins[i])));
  }
  // A donut's trip takes 7.8 s and a new one sets out every 1.5 s, so about five are on the line
  // at once.
  schedule([this](float dt) { DonutMackingProcess(dt); }, 1.5f, "DonutMackingProcess");
}

// Sends one donut along the line. Its looks are child pictures and its route is one sequence on
// the donut itself, so several can travel at once without a list of them or any shared state.
void MainScreen::DonutMackingProcess(float) {
  const uint32_t r1 = random32();
  const uint32_t r2 = random32();
  Sprite* donut = TPSprite::create("MS_Donut_0.png");
  donut->setPosition(670, 491);
  addChild(donut, 0);
  const Vec2 middle(donut->getContentSize().width / 2, donut->getContentSize().height / 2);
  // The fried look lies over the raw one, fully transparent at first, so fading it in seems to
  // change the donut's colour.
  Sprite* fried = TPSprite::create("MS_Donut_1.png");
  fried->setPosition(middle);
  fried->setOpacity(0);
  donut->addChild(fried);

  // Plays the frying while the donut rests. The look behind it fades in from 0.2 to 0.5 s and is
  // gone at 0.8 s, and the fried picture fades in from 0.5 to 1 s. Both are done before the 1.1 s
  // wait in the route ends; a shorter wait would let the donut leave half fried.
  auto fry = [donut, fried, middle] {
    Sprite* fryLook = TPSprite::create("MS_FryIMG.png");
    fryLook->setPosition(middle);
    fryLook->setOpacity(0);
    donut->addChild(fryLook, -1);
    fryLook->runAction(Sequence::create(DelayTime::create(0.2f), FadeTo::create(0.3f, 255),
                                        DelayTime::create(0.2f), FadeTo::create(0.1f, 0)));
    fried->runAction(Sequence::create(DelayTime::create(0.5f), FadeTo::create(0.5f, 255)));
  };
  // The box is added over the donut and the fried look, and as a child it rides along to the end
  // of the route.
  auto box = [donut, middle] {
    Sprite* boxLook = TPSprite::create("MS_DonutBox.png");
    boxLook->setPosition(middle);
    donut->addChild(boxLook, 0, 40);
  };
  // Varies where each donut lands: x from 340 to 380 and y from 257 to 272. With r1 = 100 and r2 =
  // 20 the remainders are 18 and 4, which gives (358, 261).
  const Vec2 inFryer(340.0f + static_cast<float>(r1 % 41), 257.0f + static_cast<float>(r2 & 15));
  // The turns of -70 and 70 degrees cancel out, so the donut lies level again in the fryer. It is
  // raised to 12 for the last belt, in front of the machine parts at 10 but still behind the front
  // at 50. Removing itself comes last and takes its child pictures with it.
  donut->runAction(Sequence::create({
      MoveTo::create(0.9f, Vec2(404, 491)),
      Spawn::create(RotateBy::create(0.3f, -70), MoveTo::create(0.6f, Vec2(340, 426))),
      Spawn::create(RotateBy::create(0.3f, 70), MoveTo::create(0.7f, inFryer)),
      CallFunc::create(fry),
      DelayTime::create(1.1f),
      MoveTo::create(0.6f, Vec2(484, 279)),
      MoveTo::create(0.8f, Vec2(484, 186)),
      MoveTo::create(1.1f, Vec2(184, 186)),
      CallFunc::create(box),
      DelayTime::create(0.3f),
      MoveTo::create(0.7f, Vec2(184, 96)),
      ZorderLocal::create(12),
      MoveTo::create(1.0f, Vec2(-184, 96)),
      RemoveSelf::create(),
  }));
}

void MainScreen::EnableKeyBack(float) { KeyListener->setEnabled(true); }

void MainScreen::VersionCheck() {
  if (demoClass::isNewVersionOfAppInstalled() && !isFirstTimeOpenVersion) {
    // Set before the notice is created, so the check passes once per process.
    isFirstTimeOpenVersion = true;
    if (UpdateAppPopup* notice = UpdateAppPopup::create()) addChild(notice, 100000);
  }
}

bool MainScreen::onTouchBegan(Touch* touch, Event*) {
  TouchPoint = convertToNodeSpace(touch->getLocation());
  // A bounding box is given in the parent's coordinates, so the touch is converted to the parent's
  // space and not to the button's own.
  if (PlayButton->getBoundingBox().containsPoint(PlayButton->getParent()->convertToNodeSpace(touch->getLocation()))) {
    PlayTapped();
  } else if (kTitleWobbleArea.containsPoint(TouchPoint) && TitleLayer->getNumberOfRunningActions() == 0) {
    // The movement lasts 1.3 s. The closing 2.5 s wait keeps an action running on the title, so
    // another tap cannot restart the wobble for 3.8 s in all.
    TitleLayer->runAction(Sequence::create({
        ScaleTo::create(0.3f, 0.95f),
        RotateTo::create(0.2f, -10),
        RotateTo::create(0.2f, 10),
        RotateTo::create(0.2f, 0),
        ScaleTo::create(0.2f, 1.1f),
        ScaleTo::create(0.2f, 1.0f),
        DelayTime::create(2.5f),
    }));
  }
  return true;
}

// The order matters: old actions are stopped before the sequence at the end is started on the same
// layer, or it would be cancelled with them.
void MainScreen::PlayTapped() {
  demoClass::KIVPromotion_HideMoreButton();
  Audio::getInstance()->stopAllEffects();
  // Cancels a pending music start, key enabling, version check and further donuts; what already
  // runs on the pictures goes on.
  stopAllActions();
  unscheduleAllCallbacks();

  PlaySFX("play button.mp3");
  ParticleSystemQuad* burst = ParticleSystemQuad::create("SurprizeGiftCompleteParticle.plist");
  burst->setAutoRemoveOnFinish(true);
  burst->setPosition(PlayButton->getPosition());
  addChild(burst, 100);
  TapEffect(PlayButton);

  // With both listeners off, a second tap or a Back key cannot interfere during the 5 s before the
  // scene changes.
  KeyListener->setEnabled(false);
  TouchListener->setEnabled(false);

  runAction(Sequence::create(
      DelayTime::create(1.0f), CallFunc::create([this] {
        // At 300 the cover lies above the title at 51 and the particle burst at 100. Its entrance
        // takes 1.7 s and so is over well before the change 4 s later.
        if (LoadingScreen* cover = LoadingScreen::create()) addChild(cover, 300);
        PlaySFX("shutter open_main screen.mp3");
      }),
      DelayTime::create(4.0f), CallFunc::create([] {
        // The floor is made only now, so the work of building it falls behind the finished cover.
        if (Scene* floor = MakeFloorScene()) Director::getInstance()->replaceScene(TransitionRoundFade::create(0.6f, floor));
      })));
}

void MainScreen::onTouchMoved(Touch* touch, Event*) { TouchPoint = convertToNodeSpace(touch->getLocation()); }
void MainScreen::onTouchEnded(Touch* touch, Event*) { TouchPoint = convertToNodeSpace(touch->getLocation()); }

void MainScreen::onKeyReleased(KeyCode key, Event*) {
  if (key == KeyCode::BACK) demoClass::getInstance();
}
