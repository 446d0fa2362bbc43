// The rate-us and community popups.
#include "screens/link_popups.h"

#include "screens/web_pages.h"
#include "ui/effects.h"
#include "ui/screen_kit.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

// The rows do not change, so one static list serves each rate-us popup. "close", "rate" and
// "rateText" are the keys used by the accessors in the header, and "rateText" is placed in "rate"
// so that the caption belongs to the button.
const std::vector<layout::Row>& RateRows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Picture("frame", "Common_SmallPopupBG.png").At(320, 605),
      layout::Picture("close", "Common_PopupCloseBTN_Big.png").At(586, 789),
      layout::Label("title", "RATE US").At(321, 790).Style(Text(50, 200, 50).Bold()),
      layout::Label("question", "HAVING FUN?").At(333, 708).Style(Text(50, 330, 50).Bold()),
      layout::Label("request", "Please rate us in the app store").At(334, 658).Style(Text(35, 522, 33).Bold()),
      layout::Picture("stars", "Rateus_star.png").At(320, 571),
      layout::Picture("rate", "Rateus_Button.png").At(320, 472),
      layout::Label("rateText", "Rate us").In("rate").At(133, 51).Tag(PopupBase::kCaptionTag)
          .Style(Text(35, 140, 43).Colour(132, 45, 2).Bold()),
  };
  return rows;
}

// A network's button, with its round inlay and its name 30 above its top edge.
struct Network {
  // Row name of the button and the key given to networkButton; the inlay and caption rows derive
  // their names from it.
  const char* name;
  const char* picture;
  float x, y;
  // The caption as the player sees it.
  const char* shown;
  // The page handed to OpenWebPage when the button is tapped.
  const char* page;
};
// In the order the buttons are tested.
constexpr Network kNetworks[] = {
    {"facebook", "Community_facebook.png", 131, 513, "FACEBOOK", kFacebookPage},
    {"twitter", "Community_twitter.png", 131, 290, "TWITTER", kTwitterPage},
    {"youtube", "Community_youtube.png", 502, 511, "YOUTUBE", kYoutubePage},
    {"instagram", "Community_instagram.png", 503, 290, "INSTAGRAM", kInstagramPage},
};

std::vector<layout::Row> CommunityRows() {
  std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Picture("frame", "Common_BigPopupBG.png").At(318, 547),
      layout::Picture("close", "Common_PopupCloseBTN_Small.png").At(586, 921),
      layout::Label("title", "Community").At(317, 922).Style(Text(55, 240, 63)),
      layout::Label("heading", "JOIN THE PARTY!").At(312, 815).Style(Text(50, 470, 68)),
      layout::Label("invitation", "Be first to know about updates, special events, and more!").At(322, 713)
          .Style(Text(40, 447, 70).Colour(255, 179, 194)),
      layout::Picture("arrow", "Community_Arrow.png").At(316, 401),
  };
  // Each network adds three rows. For "twitter" these are the button at (131, 290), then
  // "twitterRound" at its centre and "twitterName" above it, both placed in the button so that
  // they move with it.
  for (const Network& n : kNetworks) {
    const std::string name = n.name;
    rows.push_back(layout::Picture(name, n.picture).At(n.x, n.y));
    rows.push_back(layout::Picture(name + "Round", "Community_round.png").In(name).At(W(0.5f), H(0.5f)));
    rows.push_back(layout::Label(name + "Name", n.shown).In(name).At(W(0.5f), H(1, 30)).Style(Text(40)));
  }
  return rows;
}

}  // namespace

// --- rate us ----------------------------------------------------------------------------------

RateusPopup* RateusPopup::create() { return CreateInitialised<RateusPopup>(); }
Scene* RateusPopup::createScene() { return SceneWith<RateusPopup>(); }
RateusPopup::~RateusPopup() = default;

// The second setup value is false, unlike in the language picker, so this popup does not swallow
// touches. If the base setup fails, init returns before a widget is built.
bool RateusPopup::init() {
  if (!initPopup({"Munchmill : RateusPopup", false, 1.0f})) return false;
  Create_PlayArea();
  return true;
}

// Building comes first, since closeButton and rateButton look their sprites up in W. init calls
// this once; another call would build the widgets and register the taps a second time.
void RateusPopup::Create_PlayArea() {
  W = layout::Build(this, RateRows());
  IdleCloseBtnEffect(closeButton());
  OnTap(closeButton(), Tap::Do([this] { ClosePopup(Exit::WithScale); }).Sound(CloseTapSound).TouchOff(1));
  // The caption drops from (133, 51) to (133, 41); the popup stays open.
  OnTap(rateButton(), Tap::Do([] { OpenWebPage(kStorePage); })
                          .AtOnce().Sound(CommonUITap).NoPulse().Pressed("Rateus_Button_Press.png", 10));
}

// --- community --------------------------------------------------------------------------------

CommunityPopup* CommunityPopup::create() { return CreateInitialised<CommunityPopup>(); }
Scene* CommunityPopup::createScene() { return SceneWith<CommunityPopup>(); }
CommunityPopup::~CommunityPopup() = default;

bool CommunityPopup::init() {
  if (!initPopup({"Munchmill : CommunityPopup", false, 1.0f})) return false;
  Create_PlayArea();
  return true;
}

// Follows the same order as the rate-us popup: widgets first, then the taps that need them. Tap
// registration walks the same table as the rows, so a network added to kNetworks gets its button
// and its link together.
void CommunityPopup::Create_PlayArea() {
  W = layout::Build(this, CommunityRows());
  IdleCloseBtnEffect(closeButton());
  OnTap(closeButton(), Tap::Do([this] { ClosePopup(Exit::ToDown); }).Sound(CloseTapSound).TouchOff(1));
  for (const Network& n : kNetworks) {
    // The lambda copies this pointer instead of referring to the loop variable, which is gone by
    // the time of the tap. The text it points to has static storage, as a constexpr table
    // requires, so it is still there then.
    const char* page = n.page;
    // The action opens the page without calling ClosePopup, so the popup stays up and another
    // network can be chosen.
    OnTap(networkButton(n.name), Tap::Do([page] { OpenWebPage(page); }).AtOnce().Sound(CommonUITap));
  }
}
