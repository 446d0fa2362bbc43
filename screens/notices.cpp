// The update-available and coming-soon notices.
#include "app/config.h"
#include "bridge/demo_class.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/platform.h"
#include "floor/playarea.h"
#include "screens/update_app_popup.h"
#include "screens/upcoming_popup.h"
#include "ui/effects.h"
#include "ui/labels.h"
#include "ui/multi_language.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;

namespace {

Sprite* addPicture(Node* parent, const char* name, Vec2 pos) {
  Sprite* s = TPSprite::create(name);
  s->setPosition(pos);
  parent->addChild(s);
  return s;
}

// Whether the touch lies in the button's box, tested in the button's parent space.
bool hits(Node* button, Touch* touch) {
  return button->getBoundingBox().containsPoint(button->getParent()->convertToNodeSpace(touch->getLocation()));
}

}  // namespace

// --- update notice ----------------------------------------------------------------------------

UpdateAppPopup* UpdateAppPopup::create() { return CreateInitialised<UpdateAppPopup>(); }
Scene* UpdateAppPopup::createScene() { return SceneWith<UpdateAppPopup>(); }
UpdateAppPopup::~UpdateAppPopup() = default;

bool UpdateAppPopup::init() {
  if (!Layer::init()) return false;
  const Size win = Director::getInstance()->getWinSize();
  demoClass::KIVPromotion_ShowHomeScreenPopup(false);
  demoClass::KIVPromotion_HideMoreButton();

  KeyListener = AddBackKeyListener(this, nullptr);

  addPicture(this, "Complete_PopupBg.png", Vec2(win.width / 2, win.height / 2));
  Frame = addPicture(this, "Common_SmallPopupBG.png", Vec2(320, 604));
  LabelCreate(Frame, MultiLanguage("Update!"), "ARLRDBD.TTF", Vec2(301, 408), 60, Size(400, 52),
              Label::Overflow::SHRINK, TextHAlignment::CENTER, TextVAlignment::CENTER, Color4B::WHITE)
      ->enableBold();
  Label* message = LabelCreate(
      Frame, MultiLanguage("New Version Of The App Is Available, Please Update The App From Store!"),
      "ARLRDBD.TTF", Vec2(341, 200), 38, Size(Frame->getContentSize().width - 50, 279.11f),
      Label::Overflow::SHRINK, TextHAlignment::LEFT, TextVAlignment::TOP, Color4B::WHITE);
  message->setLineSpacing(10);

  UpdateButton = addPicture(this, "INSU_StoreBTN.png", Vec2(444, 470));
  Label* update = LabelCreate(UpdateButton, MultiLanguage("Update"), "ARLRDBD.TTF",
                              Vec2(UpdateButton->getContentSize().width / 2, 50), 35, Size(150, 35),
                              Label::Overflow::SHRINK, TextHAlignment::CENTER, TextVAlignment::CENTER,
                              Color4B(134, 51, 3, 255));
  update->enableOutline(Color4B(129, 14, 0, 255), 1);
  DeclineButton = addPicture(this, "EP_BTN_YES.png", Vec2(197, 470));
  const Size db = DeclineButton->getContentSize();
  LabelCreate(DeclineButton, MultiLanguage("Nope!"), "ARLRDBD.TTF", Vec2(db.width / 2, db.height / 2 + 5), 35,
              Size(db.width - 10, db.height - 10), Label::Overflow::SHRINK, TextHAlignment::CENTER,
              TextVAlignment::CENTER, Color4B::WHITE);

  // Swallowing, so that nothing under the notice receives touches.
  TouchListener = AddTouchListener(this, true, [this](Touch* t) { return onTouchBegan(t, nullptr); });
  return true;
}

void UpdateAppPopup::Touch_Method(float t) {
  Touch_Disable();
  scheduleOnce([this](float) { Touch_Enable(); }, t, "Touch_Enable");
}
// Touch off only makes the buttons ignore taps: the listener stays on and keeps swallowing, so
// the title under the notice gets nothing until the notice is gone.
void UpdateAppPopup::Touch_Enable() { ButtonsOn = true; }
void UpdateAppPopup::Touch_Disable() { ButtonsOn = false; }
void UpdateAppPopup::EnabledKeyBack() { KeyListener->setEnabled(true); }
void UpdateAppPopup::DisableKeyBack() { KeyListener->setEnabled(false); }

bool UpdateAppPopup::onTouchBegan(Touch* touch, Event*) {
  if (!ButtonsOn) return true;
  if (hits(UpdateButton, touch))
    Pressed(UpdateButton, true);
  else if (hits(DeclineButton, touch))
    Pressed(DeclineButton, false);
  return true;
}

void UpdateAppPopup::Pressed(Sprite* button, bool openStore) {
  TapSound();
  Touch_Method(0.5f);
  TapEffect(button);
  runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create([this, openStore] {
                               if (openStore) openURL(AppConfig::get("store_url"));
                               TouchListener->setSwallowTouches(false);
                               removeFromParent();
                             })));
}

// --- coming-soon notice -----------------------------------------------------------------------

UpcomingPopup* UpcomingPopup::create() { return CreateInitialised<UpcomingPopup>(); }
Scene* UpcomingPopup::createScene() { return SceneWith<UpcomingPopup>(); }
UpcomingPopup::~UpcomingPopup() = default;

bool UpcomingPopup::init() {
  if (!Layer::init()) return false;
  const Size win = Director::getInstance()->getWinSize();
  AnnounceScreen("Munchmill : UpcomingPopup");

  KeyListener = AddBackKeyListener(this, nullptr);
  // Not swallowing: the floor's bottom thumbs still reach the floor and replace the notice.
  TouchListener = AddTouchListener(this, false, [this](Touch* t) { return onTouchBegan(t, nullptr); });

  Content = Layer::create();
  Content->setScale(0);
  addChild(Content);
  addPicture(Content, "Complete_PopupBg.png", Vec2(win.width / 2, win.height / 2));
  Sprite* frame = addPicture(Content, "Common_SmallPopupBG.png", Vec2(320, 605));
  CloseButton = addPicture(Content, "Common_PopupCloseBTN_Big.png", Vec2(587, 788));
  IdleCloseBtnEffect(CloseButton);
  addPicture(Content, "UpcomingfactoryIcon.png", Vec2(320, 655));
  const float fw = frame->getContentSize().width;
  LabelCreate(frame, MultiLanguage("Upcoming"), "ARLRDBD.TTF", Vec2(fw / 2, 410), 50, Size(244, 53),
              Label::Overflow::SHRINK, TextHAlignment::CENTER, TextVAlignment::CENTER, Color4B::WHITE);
  LabelCreate(frame, MultiLanguage("New Munchmill Is Arriving Soon..."), "ARLRDBD.TTF", Vec2(fw / 2, 110), 80,
              Size(551, 116), Label::Overflow::SHRINK, TextHAlignment::CENTER, TextVAlignment::CENTER,
              Color4B::WHITE);
  Content->setScale(1);
  return true;
}

void UpcomingPopup::TouchMethod(float t) {
  DisableTouch();
  scheduleOnce([this](float) { EnableTouch(); }, t, "EnableTouch");
}
void UpcomingPopup::EnableTouch() { TouchListener->setEnabled(true); }
void UpcomingPopup::DisableTouch() { TouchListener->setEnabled(false); }
void UpcomingPopup::EnabledKeyBack() { KeyListener->setEnabled(true); }
void UpcomingPopup::DisableKeyBack() { KeyListener->setEnabled(false); }
void UpcomingPopup::Show_EP_Popup() { Content->setScale(1); }
void UpcomingPopup::Hide_EP_Popup() { Content->setScale(0); }

bool UpcomingPopup::onTouchBegan(Touch* touch, Event*) {
  if (hits(CloseButton, touch)) {
    TapEffect(CloseButton);
    CloseTapSound();
    TouchMethod(10.0f);
    runAction(Sequence::create(DelayTime::create(0.4f), CallFunc::create([this] {
                                 if (auto* floor = dynamic_cast<Playarea*>(getParent())) floor->PopupCloseCallBack();
                                 PopupExitToDown(this);
                               })));
  }
  return true;
}
