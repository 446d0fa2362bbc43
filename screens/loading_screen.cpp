/*
 * Draws an animated cover: a back picture stretches downwards, then a panel with six turning
 * wheels slides in carrying a loading text. init builds the common rows and then one of two text
 * sets by LanguageID, a three-frame picture animation for id 0 and labels with blinking dots for
 * the rest. Both sets are added to the same Widgets, and both finish by starting UnrollAndSlideIn.
 * The cover neither removes itself nor changes the scene; that is left to whoever adds it.
 */
#include "screens/loading_screen.h"

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/label.h"
#include "core/text_format.h"
#include "screens/title_pieces.h"
#include "ui/labels.h"
#include "ui/multi_language.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;

namespace {

using layout::H;
using layout::W;

// These rows are the starting state of the entrance. "back" has a height scale of 0 and hangs from
// its top edge, so it unrolls downwards and takes the title placed in it along. "panel" waits 1000
// left of the middle, and the slide moves it by exactly 1000; change one of the two numbers alone
// and the panel no longer stops in the centre.
const std::vector<layout::Row>& CoverRows() {
  static const std::vector<layout::Row> rows = {
      layout::Layer("holder"),
      layout::Picture("back", "Loading_BG.png").In("holder").At(W(0.5f), H(1)).Anchor(0.5f, 1).Scale(1, 0),
      layout::Layer("title").In("back").At(107, 10).Z(51).Scale(0.8f),
      layout::Picture("panel", "Loading_Panel.png").In("holder").At(W(0.5f, -1000), 385),
      layout::Picture("g", "Loading_G.png").In("panel").At(W(0.5f), H(1, -10)).Anchor(0.5f, 0),
      layout::Picture("wheel0", "Loading_Round.png").In("panel").At(W(0.5f, -150), 94).Z(-1),
      layout::Picture("wheel1", "Loading_RoundShadow.png").In("panel").At(W(0.5f, -213), 18).Z(-1),
      layout::Picture("wheel2", "Loading_Round.png").In("panel").At(W(0.5f, -220), 21).Z(-1),
      layout::Picture("wheel3", "Loading_Round.png").In("panel").At(W(0.5f, 150), 94).Z(-1),
      layout::Picture("wheel4", "Loading_RoundShadow.png").In("panel").At(W(0.5f, 227), 18).Z(-1),
      layout::Picture("wheel5", "Loading_Round.png").In("panel").At(W(0.5f, 220), 21).Z(-1),
  };
  return rows;
}
// Degrees per 10 s of wheel0 .. wheel5.
constexpr float kWheelSpins[] = {-360, 360, 360, -360, 360, 360};

const std::vector<layout::Row>& EnglishTextRows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("maker", "Loading_TovrelText.png").In("panel").At(W(0.5f), H(1, -20)).Anchor(0.5f, 1),
      layout::Picture("text", "Loading_Text_EN_0.png").In("panel").At(W(0.5f), 15).Anchor(0.5f, 0),
  };
  return rows;
}

// One style for the translated lines: w and h size the text box, and v places the text within its
// height.
LabelStyle MultiTextStyle(float w, float h, TextVAlignment v) {
  return Text(45, w, h).Align(TextHAlignment::CENTER, v).Colour(55, 53, 48).Outline(Color4B(154, 154, 154, 255), 3);
}

// The dots are separate labels, 50, 65 and 80 right of the middle, so that each can appear by
// itself. They start hidden until their loops in CreateMultiText show them.
const std::vector<layout::Row>& MultiTextRows() {
  static const std::vector<layout::Row> rows = {
      layout::Label("maker", "TOVREL").In("panel").At(W(0.5f), H(1, -10)).Anchor(0.5f, 1)
          .Style(MultiTextStyle(420, 45, TextVAlignment::TOP)),
      layout::Label("loading", "Loading").In("panel").At(W(0.5f, -25), 15).Anchor(0.5f, 0)
          .Style(MultiTextStyle(350, 40, TextVAlignment::CENTER)),
      layout::Label("dot0", ".").In("panel").At(W(0.5f, 50), 15).Anchor(0.5f, 0).Hidden()
          .Style(MultiTextStyle(350, 40, TextVAlignment::CENTER)),
      layout::Label("dot1", ".").In("panel").At(W(0.5f, 65), 15).Anchor(0.5f, 0).Hidden()
          .Style(MultiTextStyle(350, 40, TextVAlignment::CENTER)),
      layout::Label("dot2", ".").In("panel").At(W(0.5f, 80), 15).Anchor(0.5f, 0).Hidden()
          .Style(MultiTextStyle(350, 40, TextVAlignment::CENTER)),
  };
  return rows;
}

// The back picture unrolls downwards, then the panel slides in from the left.
void UnrollAndSlideIn(Sprite* back, Sprite* panel, std::function<void()> arrived) {
  // The slide is started from the callback because it runs on another node. It begins after 0.2 +
  // 1.0 = 1.2 s, when the back picture has its full height, and the entrance ends at 1.7 s.
  back->runAction(Sequence::create(
      DelayTime::create(0.2f), ScaleTo::create(1.0f, 1.0f, 1.0f), CallFunc::create([panel, arrived] {
        std::vector<FiniteTimeAction*> slide{EaseBackOut::create(MoveBy::create(0.5f, Vec2(1000, 0)))};
        // CreateMultiText passes nullptr, so the callback is appended only when there is one to
        // call.
        if (arrived) slide.push_back(CallFunc::create(arrived));
        panel->runAction(Sequence::create(slide));
      })));
}

}  // namespace

LoadingScreen* LoadingScreen::create() { return CreateInitialised<LoadingScreen>(); }
Scene* LoadingScreen::createScene() { return SceneWith<LoadingScreen>(); }

LoadingScreen::~LoadingScreen() {
  // Gives back the reference taken in CreateENGText; with the label text the pointer stays null.
  if (TextAnimation) TextAnimation->release();
}

bool LoadingScreen::init() {
  if (!Layer::init()) return false;
  AnnounceScreen("Munchmill : LoadingScreen");

  KeyListener = AddBackKeyListener(this, nullptr);
  // Claims touches without swallowing them.
  TouchListener = AddTouchListener(
      this, false, [this](Touch* t) { return onTouchBegan(t, nullptr); }, [this](Touch* t) { onTouchMoved(t, nullptr); },
      [this](Touch* t) { onTouchEnded(t, nullptr); });

  // These rows have to be built before either text set, whose rows are placed in "panel".
  Widgets = layout::Build(this, CoverRows());
  Holder = Widgets.layer("holder");
  BackPicture = Widgets.sprite("back");
  TitleLayer = Widgets.layer("title");
  Panel = Widgets.sprite("panel");
  AddEnglishTitlePieces(TitleLayer);  // always the English set; nothing spins here
  // The wheels start turning here and not on arrival, so they already roll while the panel slides
  // in. The loop count must match both the wheel rows and kWheelSpins.
  for (int i = 0; i < 6; ++i)
    Widgets.sprite(format("wheel%d", i))->runAction(RepeatForever::create(RotateBy::create(10.0f, kWheelSpins[i])));

  if (LanguageID == 0)
    CreateENGText();
  else
    CreateMultiText();
  return true;
}

void LoadingScreen::CreateENGText() {
  layout::BuildInto(Widgets, this, EnglishTextRows());
  TextSprite = Widgets.sprite("text");

  TextAnimation = Animation::create();
  // Three frames of 0.5 s each give a loop of 1.5 s.
  for (int i = 0; i < 3; ++i) TPAnimation::addSpriteFrameWithTPFile(TextAnimation, format("Loading_Text_EN_%d.png", i));
  TextAnimation->setDelayPerUnit(0.5f);
  // The animation is first played when the panel arrives, about 1.7 s later. Without this
  // reference nothing would keep it alive until then.
  TextAnimation->retain();

  // The callback holds plain pointers: the text is a child of the panel that runs it, and the
  // animation is held by the retain above.
  Sprite* text = TextSprite;
  Animation* anim = TextAnimation;
  UnrollAndSlideIn(BackPicture, Panel, [text, anim] {
    text->runAction(RepeatForever::create(Animate::create(anim)));
  });
}

// The two waits of each dot add up to 2 s, which keeps the three loops in step. The first dot
// waits 0.5 s and shows for 1.5 s, the second 1 s and 1 s, the third 1.5 s and 0.5 s.
void LoadingScreen::CreateMultiText() {
  layout::BuildInto(Widgets, this, MultiTextRows());
  // The dots appear one by one every 0.5 s and vanish together.
  for (int i = 0; i < 3; ++i)
    Widgets.label(format("dot%d", i))->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create((i + 1) * 0.5f), Show::create(), DelayTime::create((3 - i) * 0.5f), Hide::create())));
  UnrollAndSlideIn(BackPicture, Panel, nullptr);
}

bool LoadingScreen::onTouchBegan(Touch* touch, Event*) {
  TouchPoint = convertToNodeSpace(touch->getLocation());
  // Claiming the touch is what makes the moved and ended calls follow.
  return true;
}
void LoadingScreen::onTouchMoved(Touch* touch, Event*) { TouchPoint = convertToNodeSpace(touch->getLocation()); }
void LoadingScreen::onTouchEnded(Touch* touch, Event*) { TouchPoint = convertToNodeSpace(touch->getLocation()); }
