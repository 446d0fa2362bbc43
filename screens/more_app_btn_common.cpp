/*
 * Shows one promotion picture at a time, taken from two parallel lists, pictures and links, that
 * are read with the same Index. It starts hidden and looks in update() for the first picture's
 * file; once that exists, the per-frame check stops and a timer steps Index round the list. A
 * touch on the picture opens the link at Index, so picture and link match only while both lists
 * keep the same order.
 */
#include "screens/more_app_btn_common.h"

#include "bridge/bridge_globals.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/platform.h"
#include "engine/seams.h"
#include "ui/screen_kit.h"

using namespace stage;

MoreAppBTNCommon* MoreAppBTNCommon::createWithScene(const Vec2& point) {
  auto* layer = new MoreAppBTNCommon();
  if (!layer->initWithScene(point)) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

MoreAppBTNCommon::~MoreAppBTNCommon() = default;

bool MoreAppBTNCommon::initWithScene(const Vec2&) {
  if (!Layer::init()) return false;
  Index = 0;
  Picture = Sprite::create();
  addChild(Picture, 20);
  Picture->setVisible(false);

  // The pause before each wobble is drawn once, between about 1 and 1.5 s: u = 0.5 gives 1.25 s.
  // The repeated sequence keeps that pause for every round.
  const double u = static_cast<double>(static_cast<float>(random32())) / 4294967295.0;
  Picture->runAction(RepeatForever::create(Sequence::create(
      DelayTime::create(static_cast<float>(1 + 0.5 * u)), RotateTo::create(0.15f, -3),
      RotateTo::create(0.3f, 6), RotateTo::create(0.15f, 0))));

  TouchListener = AddTouchListener(
      this, false, [this](Touch* t) { return onTouchBegan(t, nullptr); }, [this](Touch* t) { onTouchMoved(t, nullptr); },
      [this](Touch* t) { onTouchEnded(t, nullptr); });
  scheduleUpdate();
  return true;
}

void MoreAppBTNCommon::update(float) {
  if (Picture->isVisible()) return;
  const int count = static_cast<int>(MoreAppBTNImgPath.size());
  if (count == 0 || Index >= count ||
      !FileUtils::getInstance()->isFileExist(MoreAppBTNImgPath[static_cast<size_t>(Index)]))
    return;
  Index = 0;
  Picture->setTexture(MoreAppBTNImgPath[0]);
  Picture->setVisible(true);
  // The period is read once: later changes of the rate do not change it.
  schedule([this](float dt) { RefreshMoreBTN(dt); }, static_cast<float>(MoreBTNRefreshRate), "RefreshMoreBTN");
  unscheduleUpdate();
}

void MoreAppBTNCommon::RefreshMoreBTN(float) {
  const int count = static_cast<int>(MoreAppBTNImgPath.size());
  // With three pictures Index runs 0, 1, 2, 0. An empty list, or one that has shrunk below Index,
  // also brings it back to 0.
  Index = Index + 1 < count ? Index + 1 : 0;
  if (count > 0) Picture->setTexture(MoreAppBTNImgPath[static_cast<size_t>(Index)]);
}

bool MoreAppBTNCommon::onTouchBegan(Touch* touch, Event*) {
  TouchPoint = convertToNodeSpace(touch->getLocation());
  // Before the first picture the sprite is empty and has no area to hit.
  const Rect box = Picture->getBoundingBox();
  // The links may be fewer than the pictures; a picture without a link then opens nothing.
  if (box.size.width > 0 && box.size.height > 0 && box.containsPoint(TouchPoint) &&
      Index < static_cast<int>(MoreAppBTNImgUrl.size()))
    openURL(MoreAppBTNImgUrl[static_cast<size_t>(Index)]);
  return true;
}

void MoreAppBTNCommon::onTouchMoved(Touch* touch, Event*) { TouchPoint = convertToNodeSpace(touch->getLocation()); }
void MoreAppBTNCommon::onTouchEnded(Touch* touch, Event*) { TouchPoint = convertToNodeSpace(touch->getLocation()); }
