// The info popup's shell: frame, tabs, the first-open hint, the one-second refresh, and the touch
// routing that hands each page's taps to its own handler.
#include "progression/mcp_info.h"

#include "core/store_io.h"
#include "ui/effects.h"
#include "ui/labels.h"
#include "ui/layout.h"
#include "ui/olvek_hint.h"
#include "ui/screen_kit.h"

using namespace stage;
using layout::Build;
using layout::H;
using layout::W;
using layout::Widgets;

namespace {

const char* const kTabTitles[3] = {"Events", "Country", "Profile"};

}  // namespace

const char* const MCP_info::kHintFlag = "isFirstTimeMilestoneHint";

MCP_info* MCP_info::create() { return CreateInitialised<MCP_info>(); }
Scene* MCP_info::createScene() { return SceneWith<MCP_info>(); }
MCP_info::~MCP_info() = default;

bool MCP_info::init() {
  // Not swallowing: the floor's bottom thumbs under the popup still replace it.
  if (!initPopup({"Munchmill : MCP_info", false, 1.0f})) return false;
  const Widgets shell = Build(this, {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Picture("frame", "Common_BigPopupBG.png").At(318, 548),
      layout::Picture("close", "Common_PopupCloseBTN_Small.png").At(584, 922),
  });
  BigFrame = shell.sprite("frame");
  CloseButton = shell.sprite("close");
  IdleCloseBtnEffect(CloseButton);
  SetGuard(BigFrame);

  EventsLayer = Layer::create();
  CountryLayer = Layer::create();
  ProfileLayer = Layer::create();
  for (Node* page : {EventsLayer, CountryLayer, ProfileLayer}) addChild(page);
  CreateMileStone();
  CreateCountry_INFO();
  CreateProfile();

  // The layers stand in the order of kTabTitles, and that order is the page index: 0 Events, 1
  // Country, 2 Profile, as the switch in onTouchBegan expects.
  Pages = Tabs::UnderBigFrame(this, kTabTitles, {EventsLayer, CountryLayer, ProfileLayer}, true);
  for (size_t i = 0; i < 3; ++i) {
    TabButton[i] = Pages.buttons[i];
    TabLabel[i] = Pages.captions[i];
  }
  ResetLayer(0);

  RestartSecondTicker(this, kCheckValueTag, [this] { CheckValue(); });

  // The flag is stored and flushed before the hint is made, so the hint gets one attempt even if
  // create returns null or the game ends while it is up.
  if (!savestore::getBool(kHintFlag)) {
    savestore::setBool(kHintFlag, true);
    savestore::flush();
    if (OlvekHint* hint = OlvekHint::create()) {
      addChild(hint, kHintZ);
      hint->ShowHint(2, 0);
    }
  }
  return true;
}

void MCP_info::ResetLayer(int tab) { Pages.Select(tab == 1 || tab == 2 ? tab : 0); }

bool MCP_info::onTouchBegan(Touch* touch, Event*) {
  // A tap is dropped while touch is off or the frame still runs an action. Like every other path
  // here, this one returns true.
  if (!IsTouchOn() || BigFrame->getNumberOfRunningActions() > 0) return true;
  const Vec2 at = touch->getLocation();
  // An open list takes only its own close button.
  if (getChildByTag(kListTag)) {
    if (isTapped(ListCloseButton, at, false) && ListCloseButton->getNumberOfRunningActions() == 0) {
      TapEffect(ListCloseButton);
      CloseTapSound();
      // The vector holds raw button pointers, so it is emptied before the list layer starts to
      // leave.
      ListButtons.clear();
      PopupExitwithScale(ListLayer);
    }
    return true;
  }
  if (isTapped(CloseButton, at, false)) {
    TapEffect(CloseButton);
    CloseTapSound();
    Touch_Method(1.0f);
    After(0.4f, [this] { ClosePopup(Exit::ToDown); });
  }
  // The page's handler runs before Pages.TapAt, so a tap is judged against the page that was
  // selected when it landed. In the other order, a tap on a tab could also reach the page it has
  // just opened.
  switch (Pages.Selected()) {
    case 1: CountryTap(at); break;
    case 2: ProfileTap(at); break;
    default: EventsTap(at); break;
  }
  Pages.TapAt(at);
  return true;
}

// The leaderboard button's pressed look is taken back on every release, whichever page is open and
// wherever the finger lifts.
void MCP_info::onTouchEnded(Touch* touch, Event* event) {
  PopupBase::onTouchEnded(touch, event);
  LeaderboardLook(false);
}
