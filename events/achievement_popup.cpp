/*
 * Builds a scrolling list with one tab per achievement and lets finished rows be claimed for
 * diamonds. Creation runs init, then Create_PlayArea, which builds the rows from the table and the
 * stored progress and ends in AchievementDoneAction. That pass turns ring percentage and claim
 * flag into a state, keeps it in the tab's tag and moves the tabs into slots by StackOrder. A tap
 * goes through PurchaseButtonPressed to Claim, which writes the store first, changes the row's
 * look a moment later and then runs the same pass again.
 */
#include "events/achievement_popup.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/achievements.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "core/text_format.h"
#include "engine/actions.h"
#include "ui/effects.h"
#include "ui/labels.h"
#include "ui/layout.h"
#include "ui/multi_language.h"
#include "ui/reward_effects.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

constexpr int kDiamonds = 1;
const char* const kTab = "Achievement_Tab1.png";
const char* const kTabClaimed = "Achievement_Tab2.png";
const char* const kClaim = "AchievementClaimBtn.png";
const char* const kClaimPressed = "AchievementClaimBtn_Press.png";
const char* const kDiamondSelected = "AchivementDiamondSelected.png";
// At 143 a slot, the view shows just under five of the 43 rows at a time.
const Size kListSize(579, 700);
const Vec2 kListAt(30, 155);

const std::vector<layout::Row>& FrameRows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Picture("background", "Common_BigPopupBG.png").At(317, 546),
      layout::Picture("close", "Common_PopupCloseBTN_Small.png").At(585, 923).Z(100),
      layout::Label("title", "Achievement").At(330, 920).Style(Text(55, 240, 63).Bold()),
      layout::Label("achievementHeader", "Achievement").At(116, 880).Style(Text(35, 111, 22)),
      layout::Label("rewardHeader", "Reward").At(547, 880).Style(Text(35, 111, 22)),
  };
  return rows;
}

// One row's tab and what it carries, up to the ring back (the radial progress goes on it next).
std::vector<layout::Row> TabRows(int row) {
  const AchievementRow& r = kAchievementTable[row];
  return {
      layout::Picture("tab", kTab),
      layout::Picture("icon", "Achievement_icon.png").In("tab").At(68, H(0.5f, -3)),
      layout::Label("title", r.title).In("tab").At(135, 109).Anchor(0, 0.5f)
          .Style(Text(35, 237, 39).Align(TextHAlignment::LEFT).Bold()),
      layout::Label("description", "").In("tab").At(138, 75).Anchor(0, 0.5f)
          .Style(Text(21, 240, 33).Align(TextHAlignment::LEFT)),
      layout::Picture("ring", "AchievementProgressBack.png").In("tab").At(496, H(0.5f)),
  };
}

std::vector<layout::Row> RowRows(int row) {
  return {
      layout::Label("percent", "").In("ring").At(W(0.5f), H(0.5f)).Style(Text(40, 46, 33).Colour(65, 23, 6).Bold()),
      layout::Picture("backing", "AchievementWhiteProgressUp.png").In("percent").At(W(0.5f), H(0.5f)).Z(-1),
      layout::Button("claim", kClaim).In("tab").At(470, H(0.5f)).Tag(AchievementPopup::kClaimTagBase + row),
      layout::Label("claimText", "Claim").In("claim").At(W(0.5f), H(0.5f, 10)).Box(W(1, -10), H(1, -10))
          .Style(Text(45).Colour(132, 45, 2)),
      layout::Picture("check", "Achevementright.png").In("tab").At(470, H(0.5f)).Scale(0),
      layout::Picture("diamond", "AchivementDiamondDeSelected.png").In("tab").At(165, 30.59f),
      layout::Label("prize", "").In("diamond").At(W(1, 5), H(0.5f)).Anchor(0, 0.5f)
          .Style(Text(40, 110, 43).Align(TextHAlignment::LEFT).Bold()),
  };
}

// The stored progress as the ring shows it; a value that is not a number shows nothing done.
float progressOf(int row) {
  // An infinity let through would meet the 100 test in AchievementDoneAction and could open the
  // claim, so it becomes 0 as NaN does. Ring and percent text both read through here and so agree.
  const float p = getAchivementProgress(row);
  return std::isfinite(p) ? p : 0.0f;
}

// Rounds to a whole number for display: 42.4 gives 42%. The row's state comes from the ring's
// percentage, not from this text.
std::string percentText(float p) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f", static_cast<double>(p));
  return std::string(text) + "%";
}

// The row index is the key's only variable part, so moving a row in the table would hand its
// stored claim to another achievement.
std::string claimKey(int row) { return savestore::key("AchievementClaim%d", row); }

// One picture serves all three button states, so the look changes only when this code asks for it.
void showOnButton(ui::Button* b, const char* picture) { b->loadTextures(picture, picture, picture, ui::Widget::TextureResType::PLIST); }

}  // namespace

AchievementPopup* AchievementPopup::create() { return CreateInitialised<AchievementPopup>(); }

bool AchievementPopup::init() {
  if (!initPopup({"Glimmerfest : AchievementPopup", false, 1.0f})) return false;
  layout::Widgets w = layout::Build(this, FrameRows());
  Dimmer = w.sprite("dimmer");
  Background = w.sprite("background");
  CloseButton = w.sprite("close");
  SetGuard(Dimmer);
  IdleCloseBtnEffect(CloseButton);
  OnTap(CloseButton, Tap::Do([this] { ClosePopup(Exit::ToDown); }).Sound(CloseTapSound).Busy(10));
  // Needs Background set above, whose width gives the list its inner width.
  Create_PlayArea();
  return true;
}

// Slots count from the top while y grows upwards, so slot 0 gets the highest value: 143 * 43 =
// 6149, which puts slot 0 at 6149 - 66 = 6083 and slot 42 at 6083 - 6006 = 77.
float AchievementPopup::SlotY(int slot) const { return kSlot * kAchievementRows - 66 - kSlot * static_cast<float>(slot); }

void AchievementPopup::Create_PlayArea() {
  List = ui::ScrollView::create();
  List->setDirection(ui::ScrollView::Direction::VERTICAL);
  List->setContentSize(kListSize);
  List->setBounceEnabled(true);
  List->setPosition(kListAt);
  addChild(List);
  for (int i = 0; i < kAchievementRows; ++i) {
    BuildRow(i);
    // The separator belongs to the slot, not to the row, and stays put when the tabs are
    // re-stacked. It lies 71 below the slot's tab position: 6012 against 6083 for slot 0.
    Sprite* line = TPSprite::create("Achievement_Line.png");
    line->setPosition(kListSize.width / 2, kSlot * kAchievementRows - 137 - kSlot * static_cast<float>(i));
    List->addChild(line);
  }
  List->setInnerContainerSize(Size(Background->getContentSize().width - 20, kSlot * kAchievementRows));
  // Comes after the loop because the pass reads every row's widgets and may move any tab.
  AchievementDoneAction();
}

void AchievementPopup::BuildRow(int i) {
  layout::Widgets w = layout::Build(List, TabRows(i));
  RowTab[i] = w.sprite("tab");
  RowTab[i]->setPosition(kListSize.width / 2, SlotY(i));
  TitleLabel[i] = w.label("title");
  DescriptionLabel[i] = w.label("description");
  DescriptionLabel[i]->setString(AchievementDescription(i) + " ");
  RingBack[i] = w.sprite("ring");
  const Size ring = RingBack[i]->getContentSize();
  RadialProgress[i] = ProgressTimer::create(TPSprite::create("AchievementProgressFront.png"));
  RadialProgress[i]->setType(ProgressTimer::Type::RADIAL);
  RadialProgress[i]->setPosition(ring.width / 2, ring.height / 2);
  RadialProgress[i]->setPercentage(progressOf(i));
  RingBack[i]->addChild(RadialProgress[i]);

  // Built after the radial progress has joined the ring, so the percent text is a later child and
  // is drawn over it. Building into w lets these rows name the tab and the ring of the first build
  // as their parents.
  layout::BuildInto(w, List, RowRows(i));
  PercentLabel[i] = w.label("percent");
  PercentLabel[i]->setString(percentText(progressOf(i)));
  ClaimButton[i] = w.button("claim");
  // Opacity doubles as the lock: the touch handler refuses the button until AchievementDoneAction
  // raises it to kAvailable.
  ClaimButton[i]->setOpacity(0);
  ClaimButton[i]->addTouchEventListener([this](Object* s, TouchType t) { PurchaseButtonPressed(s, t); });
  ClaimLabel[i] = w.label("claimText");
  ClaimLabel[i]->setOpacity(0);
  CheckMark[i] = w.sprite("check");
  DiamondIcon[i] = w.sprite("diamond");
  PrizeLabel[i] = w.label("prize");
  PrizeLabel[i]->setString(format("x%d", kAchievementTable[i].diamonds));
}

// Any tag other than 11 or 10 counts as in progress, which covers a tab whose tag has not been set
// yet.
RowState AchievementPopup::StateOf(int row) const {
  const int tag = RowTab[row]->getTag();
  if (tag == static_cast<int>(RowState::Claimable)) return RowState::Claimable;
  if (tag == static_cast<int>(RowState::Claimed)) return RowState::Claimed;
  return RowState::InProgress;
}

// Comparing floats for equality works because the tabs get their y from SlotY too, and the same
// slot number gives the same value. A slot outside the list gives -1.
int AchievementPopup::RowInSlot(int slot) const {
  for (int i = 0; i < kAchievementRows; ++i)
    if (RowTab[i]->getPositionY() == SlotY(slot)) return i;
  return -1;
}

// Runs at opening and after a claim. Rows under 100 are left as built; for the others the claim
// flag picks the look and the tag, so a row just claimed turns from Claimable to Claimed here. The
// states of all rows are collected before any tab moves.
void AchievementPopup::AchievementDoneAction() {
  std::vector<RowState> states(kAchievementRows);
  for (int i = 0; i < kAchievementRows; ++i) {
    if (RadialProgress[i]->getPercentage() >= 100) {
      if (savestore::getBool(claimKey(i))) {
        ShowClaimed(i, false);
        RowTab[i]->setTag(static_cast<int>(RowState::Claimed));
      } else {
        ClaimButton[i]->setOpacity(kAvailable);
        ClaimLabel[i]->setOpacity(kAvailable);
        DiamondIcon[i]->setOpacity(kAvailable);
        TPSprite::setTPTexture(DiamondIcon[i], kDiamondSelected);
        Park(RingBack[i]);
        RowTab[i]->setTag(static_cast<int>(RowState::Claimable));
      }
    }
    states[static_cast<size_t>(i)] = StateOf(i);
  }
  const std::vector<int> order = StackOrder(states);
  // order[k] is the row for slot k. If only row 3 is claimable and only row 0 is claimed, row 3
  // goes to y 6083, the rows in progress follow, and row 0 ends at 77.
  for (size_t k = 0; k < order.size(); ++k) RowTab[order[k]]->setPositionY(SlotY(static_cast<int>(k)));
}

// A freshly claimed row comes through twice: from Claim with the check mark growing, then from
// AchievementDoneAction, which sets the final scale directly.
void AchievementPopup::ShowClaimed(int i, bool grow) {
  Park(ClaimButton[i]);
  Park(RingBack[i]);
  if (grow) {
    CheckMark[i]->runAction(EaseBackOut::create(ScaleTo::create(0.3f, 1.0f)));
  } else {
    CheckMark[i]->setScale(1);
  }
  TPSprite::setTPTexture(DiamondIcon[i], kDiamondSelected);
  DiamondIcon[i]->setOpacity(0);
  PrizeLabel[i]->setDimensions(150, 50);
  SetTextAndRefit(PrizeLabel[i], MultiLanguage("Claimed"));
  PrizeLabel[i]->setTextColor(Color4B::WHITE);
  // In the diamond icon's coordinates, since the label is its child; the word takes the place of
  // the icon made transparent above.
  PrizeLabel[i]->setPosition(3, 12);
  TPSprite::setTPTexture(RowTab[i], kTabClaimed);
}

// Undoes the pressed look: the text sits 10 above the middle on the normal picture and at the
// middle on the pressed one.
void AchievementPopup::ReleaseClaimButton(int i) {
  ui::Button* b = ClaimButton[i];
  showOnButton(b, kClaim);
  const Size s = b->getContentSize();
  ClaimLabel[i]->setPosition(s.width / 2, s.height / 2 + 10);
}

void AchievementPopup::PurchaseButtonPressed(Object* sender, TouchType type) {
  auto* button = dynamic_cast<ui::Button*>(sender);
  if (!button || TapsBlocked() || button->getOpacity() != kAvailable) return;
  const int row = button->getTag() - kClaimTagBase;
  // Tag 10007 gives row 7. The last test makes sure that row's button really is the sender before
  // anything is paid for it.
  if (row < 0 || row >= kAchievementRows || ClaimButton[row] != button) return;
  const Size s = button->getContentSize();
  switch (type) {
    case TouchType::BEGAN:
      showOnButton(button, kClaimPressed);
      ClaimLabel[row]->setPosition(s.width / 2, s.height / 2);
      break;
    case TouchType::CANCELED:
      ReleaseClaimButton(row);
      break;
    case TouchType::ENDED:
      // The pressed picture stays on until Claim's first delayed step releases the button.
      Claim(row);
      break;
    default:
      break;
  }
}

// The store is settled before any effect starts, so closing the popup during the animation loses
// neither the flag nor the diamonds.
void AchievementPopup::Claim(int row) {
  // The store decides: a row claimed already (by an earlier popup) pays nothing.
  if (savestore::getBool(claimKey(row))) return;
  PurchaseTapSound();
  TapEffect(ClaimButton[row]);
  {
    // The flag and the diamonds reach the disk together; the icons that follow only show them.
    savestore::Batch together;
    savestore::setBool(claimKey(row), true);
    savestore::flush();
    INCTotalDiamond(kAchievementTable[row].diamonds);
  }
  Sprite* icon = DiamondIcon[row];
  // The icon's position is relative to its tab, which scrolling may have moved; going through
  // world space gives the spot in the popup where it is seen now.
  ItemGotoPanelShow(this, kDiamonds, convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition())));
  // Outlasts both delayed steps below, the later of which runs at 0.6 s, so taps stay blocked
  // until the list is re-stacked.
  BusyFor(0.65f);
  After(0.3f, [this, row] {
    ShowClaimed(row, true);
    ReleaseClaimButton(row);
  });
  // The check mark starts growing at 0.3 s and takes 0.3 s, so the row sinks just as the mark is
  // full.
  After(0.6f, [this] { AchievementDoneAction(); });
}
