/*
 * Builds a popup that asks whether to watch a video for a free reward, and passes a yes on to a
 * callback. init lays out the widgets from a static table and wires three buttons: close and "Not
 * Now" both close the popup, while the watch button runs the stored callback. The opener supplies
 * that callback through OnWatch and may swap the picture with ChangeIcon after init.
 */
#include "shop/free_diamond.h"

#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

const std::vector<layout::Row>& Rows() {
  // Built on the first call and then shared by every popup of this class, so nothing that varies
  // between popups belongs here. Each In names a row that stands earlier in the table.
  static const std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Layer("content"),
      layout::Picture("panel", "Common_MediumPopupBG.png").In("content").At(320, 581),
      layout::Label("title", "Free Diamond").In("panel").At(302, 593).Style(Text(50, 520, 120)),
      layout::Picture("close", "Common_PopupCloseBTN_Big.png").In("content").At(584, 857),
      layout::Picture("video", "FD_VideoIcon.png").In("content").At(279, 702),
      layout::Picture("icon", "FD_DiamondIcon.png").In("content").At(372, 690),
      layout::Label("question", "Would You Like To Watch Ad A Short Video to Earn A Free Diamond?").In("panel")
          .At(311, 256).Style(Text(50, 520, 120)),
      layout::Picture("watch", "DailyMissionClaimBTN.png").In("content").At(184, 388),
      layout::Label("watchText", "Watch Ad To Collect").In("watch").At(W(0.5f), H(0.5f, 5)).Tag(PopupBase::kCaptionTag)
          .Style(Text(50).Colour(132, 45, 2).Outline(Color4B(117, 0, 0, 255), 1)),
      layout::Picture("notNow", "EP_BTN_YES.png").In("content").At(467, 388),
      layout::Label("notNowText", "Not Now").In("notNow").At(W(0.5f), H(0.5f, 5)).Tag(PopupBase::kCaptionTag)
          .Style(Text(50)),
  };
  return rows;
}

}  // namespace

FreeDiamond* FreeDiamond::create() { return CreateInitialised<FreeDiamond>(); }
Scene* FreeDiamond::createScene() { return SceneWith<FreeDiamond>(); }
FreeDiamond::~FreeDiamond() = default;

bool FreeDiamond::init() {
  if (!initPopup({"Munchmill : FreeDiamond", false, 1.0f})) return false;
  // The widget map is local; the members below keep the four sprites that are needed after init.
  layout::Widgets w = layout::Build(this, Rows());
  CloseButton = w.sprite("close");
  CurrencyIcon = w.sprite("icon");
  WatchButton = w.sprite("watch");
  NotNowButton = w.sprite("notNow");
  IdleCloseBtnEffect(CloseButton);
  // One answer per question: whichever button acts first keeps the others from acting.
  OnTap(CloseButton, Tap::Do([this] { ClosePopup(Exit::WithScale); }).Sound(CloseTapSound).TouchOff(1).Busy(1));
  // watch_ is looked up at the time of the tap, so OnWatch may be called after init. This handler
  // does not close the popup, so closing it on a yes is up to the callback.
  OnTap(WatchButton, Tap::Do([this] {
                       if (watch_) watch_();
                     }).Sound(CommonUITap).NoPulse().Pressed("DailyMissionClaimBTN_Press.png", 10).Busy(1));
  OnTap(NotNowButton, Tap::Do([this] { ClosePopup(Exit::WithScale); })
                          .Sound(CommonUITap).NoPulse().Pressed("EP_BTN_YES_Press.png", 10).Busy(1));
  return true;
}

// Needs init to have run, since CurrencyIcon is null before it. Only the texture changes; position
// and size settings stay with the sprite.
void FreeDiamond::ChangeIcon() { TPSprite::setTPTexture(CurrencyIcon, "FD_BadgeIcon.png"); }
