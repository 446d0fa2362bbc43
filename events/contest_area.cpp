/*
 * Runs a race between two bars that empty towards the middle of the screen. init reads the round,
 * draws the target R and builds the screen; StartEffect then plays the intro and ends in
 * StartContest, which starts both bars. The bar that empties first reports the outcome through
 * TimeToResult, and the later one finds the result open and stays silent. The rival's number is
 * counted down by its own repeating action beside the bar, in steps that share the bar's duration.
 * The audience bubble is a separate loop that keeps restarting itself.
 */
#include "events/contest_area.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/economy.h"
#include "core/saved_game.h"
#include "core/text_format.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/seams.h"
#include "ui/effects.h"
#include "ui/floor_hub.h"
#include "ui/layout.h"
#include "ui/multi_language.h"
#include "ui/number_format.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

const Color4B kBlack(0, 0, 0, 255);

LabelStyle NameStyle() { return Text(40, 150, 40).Colour(kBlack).Outline(Color4B::WHITE, 3); }
LabelStyle NumberStyle(TextHAlignment h) {
  return Text(35, 150, 35).Align(h).Colour(kBlack).Outline(Color4B::WHITE, 3);
}

// The race screen, as drawn from the back to the front.
const std::vector<layout::Row>& Rows() {
  // The two reward boxes and the arrow have no place here: BuildLayout sets them from the width of
  // the box picture. The bubble starts at scale 0 so that its first appearance can grow.
  static const std::vector<layout::Row> rows = {
      layout::Layer("content"),
      layout::Picture("background", "Contest_BG.png").In("content").At(W(0.5f), H(0.5f)),
      layout::Picture("top", "Cont_topPanel1.png").In("content").At(320, 983),
      layout::Label("round", "").In("top").At(W(0.5f), 179).Style(Text(38, 150, 35).Bold()),
      layout::Label("caption", "Hey, Let's Get\nSome Reward!").In("content").At(6, 1006).Anchor(0, 0.5f)
          .Style(Text(40, 150, 50).Align(TextHAlignment::LEFT).Colour(0, 255, 57).Bold()),
      layout::Picture("giveUp", "Contest_GiveUPBTN.png").In("content").At(93, 943),
      layout::Label("giveUpText", "GIVE UP").In("giveUp").At(W(0.5f), H(0.5f, 5)).Box(W(1, -10), H(1, -15))
          .Tag(PopupBase::kCaptionTag).Style(Text(35).Colour(2, 54, 83)),
      layout::Picture("reward0", "Contest_RewardBG.png").In("content"),
      layout::Picture("rewardIcon0", "TP_Diamond.png").In("reward0").At(W(0.5f), H(0.5f, 15)),
      layout::Label("rewardAmount0", "").In("reward0").At(W(0.5f), 3).Anchor(0.5f, 0).Box(W(1, -15), H(0.5f))
          .Style(Text(25).Align(TextHAlignment::CENTER, TextVAlignment::BOTTOM).Colour(kBlack).Bold()),
      layout::Picture("reward1", "Contest_RewardBG.png").In("content"),
      layout::Picture("rewardIcon1", "TP_Coupan.png").In("reward1").At(W(0.5f), H(0.5f, 15)),
      layout::Label("rewardAmount1", "").In("reward1").At(W(0.5f), 3).Anchor(0.5f, 0).Box(W(1, -15), H(0.5f))
          .Style(Text(25).Align(TextHAlignment::CENTER, TextVAlignment::BOTTOM).Colour(kBlack).Bold()),
      layout::Picture("bulbRight", "Contest_Bulb.png").In("top").At(595, -28),
      layout::Picture("bulbLeft", "Contest_Bulb.png").In("top").At(55, -28),
      layout::Picture("arrow", "Contest_Arrow.png").In("content").Anchor(0, 0.5f),
      layout::Label("arrowText", "Reward For\nThe Round").In("arrow").At(W(1, 10), H(0.5f)).Anchor(0, 0.5f)
          .Style(Text(40, 165, 60).Align(TextHAlignment::LEFT).Bold()),
      layout::Picture("playerBack", "ContestPlayerLife_BG.png").In("content").At(320, 870).Anchor(1, 0.5f),
      layout::Picture("rivalBack", "ContestEnemyLife_BG.png").In("content").At(320, 870).Anchor(0, 0.5f),
      layout::Picture("vs", "Contest_Small_VS.png").In("content").At(320, 870).Z(2),
      layout::Label("you", "You").In("content").At(240, 870).Z(2).Style(NameStyle()),
      layout::Label("rival", "Rival").In("content").At(403, 870).Z(2).Style(NameStyle()),
      layout::Label("playerNumber", "").In("content").At(44, 869).Anchor(0, 0.5f).Z(2)
          .Style(NumberStyle(TextHAlignment::LEFT)),
      layout::Label("rivalNumber", "").In("content").At(600, 869).Anchor(1, 0.5f).Z(2)
          .Style(NumberStyle(TextHAlignment::RIGHT)),
      layout::Picture("table", "Contest_TrophyTable.png").In("content").At(304, 523),
      layout::Picture("trophy", "Achievement_icon.png").In("content").At(320, 650),
      layout::Layer("chefs").In("content"),
      layout::Picture("audience", "Contest_Audience.png").In("content").At(320, 240),
      layout::Picture("bubble", "AudienceThinkingPopup.png").In("content").At(59, 299).Anchor(0.5f, 0).Scale(0),
      layout::Picture("bubbleItem", "AudienceThinkingItem_0.png").In("bubble").At(W(0.5f), H(0.5f)),
      layout::Picture("feverBack", "Contest_MainPro_BG.png").In("content").At(297, 110),
      layout::Picture("feverDark", "Contest_MainPro_Dark.png").In("feverBack").At(W(0.5f), H(0.5f)),
      layout::Picture("feverLine", "Contest_MainPro_Line.png").In("feverBack").At(W(0.5f), H(0.5f)).Z(2),
      layout::Picture("feverEnd", "Contest_MainPro_Round.png").In("feverBack").At(W(1, -35), H(0.5f)).Z(2),
  };
  return rows;
}

// The give-up question, a layer on the race shown at scale 1.
const std::vector<layout::Row>& GiveUpRows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Picture("background", "CR_LoosePopupBG.png").At(320, 648),
      layout::Picture("close", "Common_PopupCloseBTN_Big.png").At(583, 843),
      layout::Label("heading", "Quit").In("background").At(312, 431).Style(Text(50, 170, 60).Bold()),
      layout::Label("question", "Sure, You Want To\nExit?").In("background").At(317, 286)
          .Style(Text(60, 430, 150).Bold()),
      layout::Picture("carryOn", "Congo_BTN.png").At(185, 552),
      layout::Label("carryOnText", "Carry On").In("carryOn").At(W(0.5f), H(0.5f, 5)).Box(W(1, -10), H(1, -10))
          .Tag(PopupBase::kCaptionTag).Style(Text(40).Colour(2, 50, 82)),
      layout::Picture("sure", "CR_NextBTN.png").At(471, 549),
      layout::Label("sureText", "I\u2019M Sure").In("sure").At(W(0.5f), H(0.5f, 5)).Box(W(1, -10), H(1, -10))
          .Tag(PopupBase::kCaptionTag).Style(Text(40).Colour(132, 45, 2)),
  };
  return rows;
}

// A horizontal bar over (or in place of) a picture, growing from its midpoint.
ProgressTimer* Bar(Node* parent, const std::string& picture, Vec2 at, Vec2 anchor, Vec2 midpoint, float percent) {
  ProgressTimer* bar = ProgressTimer::create(TPSprite::create(picture));
  bar->setType(ProgressTimer::Type::BAR);
  bar->setMidpoint(midpoint);
  // Only the width follows the percentage; the zero keeps the full height at every value.
  bar->setBarChangeRate(Vec2(1, 0));
  bar->setAnchorPoint(anchor);
  bar->setPosition(at);
  bar->setPercentage(percent);
  // Z 1 lies under the rows given Z(2), so the VS picture, the names and the numbers stay readable
  // over the two life bars.
  parent->addChild(bar, 1);
  return bar;
}

}  // namespace

ContestArea* ContestArea::create() { return CreateInitialised<ContestArea>(); }

// From round 4 on the integer division takes a second off every other round: rounds 4 and 5 give
// 4, round 6 gives 3, round 11 gives 1 and round 12 gives 6 - 6 = 0. StartRivalBar has a branch of
// its own for 0 and less.
float ContestArea::RivalTime(int round) {
  if (round == 1) return 10;
  if (round == 2) return 8;
  if (round == 3) return 6;
  return static_cast<float>(6 - round / 2);
}

bool ContestArea::init() {
  if (!initPopup({"Munchmill : ContestArea", true, 1.0f})) return false;
  Round = getContestRound();
  // The target is worth 15 to 20 seconds of the coin rate: with a rate of 200 and a draw of 8, 8 %
  // 6 + 15 = 17 and R is 3400. It is drawn once per race, and both numbers start from it.
  R = getPerSecondCoin() * static_cast<double>(random32() % 6 + 15);
  PlayerNumber = RivalNumber = R;
  // Round and R must be set by now, since the layout writes them into the labels.
  BuildLayout();
  CreateGiveUpPopup();
  PlaySFX("crowd start.mp3");
  // This second and the 2.1 seconds of StartEffect add up to kStartAfter.
  scheduleOnce([this](float) { StartEffect(); }, 1.0f, "StartEffect");
  return true;
}

void ContestArea::BuildLayout() {
  layout::Widgets w = layout::Build(this, Rows());
  RoundLabel = w.label("round");
  SetTextAndRefit(RoundLabel, format(MultiLanguage("Round %d").c_str(), Round));
  GiveUpButton = w.sprite("giveUp");
  // Giving up is not on offer during the intro; StartContest makes the button available.
  SetAvailable(GiveUpButton, false);
  // Declared outside the loop because it must still hold the second box afterwards, when the arrow
  // is placed beside it.
  Sprite* box = nullptr;
  for (int i = 0; i < 2; ++i) {
    box = w.sprite(format("reward%d", i));
    // The boxes stand 10 apart: with a width of 80 their centres are at 275 and 365. The arrow,
    // anchored at its left edge, then starts 30 past the second box, at 365 + 40 + 30 = 435.
    box->setPosition(275 + (box->getContentSize().width + 10) * static_cast<float>(i), 942);
    SetTextAndRefit(w.label(format("rewardAmount%d", i)), valueConverter(getContestReward(i), false));
  }
  w.sprite("bulbLeft")->setFlippedX(true);
  w.sprite("arrow")->setPosition(box->getPositionX() + box->getContentSize().width / 2 + 30, box->getPositionY());

  Node* content = w.layer("content");
  // The player's bar ends at x 320 and the rival's begins there. Each has its midpoint on that
  // inner end, so the outer end draws in as the percentage falls. Swapping a midpoint would make
  // that bar empty away from the centre.
  PlayerBar = Bar(content, "ContestPlayerLife.png", Vec2(320, 870), Vec2(1, 0.5f), Vec2(1, 0.5f), 100);
  RivalBar = Bar(content, "ContestEnemyLife.png", Vec2(320, 870), Vec2(0, 0.5f), Vec2(0, 0.5f), 100);
  Node* dark = w.node("feverDark");
  const Size ds = dark->getContentSize();
  // Placed in the space of the dark strip, hence half of the strip's size; it starts empty and
  // fills from the left.
  FeverBar = Bar(dark, "Contest_MainPro_Fill.png", Vec2(ds.width / 2, ds.height / 2), Vec2(0.5f, 0.5f), Vec2(0, 0.5f), 0);

  PlayerNumberLabel = w.label("playerNumber");
  RivalNumberLabel = w.label("rivalNumber");
  const std::string start = valueConverter(R, false);
  char text[96];
  std::snprintf(text, sizeof text, "%s/%s", start.c_str(), start.c_str());
  SetTextAndRefit(PlayerNumberLabel, text);
  SetTextAndRefit(RivalNumberLabel, text);

  Node* chefs = w.layer("chefs");
  PlayerChef = SkeletonNode::createWithFile("old_man_chef.json", "old_man_chef.atlas");
  PlayerChef->setPosition(146, 306);
  PlayerChef->setAnimation(0, "Idle_EB", true);
  chefs->addChild(PlayerChef);
  RivalChef = SkeletonNode::createWithFile("old_women_chef.json", "old_women_chef.atlas");
  RivalChef->setPosition(490, 306);
  RivalChef->setAnimation(0, "Idle_EB", true);
  chefs->addChild(RivalChef);

  Bubble = w.sprite("bubble");
  BubbleItem = w.sprite("bubbleItem");
}

void ContestArea::CreateGiveUpPopup() {
  GiveUpLayer = Layer::create();
  // Hidden as well while at scale 0, so that its texts are not among those on the screen.
  GiveUpLayer->setScale(0);
  GiveUpLayer->setVisible(false);
  addChild(GiveUpLayer, 100);
  layout::Widgets w = layout::Build(GiveUpLayer, GiveUpRows());
  GiveUpClose = w.sprite("close");
  CarryOnButton = w.sprite("carryOn");
  SureButton = w.sprite("sure");
}

void ContestArea::StartEffect() {
  PlaySFX("competition start impact.mp3");
  const Size win = Director::getInstance()->getWinSize();
  Sprite* vs = TPSprite::create("Contest_Big_VS.png");
  vs->setPosition(win.width / 2, win.height / 2);
  vs->setScale(3);
  vs->setVisible(false);
  addChild(vs, 100);
  // The big VS also serves as the clock of the intro. After 1 second it spawns the "Start" label,
  // whose own second on show fits into the 1.1 of waiting that follows, so the race starts 2.1
  // seconds in. RemoveSelf has to come last: removing the node earlier would stop this sequence
  // before it reached StartContest.
  vs->runAction(Sequence::create(
      Show::create(), EaseBackOut::create(ScaleTo::create(0.5f, 1)), DelayTime::create(0.5f), Hide::create(),
      CallFunc::create([this, win] {
        Label* go = MakeLabel(MultiLanguage("Start"), Text(100, 600, 250).Colour(Color4B::RED).Outline(Color4B::WHITE, 2));
        go->setPosition(win.width / 2, win.height / 2 + 200);
        go->setVisible(false);
        go->setScale(5);
        addChild(go, 100);
        go->runAction(Sequence::create(Show::create(), EaseBackOut::create(ScaleTo::create(0.5f, 1)),
                                       DelayTime::create(0.5f), Hide::create(), RemoveSelf::create()));
      }),
      DelayTime::create(1.1f), CallFunc::create([this] { StartContest(); }), RemoveSelf::create()));
}

// Turns the intro into the race: both chefs leave their idle animation, giving up becomes possible
// and the two bars start to run.
void ContestArea::StartContest() {
  for (SkeletonNode* chef : {PlayerChef, RivalChef}) {
    const std::string first = chef->getFirstAnimationName();
    // A skeleton that names no animation keeps the idle one set in BuildLayout.
    if (!first.empty()) chef->setAnimation(0, first, true);
  }
  RivalChef->setTimeScale(5);
  SetAvailable(GiveUpButton, true);
  // Set before the rival starts, because StartRivalBar can end the round within its own call when
  // the time is 0.
  Running = true;
  StartRivalBar(RivalTime(Round));
  // Left alone this bar takes 12 seconds, longer than the 10 the rival needs in round 1 and the
  // shorter times after it, so a player who does not tap loses. The check on the result covers a
  // bar that runs out after the round was decided.
  PlayerBar->runAction(Sequence::create(ProgressFromTo::create(kPlayerBarSeconds, 100, 0), CallFunc::create([this] {
                                          if (!ResultOpen()) TimeToResult(true);
                                        })));
  showThinkingPopup();
}

// Starts the rival's bar and number for a race of x seconds; the bar alone decides the round, the
// number is for show.
void ContestArea::StartRivalBar(float x) {
  if (x <= 0) {
    // No time at all: the rival has finished before the race begins, and nothing ticks.
    RivalBar->setPercentage(0);
    RivalNumber = 0;
    ShowNumber(RivalNumberLabel, RivalNumber);
    TimeToResult(false);
    return;
  }
  RivalBar->runAction(Sequence::create(ProgressFromTo::create(x, 100, 0), CallFunc::create([this] {
                                         if (!ResultOpen()) TimeToResult(false);
                                       })));
  // Runs on the rival's number, so it goes on behind the result until the number reaches 0.
  RivalTick();
  // A hundred steps share the time of the bar: with x = 10 one falls every 0.1 seconds. As the
  // first step was taken by the direct call above, the number reaches 0 about one step ahead of
  // the bar.
  RivalNumberLabel->runAction(
      RepeatForever::create(Sequence::create(DelayTime::create(x / 100), CallFunc::create([this] { RivalTick(); }))));
}

void ContestArea::RivalTick() {
  // With R = 3400 a step takes 34, so the first leaves 3366. The action repeats without an end of
  // its own, and the floor of 0 keeps later steps from showing negative numbers.
  RivalNumber = std::max(0.0, RivalNumber - R / 100);
  ShowNumber(RivalNumberLabel, RivalNumber);
}

// Writes what is left over the target R and refits the label, as the length of the text changes
// while the number falls.
void ContestArea::ShowNumber(Label* label, double value) {
  const std::string a = valueConverter(value, false), b = valueConverter(R, false);
  char text[96];
  std::snprintf(text, sizeof text, "%s / %s", a.c_str(), b.c_str());
  SetTextAndRefit(label, text);
}

// Shows one thought of the audience at one of nine spots with one of six pictures, then calls
// itself again from the end of its own sequence. Call it once per race: a second call would run
// two such loops on the same bubble.
void ContestArea::showThinkingPopup() {
  static const Vec2 kSpots[9] = {{59, 299}, {119, 169}, {177, 303}, {241, 190}, {347, 290},
                                 {417, 168}, {506, 278}, {586, 177}, {596, 317}};
  Bubble->setPosition(kSpots[random32() % 9]);
  TPSprite::setTPTexture(BubbleItem, format("AudienceThinkingItem_%d.png", static_cast<int>(random32() % 6)));
  // The previous round of the loop ended with Hide, so the bubble must be made visible before it
  // can grow.
  Bubble->setVisible(true);
  // The draw is scaled to 0 to 1, which makes the pause 0.7 to 0.9 seconds; a draw in the middle
  // gives 0.8. With 0.3 of growing and 0.5 on show, a new thought comes about every 1.5 to 1.7
  // seconds.
  const float pause = 0.7f + 0.2f * static_cast<float>(static_cast<double>(static_cast<float>(random32())) / 4294967295.0);
  Bubble->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.3f, 1)), DelayTime::create(0.5f), Hide::create(),
                                     CallFunc::create([this] { Bubble->setScale(0); }), DelayTime::create(pause),
                                     CallFunc::create([this] { showThinkingPopup(); })));
}
