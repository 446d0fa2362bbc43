/*
 * Lists the stored boosters with their counts and hands one to the floor at each accepted USE.
 * Left holds what each row may still spend, which can be lower than the stored count until the
 * floor has taken its booster. After a use the new count goes into Left, ResetPosition refreshes
 * the labels and hides spent rows, and LayOut closes the gaps. Rows are built once and only
 * hidden, so the index in a button's tag stays valid while the popup is open.
 */
#include "shop/booster_storage.h"

#include <algorithm>
#include <cmath>

#include "core/achievements.h"
#include "core/saved_game.h"
#include "core/text_format.h"
#include "engine/actions.h"
#include "shop/booster_table.h"
#include "ui/effects.h"
#include "ui/floor_hub.h"
#include "ui/layout.h"
#include "ui/screen_kit.h"

using namespace stage;
using layout::H;
using layout::W;
using TouchType = stage::ui::Widget::TouchEventType;

namespace {

const char* const kUse = "AchievementClaimBtn.png";
const char* const kUsePressed = "AchievementClaimBtn_Press.png";
constexpr auto kFrame = ui::Widget::TextureResType::PLIST;

}  // namespace

BoosterStorage* BoosterStorage::create() { return CreateInitialised<BoosterStorage>(); }
Scene* BoosterStorage::createScene() { return SceneWith<BoosterStorage>(); }

bool BoosterStorage::init() {
  if (!initPopup({"Munchmill : BoosterStorage", false, 1.0f})) return false;
  layout::Build(this, {layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f))});
  CreatePlayarea();
  return true;
}

// With a holder 131 high, six shown rows and a reported height of 834, the shift is 1112 - 834 =
// 278: row 0 goes from 1043 to 765 and row 5 from 348 to 70, the base. With all eight rows and
// 1112 reported the shift is 0.
float BoosterStorage::RowY(float holderHeight, int k, float reportedInnerHeight) {
  const float pitch = holderHeight + boostertable::kRowGap;
  const float slot = boostertable::kRowBase + (boostertable::kCount - 1 - k) * pitch;
  return slot - std::floor(kDrawnListHeight - reportedInnerHeight);
}

// Creates every row, even for boosters with a count of 0, and leaves hiding and placing to
// ResetPosition. That call must come after the loop, as it reads Left, the labels, the holders and
// the slots.
void BoosterStorage::CreatePlayarea() {
  const boostertable::Frame frame = boostertable::BuildFrame(this, "Booster Warehouse", 300);
  Content = frame.content;
  BigPanel = frame.panel;
  CloseButton = frame.close;
  BoosterList = frame.list;

  for (int b = 0; b < boostertable::kCount; ++b) {
    const size_t i = static_cast<size_t>(b);
    Sprite* holder = boostertable::BuildHolder(BoosterList, b);
    Holders[i] = holder;
    const Size hs = holder->getContentSize();
    layout::Widgets row = layout::Build(holder, {layout::Picture("counter", "Booster_Counter.png")});
    Sprite* counter = row.sprite("counter");
    const Size cs = counter->getContentSize();
    counter->setPosition(hs.width - cs.width / 2, cs.height / 2);
    layout::BuildInto(row, counter, {
        layout::Label("count", "").At(W(0.5f), H(0.5f)).Style(Text(35).Colour(Color4B::BLACK)),
    });
    CountLabels[i] = row.label("count");
    layout::BuildInto(row, BoosterList, {
        layout::Button("use", kUse).ActionTag(kButtonTag + b),
        layout::Label("useText", "USE").In("use").At(W(0.5f), H(0.5f, 5)).Tag(kCaptionTag).Style(Text(40).Colour(130, 39, 1)),
    });
    UseButtons[i] = row.button("use");
    UseButtons[i]->addTouchEventListener([this](Object* s, TouchType t) { BoosterUsePressed(s, t); });
    // Slots are added bottom first and reversed after the loop, so index 0 is the top one. LayOut
    // takes only their x; the y comes from RowY.
    SlotPositions.emplace_back(boostertable::kRowX, boostertable::kRowBase + b * (hs.height + boostertable::kRowGap));
    Left[i] = getBoosterCounterInStorage(b);
  }
  std::reverse(SlotPositions.begin(), SlotPositions.end());
  ResetPosition();
  // Last, because ResetPosition has just set the inner height that the top depends on.
  BoosterList->jumpToTop();
}

void BoosterStorage::ResetPosition() {
  for (int b = 0; b < boostertable::kCount; ++b) {
    const size_t i = static_cast<size_t>(b);
    // The lower number wins. After a use Left may be 2 while the store still says 3, and the row
    // must show 2; if the store has fallen below Left, the row follows it. A count therefore never
    // rises while the popup is open.
    Left[i] = std::min(Left[i], getBoosterCounterInStorage(b));
    SetTextAndRefit(CountLabels[i], format("%d", Left[i]));
    // Rows spent here stay hidden while the popup is open.
    if (Left[i] < 1) {
      Holders[i]->setVisible(false);
      UseButtons[i]->setVisible(false);
    }
  }
  LayOut();
}

// Sizes the list for the visible rows and packs them from the top in table order. With none
// visible the height asked for is 0 and no row is placed.
void BoosterStorage::LayOut() {
  int shown = 0;
  for (Sprite* h : Holders) shown += h->isVisible() ? 1 : 0;
  const float holderHeight = Holders[0]->getContentSize().height;
  BoosterList->setInnerContainerSize(Size(boostertable::kListWidth, shown * (holderHeight + boostertable::kRowGap)));
  // Read back after setting, since the list may report another height than the one asked for, and
  // RowY must work from the reported one.
  const float reported = BoosterList->getInnerContainerSize().height;
  int k = 0;
  for (int b = 0; b < boostertable::kCount; ++b) {
    const size_t i = static_cast<size_t>(b);
    // A hidden row is skipped without raising k, so the next visible one takes its place.
    if (!Holders[i]->isVisible()) continue;
    const float y = RowY(holderHeight, k, reported);
    Holders[i]->setPosition(SlotPositions[static_cast<size_t>(k)].x, y);
    UseButtons[i]->setPosition(boostertable::kListWidth - UseButtons[i]->getContentSize().width / 2, y);
    ++k;
  }
}

// Changes the picture for all button states and moves the caption from 5 above the middle to 5
// below it while pressed.
void BoosterStorage::Look(ui::Button* button, bool pressed) {
  const std::string picture = pressed ? kUsePressed : kUse;
  button->loadTextures(picture, picture, picture, kFrame);
  if (Node* caption = button->getChildByTag(kCaptionTag)) {
    const Size s = button->getContentSize();
    caption->setPosition(s.width / 2, s.height / 2 + (pressed ? -5 : 5));
  }
}

void BoosterStorage::BoosterUsePressed(Object* sender, TouchType type) {
  auto* button = dynamic_cast<ui::Button*>(sender);
  if (!button) return;
  const int b = button->getActionTag() - kButtonTag;
  if (b < 0 || b >= boostertable::kCount || HasChildPopup() || Closing) return;
  const size_t i = static_cast<size_t>(b);
  switch (type) {
    case TouchType::BEGAN:
      Look(button, true);
      break;
    case TouchType::ENDED: {
      if (BigPanel->getNumberOfRunningActions() > 0) return;
      Look(button, false);
      // Nothing to use, whatever the button's looks: a hidden row takes no touch of its own.
      if (Left[i] < 1 || getBoosterCounterInStorage(b) < 1) return;
      FloorHub* floor = Floor();
      // Only the floor applies a booster; elsewhere it stays stored.
      if (!floor) return;
      const int left = floor->UseStoredBooster(b, 0);
      // A negative answer means no use took place: the count, the sound and the effect are all
      // left out.
      if (left < 0) return;
      CommonUITap();
      Achiv_PrementPowerUpCounter();
      BoosterUseEffect(this, b, boostertable::kBoosters[i].text);
      // Must precede ResetPosition, which reads Left to redraw the count and hides the row when it
      // has reached 0.
      Left[i] = left;
      ResetPosition();
      break;
    }
    case TouchType::CANCELED:
      Look(button, false);
      break;
    default:
      break;
  }
}

bool BoosterStorage::onTouchBegan(Touch* touch, Event*) {
  // The touch is claimed whether or not it hit the close button. Closing is set before the delayed
  // exit, so the USE buttons are dead for those 0.4 seconds too.
  if (Closing || !isTapped(CloseButton, touch->getLocation(), false)) return true;
  Closing = true;
  TapEffect(CloseButton);
  CloseTapSound();
  After(0.4f, [this] { ClosePopup(Exit::ToDown); });
  return true;
}
