/*
 * Provides the shared behaviour of popups: tappable buttons, blocking of taps, nested popups,
 * closing and tab rows. A touch goes from onTouchBegan through TapsBlocked and DispatchTap to
 * Press, which applies the button's Tap settings in a fixed order; the end of the touch restores
 * the pressed looks. Taps are held back by three separate things: the touch flag, a child popup
 * and the busy state, which lives in a scheduled key or in actions on guard_. ClosePopup informs
 * the opener first and then starts the exit.
 */
#include "ui/popup.h"

#include <algorithm>

#include "bridge/demo_class.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/ui_button.h"
#include "ui/effects.h"
#include "ui/labels.h"
#include "ui/layout.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;

namespace {

// One key serves as timer and flag: the popup is busy as long as something is scheduled under it.
const char* const kBusyKey = "PopupBusy";

}  // namespace

void SetAvailable(Node* node, bool available) {
  // Opacity is the only record of availability, so a fade that leaves any value other than
  // kAvailable also makes IsAvailable false.
  if (node) node->setOpacity(available ? kAvailable : kUnavailable);
}
bool IsAvailable(const Node* node) { return node && node->getOpacity() == kAvailable; }
void Park(Node* node) {
  if (node) node->setPosition(kParked);
}

std::string PressedPicture(const std::string& picture) {
  // The last dot counts: "a.b.png" becomes "a.b_Press.png", and a name without a dot gets the
  // ending appended.
  const size_t dot = picture.rfind('.');
  if (dot == std::string::npos) return picture + "_Press";
  return picture.substr(0, dot) + "_Press" + picture.substr(dot);
}

void ShowPicture(Node* button, const std::string& picture) {
  if (auto* b = dynamic_cast<ui::Button*>(button)) {
    // All three button states get the same picture, so the engine's own press handling shows no
    // change.
    b->loadTextures(picture, picture, picture, ui::Widget::TextureResType::PLIST);
  } else if (auto* s = dynamic_cast<Sprite*>(button)) {
    TPSprite::setTPTexture(s, picture);
  }
}

namespace {

std::string pictureOf(Node* button) {
  if (auto* b = dynamic_cast<ui::Button*>(button)) return b->getCurrentPictureName();
  if (auto* s = dynamic_cast<Sprite*>(button)) return s->getPictureName();
  return "";
}

}  // namespace

// --- set-up ---------------------------------------------------------------------------------------

bool PopupBase::initPopup(const Setup& setup) {
  if (!Layer::init()) return false;
  // With a screen name the announcement is left to AnnounceScreen; the two promotion calls are
  // made here only without one.
  if (!setup.analytics.empty()) {
    AnnounceScreen(setup.analytics);
  } else {
    demoClass::KIVPromotion_ShowHomeScreenPopup(false);
    demoClass::KIVPromotion_HideMoreButton();
  }
  KeyListener = AddBackKeyListener(this, [this](KeyCode k) { onKeyReleased(k, nullptr); }, setup.keyBackAfter);
  TouchListener = AddTouchListener(
      this, setup.swallow, [this](Touch* t) { return onTouchBegan(t, nullptr); },
      [this](Touch* t) { onTouchMoved(t, nullptr); }, [this](Touch* t) { onTouchEnded(t, nullptr); });
  return true;
}

// --- the opener's link ------------------------------------------------------------------------------

void PopupBase::OpenedBy(Link link) { link_ = std::move(link); }

void PopupBase::CloseCallBack() {
  // Taken out and cleared before the call, so it runs at most once, even if the callback itself
  // leads back here. The explicit null is needed because a moved-from std::function has no
  // guaranteed state.
  std::function<void()> onClose = std::move(link_.onClose);
  link_.onClose = nullptr;
  if (onClose) onClose();
}

// --- touch and keys ---------------------------------------------------------------------------------

void PopupBase::Touch_Method(float t) {
  DisableTouch();
  scheduleOnce([this](float) { EnableTouch(); }, t, "EnableTouch");
}
void PopupBase::EnableTouch() { touchOn_ = true; }
// Only a flag for TapsBlocked: the listener stays active and goes on claiming touches.
void PopupBase::DisableTouch() { touchOn_ = false; }
void PopupBase::EnabledKeyBack() {
  if (KeyListener) KeyListener->setEnabled(true);
}
void PopupBase::DisableKeyBack() {
  if (KeyListener) KeyListener->setEnabled(false);
}
void PopupBase::SetSwallowTouches(bool swallow) {
  if (TouchListener) TouchListener->setSwallowTouches(swallow);
}

// --- busy ---------------------------------------------------------------------------------------------

bool PopupBase::IsBusy() const {
  return isScheduled(kBusyKey) || (guard_ && guard_->getNumberOfRunningActions() > 0);
}

void PopupBase::BusyFor(float t) {
  if (t <= 0) return;
  if (guard_) {
    // Actions on the guard run side by side, so a shorter one cannot cut a longer one short; no
    // end time has to be kept.
    guard_->runAction(DelayTime::create(t));
    return;
  }
  // Keep the later of the running end and the new one.
  const double now = Director::getInstance()->getTotalTime();
  // With 2 s requested at time 10 the end is 12. A request for 0.5 s at 11 would end at 11.5 and
  // is dropped; one for 3 s moves the end to 14.
  if (isScheduled(kBusyKey) && busyUntil_ >= now + t) return;
  busyUntil_ = now + t;
  // The callback is empty because only the pending schedule matters to IsBusy.
  scheduleOnce([](float) {}, t, kBusyKey);
}

void PopupBase::AfterOnGuard(float t, std::function<void()> fn) {
  // On the guard the wait itself makes the popup busy until fn has run. Without a guard it runs on
  // the popup, where IsBusy does not see it.
  Node* runner = guard_ ? guard_ : this;
  runner->runAction(Sequence::create(DelayTime::create(t), CallFunc::create(std::move(fn))));
}

void PopupBase::After(float t, std::function<void()> fn) {
  // Runs on the popup's own actions, so removing the popup with its actions also drops the pending
  // call.
  runAction(Sequence::create(DelayTime::create(t), CallFunc::create(std::move(fn))));
}

// --- buttons -----------------------------------------------------------------------------------------

void PopupBase::OnTap(Node* button, Tap tap) {
  // Lets callers pass a lookup result directly, even when the widget does not exist.
  if (!button) return;
  buttons_.push_back(Button{button, std::move(tap), pictureOf(button), false, Vec2()});
}

bool PopupBase::TapsBlocked() const { return !touchOn_ || HasChildPopup() || IsBusy(); }

bool PopupBase::DispatchTap(Touch* touch) {
  // Buttons are tried in the order they were registered and the first match takes the tap, so of
  // two overlapping buttons the earlier one wins. One skipped as unavailable leaves the tap to
  // those after it.
  for (Button& b : buttons_) {
    if (!isTapped(b.node, touch->getLocation(), false)) continue;
    if (b.tap.onlyAvailable && !IsAvailable(b.node)) continue;
    Press(b);
    return true;
  }
  return false;
}

void PopupBase::Press(Button& b) {
  const Tap& tap = b.tap;
  if (tap.sound) tap.sound();
  if (!tap.pressed.empty() || tap.captionDrop != 0) {
    // The normal look is recorded only on the first press. A second press before the release would
    // otherwise save the pressed picture as normal, and a caption at y = 40 with a drop of 5 would
    // sink to 30 instead of staying at 35.
    if (!b.down) {
      b.normal = pictureOf(b.node);
      if (Node* caption = b.node->getChildByTag(kCaptionTag)) b.captionFrom = caption->getPosition();
    }
    b.down = true;
    if (!tap.pressed.empty()) ShowPicture(b.node, tap.pressed);
    if (Node* caption = b.node->getChildByTag(kCaptionTag))
      caption->setPosition(b.captionFrom.x, b.captionFrom.y - tap.captionDrop);
  }
  // Both blocks are set before the action, so an action that runs at once already finds them in
  // place.
  if (tap.touchOff > 0) Touch_Method(tap.touchOff);
  if (tap.busy > 0) BusyFor(tap.busy);
  if (tap.pulse) TapEffect(b.node);
  // Sound, look, blocks and pulse apply even to a button without an action.
  if (!tap.action) return;
  if (tap.after <= 0) {
    tap.action();
  } else if (tap.onGuard) {
    AfterOnGuard(tap.after, tap.action);
  } else {
    After(tap.after, tap.action);
  }
}

void PopupBase::RestoreLooks() {
  // Goes over all the buttons, so a button gets its look back wherever the finger was lifted.
  for (Button& b : buttons_) {
    if (!b.down) continue;
    b.down = false;
    if (!b.tap.pressed.empty()) ShowPicture(b.node, b.normal);
    if (Node* caption = b.node->getChildByTag(kCaptionTag)) caption->setPosition(b.captionFrom);
  }
}

bool PopupBase::onTouchBegan(Touch* touch, Event*) {
  if (!TapsBlocked()) DispatchTap(touch);
  // The touch is claimed even when taps are blocked; an unclaimed touch would bring no
  // onTouchEnded, and so no RestoreLooks.
  return true;
}

void PopupBase::onTouchEnded(Touch*, Event*) { RestoreLooks(); }

// --- nested popups and closing ------------------------------------------------------------------------

bool PopupBase::HasChildPopup() const {
  // A child under the popup tag blocks whatever its type; other children block only if they are
  // popups that shield their host.
  if (getChildByTag(kChildPopupTag)) return true;
  for (Node* child : getChildren()) {
    auto* popup = dynamic_cast<const PopupBase*>(child);
    if (popup && popup->ShieldsHost()) return true;
  }
  return false;
}

void PopupBase::OpenChildPopup(Node* child, int z, void (*entry)(Node*), Link link) {
  if (!child) return;
  // The link is handed over before the child is added and its entry starts, so it is in place from
  // the popup's first moment. For a child that is not a PopupBase the link is dropped.
  if (auto* popup = dynamic_cast<PopupBase*>(child)) popup->OpenedBy(std::move(link));
  addChild(child, z, kChildPopupTag);
  if (entry) entry(child);
}

void PopupBase::OpenChildPopup(Node* child, int z, void (*entry)(Node*)) {
  // The empty link also overwrites one given to the child earlier.
  OpenChildPopup(child, z, entry, Link{nullptr, nullptr});
}

void PopupBase::ClosePopup(Exit exit) {
  // The opener's callback runs while this popup is still in the tree, before any exit animation.
  CloseCallBack();
  switch (exit) {
    case Exit::ToDown: PopupExitToDown(this); break;
    case Exit::WithScale: PopupExitwithScale(this); break;
    case Exit::AtOnce: removeFromParent(); break;
  }
}

// --- tabs ---------------------------------------------------------------------------------------------

void Tabs::Select(int i) {
  // An index out of range selects the first tab.
  if (i < 0 || i >= static_cast<int>(buttons.size())) i = 0;
  // Parking all pages first leaves just the chosen one on screen; it is put back at (0, 0), so
  // pages must be laid out for that origin.
  for (Node* page : pages) Park(page);
  for (size_t k = 0; k < buttons.size(); ++k) {
    const bool on = static_cast<int>(k) == i;
    if (!buttons[k]) continue;
    ShowPicture(buttons[k], on ? selectedPicture : normalPicture);
    buttons[k]->setName(on ? "YELLOW" : "BLUE");
    // There may be fewer captions or pages than buttons, hence the separate bounds checks.
    if (k < captions.size() && captions[k]) captions[k]->setTextColor(on ? selectedColour : normalColour);
  }
  if (static_cast<size_t>(i) < pages.size() && pages[static_cast<size_t>(i)])
    pages[static_cast<size_t>(i)]->setPosition(0, 0);
}

Tabs Tabs::UnderBigFrame(Node* popup, const char* const (&titles)[3], std::vector<Node*> pages, bool boldCaptions) {
  static const float kX[3] = {121, 322, 523};
  Tabs tabs;
  tabs.normalPicture = "PM_MainBTN.png";
  tabs.selectedPicture = "PM_MainBTN_Selected.png";
  tabs.normalColour = Color4B(2, 51, 82, 255);
  tabs.selectedColour = Color4B(132, 43, 2, 255);
  tabs.pages = std::move(pages);
  for (int i = 0; i < 3; ++i) {
    layout::Row caption = layout::Label("title", titles[i]).In("tab").At(layout::W(0.5f), layout::H(0.5f));
    // Box and Style can come in either order, since BuildInto writes the box into the style later.
    // On a 200 x 80 tab the bold caption gets 190 x 65; the plain one has no box to shrink to.
    if (boldCaptions) caption.Box(layout::W(1, -10), layout::H(1, -15)).Style(Text(30).Colour(tabs.normalColour).Bold());
    else caption.Style(Text(30).Colour(tabs.normalColour));
    // Each tab is built into its own Widgets, so the names "tab" and "title" can repeat. No tab is
    // selected yet on return; that takes a call to Select.
    const layout::Widgets tab = layout::Build(popup, {layout::Picture("tab", tabs.normalPicture).At(kX[i], 200), caption});
    tab.sprite("tab")->setName("BLUE");
    tabs.buttons.push_back(tab.sprite("tab"));
    tabs.captions.push_back(tab.label("title"));
  }
  return tabs;
}

void Tabs::TapAt(const Vec2& at) {
  for (size_t i = 0; i < buttons.size(); ++i) {
    Sprite* tab = buttons[i];
    // The selected tab and one still animating ignore the tap, so neither sound nor page change is
    // repeated.
    if (!isTapped(tab, at, false) || tab->getNumberOfRunningActions() > 0 || IsSelected(tab)) continue;
    TapEffect(tab);
    MainPopupTap();
    Select(static_cast<int>(i));
  }
}

int Tabs::Selected() const {
  for (size_t k = 0; k < buttons.size(); ++k)
    if (IsSelected(buttons[k])) return static_cast<int>(k);
  // No tab is selected, as before the first Select.
  return -1;
}
