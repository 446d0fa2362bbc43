// The update-available and coming-soon notices.
#include "core/install_config.h"
#include "engine/platform.h"
#include "screens/update_app_popup.h"
#include "screens/upcoming_popup.h"
#include "ui/effects.h"
#include "ui/screen_kit.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

// Built on the first call and shared by every later notice. The names "update" and "decline" are
// the ones the button accessors look up, so a renamed row needs the same change there.
const std::vector<layout::Row>& UpdateRows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Picture("frame", "Common_SmallPopupBG.png").At(320, 604),
      layout::Label("title", "Update!").In("frame").At(301, 408).Style(Text(60, 400, 52).Bold()),
      layout::Label("message", "New Version Of The App Is Available, Please Update The App From Store!")
          .In("frame").At(341, 200).Box(W(1, -50), 279.11f)
          .Style(Text(38).Align(TextHAlignment::LEFT, TextVAlignment::TOP).LineSpacing(10)),
      layout::Picture("update", "INSU_StoreBTN.png").At(444, 470),
      layout::Label("updateText", "Update").In("update").At(W(0.5f), 50)
          .Style(Text(35, 150, 35).Colour(134, 51, 3).Outline(Color4B(129, 14, 0, 255), 1)),
      layout::Picture("decline", "EP_BTN_YES.png").At(197, 470),
      layout::Label("declineText", "Nope!").In("decline").At(W(0.5f), H(0.5f, 5)).Box(W(1, -10), H(1, -10))
          .Style(Text(35)),
  };
  return rows;
}

// Each row hangs on "content", directly or through "frame", so that scaling that one layer shows
// or hides the whole notice, dimmer included.
const std::vector<layout::Row>& UpcomingRows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").In("content").At(W(0.5f), H(0.5f)),
      layout::Picture("frame", "Common_SmallPopupBG.png").In("content").At(320, 605),
      layout::Picture("close", "Common_PopupCloseBTN_Big.png").In("content").At(587, 788),
      layout::Picture("icon", "UpcomingfactoryIcon.png").In("content").At(320, 655),
      layout::Label("title", "Upcoming").In("frame").At(W(0.5f), 410).Style(Text(50, 244, 53)),
      layout::Label("message", "New Munchmill Is Arriving Soon...").In("frame").At(W(0.5f), 110)
          .Style(Text(80, 551, 116)),
  };
  return rows;
}

}  // namespace

// --- update notice ----------------------------------------------------------------------------

UpdateAppPopup* UpdateAppPopup::create() { return CreateInitialised<UpdateAppPopup>(); }
Scene* UpdateAppPopup::createScene() { return SceneWith<UpdateAppPopup>(); }
UpdateAppPopup::~UpdateAppPopup() = default;

bool UpdateAppPopup::init() {
  // No screen name is sent; swallowing, so that nothing under the notice receives touches.
  if (!initPopup({"", true, 1.0f})) return false;
  // The buttons exist only after this call, so the taps are bound below it.
  Widgets = layout::Build(this, UpdateRows());
  OnTap(updateButton(), Pressed(true));
  OnTap(declineButton(), Pressed(false));
  return true;
}

// Both buttons share this tap and differ only in openStore, which is captured by value because the
// action runs long after this call has returned.
PopupBase::Tap UpdateAppPopup::Pressed(bool openStore) {
  return Tap::Do([this, openStore] {
           if (openStore) openURL(AppConfig::get("store_url"));
           SetSwallowTouches(false);
           // Comes last because leaving the parent may free the notice; nothing after it may use a
           // member.
           removeFromParent();
         })
      .Sound(TapSound)
      .TouchOff(0.5f);
}

// --- coming-soon notice -----------------------------------------------------------------------

UpcomingPopup* UpcomingPopup::create() { return CreateInitialised<UpcomingPopup>(); }
Scene* UpcomingPopup::createScene() { return SceneWith<UpcomingPopup>(); }
UpcomingPopup::~UpcomingPopup() = default;

bool UpcomingPopup::init() {
  // Not swallowing: the floor's bottom thumbs still reach the floor and replace the notice.
  if (!initPopup({"Munchmill : UpcomingPopup", false, 1.0f})) return false;
  Content = Layer::create();
  // Zero scale keeps the half-built notice out of sight; the end of init() sets it back to 1, so a
  // finished notice starts out visible.
  Content->setScale(0);
  addChild(Content);
  // Has to be registered before BuildInto(), because the rows name "content" as their parent and
  // are looked up in the same Widgets.
  Widgets.add("content", Content, -1);
  layout::BuildInto(Widgets, this, UpcomingRows());
  IdleCloseBtnEffect(closeButton());
  // When the floor opened it, the floor is told before the notice slides out.
  OnTap(closeButton(), Tap::Do([this] { ClosePopup(Exit::ToDown); }).Sound(CloseTapSound).TouchOff(10));
  Content->setScale(1);
  return true;
}

// Showing and hiding change only the scale of Content. The widgets stay in place, so closeButton()
// still finds its sprite while the notice is hidden.
void UpcomingPopup::Show_EP_Popup() { Content->setScale(1); }
void UpcomingPopup::Hide_EP_Popup() { Content->setScale(0); }
