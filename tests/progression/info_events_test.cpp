// The info popup's Events page: each floor's card and list from its upgrade count, the landmarks
// from the smallest level, the item texts, what an open list lets through, the hint once, close.
#include <string>
#include <vector>

#include "tests/progression/info_fixture.h"
#include "tests/support/label_find.h"

using stage::Vec2;

namespace {

// A page that is not on show is moved out here instead of being hidden, so these tests tell the
// page on show by its position: (0, 0) for it, this point for the others.
const Vec2 kParkedAt(100000, 100000);

// A level is the upgrade count divided by 50 and rounded down, and the progress runs to the next
// multiple of 50. With 123 upgrades the level is 2, the next is 3 and the goal is 150; exactly 50
// already counts as level 1, with 100 as its goal.
TEST_F(InfoTest, EachFloorsCardShowsItsLevelTheNextAndItsProgress) {
  struct Case {
    int upgrades;
    const char* level;
    const char* next;
    const char* progress;
  };
  // Floors 0..9 in order; the card of floor 4 has the wide name box.
  const Case cases[10] = {
      {0, "0", "1", "> 0/50 >"},         {123, "2", "3", "> 123/150 >"}, {5000, "100", "101", "> 5000/5050 >"},
      {49, "0", "1", "> 49/50 >"},       {50, "1", "2", "> 50/100 >"},   {250, "5", "6", "> 250/300 >"},
      {99, "1", "2", "> 99/100 >"},      {7000, "140", "141", "> 7000/7050 >"},
      {1, "0", "1", "> 1/50 >"},         {100, "2", "3", "> 100/150 >"},
  };
  // One count per floor, in floor order, so that index i means the same floor in the cases, the
  // cards and the labels.
  std::vector<int> upgrades;
  for (const Case& c : cases) upgrades.push_back(c.upgrades);
  levels(upgrades);
  MCP_info* p = open();
  EXPECT_EQ(p->EventsLayer->getPosition(), Vec2(0, 0));
  EXPECT_EQ(p->CountryLayer->getPosition(), kParkedAt);
  EXPECT_EQ(p->ProfileLayer->getPosition(), kParkedAt);
  EXPECT_EQ(p->TopBoxLabel->getString(), "625/625");
  for (size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p->LevelLabel[i]->getString(), cases[i].level);
    EXPECT_EQ(p->NextLevelLabel[i]->getString(), cases[i].next);
    EXPECT_EQ(p->ProgressLabel[i]->getString(), cases[i].progress);
    // Two columns of five, floor 0 top left, floor 1 top right.
    const Vec2 at = p->MileStoneCard[i]->getPosition();
    // The column is i % 2 and the row is i / 2 in whole numbers, 97 lower each time: floor 7
    // stands in row 3, at x 457 and y 845 - 291 = 554.
    EXPECT_FLOAT_EQ(at.x, i % 2 == 0 ? 182 : 457);
    EXPECT_FLOAT_EQ(at.y, 845 - static_cast<float>(i / 2) * 97);
  }
  // The levels are also kept as plain numbers, in floor order, and must agree with the label texts
  // above.
  EXPECT_EQ(p->MileStoneLevels, (std::vector<int>{0, 2, 100, 0, 1, 5, 1, 140, 0, 2}));
}

// One floor that lags holds the landmark back, however far the other nine are. In the first case
// 120 and 100 upgrades both give level 2 while the rest stand at 3 or more, so the landmark is 2
// and two icons are marked.
TEST_F(InfoTest, TheLandmarkLevelIsTheSmallestAndItsFloorsIconsAreMarked) {
  struct Case {
    std::vector<int> upgrades;
    int landmark;
  };
  const Case cases[] = {
      {{300, 260, 250, 120, 400, 999, 100, 5000, 280, 150}, 2},  // floors 3 and 6 at level 2
      {{5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000}, 100},
      {{900, 900, 900, 900, 900, 900, 900, 900, 900, 0}, 0},  // a floor still locked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.landmark);
    levels(c.upgrades);
    MCP_info* p = open();
    EXPECT_EQ(p->LandmarkLevel, c.landmark);
    EXPECT_EQ(p->GetBagLevel(), c.landmark);
    EXPECT_EQ(p->LandmarkCounter->getString(), std::to_string(c.landmark));
    for (int i = 0; i < 10; ++i) {
      // The same whole division as for the cards. When all floors share the level every icon is
      // marked; in the last case only floor 9 is, at level 0.
      const bool marked = c.upgrades[static_cast<size_t>(i)] / 50 == c.landmark;
      EXPECT_EQ(p->SmallFloorIcon[static_cast<size_t>(i)]->getPictureName(),
                (marked ? "MS_SmallFood_S_" : "MS_SmallFood_") + std::to_string(i) + ".png")
          << "floor " << i;
    }
    // Each icon's centre is the previous icon's right edge plus its gap.
    const float gaps[9] = {26, 23, 21, 21, 23, 23, 23, 23, 26};
    // The first icon's fixed x anchors the row: each later position depends on the one before it,
    // so a changed picture width shifts all the icons after it.
    EXPECT_FLOAT_EQ(p->SmallFloorIcon[0]->getPositionX(), 115);
    for (size_t i = 1; i < 10; ++i)
      EXPECT_FLOAT_EQ(p->SmallFloorIcon[i]->getPositionX(), p->SmallFloorIcon[i - 1]->getBoundingBox().getMaxX() + gaps[i - 1]);
    // Its list: the landmarks below that level are reached.
    tapNode(p->LandmarkPicture);
    wait(0.5);
    ASSERT_EQ(p->ListButtons.size(), 100u);
    // At landmark level 2 items 0 and 1 are reached; at 0 none is, and at 100 all are.
    for (int k = 0; k < 100; ++k)
      EXPECT_EQ(p->ListButtons[static_cast<size_t>(k)]->getCurrentPictureName(),
                k < c.landmark ? "MS_Inside_Box_Enable.png" : "MS_Inside_Box_Disable.png") << k;
    p->removeFromParent();
  }
}

// Item k is reached when k is below the level, so the number of reached items equals the level, up
// to the 100 items a list has.
TEST_F(InfoTest, AListsItemsAreReachedUpToTheLevelAndLockedFromIt) {
  levels({0, 123, 5000, 49, 50, 250, 99, 7000, 1, 100});
  struct Case {
    int floor;  // -1: the landmarks
    int reached;
  };
  // Floor 7 stands at level 140 but can show only 100 reached items. The landmarks show none,
  // because floors 0, 3 and 8 are still at level 0.
  const Case cases[] = {{0, 0}, {1, 2}, {2, 100}, {3, 0}, {4, 1},  {5, 5},
                        {6, 1}, {7, 100}, {8, 0}, {9, 2}, {-1, 0}};
  MCP_info* p = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.floor);
    if (c.floor < 0)
      tapNode(p->LandmarkPicture);
    else
      tapNode(p->MileStoneCard[static_cast<size_t>(c.floor)]);
    wait(0.5);
    ASSERT_EQ(p->getChildByTag(MCP_info::kListTag), p->ListLayer);
    EXPECT_FLOAT_EQ(p->ListLayer->getScale(), 1);
    EXPECT_EQ(p->OpenFloor, c.floor);
    // The landmarks have no entry in the floor names, so -1 must be caught before it is used as an
    // index.
    EXPECT_EQ(textOf(p->ListTitle), c.floor < 0 ? "Landmarks" : p->FloorNames[static_cast<size_t>(c.floor)]);
    ASSERT_EQ(p->ListButtons.size(), 100u);
    for (int k = 0; k < 100; ++k) {
      stage::ui::Button* item = p->ListButtons[static_cast<size_t>(k)];
      const bool reached = k < c.reached;
      EXPECT_EQ(item->getTag(), 1000 + k);
      EXPECT_EQ(item->getCurrentPictureName(), reached ? "MS_Inside_Box_Enable.png" : "MS_Inside_Box_Disable.png") << k;
      // All landmark items share one pair of pictures, while a floor's items carry the floor
      // number in the picture name.
      const std::string icon = c.floor < 0 ? (reached ? "MS_CokkingIMG.png" : "MS_CokkingDisable.png")
                                           : (reached ? "PM_HonorItem_" : "PM_HonorItem_Disable_") +
                                                 std::to_string(c.floor) + ".png";
      EXPECT_EQ(spritesShowing(item, icon).size(), 1u) << k;
      // The badge counts from 0, the requirement in levels from 50.
      EXPECT_EQ(textOf(item->getChildByTag(10)->getChildren().front()), std::to_string(k));
      // Item 0 asks for 50 upgrades and item 99 for 5000, which fits the rule above: item k needs
      // level k + 1.
      EXPECT_EQ(testsupport::findLabel(item, std::to_string(50 * (k + 1)), false).size(), 1u) << k;
    }
    // Rows of four from the top left; the container holds the 25 rows.
    EXPECT_EQ(p->ListButtons[0]->getPosition(), Vec2(68, 3310));
    // Item 99 is in row 24, column 3, with a step of 135 both ways: x is 68 + 405 and y is 3310 -
    // 3240.
    EXPECT_EQ(p->ListButtons[99]->getPosition(), Vec2(473, 70));
    EXPECT_FLOAT_EQ(p->ListView->getInnerContainerSize().height, 3395);
    // Its close button scales it out and away.
    tapNode(p->ListCloseButton);
    // The buttons are dropped from the vector at the tap itself, before the layer has gone, so an
    // index into it is no longer valid while the list scales out.
    EXPECT_TRUE(p->ListButtons.empty());
    wait(0.5);
    EXPECT_EQ(p->getChildByTag(MCP_info::kListTag), nullptr);
    wait(0.3);
  }
}

// The number in the title is the item's index plus 1, and a locked item shows its title and reward
// just as a reached one does.
TEST_F(InfoTest, AnItemTapShowsItsTitleAndRewardReachedOrLocked) {
  levels({0, 0, 60, 0, 0, 0, 0, 0, 0, 0});  // floor 2: item 0 reached, the rest locked
  struct Case {
    int floor;
    int item;
    const char* title;
    const char* reward;
  };
  const Case cases[] = {
      {2, 0, "Fresh 1", "COOKIES Floor Profit X2"},
      {2, 1, "Fresh 2", "COOKIES Floor Profit X3"},
      {4, 5, "Chocolaty 6", "CHOCO CUP CAKE Floor Profit X3"},
      {-1, 4, "Dessert 5", "All floor profit X2"},
      {-1, 0, "Dessert 1", "All floor profit X2"},
  };
  MCP_info* p = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.floor) + " item " + std::to_string(c.item));
    // The landmarks are opened from a small floor icon here, not from the picture as in the other
    // tests; both lead to the same list.
    if (c.floor < 0)
      tapNode(p->SmallFloorIcon[3]);
    else
      tapNode(p->MileStoneCard[static_cast<size_t>(c.floor)]);
    wait(0.5);
    ASSERT_NE(p->ListLayer, nullptr);
    // Each newly opened list starts with no reward shown, also after an item was tapped in the
    // list before it.
    EXPECT_FALSE(p->ListRewardLabel->isVisible());
    // Empties the record after the list has opened, so the sound found below can only come from
    // the item tap.
    stage::Audio::getInstance()->clearRecord();
    tapNode(p->ListButtons[static_cast<size_t>(c.item)]);
    EXPECT_EQ(p->ListTitleLabel->getString(), c.title);
    EXPECT_EQ(p->ListRewardLabel->getString(), c.reward);
    EXPECT_TRUE(p->ListRewardLabel->isVisible());
    EXPECT_EQ(p->ListTitleLabel->getPosition(), Vec2(307, 662));
    EXPECT_EQ(p->ListTitleLabel->getDimensions(), stage::Size(320, 40));
    EXPECT_TRUE(effectPlayed("arrow tap.mp3"));
    tapNode(p->ListCloseButton);
    wait(0.8);
  }
}

TEST_F(InfoTest, AnOpenListTakesOnlyItsCloseButton) {
  levels({100, 100, 100, 100, 100, 100, 100, 100, 100, 100});
  MCP_info* p = open();
  tapNode(p->MileStoneCard[3]);
  wait(0.5);
  stage::Layer* list = p->ListLayer;
  ASSERT_EQ(p->OpenFloor, 3);
  // The cards, the landmark picture, the tabs and the popup's close lie under the list.
  for (stage::Node* under : std::vector<stage::Node*>{p->MileStoneCard[5], p->LandmarkPicture, p->TabButton[1],
                                                      p->TabButton[2], p->CloseButton}) {
    tapNode(under);
    wait(0.5);
    EXPECT_EQ(p->ListLayer, list);
    EXPECT_EQ(p->OpenFloor, 3);
  }
  // The tab taps did not get through either: the Events tab is still the selected one.
  EXPECT_EQ(p->TabButton[0]->getName(), "YELLOW");
  EXPECT_TRUE(hub.calls.empty());
  // Once the list is closing, its items answer nothing (the taps above reached its items).
  p->ListRewardLabel->setVisible(false);
  // The pointer is taken before the close tap, because that tap empties the vector. The label was
  // hidden first, so it could only be visible again through this item's tap.
  stage::ui::Button* first = p->ListButtons[0];
  tapNode(p->ListCloseButton);
  frame();
  tapNode(first);
  EXPECT_FALSE(p->ListRewardLabel->isVisible());
}

// A tab's name doubles as its state, YELLOW for the selected one and BLUE for the others. The
// second case taps the tab that is already selected and expects nothing to change.
TEST_F(InfoTest, TabsSwitchPagesAndTheSelectedTabDoesNothing) {
  MCP_info* p = open();
  struct Case {
    int tab;
    int shown;
  };
  const Case cases[] = {{1, 1}, {1, 1}, {2, 2}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    stage::Audio::getInstance()->clearRecord();
    tapNode(p->TabButton[static_cast<size_t>(c.tab)]);
    stage::Node* pages[] = {p->EventsLayer, p->CountryLayer, p->ProfileLayer};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(pages[i]->getPosition(), i == c.shown ? Vec2(0, 0) : kParkedAt);
      EXPECT_EQ(p->TabButton[static_cast<size_t>(i)]->getName(), i == c.shown ? "YELLOW" : "BLUE");
    }
    wait(0.5);
  }
  // By number: anything but 1 and 2 shows the Events page.
  for (int t : {2, 7, -1}) {
    p->ResetLayer(t);
    EXPECT_EQ(p->EventsLayer->getPosition(), t == 2 ? kParkedAt : Vec2(0, 0));
  }
}

TEST_F(InfoTest, TheHintComesOnTheFirstOpeningOnly) {
  // Puts the saved game back to the state before any opening, since the hint depends on this flag
  // alone.
  savestore::setBool(MCP_info::kHintFlag, false);
  savestore::flush();
  MCP_info* first = open();
  std::vector<OlvekHint*> hints = findAll<OlvekHint>(first);
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0]->getLocalZOrder(), 300);
  EXPECT_EQ(hints[0]->getHintNumber(), 2);
  EXPECT_EQ(hints[0]->getLabel()->getString(), "Hey, Events Will Trace The Progress Of Your Munchmill");
  // Reads the settings again from disk, so the check sees what the opening really wrote and not a
  // value held in memory.
  stage::Settings::getInstance()->reopenFromDisk();
  EXPECT_TRUE(savestore::getBool(MCP_info::kHintFlag)) << "on disk at the opening";
  // Over the popup it takes the taps: a card under it opens no list.
  tapNode(first->MileStoneCard[0]);
  wait(0.5);
  EXPECT_EQ(first->getChildByTag(MCP_info::kListTag), nullptr);
  first->removeFromParent();
  // The flag is now set, so this opening must come without the hint.
  MCP_info* second = open();
  EXPECT_TRUE(findAll<OlvekHint>(second).empty());
}

TEST_F(InfoTest, CloseSlidesThePopupOutAndCallsTheFloorOnce) {
  MCP_info* p = open();
  // Keeps the popup alive after it leaves its parent, so that its parent can still be checked at
  // the end; the release below balances it.
  p->retain();
  tapNode(p->CloseButton);
  wait(0.3);
  EXPECT_TRUE(hub.calls.empty());
  tapNode(p->CloseButton);  // touch is off for a second
  wait(0.2);
  // The floor is called between 0.3 and 0.5 s after the first tap, not at the tap itself.
  EXPECT_EQ(hub.calls, (std::vector<std::string>{"closed"}));
  wait(1.5);
  EXPECT_EQ(p->getParent(), nullptr);
  // A call from the second tap would have come well within this wait, so a single entry shows that
  // the tap was ignored.
  EXPECT_EQ(hub.calls, (std::vector<std::string>{"closed"}));
  p->release();
}

}  // namespace
