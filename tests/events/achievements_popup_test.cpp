// The achievements popup: its rows' texts, rings and looks, the order the rows are stacked in,
// and claims: once per row, the diamonds with the flag, a claimed row never claimable again.
#include <string>
#include <vector>

#include "engine/sprite.h"
#include "tests/events/goals_fixture.h"
#include "ui/number_format.h"

namespace {

class AchievementsTest : public GoalsTest {
 protected:
  void SetUp() override {
    GoalsTest::SetUp();
    clearAchievements();
  }
  std::vector<int> slots(AchievementPopup* p) const {
    std::vector<int> rows;
    for (int k = 0; k < kAchievementRows; ++k) rows.push_back(p->RowInSlot(k));
    return rows;
  }
};

TEST_F(AchievementsTest, RowsShowTheirTextsPrizesAndStoredProgress) {
  for (int k = 0; k < 18; ++k) savestore::setDouble(savestore::key("setAchieventCoinProgressValue%d", k), 1000.0 * (k + 1));
  setProgress(7, 37.6f);
  setProgress(19, 200);
  setProgress(30, 99.4f);
  openFloor();
  AchievementPopup* p = openAchievements();
  ASSERT_NE(p, nullptr);
  auto make = [](int goal, const char* gap, const char* end) {
    return "Make" + std::string(gap) + valueConverter(goal, false) + " Coins" + end + " ";
  };
  struct Row {
    int row;
    std::string title, description, prize, percent;
  };
  const Row rows[] = {
      {0, "Cup Cake Floor", "Start Cup Cake Production ", "x3", "0%"},
      {7, "Waffle Floor", "Start Waffle Production ", "x10", "38%"},
      {24, "Honor King", "Gain 1 B Honor Points ", "x8", "0%"},
      {25, "Let's Start", make(1000, " ", " "), "x4", "0%"},
      {30, "Billion Century", make(6000, " ", " "), "x7", "99%"},
      {33, "A-Qua", make(9000, "  ", " "), "x8", "0%"},
      {35, "Coin Solvency", make(11000, "  ", ""), "x9", "0%"},
      {42, "Coins Crush", make(18000, " ", ""), "x12", "0%"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(p->TitleLabel[r.row]->getString(), r.title);
    EXPECT_EQ(p->DescriptionLabel[r.row]->getString(), r.description);
    EXPECT_EQ(p->PrizeLabel[r.row]->getString(), r.prize);
    EXPECT_EQ(p->PercentLabel[r.row]->getString(), r.percent);
    EXPECT_EQ(p->ClaimButton[r.row]->getOpacity(), 0) << "not claimable below 100";
    EXPECT_EQ(p->StateOf(r.row), RowState::InProgress);
  }
  // Above 100 is shown unchanged and claimable; the ring goes, the diamond lights.
  EXPECT_EQ(p->PercentLabel[19]->getString(), "200%");
  EXPECT_EQ(p->StateOf(19), RowState::Claimable);
  EXPECT_EQ(p->ClaimButton[19]->getOpacity(), 255);
  EXPECT_EQ(p->RingBack[19]->getPosition(), kParked);
  EXPECT_EQ(p->DiamondIcon[19]->getPictureName(), "AchivementDiamondSelected.png");
  EXPECT_TRUE(stage::missingPictures().empty()) << *stage::missingPictures().begin();
}

TEST_F(AchievementsTest, ClaimableRowsComeFirstThenRowsInProgressThenClaimedRows) {
  struct Case {
    const char* name;
    std::vector<int> done, claimed;  // claimed rows are done too
    std::vector<int> flagOnly;       // a claim flag on a row not done
    std::vector<int> top;            // the rows of the first slots
    int last;                        // the row of the last slot
  };
  const std::vector<Case> cases = {
      {"nothing done", {}, {}, {}, {0, 1, 2}, 42},
      {"one done", {5}, {}, {}, {5, 0, 1, 2, 3, 4, 6}, 42},
      {"done rows keep their row order", {42, 3, 17}, {}, {}, {3, 17, 42, 0, 1}, 41},
      {"claimed rows sink", {}, {0, 1}, {}, {2, 3}, 1},
      {"all three groups", {40, 9}, {4, 12}, {}, {9, 40, 0, 1, 2, 3, 5}, 12},
      {"a claim flag on a row not done leaves it in progress", {}, {}, {0}, {0, 1}, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearAchievements();
    for (int r : c.done) setProgress(r, 100);
    for (int r : c.claimed) {
      setProgress(r, 150);
      setClaimed(r);
    }
    for (int r : c.flagOnly) setClaimed(r);
    savestore::flush();
    openFloor();
    AchievementPopup* p = openAchievements();
    ASSERT_NE(p, nullptr);
    const std::vector<int> order = slots(p);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + static_cast<long>(c.top.size())), c.top);
    EXPECT_EQ(order.back(), c.last);
    EXPECT_EQ(p->RowTab[static_cast<size_t>(order[0])]->getPositionY(), 6083);
    EXPECT_EQ(p->RowTab[static_cast<size_t>(order.back())]->getPositionY(), 77);
  }
}

TEST_F(AchievementsTest, AClaimPaysItsDiamondsOnceAndTheRowIsNeverClaimableAgain) {
  setProgress(3, 100);
  setProgress(10, 100);
  savestore::flush();
  openFloor();
  AchievementPopup* p = openAchievements();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->RowInSlot(0), 3);
  // A real tap on the top row's button: paid at once, with its flag, on disk.
  tapNode(p->ClaimButton[3]);
  EXPECT_EQ(getTotalDiamond(), 3);
  EXPECT_TRUE(claimed(3));
  stage::Settings::getInstance()->reopenFromDisk();
  EXPECT_EQ(getTotalDiamond(), 3);
  EXPECT_TRUE(claimed(3));
  // A second claim inside the 0.65 s lock is ignored; row 10 stays claimable.
  wait(0.3);
  pressClaim(p, 10);
  pressClaim(p, 3);
  EXPECT_EQ(getTotalDiamond(), 3);
  EXPECT_FALSE(claimed(10));
  // The claimed look at 0.3 s, the row at the bottom at 0.6 s.
  wait(0.1);
  EXPECT_EQ(p->ClaimButton[3]->getPosition(), kParked);
  EXPECT_EQ(p->PrizeLabel[3]->getString(), "Claimed");
  EXPECT_EQ(p->RowTab[3]->getPictureName(), "Achievement_Tab2.png");
  wait(0.3);
  EXPECT_EQ(p->StateOf(3), RowState::Claimed);
  EXPECT_EQ(p->RowInSlot(42), 3);
  EXPECT_EQ(p->RowInSlot(0), 10);
  // Its button, parked, pays nothing even when called; row 10 pays after the lock.
  pressClaim(p, 3);
  EXPECT_EQ(getTotalDiamond(), 3);
  pressClaim(p, 10);
  EXPECT_EQ(getTotalDiamond(), 15);
  // The invisible button of a row in progress does nothing.
  wait(1);
  pressClaim(p, 0);
  EXPECT_EQ(getTotalDiamond(), 15);
  EXPECT_FALSE(claimed(0));

  // Reopened: both rows claimed at the bottom, their buttons gone.
  tapNode(p->CloseButton);
  wait(1);
  ASSERT_EQ(achievements(), nullptr);
  p = openAchievements();
  ASSERT_NE(p, nullptr);
  for (int row : {3, 10}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(p->StateOf(row), RowState::Claimed);
    EXPECT_EQ(p->ClaimButton[static_cast<size_t>(row)]->getPosition(), kParked);
    EXPECT_EQ(p->ClaimButton[static_cast<size_t>(row)]->getOpacity(), 0);
    EXPECT_FLOAT_EQ(p->CheckMark[static_cast<size_t>(row)]->getScale(), 1);
    pressClaim(p, row);
  }
  EXPECT_EQ(p->RowInSlot(41), 3);
  EXPECT_EQ(p->RowInSlot(42), 10);
  wait(1);
  EXPECT_EQ(getTotalDiamond(), 15);
}

TEST_F(AchievementsTest, TheCloseSlidesItAwayAndTheBackKeyDoesNothing) {
  openFloor();
  AchievementPopup* p = openAchievements();
  ASSERT_NE(p, nullptr);
  wait(1.5);
  pressBack();
  wait(1);
  EXPECT_EQ(achievements(), p);
  tapNode(p->CloseButton);
  EXPECT_TRUE(p->IsBusy());
  wait(0.3);
  EXPECT_EQ(achievements(), p) << "the close waits 0.4 s";
  EXPECT_EQ(floor_->TopThumb[2]->getOpacity(), 254);
  wait(0.2);
  EXPECT_EQ(floor_->TopThumb[2]->getOpacity(), 255) << "the floor's closing hook ran";
  wait(0.5);
  EXPECT_EQ(achievements(), nullptr);
}

}  // namespace
