// The info popup's Events page: a card per floor with its milestone level, the landmarks box with
// the smallest of those levels, and the 100-item lists they open. Display only: the milestones'
// effects belong to the floor.
#include <algorithm>
#include <cstdlib>
#include <cstdio>

#include "core/saved_game.h"
#include "core/text_format.h"
#include "progression/info_tables.h"
#include "progression/mcp_info.h"
#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/multi_language.h"
#include "ui/tp_sprite.h"

using namespace stage;
using info_tables::kFloorTable;
using info_tables::kLevelsPerMilestone;
using layout::Build;
using layout::H;
using layout::W;
using layout::Widgets;

namespace {

const Color4B kLandmarkGreen(5, 255, 57, 255);
const Color4B kListBrown(48, 0, 0, 255);
// Button pictures of a list item: the first for a milestone already reached, the second for one
// still locked.
const char* const kItemEnabled = "MS_Inside_Box_Enable.png";
const char* const kItemDisabled = "MS_Inside_Box_Disable.png";
constexpr int kItemsPerRow = 4;
// Distance between item centres in the lists, the same across and down.
constexpr float kItemStep = 135;

// For 73 upgrades and a target of 100 the text is "> 73/100 >". Two ints of any size fit the
// buffer.
std::string Progress(int upgrades, int target) {
  char text[64];
  std::snprintf(text, sizeof text, "> %d/%d >", upgrades, target);
  return text;
}
std::string Ratio(int a, int b) {
  char text[64];
  std::snprintf(text, sizeof text, "%d/%d", a, b);
  return text;
}

constexpr int kFloorCount = static_cast<int>(kFloorTable.size());

// The rows on floor i's card, its level m of n upgrades.
std::vector<layout::Row> CardRows(int i, int n, int m, float nameHeight) {
  // Floor 4 has the longest name and gets a larger text box. CreateMileStone makes the same test
  // for nameHeight, which moves the speed line down below the name, so the two must agree.
  const bool wide = i == 4;
  // With n = 120 and m = 2 the rounds show 2 and 3, and the progress reads "> 120/150 >", as the
  // next milestone needs 50 * 3 upgrades. The speed text is the same on every card.
  return {
      layout::Picture("food", format("MS_BidFood_%d.png", i)).At(W(0.5f), H(0.5f)),
      layout::Label("name", kFloorTable[static_cast<size_t>(i)].name).Anchor(0.5f, 1).At(W(0.5f), H(1, -5))
          .Style(Text(50, wide ? 150 : 100, wide ? 30 : 20).Colour(0, 0, 23)),
      layout::Label("speed", format("PROFIT SPEED X%d", 2)).Anchor(0.5f, 1).At(W(0.5f, 15), H(1, -5 - nameHeight))
          .Style(Text(50, 140, 35).Colour(109, 0, 44)),
      layout::Picture("levelRound", "MS_YellowSmallRound.png").At(89, 27),
      layout::Label("level", format("%d", m)).In("levelRound").At(W(0.5f), H(0.5f)).Style(Text(30).Colour(124, 8, 0).Bold()),
      layout::Picture("nextRound", "MS_RedSmallRound.png").At(218, 27),
      layout::Label("next", format("%d", m + 1)).In("nextRound").At(W(0.5f), H(0.5f)).Style(Text(30).Bold()),
      layout::Label("progress", Progress(n, kLevelsPerMilestone * (m + 1))).At(152, 27)
          .Style(Text(30, 100, 30).Colour(0, 79, 99)),
  };
}

}  // namespace

// Fills the names, adjectives and levels that the lists read later, so it has to run before a list
// is opened.
void MCP_info::CreateMileStone() {
  for (size_t i = 0; i < kFloorTable.size(); ++i) {
    FloorNames[i] = kFloorTable[i].name;
    FloorAdjectives[i] = kFloorTable[i].adjective;
  }
  const Widgets top = Build(EventsLayer, {
      layout::Label("title", "Events").At(309, 925).Style(Text(40, 200, 40).Bold()),
      layout::Picture("topBox", "MS_TopBox.png").At(80, 922),
      layout::Label("topLabel", Ratio(625, 625)).In("topBox").Anchor(0, 0.5f).At(45, 23)
          .Style(Text(25).Align(TextHAlignment::LEFT).Bold()),
  });
  TopBoxLabel = top.label("topLabel");

  // The loop below appends one level per floor, so the index is the floor number. Without the
  // clear a second run would leave old levels in front and shift that match.
  MileStoneLevels.clear();
  float x = 182, y = 845;
  for (int i = 0; i < kFloorCount; ++i) {
    const int n = getHowManyTimeUpgrade_Floor(i);
    // Whole milestones only: 49 upgrades give level 0, 50 give 1, and 149 give 2.
    const int m = n / kLevelsPerMilestone;
    MileStoneLevels.push_back(m);
    Sprite* card = TPSprite::create("MS_MileStoneHolder.png");
    card->setPosition(x, y);
    EventsLayer->addChild(card);
    const size_t k = static_cast<size_t>(i);
    MileStoneCard[k] = card;
    const float nameHeight = i == 4 ? 30 : 20;
    const Widgets on = Build(card, CardRows(i, n, m, nameHeight));
    LevelLabel[k] = on.label("level");
    NextLevelLabel[k] = on.label("next");
    ProgressLabel[k] = on.label("progress");
    const Size cs = card->getContentSize();
    // Two columns: an even floor moves the next card to the right, an odd one goes back left and
    // down a row, so ten floors make five rows.
    if (i % 2 == 1) {
      x -= cs.width + 10;
      y -= cs.height + 9;
    } else {
      x += cs.width + 10;
    }
  }
  // Taken after the loop, when all floors' levels are in; the counter and the small icons below
  // depend on it.
  LandmarkLevel = GetBagLevel();

  const Widgets box = Build(EventsLayer, {
      layout::Picture("box", "MS_YellowBOX.png").At(323, 350),
      layout::Picture("picture", "MS_CokkingIMG.png").In("box").At(55, 55),
      layout::Picture("counterBack", "MS_BagCounterBG.png").In("picture").At(20, 18),
      layout::Label("counter", format("%d", LandmarkLevel)).In("counterBack").At(W(0.5f), H(0.5f)).Style(Text(35)),
      layout::Label("have", "HAVE        OF EACH BUSINESS TO GET:").In("box").At(244, 35)
          .Style(Text(20).Colour(116, 0, 0)),
      layout::Label("fifty", "50").In("box").At(157, 35).Style(Text(17).Colour(kLandmarkGreen).Outline(Color4B::BLACK, 2)),
      layout::Label("all", "ALL BUSINESS\nPROFIT SPEED X 2").In("box").At(456, 28)
          .Style(Text(25).Colour(kLandmarkGreen).Outline(Color4B::BLACK, 2)),
      layout::Picture("advice", "MS_OrangeBOX.png").At(320, 272),
      layout::Label("adviceText", "Hey Boss, Complete These Events To Get Aewsome Benefits").In("advice").At(285, 28)
          .Box(W(1, -30), H(1)).Style(Text(25).Colour(58, 0, 16)),
      layout::Picture("line", "MS_Line.png").At(318, 410),
  });
  LandmarkBox = box.sprite("box");
  LandmarkPicture = box.sprite("picture");
  LandmarkCounter = box.label("counter");

  float iconX = 115;
  for (size_t i = 0; i < kFloorTable.size(); ++i) {
    // The landmark level is the smallest of all, so this holds just for the floors at that
    // minimum, those that hold the next landmark back. At least one floor always meets it. With
    // levels 3, 1 and 2 it would be the second.
    const bool atLandmark = MileStoneLevels[i] <= LandmarkLevel;
    Sprite* icon = TPSprite::create(format(atLandmark ? "MS_SmallFood_S_%d.png" : "MS_SmallFood_%d.png", static_cast<int>(i)));
    icon->setPosition(iconX, 70);
    LandmarkBox->addChild(icon);
    SmallFloorIcon[i] = icon;
    // The next icon's centre is measured from this icon's right edge, so pictures of different
    // widths need their own gap from the table.
    iconX = icon->getBoundingBox().getMaxX() + kFloorTable[i].iconGap;
  }
}

// A landmark needs every floor to reach the level, hence the minimum: 4, 2 and 7 give 2. An empty
// list returns 0, as there would be no element to read.
int MCP_info::GetBagLevel() const {
  if (MileStoneLevels.empty()) return 0;
  return *std::min_element(MileStoneLevels.begin(), MileStoneLevels.end());
}

// The first hit wins and ends the search. The landmark picture and the small floor icons all open
// the landmarks list; only a floor's card opens that floor's own list.
void MCP_info::EventsTap(const Vec2& at) {
  auto free = [](Node* n) { return n->getNumberOfRunningActions() == 0; };
  if (isTapped(LandmarkPicture, at, false) && free(LandmarkPicture)) {
    TapEffect(LandmarkPicture);
    SecondPopupTap();
    CreateFactoryShopPopupBAG();
    return;
  }
  for (size_t i = 0; i < kFloorTable.size(); ++i) {
    if (isTapped(MileStoneCard[i], at, false) && free(MileStoneCard[i])) {
      TapEffect(MileStoneCard[i]);
      SecondPopupTap();
      CreateFactoryShopPopup(static_cast<int>(i));
      return;
    }
    if (isTapped(SmallFloorIcon[i], at, false) && free(SmallFloorIcon[i])) {
      TapEffect(SmallFloorIcon[i]);
      SecondPopupTap();
      CreateFactoryShopPopupBAG();
      return;
    }
  }
}

// --- the lists --------------------------------------------------------------------------------------

void MCP_info::CreateFactoryShopPopup(int floor) {
  // Refuses an index outside the table. A negative one would open the landmarks list instead, and
  // one past the end would read beyond the level and name arrays.
  if (floor < 0 || floor >= kFloorCount) return;
  OpenList(floor);
}

void MCP_info::CreateFactoryShopPopupBAG() { OpenList(-1); }

// floor -1 is the landmarks list.
void MCP_info::OpenList(int floor) {
  // Both kinds of list share this layout and differ in title, icons and the level that unlocks
  // items.
  const bool landmarks = floor < 0;
  // Only one list exists at a time. The old layer goes with its buttons, so the pointers to them
  // are dropped as well, and OpenFloor stays -1 until the new list is complete.
  removeChildByTag(kListTag);
  ListButtons.clear();
  OpenFloor = -1;

  ListLayer = Layer::create();
  addChild(ListLayer, kListZ, kListTag);
  // Starts at scale zero and is brought in by the entry effect at the end, once everything is in
  // place.
  ListLayer->setScale(0);
  const Widgets w = Build(ListLayer, {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Picture("inner", "MS_Inside_PopupBG.png").At(318, 531),
      layout::Picture("close", "Common_PopupCloseBTN_Small.png").At(584, 863),
      layout::Label("title", landmarks ? "Landmarks" : kFloorTable[static_cast<size_t>(floor)].name).In("inner")
          .At(W(0.5f), 690).Style(Text(35, 350, 35).Bold()),
      layout::Label("about", "Upgrade The Same Floor To Complete Different Events For More Advantage!").In("inner")
          .Anchor(0.5f, 1).At(307, 652).Style(Text(45, 500, 60).Colour(kListBrown).Bold()),
      layout::Label("reward", "CHOCO CUP CAKE Floor Profit X3").In("inner").Anchor(0.5f, 0).At(300, 588)
          .Style(Text(25, 400, 50).Align(TextHAlignment::CENTER, TextVAlignment::BOTTOM).Colour(kListBrown)).Hidden(),
  });
  // These now point into the new layer. ListTitleLabel is the line of advice under the heading,
  // which an item tap overwrites, and ListRewardLabel stays hidden until then.
  ListCloseButton = w.sprite("close");
  ListTitle = w.label("title");
  ListTitleLabel = w.label("about");
  ListRewardLabel = w.label("reward");

  ListView = ui::ScrollView::create();
  ListView->setDirection(ui::ScrollView::Direction::VERTICAL);
  ListView->setContentSize(Size(550, 535));
  ListView->setBounceEnabled(true);
  ListView->setScrollBarEnabled(false);
  ListView->setPosition(40, 217);
  ListLayer->addChild(ListView);

  // The number of milestones reached: with 3, items 0, 1 and 2 are open and item 3 is the first
  // locked one. A level at or above the item count leaves none locked.
  const int reached = landmarks ? LandmarkLevel : MileStoneLevels[static_cast<size_t>(floor)];
  const std::string icon = landmarks ? "MS_CokkingIMG.png" : format("PM_HonorItem_%d.png", floor);
  const std::string lockedIcon = landmarks ? "MS_CokkingDisable.png" : format("PM_HonorItem_Disable_%d.png", floor);
  for (int k = 0; k < kListItems; ++k) {
    const bool locked = k >= reached;
    ui::Button* item = ui::Button::create();
    ShowPicture(item, locked ? kItemDisabled : kItemEnabled);
    item->setTag(kItemTagBase + k);
    // Heights count from the bottom, so rows are numbered in reverse to put item 0 at the top.
    // With 100 items, item 0 is in row 24 at x 68, y 3310, and item 99 in row 0 at x 473, y 70.
    item->setPosition(Vec2((k % kItemsPerRow) * kItemStep + 68, ((kListItems - 1 - k) / kItemsPerRow) * kItemStep + 70));
    // The kind of list is captured by value, so each button still knows it after this method has
    // returned.
    item->addTouchEventListener([this, landmarks](Object* s, TouchType t) { ListItemPressed(s, t, landmarks); });
    ListView->addChild(item);
    ListButtons.push_back(item);

    const Size bs = item->getContentSize();
    Sprite* picture = TPSprite::create(locked ? lockedIcon : icon);
    picture->setPosition(bs.width / 2, bs.height / 2 + 10);
    picture->setScale(0.65f);
    item->addChild(picture);
    // The bounding box includes the 0.65 scale, so this is 10 above the lower edge of the picture
    // as drawn.
    const float under = picture->getPositionY() - picture->getBoundingBox().size.height / 2 + 10;
    // Item k needs 50 * (k + 1) upgrades, 50 for the first and 150 for the third. This agrees with
    // the lock test: 150 upgrades give level 3, which opens items 0 to 2.
    Build(item, {
        layout::Label("needs", format("%d", kLevelsPerMilestone * (k + 1))).Anchor(0.5f, 1).At(picture->getPositionX(), under)
            .Style(Text(30, 50, 30).Colour(132, 26, 47)),
        layout::Picture("badge", "MS_YellowSmallRound_inside.png").At(bs.width - 8, 8).Tag(10),
    });
    // Found again by its tag because the index label's font size comes from the badge's width.
    Node* badge = item->getChildByTag(10);
    const float badgeWidth = badge->getContentSize().width;
    Build(badge, {layout::Label("index", format("%d", k)).At(W(0.5f), H(0.5f))
                      .Style(Text(badgeWidth - 10).Colour(134, 48, 3).Bold())});
  }
  const Size view = ListView->getContentSize();
  // Nineteen rows past the view's first four, 143 each.
  ListView->setInnerContainerSize(Size(view.width, view.height + 143 * 20));

  // Remains -1 for the landmarks list; ListItemPressed uses it to pick the floor's names.
  OpenFloor = floor;
  PopupEntryWithScale(ListLayer);
}

void MCP_info::ShopButtonPressed(Object* sender, TouchType type) { ListItemPressed(sender, type, false); }
void MCP_info::BagButtonPressed(Object* sender, TouchType type) { ListItemPressed(sender, type, true); }

// Shows the tapped item's title and reward in the list's header. Locked items answer like open
// ones, since the lock only changes their pictures.
void MCP_info::ListItemPressed(Object* sender, TouchType type, bool landmarks) {
  if (type != TouchType::ENDED) return;
  auto* button = dynamic_cast<ui::Button*>(sender);
  if (!button) return;
  const int tag = std::abs(button->getTag());
  TapEffect(button);
  // The tap effect plays in any case, but without an open list there are no labels to write to.
  if (!getChildByTag(kListTag) || ListButtons.empty()) return;
  int k = -1;
  // Turns the tag back into the item's position in the list; a button that is not in the list
  // leaves k at -1 and is ignored.
  for (size_t i = 0; i < ListButtons.size(); ++i)
    if (ListButtons[i]->getTag() == tag) k = static_cast<int>(i);
  if (k < 0) return;
  // The floor list answers only while a floor's list is open.
  if (!landmarks && OpenFloor < 0) return;
  ArrowTapSound();
  // The longer advice text had a 500 by 60 box; the short item title gets a smaller one, set 10
  // higher to leave room for the reward line.
  ListTitleLabel->setDimensions(320, 40);
  ListTitleLabel->setPosition(307, 662);
  if (landmarks) {
    // Titles count from one, so item 0 is number 1. The landmark reward is the same for each item.
    ListTitleLabel->setString(MultiLanguage("Dessert") + " " + std::to_string(k + 1));
    ListRewardLabel->setString(MultiLanguage("All floor profit") + " X2");
  } else {
    // The guard above has ruled out a negative OpenFloor, so the cast gives a valid index.
    const size_t d = static_cast<size_t>(OpenFloor);
    ListTitleLabel->setString(FloorAdjectives[d] + " " + std::to_string(k + 1));
    // The factor alternates, 2 for even k and 3 for odd. On floor 0, item 3 is titled "Sweet 4"
    // and its reward ends in X3.
    ListRewardLabel->setString(FloorNames[d] + " " + MultiLanguage("Floor Profit") + " X" +
                               std::to_string(k % 2 == 0 ? 2 : 3));
  }
  // Built hidden; after the first tap it stays visible until the list is built anew.
  ListRewardLabel->setVisible(true);
}
