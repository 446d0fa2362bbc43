/*
 * Builds the confirmation dialog from a table of rows and answers its three buttons with sound and
 * a pressed look alone. init lays out the widgets first, because the button accessors find them by
 * row name, and then registers one tap for each button. Touches reach those taps through
 * onTouchBegan, which filters them before passing them to DispatchTap.
 */
#include "screens/exit_popup.h"

#include "ui/effects.h"
#include "ui/screen_kit.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

// The list is built on the first call and shared by later popups. The names "close", "yes" and
// "no" are the keys the header's accessors look up, so a rename has to be made in both places.
const std::vector<layout::Row>& Rows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Picture("panel", "Common_SmallPopupBG.png").At(320, 605),
      layout::Picture("close", "Common_PopupCloseBTN.png").At(589, 786),
      layout::Label("title", "Exit").In("panel").At(W(0.5f), 410).Style(Text(50, 125, 50)),
      layout::Label("question", "Sure, You Want To Exit?").In("panel").At(W(0.5f), 259).Style(Text(80, 430, 150)),
      layout::Picture("yes", "EP_BTN_YES.png").At(186, 487),
      layout::Label("yesText", "Yes").In("yes").At(W(0.5f), H(0.5f)).Box(W(1, -10), H(1, -10)).Style(Text(35)),
      layout::Picture("no", "DailyMissionClaimBTN.png").At(467, 487),
      layout::Label("noText", "No").In("no").At(W(0.5f), H(0.5f)).Box(W(1, -10), H(1, -10))
          .Style(Text(35).Colour(132, 45, 2)),
  };
  return rows;
}

}  // namespace

ExitPopup* ExitPopup::create() { return CreateInitialised<ExitPopup>(); }
Scene* ExitPopup::createScene() { return SceneWith<ExitPopup>(); }
ExitPopup::~ExitPopup() = default;

bool ExitPopup::init() {
  if (!initPopup({"Munchmill : ExitPopup", true, 1.0f})) return false;
  W = layout::Build(this, Rows());
  IdleCloseBtnEffect(closeButton());
  // No button acts: the close only answers the tap, "Yes" and "No" only look pressed.
  OnTap(closeButton(), Tap::Do(nullptr).Sound(CloseTapSound).TouchOff(1));
  OnTap(yesButton(), Tap::Do(nullptr).Sound(CommonUITap).NoPulse().Pressed("EP_BTN_YES_Press.png"));
  OnTap(noButton(), Tap::Do(nullptr).Sound(CommonUITap).NoPulse().Pressed("DailyMissionClaimBTN_Press.png"));
  return true;
}

bool ExitPopup::onTouchBegan(Touch* touch, Event*) {
  if (TapsBlocked()) return true;
  // "Yes" and "No" take no tap while they run an action.
  for (Sprite* b : {yesButton(), noButton()})
    if (isTapped(b, touch->getLocation(), false) && b->getNumberOfRunningActions() > 0) return true;
  DispatchTap(touch);
  // Each path returns true, so the popup claims the touch whether or not it hit a button.
  return true;
}

void ExitPopup::Show_EP_Popup() { setScale(1); }
void ExitPopup::Hide_EP_Popup() { setScale(0); }
