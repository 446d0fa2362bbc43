/*
 * Builds the congratulations popup from a fixed row table and gives both of its buttons the same
 * closing exit. The base popup must be set up first, then the widgets, and only then the guard and
 * the taps, which need the finished sprites. The amount is formatted once, while the table is
 * built, and is not refreshed afterwards.
 */
#include "progression/congo_popup.h"

#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/number_format.h"
#include "ui/screen_kit.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

// The amount is anchored at its left middle and placed 20 units past the coin's right edge, so it
// stays beside the coin when the picture's width changes. init looks up four of these rows by
// name, so a renamed row must be renamed there too.
std::vector<layout::Row> Rows() {
  return {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Layer("layer"),
      layout::Picture("frame", "Common_MediumPopupBG.png").In("layer").At(320, 561),
      layout::Label("title", "Congratulations").In("frame").At(W(0.5f), 593).Style(Text(40, 400, 45)),
      layout::Picture("close", "Common_PopupCloseBTN_Big.png").In("layer").At(584, 836),
      layout::Picture("bag", "Congo_CoinBAG.png").In("layer").At(323, 640),
      layout::Label("message", "Your Revenue Has Increased to").In("frame").At(320, 257).Style(Text(50, 400, 30).Bold()),
      layout::Picture("coin", "Congo_SmallCoin.png").In("layer").At(230, 443),
      layout::Label("amount", valueConverter(Congo_Popup::kRevenue, false)).In("coin").Anchor(0, 0.5f)
          .At(W(1, 20), H(0.5f, 3)).Style(Text(80, 250, 70).Align(TextHAlignment::LEFT).Colour(18, 255, 56).Bold()),
      layout::Picture("yeay", "Congo_BTN.png").In("layer").At(326, 346),
      layout::Label("yeayCaption", "YEAY!").In("yeay").At(W(0.5f), H(0.5f, 5)).Tag(PopupBase::kCaptionTag)
          .Box(W(1), H(1, -10)).Style(Text(40).Colour(2, 51, 81).Bold()),
  };
}

}  // namespace

Congo_Popup* Congo_Popup::create() { return CreateInitialised<Congo_Popup>(); }
Scene* Congo_Popup::createScene() { return SceneWith<Congo_Popup>(); }
Congo_Popup::~Congo_Popup() = default;

bool Congo_Popup::init() {
  // A failed base setup ends here, before any widget is built.
  if (!initPopup({"Munchmill : Congo_Popup", false, 1.0f})) return false;
  const layout::Widgets w = layout::Build(this, Rows());
  CloseButton = w.sprite("close");
  YeayButton = w.sprite("yeay");
  AmountLabel = w.label("amount");
  SetGuard(w.sprite("frame"));
  IdleCloseBtnEffect(CloseButton);
  OnTap(CloseButton, Tap::Do([this] { ClosePopup(Exit::WithScale); }).Sound(CloseTapSound).TouchOff(1.0f));
  OnTap(YeayButton, Tap::Do([this] { ClosePopup(Exit::WithScale); }).OnGuard().Sound(CommonUITap).NoPulse()
                        .Pressed("Congo_Press_BTN.png", 10));
  return true;
}
