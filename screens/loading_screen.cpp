#include "screens/loading_screen.h"

#include <cstdio>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/label.h"
#include "screens/title_pieces.h"
#include "ui/labels.h"
#include "ui/multi_language.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;

namespace {

struct Wheel {
  const char* picture;
  float dx, y;           // x relative to the panel's centre
  float degreesPer10s;
};

constexpr Wheel kWheels[] = {
    {"Loading_Round.png", -150, 94, -360},      {"Loading_RoundShadow.png", -213, 18, 360},
    {"Loading_Round.png", -220, 21, 360},       {"Loading_Round.png", 150, 94, -360},
    {"Loading_RoundShadow.png", 227, 18, 360},  {"Loading_Round.png", 220, 21, 360},
};

// The back picture unrolls downwards, then the panel slides in from the left.
void UnrollAndSlideIn(Sprite* back, Sprite* panel, std::function<void()> arrived) {
  back->runAction(Sequence::create(
      DelayTime::create(0.2f), ScaleTo::create(1.0f, 1.0f, 1.0f), CallFunc::create([panel, arrived] {
        std::vector<FiniteTimeAction*> slide{EaseBackOut::create(MoveBy::create(0.5f, Vec2(1000, 0)))};
        if (arrived) slide.push_back(CallFunc::create(arrived));
        panel->runAction(Sequence::create(slide));
      })));
}

}  // namespace

LoadingScreen* LoadingScreen::create() { return CreateInitialised<LoadingScreen>(); }
Scene* LoadingScreen::createScene() { return SceneWith<LoadingScreen>(); }

LoadingScreen::~LoadingScreen() {
  if (TextAnimation) TextAnimation->release();
}

bool LoadingScreen::init() {
  if (!Layer::init()) return false;
  const Size win = Director::getInstance()->getWinSize();

  AnnounceScreen("Munchmill : LoadingScreen");

  KeyListener = AddBackKeyListener(this, nullptr);
  // Claims touches without swallowing them.
  TouchListener = AddTouchListener(
      this, false, [this](Touch* t) { return onTouchBegan(t, nullptr); }, [this](Touch* t) { onTouchMoved(t, nullptr); },
      [this](Touch* t) { onTouchEnded(t, nullptr); });

  Holder = Layer::create();
  addChild(Holder);
  BackPicture = TPSprite::create("Loading_BG.png");
  BackPicture->setAnchorPoint(Vec2(0.5f, 1.0f));
  BackPicture->setPosition(win.width / 2, win.height);
  BackPicture->setScaleY(0);
  Holder->addChild(BackPicture);

  TitleLayer = Layer::create();
  TitleLayer->setPosition(107, 10);
  TitleLayer->setScale(0.8f);
  BackPicture->addChild(TitleLayer, 51);
  AddEnglishTitlePieces(TitleLayer);  // always the English set; nothing spins here

  Panel = TPSprite::create("Loading_Panel.png");
  Panel->setPosition(win.width / 2 - 1000, 385);
  Holder->addChild(Panel);
  const Size ps = Panel->getContentSize();
  Sprite* g = TPSprite::create("Loading_G.png");
  g->setAnchorPoint(Vec2(0.5f, 0));
  g->setPosition(ps.width / 2, ps.height - 10);
  Panel->addChild(g);
  for (const Wheel& w : kWheels) {
    Sprite* wheel = TPSprite::create(w.picture);
    wheel->setPosition(ps.width / 2 + w.dx, w.y);
    Panel->addChild(wheel, -1);
    wheel->runAction(RepeatForever::create(RotateBy::create(10.0f, w.degreesPer10s)));
  }

  if (LanguageID == 0)
    CreateENGText();
  else
    CreateMultiText();
  return true;
}

void LoadingScreen::CreateENGText() {
  const Size ps = Panel->getContentSize();
  Sprite* maker = TPSprite::create("Loading_TovrelText.png");
  maker->setAnchorPoint(Vec2(0.5f, 1.0f));
  maker->setPosition(ps.width / 2, ps.height - 20);
  Panel->addChild(maker);
  TextSprite = TPSprite::create("Loading_Text_EN_0.png");
  TextSprite->setAnchorPoint(Vec2(0.5f, 0));
  TextSprite->setPosition(ps.width / 2, 15);
  Panel->addChild(TextSprite);

  TextAnimation = Animation::create();
  for (int i = 0; i < 3; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "Loading_Text_EN_%d.png", i);
    TPAnimation::addSpriteFrameWithTPFile(TextAnimation, name);
  }
  TextAnimation->setDelayPerUnit(0.5f);
  TextAnimation->retain();

  Sprite* text = TextSprite;
  Animation* anim = TextAnimation;
  UnrollAndSlideIn(BackPicture, Panel, [text, anim] {
    text->runAction(RepeatForever::create(Animate::create(anim)));
  });
}

void LoadingScreen::CreateMultiText() {
  const Size ps = Panel->getContentSize();
  auto make = [this](const std::string& text, Vec2 pos, Size box, TextVAlignment v) {
    Label* label = LabelCreate(Panel, MultiLanguage(text), "ARLRDBD.TTF", pos, 45, box,
                               Label::Overflow::SHRINK, TextHAlignment::CENTER, v,
                               Color4B(55, 53, 48, 255));
    label->enableOutline(Color4B(154, 154, 154, 255), 3);
    return label;
  };
  make("TOVREL", Vec2(ps.width / 2, ps.height - 10), Size(420, 45), TextVAlignment::TOP)
      ->setAnchorPoint(Vec2(0.5f, 1.0f));
  make("Loading", Vec2(ps.width / 2 - 25, 15), Size(350, 40), TextVAlignment::CENTER)
      ->setAnchorPoint(Vec2(0.5f, 0));
  for (int i = 0; i < 3; ++i) {
    Label* dot = make(".", Vec2(ps.width / 2 + 50 + 15 * i, 15), Size(350, 40), TextVAlignment::CENTER);
    dot->setAnchorPoint(Vec2(0.5f, 0));
    dot->setVisible(false);
    dot->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create((i + 1) * 0.5f), Show::create(), DelayTime::create((3 - i) * 0.5f), Hide::create())));
  }
  UnrollAndSlideIn(BackPicture, Panel, nullptr);
}

bool LoadingScreen::onTouchBegan(Touch* touch, Event*) {
  TouchPoint = convertToNodeSpace(touch->getLocation());
  return true;
}
void LoadingScreen::onTouchMoved(Touch* touch, Event*) { TouchPoint = convertToNodeSpace(touch->getLocation()); }
void LoadingScreen::onTouchEnded(Touch* touch, Event*) { TouchPoint = convertToNodeSpace(touch->getLocation()); }
