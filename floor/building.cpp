// The factory building inside the scroll view: sky, ground floor with storage, truck, ATM and
// mission buttons, the ten floors in one of their three states (locked, manual, automated), the
// roof and the lift. The widgets come from the layout tables beside this file; the building only
// reads the saved game.
#include "core/process_values.h"
#include "core/economy.h"
#include "core/saved_game.h"
#include "core/text_format.h"
#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/director.h"
#include "engine/seams.h"
#include "floor/building_tables.h"
#include "floor/playarea.h"
#include "ui/custom_actions.h"
#include "ui/effects.h"
#include "ui/labels.h"
#include "ui/multi_language.h"
#include "ui/number_format.h"
#include "ui/popup.h"
#include "ui/tp_sprite.h"

using namespace stage;
using namespace building;
using stage::ui::Button;
using TouchType = stage::ui::Widget::TouchEventType;

namespace {

Vec2 centreOf(const Node* n) { return {n->getContentSize().width / 2, n->getContentSize().height / 2}; }

Sprite* sprite(Node* parent, const std::string& name, Vec2 pos, int z = 0, Vec2 anchor = {0.5f, 0.5f}) {
  Sprite* s = TPSprite::create(name);
  s->setPosition(pos);
  s->setAnchorPoint(anchor);
  parent->addChild(s, z);
  return s;
}

// A uniform draw in [a, a + w], as the game draws its random factors.
double uniform(double a, double w) { return a + w * static_cast<double>(static_cast<float>(random32())) / 4294967295.0; }

// The glows of the truck and upgrade buttons: fade out and back to 200, forever.
void glow(Node* n) {
  n->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.8f, 0), FadeTo::create(0.8f, 200))));
}

SkeletonNode* skeleton(Node* parent, const std::string& name, Vec2 pos, int z, const char* animation) {
  SkeletonNode* s = SkeletonNode::createWithFile(name + ".json", name + ".atlas");
  s->setPosition(pos);
  parent->addChild(s, z);
  s->setAnimation(1, animation, true);
  return s;
}

ParticleSystemQuad* particle(Node* parent, const char* file, Vec2 pos, int z) {
  ParticleSystemQuad* p = ParticleSystemQuad::create(file);
  p->setPosition(pos);
  parent->addChild(p, z);
  return p;
}

// A bar-type progress timer at the centre of its back, empty.
ProgressTimer* bar(Node* back, const char* picture, Vec2 midpoint, Vec2 rate) {
  // The midpoint is where the fill starts and the rate is the axis it grows along: (0, 1) with (1,
  // 0) fills from left to right, (0, 0) with (0, 1) from the bottom up.
  ProgressTimer* t = ProgressTimer::create(TPSprite::create(picture));
  t->setType(ProgressTimer::Type::BAR);
  t->setMidpoint(midpoint);
  t->setBarChangeRate(rate);
  t->setPercentage(0);
  t->setPosition(centreOf(back));
  back->addChild(t);
  return t;
}

// The packing machine's lamp: two slow blinks, a pause, two quick ones; 2.2 s a round.
Action* lampBlink() {
  // One blink lasts its wait plus 0.15 s lit, so the round is 2 x 0.55 + 0.4 + 2 x 0.35 = 2.2 s.
  // Each blink ends on the unlit picture, so the pauses are dark.
  auto blink = [](float wait) {
    return Sequence::create(DelayTime::create(wait), ImageChange::create("PAF_PackingMachine_on.png"),
                            DelayTime::create(0.15f), ImageChange::create("PAF_PackingMachine_off.png"));
  };
  return RepeatForever::create(Sequence::create(Repeat::create(blink(0.4f), 2), DelayTime::create(0.4f),
                                                Repeat::create(blink(0.2f), 2)));
}

// Each part has at least two digits: 1, 5 and 9 give 01:05:09, and 100 hours keep all three
// digits. Three ints of up to 11 characters, two colons and the closing zero need 36 bytes, so the
// buffer holds them whatever their values.
std::string countdownText(int h, int m, int s) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d", h, m, s);
  return text;
}

}  // namespace

// Works upwards from the road. BuildGround has to run before the floors because it sets
// groundTop_; each floor then reports its top edge, which is the bottom of the next and at last of
// the roof. The roof step comes last since it sizes the scroll area and, on a tablet, shifts the
// children that exist by then.
void Playarea::ScrollPlayareaCreate() {
  const float winW = Director::getInstance()->getWinSize().width;

  FloorScrollView = stage::ui::ScrollView::create();
  FloorScrollView->setContentSize(kViewSize);
  FloorScrollView->setPosition(kViewPosition);
  FloorScrollView->setDirection(stage::ui::ScrollView::Direction::VERTICAL);
  FloorScrollView->setBounceEnabled(false);
  FloorScrollView->setScrollBarEnabled(false);
  addChild(FloorScrollView);

  BuildSky(winW);
  BuildGround(winW);
  float y = groundTop_;
  // y goes in by value and comes back through the pointer: a floor started at 400 with a panel of
  // 100 and a wall of 250 leaves 750 for the next. The limit of 10 is the length of the per-floor
  // arrays; with fewer names, fewer floors are built.
  for (int i = 0; i < static_cast<int>(FloorNames.size()) && i < 10; ++i) BuildFloor(i, y, &y);
  BuildRoofAndLift(winW, y);
}

void Playarea::BuildSky(float winW) {
  Sprite* sky = sprite(FloorScrollView, "PA_Scroll_SkyBG.png", Vec2(winW / 2, kSkyY), 0, Vec2(0.5f, 0));
  if (!isIpad) return;
  // Three pieces hang below the sky, the middle one upside down.
  for (int k = 0; k < 3; ++k) {
    Sprite* piece = sprite(FloorScrollView, "PA_Scroll_SkyBG1.png", sky->getPosition(), 0, Vec2(0.5f, 1));
    // Anchored at their top edge, pieces of height h hang at kSkyY, kSkyY - h and kSkyY - 2h.
    // Turning the middle one over makes equal edges meet at both joins.
    piece->setPositionY(sky->getPositionY() - k * piece->getContentSize().height);
    piece->setFlippedY(k == 1);
  }
  for (const Piece& r : kTabletRails) {
    Sprite* rail = sprite(FloorScrollView, r.picture, Vec2(r.x, r.y), 30, Vec2(0.5f, 0));
    rail->setScaleY(kTabletRailScaleY);
    // The content size ignores the scale, so the drawn height has to be worked out: a rail of 200
    // at scale 1.5 standing on y 100 ends at 400.
    const float top = r.y + rail->getContentSize().height * kTabletRailScaleY;
    sprite(FloorScrollView, "PA_IpadLineUperPart.png", Vec2(r.x, top + 10), 30)->setFlippedX(r.flipX);
  }
  sprite(FloorScrollView, "PA_IPad_BuldingBackSide.png", Vec2(winW / 2, kTabletBackSideY));
  for (const Piece& p : kTabletSmallParts) sprite(FloorScrollView, p.picture, Vec2(p.x, p.y));
  schedule([this](float dt) { CloudCreate(dt); }, kCloudPeriod, "CloudCreate");
}

void Playarea::BuildGround(float) {
  const layout::Widgets w = layout::Build(FloorScrollView, GroundRows());
  Sprite* wall = w.sprite("wall");
  const float roadH = w.sprite("road")->getContentSize().height;
  // The wall starts 10 below the road's top edge so that the two overlap. A road of 120 and a wall
  // of 300 put the wall at 110 and groundTop_ at 410.
  wall->setPositionY(roadH - 10);
  groundTop_ = roadH - 10 + wall->getContentSize().height;

  // Storage: the boxes wait behind the door.
  for (size_t k = 0; k < StorageBoxes.size(); ++k) {
    StorageBoxes[k] = sprite(w.sprite("door"), "SmallBox.png", kStorageBoxHome, -1);
    StorageBoxSlots[k] = kStorageBoxSlots[k];
  }

  TruckButton = w.button("truckButton");
  TruckButton->addTouchEventListener([this](Object* s, TouchType t) { TruckButtonPressed(s, t); });
  TruckButtonGlow = w.sprite("truckGlow");
  glow(TruckButtonGlow);
  const Size tb = TruckButton->getContentSize();
  TruckLevelLabel = LabelCreate(TruckButton, MultiLanguage("Level\n1"), centreOf(TruckButton),
                                Text(50, tb.width - 36, tb.height - 35).Colour(6, 42, 87).Bold());
  TruckUpgradeCallBack();

  ScoreBoard = w.sprite("board");
  BoxCountLabel = w.label("boxCount");
  StorageProfitLabel = w.label("profit");
  SetTextAndRefit(BoxCountLabel, valueConverter(0, false));
  SetTextAndRefit(StorageProfitLabel, valueConverter(0, false));

  StoreManager = skeleton(FloorScrollView, "Chef_1", kStoreManager, 19, "Idle_EB");
  StoreManager->setScaleX(-1);
  StoreManager->setVisible(getManagerLevel(0) > 1);
  StoreManagerAnimations = {"Idle_EB", "Random", "Work3", "Work1"};
  schedule([this](float dt) { RandomAni_StoreManager(dt); }, "RandomAni_StoreManager");

  TruckSkeleton = skeleton(FloorScrollView, "Truck", kTruckStart, 20, "Run");
  TruckCoinBubble = sprite(TruckSkeleton, "PA_ScroreBoard_box-2.png", kTruckBubble);
  TruckCoinBubble->setVisible(false);
  TruckCoinLabel = LabelCreate(TruckCoinBubble, "+" + valueConverter(10000, false), kTruckCoinLabel,
                               Text(40, 68, 28).Colour(Color4B::BLACK).Bold());
  CoinFallParticle = particle(FloorScrollView, "CoinFallenParticle.plist", Vec2(0, 0), 20);
  CoinFallParticle->stopSystem();
  if (getHowManyUnlockFactoryShuttor() > 0) scheduleOnce([this](float) { TruckMovement(); }, kTruckFirstTrip, "TruckMovement");

  ATMButton = w.button("atm");
  ATMButton->addTouchEventListener([this](Object* s, TouchType t) { ATM_MissionButtonPressed(s, t); });
  ATMCover = w.sprite("atmCover");
  ATMTimerLabel = w.label("atmTimer");
  ATMTimerLabel->setDimensions(ATMCover->getContentSize().width - 10, 40);
  ATMParticle = particle(ATMButton, "DailyMissionpar_3.plist", centreOf(ATMButton), 10);
  ATMParticle->setVisible(false);
  UpdateTimerATM();

  MissionButton = w.button("mission");
  MissionButton->addTouchEventListener([this](Object* s, TouchType t) { ATM_MissionButtonPressed(s, t); });
  MissionBadge = w.sprite("missionBadge");
  ScaleInOutEffect(MissionBadge);
  MissionParticle = particle(MissionButton, "DailyMissionpar_3.plist", centreOf(MissionButton), 10);
  MissionParticle->setVisible(false);
  // The check comes before the delay, so it runs as soon as the action starts and then every 2 s.
  MissionButton->runAction(RepeatForever::create(
      Sequence::create(CallFunc::create([this] { MissionCheck(); }), DelayTime::create(2.0f))));
}

// Builds one floor in stages, because each needs the sizes of the one before: the panel at y, the
// wall on top of it, then what is placed from both. w collects the widgets by name across the
// stages, so later rows can sit in earlier ones. The widgets for all three states are made on each
// call, and the state then decides what is hidden or parked.
void Playarea::BuildFloor(int i, float y, float* next) {
  // Floors open from the bottom: with 3 unlocked, floors 0, 1 and 2 are open and floor 3 is
  // locked.
  const bool open = i < getHowManyUnlockFactoryShuttor();
  const bool automated = isAutoCollectFactory(i);
  const int level = getHowManyTimeUpgrade_Floor(i);
  const int chef = getMasterChefLevel(i);

  // The panel and what sits on it.
  layout::Widgets w = layout::Build(
      FloorScrollView, {layout::Picture("panel", "PA_StorePanelBottom.png").At(kFloorX, y).Z(15).Anchor(0.5f, 0)});
  Sprite* panel = FloorPanel[i] = w.sprite("panel");
  const Vec2 p = panel->getPosition();
  const float ph = panel->getContentSize().height;
  layout::BuildInto(w, FloorScrollView, PanelRows(i, FloorNames[i]));
  ClockIcon[i] = w.sprite("clock");
  TimerLabel[i] = w.label("timer");
  TimerLabel[i]->setString(countdownText(TimerHour[i], TimerMinute[i], TimerSecond[i]));
  ProductionBarBack[i] = w.sprite("barBack");
  ProductionBar[i] = bar(ProductionBarBack[i], "PA_ProgressFront.png", Vec2(0, 1), Vec2(1, 0));
  RewardLabel[i] = w.label("reward");
  SetTextAndRefit(RewardLabel[i], valueConverter(getPerItemFloorRewardPrize(i), false));
  ChefLevelLabel[i] = w.label("chef");
  SetTextAndRefit(ChefLevelLabel[i], format("%dx", chef));
  ChefLevelLabel[i]->setVisible(chef > 1);
  w.label("name")->setDimensions(110, w.sprite("plate")->getContentSize().height + 2);
  LevelBarBack[i] = w.sprite("levelBack");
  LevelBar[i] = bar(LevelBarBack[i], "LUProgressBarFront.png", Vec2(0, 1), Vec2(1, 0));
  LevelLabel[i] = w.label("level");
  SetTextAndRefit(LevelLabel[i], valueConverter(level, false));
  // The stars follow the level within its block of 250; the fifth slot never lights.
  for (int j = 0; j < kStarsPerFloor; ++j) {
    // The remainder makes the stars start over: level 260 counts as 10, and level 250 counts as 0
    // and lights none.
    const bool lit = level % kStarBlock >= kStarStepLevels * (j + 1);
    Sprite* star = sprite(panel, lit ? "LU_Star_2.png" : "LU_Star_1.png", Vec2(kStarX + kStarStep * j, kStarY));
    SetAvailable(star, lit);
    LevelStar[i][j] = star;
  }
  LevelUpUpgrade(i, false);

  // The wall, then the widgets placed from the panel and the wall.
  Sprite* wall = FloorBG[i] =
      sprite(FloorScrollView, format("PA_StoreBG_%d.png", i), Vec2(kFloorX, y + ph), 1, Vec2(0.5f, 0));
  // The wall is made by hand, so it has to be entered under its name before WallRows is built,
  // whose back half of the packing machine sits in "wall".
  w.add("wall", wall, -1);
  const Vec2 b = wall->getPosition();
  const float bh = wall->getContentSize().height;
  layout::BuildInto(w, FloorScrollView, ViewRows(i, p, b, bh));

  Button* upgrade = w.button("upgrade");
  upgrade->addTouchEventListener([this](Object* s, TouchType t) { StorePurchasePressed(s, t); });
  UpgradeButton.push_back(upgrade);
  const double cost = getHowManyCoinToUpgrade_Floor(i, false);
  UpgradeCostLabel[i] = w.label("cost");
  UpgradeCostUnitLabel[i] = w.label("costUnit");
  SetTextAndRefit(UpgradeCostLabel[i], valueConverterDifferent(cost, true, false));
  SetTextAndRefit(UpgradeCostUnitLabel[i], valueConverterDifferent(cost, false, true));
  UpgradeGlow[i] = w.sprite("upgradeGlow");
  glow(UpgradeGlow[i]);
  BuyQuantityButton[i] = w.sprite("buy");
  BuyQuantityLabel[i] = w.label("buyText");
  SetTextAndRefit(BuyQuantityLabel[i], format("X%d", getBuyMaxMultiplyValue(i)));

  // The manager patrols from the building's start, seen only on an automated floor.
  const bool right = (random32() & 1u) == 0;
  // Chef_1 is the store manager, so floor 0 uses Chef_2 and floor 9 Chef_11. A start on the left
  // also mirrors the figure.
  Manager[i] = skeleton(wall, format("Chef_%d", i + 2), right ? kManagerRight : kManagerLeft, 0, "Idle_EB");
  if (!right) Manager[i]->setScaleX(-1);
  Manager[i]->setVisible(automated);
  // A wait between 0.1 and 1.6 s, drawn per floor, keeps the managers from setting off in step.
  // The patrol is started on manual and locked floors too, where the manager is hidden.
  const float patrolDelay = static_cast<float>(uniform(0.1, 1.5));
  Manager[i]->runAction(Sequence::create(DelayTime::create(patrolDelay), CallFunc::create([this, i] { ManagerMovement(i); })));

  LiftArrow[i] = w.sprite("arrow");
  LiftArrowGreen[i] = w.sprite("arrowGreen");
  LiftArrowGreen[i]->setOpacity(0);

  CreateAllItemOnFloor(i, wall);

  MasterChef[i] = skeleton(w.sprite("slab"), "old_man", kMasterChef, 13, "Idle_EB");
  MasterChef[i]->setScaleX(-1);
  MasterChef[i]->setVisible(false);
  MasterChef[i]->setSkin("Skin1");
  if (chef > 1) MasterChefShow(i, chef);

  layout::BuildInto(w, FloorScrollView, WallRows());
  PackingMachineBack[i] = w.sprite("packBack");
  w.sprite("lamp")->runAction(lampBlink());
  PackingMachineFront[i] = w.sprite("front");
  PackingMachineLight[i] = bar(PackingMachineFront[i], "PAF_PackingMachinLight.png", Vec2(0, 0), Vec2(0, 1));

  // The lock: shutter, a blocker over the panel and the unlock plate.
  Shutter[i] = w.sprite("shutter");
  PanelBlocker[i] = w.button("blocker");
  Button* unlock = w.button("unlock");
  SetAvailable(unlock, false);
  unlock->addTouchEventListener([this](Object* s, TouchType t) { LockShuttorButtonPressed(s, t); });
  UnlockButton.push_back(unlock);
  SetTextAndRefit(w.label("unlockName"), MultiLanguage(FloorNames[i]));
  UnlockPriceLabel[i] = w.label("price");
  SetTextAndRefit(UnlockPriceLabel[i], i == 0 ? MultiLanguage("FREE") : "$" + valueConverter(getLockShuttorPrize(i), false));
  if (open) {
    // An open floor keeps its lock widgets, put out of the way. Opacity 0 alone would leave the
    // blocker taking touches meant for the panel, so it is parked as well.
    Shutter[i]->setScale(0);
    PanelBlocker[i]->setOpacity(0);
    Park(PanelBlocker[i]);
    Park(unlock);
  }

  // The start areas: the cover over the idle floor and a transparent area over its wall.
  Button* cover = w.button("cover");
  cover->addTouchEventListener([this](Object* s, TouchType t) { TapToStartPressed(s, t); });
  TapToStartCover.push_back(cover);
  ScaleInOutEffect(w.label("tapText"));
  Button* area = w.button("area");
  area->setOpacity(0);
  area->addTouchEventListener([this](Object* s, TouchType t) { TapToStartPressed(s, t); });
  FloorTapArea.push_back(area);
  // Only an open manual floor waits for a tap: there the cover stays visible and the area moves
  // from its parked place onto the wall. In the other states the cover is hidden and the area
  // stays parked.
  if (automated || !open) {
    cover->setVisible(false);
  } else {
    area->setPosition(b);
  }
  // An automated floor needs no tap, so this is called without one, at the end, when the floor's
  // widgets exist.
  if (automated && open) UpdateTimerForTapToStart(i);

  *next = y + ph + bh;
}

// The roof is lowered by kRoofDrop to overlap the top floor, and the scroll height uses the
// lowered value: y 5000, a drop of 50 and a title of 300 give 5250.
void Playarea::BuildRoofAndLift(float winW, float y) {
  y -= kRoofDrop;
  stage::log("Gap == %f", y);
  Sprite* title = sprite(FloorScrollView, "PA_Scroll_TitleAni1.png", Vec2(winW / 2, y), 25, Vec2(0.5f, 0));
  if (LightAnimation) title->runAction(RepeatForever::create(Animate::create(LightAnimation)));

  for (size_t k = 0; k < kLiftPieceY.size(); ++k) {
    LiftShaft[k] = sprite(FloorScrollView, "PA_Lift_black.png", Vec2(kLiftX, kLiftPieceY[k]), 1, Vec2(0.5f, 0));
    sprite(FloorScrollView, "PA_Lift_up-wall.png", Vec2(kLiftX, kLiftPieceY[k]), 19, Vec2(0.5f, 0));
  }

  // The size has to be set before the jump, which uses it to find the bottom; the view then opens
  // on the ground floor.
  FloorScrollView->setInnerContainerSize(Size(640, y + title->getContentSize().height));
  FloorScrollView->jumpToBottom();
  FlyingObjectCome();

  // A tablet widens the view to the left and keeps the building where it was.
  if (isIpad) {
    // The two moves cancel out: with IpadDifference 64 the view starts at -64, and a child at 320
    // goes to 384, which is still 320 on screen. Only direct children are moved, since nested ones
    // follow their parent. A child added to the scroll view afterwards has to include the shift
    // itself.
    FloorScrollView->setPosition(Vec2(-static_cast<float>(IpadDifference), kViewPosition.y));
    for (Node* child : FloorScrollView->getChildren()) child->setPositionX(child->getPositionX() + IpadDifference);
  }
}
