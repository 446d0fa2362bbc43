// The promotion popup's shell: frame, tabs with their badges, touch routing and the purchases'
// way to the floor.
#include "progression/pm_popup.h"

#include "core/saved_game.h"
#include "core/store_io.h"
#include "engine/actions.h"
#include "progression/promotion_rules.h"
#include "shop/insufficent_screen.h"
#include "ui/effects.h"
#include "ui/floor_hub.h"
#include "ui/layout.h"
#include "ui/screen_kit.h"

using namespace stage;
using layout::Build;
using layout::H;
using layout::W;
using layout::Widgets;

namespace {

const char* const kTabTitles[3] = {"Manager", "Honor", "Master Chef"};

// The check runs at the start of each round, so the first one comes as soon as the action starts,
// not a period later. The action belongs to the node and ends with it.
void runForever(Node* node, float period, std::function<void()> check) {
  node->runAction(RepeatForever::create(Sequence::create(CallFunc::create(std::move(check)), DelayTime::create(period))));
}

}  // namespace

PM_Popup* PM_Popup::create() { return CreateInitialised<PM_Popup>(); }
Scene* PM_Popup::createScene() { return SceneWith<PM_Popup>(); }
PM_Popup::~PM_Popup() = default;

// The order matters: the three pages must exist before Tabs::UnderBigFrame receives them, and
// Pages must be filled before ResetLayer(0) selects through it. The honor and chef pages start
// parked, which leaves the manager page in view.
bool PM_Popup::init() {
  // Not swallowing: the floor's bottom thumbs under the popup still replace it.
  if (!initPopup({"Munchmill : PM_Popup", false, 1.0f})) return false;
  Widgets shell = Build(this, {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Picture("frame", "Common_BigPopupBG.png").At(318, 548),
      layout::Picture("close", "Common_PopupCloseBTN_Small.png").At(584, 923),
  });
  BigFrame = shell.sprite("frame");
  CloseButton = shell.sprite("close");
  IdleCloseBtnEffect(CloseButton);
  SetGuard(BigFrame);

  GetHonorData();
  ManagerLayer = Layer::create();
  HonorLayer = Layer::create();
  ChefLayer = Layer::create();
  for (Node* page : {ManagerLayer, HonorLayer, ChefLayer}) addChild(page);
  CreateManager();
  CreatePrestigePopup();
  CreateMasterChefPopup();
  Park(HonorLayer);
  Park(ChefLayer);

  Pages = Tabs::UnderBigFrame(this, kTabTitles, {ManagerLayer, HonorLayer, ChefLayer}, true);
  for (size_t i = 0; i < 3; ++i) {
    TabButton[i] = Pages.buttons[i];
    TabLabel[i] = Pages.captions[i];
    const Widgets marks = Build(TabButton[i], {
        layout::Picture("badge", "PA_BottomExlamation.png").At(W(1, -25), H(1, -20)).Hidden(),
    });
    TabBadge[i] = marks.sprite("badge");
    // The repeating badge checks run on these parked sprites, while the badges themselves are only
    // shown and hidden. The carriers are built into the popup, whose pointer the checks hold.
    BadgeCarrier[i] = Build(this, {layout::Picture("carrier", "PA_BottomExlamation.png").At(kParked.x, kParked.y)})
                          .sprite("carrier");
  }
  ResetLayer(0);

  runForever(BadgeCarrier[0], 2.0f, [this] {
    TabBadge[0]->setVisible(false);
    if (CheckManagerValue()) TabBadge[0]->setVisible(true);
  });
  runForever(BadgeCarrier[1], 2.0f, [this] {
    TabBadge[1]->setVisible(false);
    // Only the Top honor row is tested, not the whole list. With its price at 100, a current honor
    // of 100 lights the badge and 99 does not.
    const double price = getHonorPrize(getTopHonor());
    if (getTotalCurrentHonor() >= price) TabBadge[1]->setVisible(true);
  });
  runForever(BadgeCarrier[2], 2.0f, [this] {
    TabBadge[2]->setVisible(false);
    if (CheckChefExlamation()) TabBadge[2]->setVisible(true);
  });
  return true;
}

void PM_Popup::GetHonorData() {
  FloorNames = {"Cup Cake", "Brownie", "Cookies", "Ice Cream", "Choco Cup Cake",
                "Macaron", "Donut", "Waffle", "Pan Cake", "Cake"};
}

void PM_Popup::ResetLayer(int tab) { Pages.Select(tab); }

void PM_Popup::TouchMethod(float t) { Touch_Method(t); }

// Returns true on every path, even while taps are blocked, when the touch is claimed but does
// nothing.
bool PM_Popup::onTouchBegan(Touch* touch, Event*) {
  if (TapsBlocked()) return true;
  const Vec2 at = touch->getLocation();
  if (isTapped(CloseButton, at, false)) {
    TapEffect(CloseButton);
    CloseTapSound();
    Touch_Method(1.0f);
    After(0.4f, [this] { ClosePopup(Exit::ToDown); });
  } else if (isTapped(PlusButton, at, false) && PlusButton->getNumberOfRunningActions() == 0) {
    // Reached only while the button has no running action, so a tap during its animation does not
    // queue the shop a second time.
    TapEffect(PlusButton);
    CommonUITap();
    // The floor is looked up when the delay ends, not at the tap, and the shop is skipped if there
    // is none by then.
    After(0.4f, [this] {
      if (FloorHub* floor = Floor()) floor->OpenPurchaseShop(2);
    });
  }
  // The tabs are offered the same point whichever button was hit above.
  Pages.TapAt(at);
  return true;
}

// --- purchases and the floor --------------------------------------------------------------------

bool PM_Popup::BuyManagerRow(int k) {
  // Opened before the rule opens its own batch, so that the purchase and its effect on the floor
  // are saved together. A refused purchase never reaches the floor.
  savestore::Batch together;
  const std::optional<promotion::ManagerEffect> bought = promotion::BuyManager(k);
  if (bought) ApplyToFloor(*bought);
  return bought.has_value();
}

bool PM_Popup::BuyHonorRow(int k, bool oneTap) {
  savestore::Batch together;
  // One tap reprices the row with the lower range, about 1.4 to 1.6 times the Bottom price,
  // against 1.5 to 1.7 for a single purchase.
  const auto bought = promotion::BuyHonor(k, oneTap ? promotion::kOneTapFactor : promotion::kHonorFactor);
  if (bought) ApplyToFloor(*bought, false);
  return bought.has_value();
}

// A purchase sets automate or multiply, never both, and ManagerShow follows in either case. The
// store manager's first purchase sets neither and is only shown. Without a floor the effect is
// dropped, while the saved purchase stands.
void PM_Popup::ApplyToFloor(const promotion::ManagerEffect& e) {
  FloorHub* floor = Floor();
  if (!floor) return;
  if (e.automate) floor->AutoCollectCallBack(e.floor);
  if (e.multiply) floor->ProfitMultiPly(e.floor, e.level, false);
  floor->ManagerShow(e.floor, e.level);
}

void PM_Popup::ApplyToFloor(const promotion::ProfitEffect& e, bool chef) {
  if (FloorHub* floor = Floor()) floor->ProfitMultiPly(e.floor, e.level, chef);
}

void PM_Popup::OpenInsufficent(int kind) {
  InsufficentScreen* notice = InsufficentScreen::create();
  if (!notice) return;
  // The notice's STORE reaches the shop through the floor that opened this popup.
  Link link;
  link.floor = Floor();
  OpenChildPopup(notice, kInsufficentZ, PopupEntryWithScale, link);
  notice->WhichInsufficent(kind);
}
