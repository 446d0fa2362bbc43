// The Evolution screen: its table of widgets, the country strip, the help popups and the taps.
#include "progression/country_upgrade.h"

#include <cmath>

#include "core/saved_game.h"
#include "core/text_format.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/seams.h"
#include "progression/agreement_popup.h"
#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/number_format.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

const char* const kInstructorKey = "CountryUpgrade.instructor";
const Color4B kHonorGreen(0, 223, 47, 255);
const Color4B kBonusYellow(208, 255, 54, 255);
// The caption's resting place. init derives the pressed value from its y, 64 - 50 = 14, so a
// change here moves both.
const Vec2 kRiseCaptionUp(151, 64);

// The parent called "layer" is not a row of this table: CreatePlayArea registers PageLayer under
// that name before building. Rows with an empty name are those that nothing looks up later; a
// widget that is fetched or has children needs a name. Both honor values are read once by the
// caller, so a label that must follow the game needs its own refresh.
std::vector<layout::Row> HonorRows(double current, double received) {
  // The total is the current honor times the 2 percent shown above it: 50 honor gives 100. Number
  // and unit are separate labels made from the same doubled value. The percent sign goes in as an
  // argument so that format does not read it as the start of a specifier.
  return {
      layout::Picture("frame", "Common_BigPopupBG.png").In("layer").At(318, 548),
      layout::Label("title", "Evolution").In("frame").At(303, 776).Style(Text(40, 200, 40).Bold()),
      layout::Picture("close", "Common_PopupCloseBTN_Small.png").In("layer").At(584, 922),
      layout::Picture("strip", "CU_CountryBG.png").In("layer").At(319, 743),
      // Current honor.
      layout::Picture("currentBox", "CU_CurrentHonorBG.png").In("frame").At(184, 385),
      layout::Label("", "Current").In("currentBox").At(75, 85).Style(Text(35, 150, 35)),
      layout::Label("", "Honor").In("currentBox").At(192, 84).Style(Text(35, 150, 35).Colour(kHonorGreen).Bold()),
      layout::Picture("", "CU_HonorIMG.png").In("currentBox").At(76, 35),
      layout::Label("currentNumber", valueConverterDifferent(current, true, false)).In("currentBox").At(190, 47)
          .Style(Text(35, 120, 35)),
      layout::Label("currentUnit", valueConverterDifferent(current, false, true)).In("currentBox").At(193, 19)
          .Style(Text(26, 120, 35)),
      layout::Picture("", "CU_Line.png").In("layer").At(184, 401),
      // The bonus per honor point and the total: display only.
      layout::Picture("bonusBox", "CU_CurrentHonorBG2.png").In("frame").At(184, 293),
      layout::Label("", "Bonus Per").In("bonusBox").At(83, 59).Style(Text(35, 150, 35)),
      layout::Label("", "Honor").In("bonusBox").At(211, 58).Style(Text(35, 150, 35).Colour(kHonorGreen).Bold()),
      layout::Label("", format("2%s", std::string("%"))).In("bonusBox").At(142, 20)
          .Style(Text(35, 150, 35).Colour(kBonusYellow).Bold()),
      layout::Picture("totalBox", "CU_CurrentHonorBG2.png").In("frame").At(184, 212),
      layout::Label("", "Total Current Per").In("totalBox").At(78, 62).Style(Text(35, 150, 35)),
      layout::Label("", "Honor").In("totalBox").At(185, 63).Style(Text(25, 90, 22).Colour(kHonorGreen)),
      layout::Label("", "Bonus").In("totalBox").At(244, 62).Style(Text(25, 90, 22)),
      layout::Label("totalNumber", valueConverterDifferent(2 * current, true, false)).In("totalBox").At(133, 39)
          .Style(Text(35, 120, 35).Colour(kBonusYellow)),
      layout::Label("totalUnit", valueConverterDifferent(2 * current, false, true)).In("totalBox").At(134, 14)
          .Style(Text(26, 90, 25).Colour(kBonusYellow)),
      // Received honor and the rise button.
      layout::Picture("receivedBox", "CU_REC_HonorBG.png").In("layer").At(187, 286),
      layout::Picture("", "CU_HonorIMG.png").In("receivedBox").At(36, 30).Scale(0.8f),
      layout::Label("", "You\u2019ll Receive").In("receivedBox").At(163, 52).Style(Text(35, 180, 35).Colour(99, 0, 92)),
      layout::Label("received", valueConverter(received, false)).In("receivedBox").At(159, 20)
          .Style(Text(35, 180, 35).Colour(5, 65, 73)),
      layout::Picture("rise", "CU_RiseBTN.png").In("layer").At(187, 204).Scale(0.9f, 0.8f),
      layout::Label("riseCaption", "Rise Your \nHonor").In("rise").At(kRiseCaptionUp.x, kRiseCaptionUp.y)
          .Tag(PopupBase::kCaptionTag).Box(W(1, -15), H(1, -15)).Style(Text(40).Colour(132, 45, 2)),
      // The instructor's help button and bubble.
      layout::Picture("charHelp", "CU_QuestionMark.png").In("layer").At(583, 565),
      layout::Picture("bubble", "CU_Char_instructionBG.png").In("layer").Anchor(0.35f, 0.1f).At(435, 392)
          .Scale(0).Hidden(),
      layout::Label("bubbleText", "Hey, This Is Not The Right Time To Sign The Agreement. Come Back Later.")
          .In("bubble").At(126, 118).Style(Text(40, 210, 85).Colour(Color4B::BLACK).Bold()),
  };
}

// The anchor is the point of the bubble that stays still while it grows from scale 0, and "at" is
// where that point sits on the screen, so together they decide where the bubble opens from. textAt
// is measured inside the bubble, and box bounds the text.
struct HelpPopup {
  const char* bubble;
  Vec2 anchor, at;
  const char* text;
  Vec2 textAt;
  Size box;
};
// Anchored near its top left, so it opens mostly downwards from (69, 857).
const HelpPopup kCountryHelp{"CouPopupBG.png", {0.19f, 0.9f}, {69, 857},
                             "It's Okay To Start Again!! Because It's Better To Gain More Honor Points With Same "
                             "Product.",
                             {138, 60}, {220, 90}};
// Anchored near its bottom, so it opens mostly upwards from (442, 383).
const HelpPopup kCharHelp{"CU_CharPopup.png", {0.35f, 0.1f}, {442, 383},
                          "Honor Gives You More Speed & Coins. So You Should Work On Your Honor, Too.", {129, 107},
                          {210, 70}};

// A hidden help popup: its see-through dimmer and its bubble at scale 0, above the page.
std::pair<Sprite*, Sprite*> MakeHelp(Node* screen, const HelpPopup& h) {
  // The widgets hang from the screen and not from PageLayer. They lie above the page because init
  // builds them after adding it, so that order must stay.
  const layout::Widgets w = layout::Build(screen, {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Picture("bubble", h.bubble).Anchor(h.anchor.x, h.anchor.y).At(h.at.x, h.at.y).Scale(0),
      layout::Label("text", h.text).In("bubble").At(h.textAt.x, h.textAt.y)
          .Style(Text(40, h.box.width, h.box.height).Colour(Color4B::BLACK)),
  });
  // Made transparent and not hidden, because ShowHelp only fades the opacity up and does not touch
  // visibility.
  w.sprite("dimmer")->setOpacity(0);
  return {w.sprite("dimmer"), w.sprite("bubble")};
}

}  // namespace

CountryUpgrade* CountryUpgrade::create() { return CreateInitialised<CountryUpgrade>(); }
Scene* CountryUpgrade::createScene() { return SceneWith<CountryUpgrade>(); }
CountryUpgrade::~CountryUpgrade() = default;

// The received honor must be at least twice the current: with 50, 100 is enough and 99 is not.
// With no current honor, zero received already passes. The values are read at the moment of the
// call, not from the labels, which may be up to a second old.
bool CountryUpgrade::MayRise() { return getTotalReceiveHonor() >= 2 * getTotalCurrentHonor(); }

// The order matters. The names must be filled before CreatePlayArea labels the tiles, and the
// animation list before RandomAni first draws from it. The page comes before the help popups that
// cover it, and the taps come last because they bind buttons that CreatePlayArea makes.
bool CountryUpgrade::init() {
  if (!initPopup({"Munchmill : CountryUpgrade", false, 1.0f})) return false;
  // One name for each tile, in the order of the picture numbers and of the indices given to
  // getCountryPrize. CreatePlayArea reads entry i without a check, so the list must not be shorter
  // than kCountries.
  CountryNames = {"USA",   "India", "Australia", "Brazil",   "Chile",  "China",    "Egypt", "France",
                  "Italy", "Japan", "Malaysia",  "Russia",   "Thailand", "UAE",  "UK"};
  // RandomAni draws from this list with equal chances, so listing a name twice would double its
  // share. Each name must exist in the skeleton that CreatePlayArea loads.
  InstructorAnimations = {"Random_1", "Random_2", "Random_3", "Idle_EB", "Idle"};
  layout::Build(this, {layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f))});
  PageLayer = Layer::create();
  addChild(PageLayer);
  CreatePlayArea();
  CreateCouQuestionPopup();
  CreateCharQuestionPopup();

  OnTap(RiseButton, Tap::Do([this] { Rise(); }).AtOnce().NoPulse().Sound(SecondPopupTap)
                        .Pressed("CU_RiseBTN_Press.png", kRiseCaptionUp.y - 50));
  OnTap(CharHelpButton, Tap::Do([this] { ShowCharPopup(); }).AtOnce().Sound(CommonUITap));
  OnTap(CloseButton, Tap::Do([this] { ClosePopup(Exit::ToDown); }).Sound(CloseTapSound).TouchOff(1.0f));
  return true;
}

void CountryUpgrade::CreatePlayArea() {
  layout::Widgets w;
  // Makes the existing page layer known to the table, so that rows can name it as their parent.
  w.add("layer", PageLayer, -1);
  layout::BuildInto(w, PageLayer, HonorRows(getTotalCurrentHonor(), getTotalReceiveHonor()));
  BigFrame = w.sprite("frame");
  CloseButton = w.sprite("close");
  CountryStrip = w.sprite("strip");
  CurrentHonorNumber = w.label("currentNumber");
  CurrentHonorUnit = w.label("currentUnit");
  TotalBonusNumber = w.label("totalNumber");
  TotalBonusUnit = w.label("totalUnit");
  ReceivedHonorLabel = w.label("received");
  RiseButton = w.sprite("rise");
  CharHelpButton = w.sprite("charHelp");
  InstructorBubble = w.sprite("bubble");
  BubbleText = w.label("bubbleText");
  IdleCloseBtnEffect(CloseButton);

  // The country strip: fifteen tiles over a bar that stays at 2 %.
  const Size strip = CountryStrip->getContentSize();
  // The list is as large as the strip, while its inner container is five bar pictures wide; that
  // difference is what can be scrolled.
  CountryList = ui::ScrollView::create();
  CountryList->setDirection(ui::ScrollView::Direction::HORIZONTAL);
  CountryList->setContentSize(strip);
  CountryList->setBounceEnabled(true);
  CountryList->setScrollBarEnabled(false);
  CountryList->setPosition(Vec2(0, 0));
  CountryStrip->addChild(CountryList);
  ProgressBack = TPSprite::create("CU_ProgressBack.png");
  // The same 5 stretches the bar below. If one changes without the other, the bar no longer spans
  // the scrolled width and the tiles, placed by fractions of inner, drift away from it.
  const float inner = 5 * ProgressBack->getContentSize().width;
  CountryList->setInnerContainerSize(Size(inner, strip.height));
  ProgressBack->setAnchorPoint(Vec2(0, 0.5f));
  ProgressBack->setPosition(Vec2(0, strip.height / 2 - 70));
  ProgressBack->setScaleX(5);
  CountryList->addChild(ProgressBack);
  ProgressBar = ProgressTimer::create(TPSprite::create("CU_ProgressFill.png"));
  ProgressBar->setType(ProgressTimer::Type::BAR);
  // With the midpoint at the left edge and change along x only, the fill grows from left to right
  // at full height.
  ProgressBar->setMidpoint(Vec2(0, 0.5f));
  ProgressBar->setBarChangeRate(Vec2(1, 0));
  // Measured in the unstretched size of ProgressBack. The fill is its child and inherits the
  // fivefold stretch, so half the picture's width is the middle of the whole bar.
  ProgressBar->setPosition(Vec2(ProgressBack->getContentSize().width / 2, ProgressBack->getContentSize().height / 2));
  ProgressBar->setPercentage(2);
  ProgressBack->addChild(ProgressBar);
  float x = 0;
  for (int i = 0; i < kCountries; ++i) {
    // The first gap is wider than the others, and each sum is cut to a whole number before the
    // next gap is added. With inner at 1010 the tiles stand at 0, 80, 150 and 220. The fifteenth
    // lands at about 0.98 of the width, so its centre is still inside the container.
    if (i > 0) x = std::trunc(x + (i == 1 ? 0.08f : 0.0695f) * inner);
    // Tiles stand on their bottom edge, 20 above the middle of the bar. The coin's -70 is in the
    // tile's own units and shrinks with its 0.7 scale: 49 below the tile's foot, which is 29 below
    // the middle of the bar. Prices are read once, here.
    const layout::Widgets tile = layout::Build(CountryList, {
        layout::Picture("tile", format("CU_CountryIMG_%d.png", i)).Anchor(0.5f, 0)
            .At(x, ProgressBack->getPositionY() + 20).Scale(0.7f),
        layout::Label("name", CountryNames[static_cast<size_t>(i)]).In("tile").At(W(0.5f), H(1, 15))
            .Style(Text(30, 120, 30).Bold()),
        layout::Picture("coin", "CU_Coin.png").In("tile").At(W(0.5f), -70).Scale(1.3f),
        layout::Label("price", valueConverter(getCountryPrize(i), false)).In("coin").At(W(0.5f), -20)
            .Style(Text(35, 180, 30).Bold()),
    });
    CountryTiles[static_cast<size_t>(i)] = tile.sprite("tile");
    CountryPrices[static_cast<size_t>(i)] = tile.label("price");
  }
  // The first tile stands at x 0, where a centred anchor would push its left half out of the list,
  // so it is anchored by its left edge.
  CountryTiles[0]->setAnchorPoint(Vec2(0, 0));
  CountryHelpButton = ui::Button::create("CU_QuestionMark.png", "CU_QuestionMark.png", "CU_QuestionMark.png",
                                         ui::Widget::TextureResType::PLIST);
  CountryHelpButton->setPosition(Vec2(26, 281));
  // CountryQuestionPressed ignores a button without this tag. The button has its own touch
  // listener and is not bound with OnTap like the others.
  CountryHelpButton->setActionTag(kCountryHelpActionTag);
  CountryHelpButton->addTouchEventListener([this](Object* sender, TouchType type) { CountryQuestionPressed(sender, type); });
  CountryStrip->addChild(CountryHelpButton);

  // Only the honor received moves while the screen is open.
  ReceivedHonorLabel->runAction(RepeatForever::create(Sequence::create(
      DelayTime::create(1.0f),
      CallFunc::create([this] { SetTextAndRefit(ReceivedHonorLabel, valueConverter(getTotalReceiveHonor(), false)); }))));

  // The instructor inside the outline of his picture.
  Sprite* stencil = TPSprite::create("CU_Character.png");
  stencil->setPosition(Vec2(494, 353));
  stencil->setOpacity(0);
  InstructorClip = ClippingNode::create(stencil);
  InstructorClip->setAlphaThreshold(1);
  PageLayer->addChild(InstructorClip);
  Instructor = SkeletonNode::createWithFile("old_man_Popup.json", "old_man_Popup.atlas", 1);
  Instructor->setPosition(Vec2(474, 86));
  Instructor->setSkin("Skin1");
  // The loop that plays until RandomAni queues something after it. It must be on track 1, the
  // track that RandomAni examines.
  Instructor->setAnimation(1, "Idle_EB", true);
  InstructorClip->addChild(Instructor);
  schedule([this](float) { RandomAni(); }, kInstructorKey);
}

// MakeHelp returns the dimmer first and the bubble second, and the members are tied in that order.
void CountryUpgrade::CreateCouQuestionPopup() { std::tie(CountryHelpDimmer, CountryHelpBubble) = MakeHelp(this, kCountryHelp); }

void CountryUpgrade::CreateCharQuestionPopup() { std::tie(CharHelpDimmer, CharHelpBubble) = MakeHelp(this, kCharHelp); }

void CountryUpgrade::CountryQuestionPressed(Object* sender, TouchType type) {
  auto* button = dynamic_cast<ui::Button*>(sender);
  // This button's touches do not pass through onTouchBegan, so the popup on top must be checked
  // for here. Only the lifting of the finger counts; the other phases of the touch are ignored.
  if (type != TouchType::ENDED || !button || button->getActionTag() != kCountryHelpActionTag || HasChildPopup())
    return;
  // The effect and the sound are called by hand, since there is no OnTap binding to supply them.
  TapEffect(button);
  CommonUITap();
  ShowCounPopup();
}

namespace {
void ShowHelp(ui::ScrollView* list, Sprite* dimmer, Sprite* bubble) {
  // The list handles touches by itself, so it would still scroll under the open help. HideHelp
  // must be called to enable it again.
  list->setEnabled(false);
  dimmer->runAction(FadeTo::create(0.1f, 255));
  PopupEntryWithScale(bubble);
}
}  // namespace

void CountryUpgrade::ShowCounPopup() {
  ShowHelp(CountryList, CountryHelpDimmer, CountryHelpBubble);
  // Makes onTouchBegan spend the next touch on closing the help.
  HelpOpen = true;
}

void CountryUpgrade::ShowCharPopup() {
  ShowHelp(CountryList, CharHelpDimmer, CharHelpBubble);
  HelpOpen = true;
}

// Either call closes whichever help is open, since HideHelp resets both.
void CountryUpgrade::HideCounPopup() { HideHelp(); }
void CountryUpgrade::HideCharPopup() { HideHelp(); }

// Puts both help popups back to their starting state, so it need not know which one was open, and
// calling it with none open changes nothing visible. The actions are stopped before the values are
// reset: a help closed 0.05 seconds after opening would otherwise go on fading towards 255.
void CountryUpgrade::HideHelp() {
  CountryList->setEnabled(true);
  for (Sprite* dimmer : {CountryHelpDimmer, CharHelpDimmer}) {
    dimmer->stopAllActions();
    dimmer->setOpacity(0);
  }
  for (Sprite* bubble : {CountryHelpBubble, CharHelpBubble}) {
    bubble->stopAllActions();
    bubble->setScale(0);
  }
  HelpOpen = false;
}

// Starts from scale 0 and visible, because the row was built hidden and the last run ended with
// Hide. The bubble grows for 0.2 seconds, slightly overshooting, stays for kBubbleSeconds, then
// vanishes and is set back to scale 0.
void CountryUpgrade::ShowChar_inst() {
  InstructorBubble->setVisible(false);
  InstructorBubble->setScale(0);
  InstructorBubble->setVisible(true);
  InstructorBubble->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.2f, 1)),
                                               DelayTime::create(kBubbleSeconds), Hide::create(),
                                               CallFunc::create([this] { InstructorBubble->setScale(0); })));
}

void CountryUpgrade::HideChar_inst() {
  InstructorBubble->setVisible(false);
  InstructorBubble->setScale(0);
}

void CountryUpgrade::RandomAni() {
  // Adds nothing while an animation is still waiting on the track. At first Idle_EB loops with an
  // empty queue, so a random animation and another Idle_EB are queued. While the random one waits
  // or plays, that Idle_EB is still queued; once it becomes current the queue is empty and the
  // next draw is made. This lets the scheduler call the method as often as it likes.
  if (Instructor->getCurrent(1) && Instructor->hasQueued(1)) return;
  // Five names give an index from 0 to 4. The size is read from the list, so names can be added
  // freely, but an empty list would mean a division by zero.
  const size_t pick = stage::random32() % InstructorAnimations.size();
  Instructor->addAnimation(1, InstructorAnimations[pick], false);
  // Returns the instructor to his idle loop after the single play, and serves as the queued entry
  // that holds back the next draw.
  Instructor->addAnimation(1, "Idle_EB", true);
}

bool CountryUpgrade::onTouchBegan(Touch* touch, Event*) {
  if (TapsBlocked()) return true;
  // The touch that closes the help is used up here, so it does not also press a button lying under
  // the bubble.
  if (HelpOpen) {
    HideHelp();
    return true;
  }
  DispatchTap(touch);
  return true;
}

void CountryUpgrade::Rise() {
  // This is where the honor condition is enforced: the contract's init does not test it again. A
  // refused tap only shows the instructor's bubble.
  if (!MayRise()) {
    ShowChar_inst();
    return;
  }
  AgreementPopup* contract = AgreementPopup::create();
  if (!contract) return;
  // The contract closes back onto this screen; it reaches the floor only for the shop.
  Link link;
  link.floor = Floor();
  // The contract opens as a child of this screen, which stays in place beneath it. No honor
  // changes here; that is left to the way the player signs.
  OpenChildPopup(contract, kContractZ, PopupEntryFromDown, link);
}
