// The daily bonus on the real floor: its streak over calendar days, today's box and what each
// box pays, older saves read as they were written, and one payment a claim.
#include <ctime>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "shop/daily_bonus.h"
#include "shop/daily_streak.h"
#include "tests/shop/reward_fixture.h"

namespace {

class DailyBonusTest : public RewardTest {
 public:
  static std::time_t localNoon(int y, int m, int d) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return stage::makeTime(t);
  }
  void setDate(int y, int m, int d) { clock().set(localNoon(y, m, d)); }
  static int dayNumber(int y, int m, int d) { return dailystreak::DayNumber(stage::localTime(localNoon(y, m, d))); }
  // As an opener would add it: the floor's popup child.
  DailyBonusPopup* openBonus() {
    auto* p = DailyBonusPopup::create();
    floor_->addChild(p, 100, PopupBase::kChildPopupTag);
    frame();
    return p;
  }
  DailyBonusPopup* bonus() const { return dynamic_cast<DailyBonusPopup*>(popup()); }
  void claim(DailyBonusPopup* p) { tapNode(p->DayButtons[static_cast<size_t>(p->TodayBox())]); }
  void close(DailyBonusPopup* p) {
    tapNode(p->CloseButton);
    wait(0.5);
  }
  static void forgetBonus() {
    savestore::setInt(dailystreak::kDateKey, 0);
    savestore::setBool(dailystreak::kStartedKey, false);
    savestore::setInt(dailystreak::kCountKey, 0);
    for (int box = 0; box < 36; ++box) savestore::setBool(savestore::key(dailystreak::kClaimedKey, box), false);
    savestore::flush();
  }
  static bool anyClaimFlag() {
    for (int box = 0; box < 36; ++box)
      if (dailystreak::Claimed(box)) return true;
    return false;
  }
  // The grid as it shows: 'c' claimed (its check, no touch), 't' today's to claim, '-' off (grey).
  static std::string grid(const DailyBonusPopup* p) {
    std::string out;
    for (size_t box = 0; box < p->DayButtons.size(); ++box) {
      const stage::ui::Button* b = p->DayButtons[box];
      const bool checked = !spritesShowing(const_cast<stage::ui::Button*>(b), "DailyBonusBoxRight.png").empty();
      const std::string item = p->RewardPictures[box]->getPictureName();
      const bool grey = item.find("_Gray") != std::string::npos;
      if (checked && b->isEnabled() && !b->isTouchEnabled() && !grey) out += 'c';
      else if (!checked && b->isEnabled() && b->isTouchEnabled() && !grey) out += 't';
      else if (!checked && !b->isEnabled() && grey) out += '-';
      else out += '?';
    }
    return out;
  }
  struct Money {
    double coins, diamonds;
  };
  static Money money() { return {getTotalCoin(), getTotalDiamond()}; }
};

struct Opening {
  int y, m, d;
  int streak;
  const char* grid;  // at the opening
  bool claim;
};

TEST_F(DailyBonusTest, TheStreakCountsCalendarDays) {
  struct Row {
    const char* name;
    std::vector<Opening> openings;
  };
  const std::vector<Row> rows = {
      {"the first opening ever", {{2026, 1, 5, 1, "t--------", false}}},
      {"the same day twice", {{2026, 1, 5, 1, "t--------", true}, {2026, 1, 5, 1, "c--------", false}}},
      {"the next day", {{2026, 1, 5, 1, "t--------", true}, {2026, 1, 6, 2, "ct-------", true}}},
      {"a gap",
       {{2026, 1, 5, 1, "t--------", true}, {2026, 1, 6, 2, "ct-------", true}, {2026, 1, 8, 1, "t--------", false}}},
      {"31 then 1 of the next month", {{2026, 1, 31, 1, "t--------", true}, {2026, 2, 1, 2, "ct-------", true}}},
      {"the year's end", {{2026, 12, 31, 1, "t--------", true}, {2027, 1, 1, 2, "ct-------", true}}},
      {"28 February then 1 March", {{2026, 2, 28, 1, "t--------", true}, {2026, 3, 1, 2, "ct-------", false}}},
      {"5 January then 5 February", {{2026, 1, 5, 1, "t--------", true}, {2026, 2, 5, 1, "t--------", true}}},
      {"a skipped claim", {{2026, 1, 5, 1, "t--------", false}, {2026, 1, 6, 2, "-t-------", true},
                           {2026, 1, 7, 3, "-ct------", false}}},
      {"the clock put back a day", {{2026, 1, 6, 1, "t--------", true}, {2026, 1, 5, 1, "t--------", false}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    forgetBonus();
    for (const Opening& o : row.openings) {
      SCOPED_TRACE(std::to_string(o.y) + "-" + std::to_string(o.m) + "-" + std::to_string(o.d));
      setDate(o.y, o.m, o.d);
      openFloor();
      DailyBonusPopup* p = openBonus();
      EXPECT_EQ(p->Streak, o.streak);
      EXPECT_EQ(grid(p), o.grid);
      if (o.claim) {
        const Money before = money();
        claim(p);
        EXPECT_EQ(grid(p)[static_cast<size_t>(p->TodayBox())], 'c');
        const double reward = DailyBonusPopup::Reward(p->TodayBox());
        const bool diamonds = DailyBonusPopup::RewardKind(p->TodayBox()) == 1;
        EXPECT_EQ(money().coins, before.coins + (diamonds ? 0 : reward));
        EXPECT_EQ(money().diamonds, before.diamonds + (diamonds ? reward : 0));
      }
      close(p);
      EXPECT_EQ(bonus(), nullptr);
      // What the next opening reads is on disk.
      stage::Settings::getInstance()->reopenFromDisk();
      EXPECT_EQ(savestore::getInt(dailystreak::kCountKey), o.streak);
      EXPECT_EQ(savestore::getInt(dailystreak::kDateKey), dayNumber(o.y, o.m, o.d));
      EXPECT_TRUE(savestore::getBool(dailystreak::kStartedKey));
    }
  }
}

TEST_F(DailyBonusTest, OlderSavesAreReadAsTheyWereWritten) {
  // Older saves stored the day of the month of the last opening.
  struct Row {
    const char* name;
    int stored, count;
    std::vector<int> claimed;
    int y, m, d;  // today
    int streak;
    const char* grid;
  };
  const std::vector<Row> rows = {
      {"yesterday's day of the month", 4, 3, {0, 1, 2}, 2026, 1, 5, 4, "ccct-----"},
      {"today's day of the month", 5, 3, {0, 1, 2}, 2026, 1, 5, 3, "ccc------"},
      {"31 read on the 1st", 31, 2, {0, 1}, 2026, 2, 1, 3, "cct------"},
      {"28 read on 1 March", 28, 2, {0, 1}, 2026, 3, 1, 3, "cct------"},
      {"31 read on 1 March, February being short", 31, 2, {0, 1}, 2026, 3, 1, 1, "t--------"},
      {"a later day of the month is last month's", 20, 3, {0, 1, 2}, 2026, 1, 5, 1, "t--------"},
      {"a restart clears every claim, past the first open one too", dayNumber(2026, 1, 1), 12,
       {0, 1, 2, 4, 5, 6, 7, 8, 10}, 2026, 1, 5, 1, "t--------"},
      {"a streak of 0 restarts", dayNumber(2026, 1, 5), 0, {}, 2026, 1, 5, 1, "t--------"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    forgetBonus();
    savestore::setInt(dailystreak::kDateKey, row.stored);
    savestore::setBool(dailystreak::kStartedKey, true);
    savestore::setInt(dailystreak::kCountKey, row.count);
    for (int box : row.claimed) savestore::setBool(savestore::key(dailystreak::kClaimedKey, box), true);
    savestore::flush();
    setDate(row.y, row.m, row.d);
    openFloor();
    DailyBonusPopup* p = openBonus();
    EXPECT_EQ(p->Streak, row.streak);
    EXPECT_EQ(grid(p), row.grid);
    if (row.streak == 1) {
      EXPECT_FALSE(anyClaimFlag());
    }
    close(p);
    // Stored again as a day number: the same day reads the same streak.
    EXPECT_EQ(savestore::getInt(dailystreak::kDateKey), dayNumber(row.y, row.m, row.d));
    p = openBonus();
    EXPECT_EQ(p->Streak, row.streak);
    close(p);
  }
}

TEST_F(DailyBonusTest, EachDayPaysItsBoxAndTheGridGrowsPastNine) {
  // The fourteen rewards, then again from the first: even boxes diamonds, odd boxes coins.
  const double paid[] = {5, 1, 10, 2, 15, 3, 20, 4, 25, 5, 30, 6, 35, 7, 5, 1};
  forgetBonus();
  setCoins(0);
  setBalances(0, 0);
  for (int day = 1; day <= 16; ++day) {
    SCOPED_TRACE("day " + std::to_string(day));
    setDate(2026, 1, 20 + day - 1);  // over the month's end
    openFloor();
    DailyBonusPopup* p = openBonus();
    ASSERT_EQ(p->Streak, day);
    ASSERT_EQ(p->DayButtons.size(), day <= 9 ? 9u : 18u);
    EXPECT_EQ(p->TodayBox(), day - 1);
    const size_t today = static_cast<size_t>(day - 1);
    EXPECT_EQ(p->DayLabels[today]->getString(), std::string("Day ") + (day < 10 ? "0" : "") + std::to_string(day));
    EXPECT_EQ(p->AmountLabels[today]->getString(), std::to_string(static_cast<int>(paid[today])));
    EXPECT_EQ(grid(p), std::string(today, 'c') + "t" + std::string(p->DayButtons.size() - today - 1, '-'));
    const Money before = money();
    // Today's box is in view, wherever it lies in the grid: a tap reaches it.
    claim(p);
    const bool diamonds = day % 2 == 1;
    EXPECT_EQ(money().diamonds - before.diamonds, diamonds ? paid[today] : 0);
    EXPECT_EQ(money().coins - before.coins, diamonds ? 0 : paid[today]);
    close(p);
  }
  EXPECT_EQ(getTotalDiamond(), 5 + 10 + 15 + 20 + 25 + 30 + 35 + 5);
  EXPECT_EQ(getTotalCoin(), 1 + 2 + 3 + 4 + 5 + 6 + 7 + 1);
  // Day 28: the fourth row of nine, paying the fourteenth reward again.
  savestore::setInt(dailystreak::kCountKey, 27);
  savestore::flush();
  setDate(2026, 2, 5);
  DailyBonusPopup* p = openBonus();
  EXPECT_EQ(p->Streak, 28);
  EXPECT_EQ(p->DayButtons.size(), 36u);
  const double coins = getTotalCoin();
  claim(p);
  EXPECT_EQ(getTotalCoin(), coins + 7);
}

TEST_F(DailyBonusTest, OneClaimPaysOnce) {
  forgetBonus();
  setBalances(0, 0);
  const double coins = getTotalCoin();
  setDate(2026, 1, 5);
  DailyBonusPopup* p = openBonus();
  // Twice on the box, and a second popup over the first: one payment.
  DailyBonusPopup* second = DailyBonusPopup::create();
  floor_->addChild(second, 101);
  frame();
  claim(p);
  claim(p);
  p->ButtonPressed(p->DayButtons[0], DailyBonusPopup::TouchType::ENDED);
  second->ButtonPressed(second->DayButtons[0], DailyBonusPopup::TouchType::ENDED);
  wait(3);
  EXPECT_EQ(getTotalDiamond(), 5);
  second->removeFromParent();
  close(p);
  // Reopened the same day: claimed, and a tap pays nothing.
  p = openBonus();
  EXPECT_EQ(grid(p), "c--------");
  tapNode(p->DayButtons[0]);
  wait(3);
  EXPECT_EQ(getTotalDiamond(), 5);
  close(p);
  // The next day, yesterday's box stays claimed and a tap on a box that is not today's pays nothing.
  setDate(2026, 1, 6);
  p = openBonus();
  tapNode(p->DayButtons[2]);
  p->ButtonPressed(p->DayButtons[2], DailyBonusPopup::TouchType::ENDED);
  wait(3);
  EXPECT_EQ(getTotalCoin(), coins);
  EXPECT_EQ(getTotalDiamond(), 5);
  EXPECT_EQ(grid(p), "ct-------");
}

TEST_F(DailyBonusTest, AClaimSurvivesAKillAtAnyOfItsWrites) {
  for (long writes = 0; writes < 5; ++writes) {
    SCOPED_TRACE(writes);
    relaunch();
    forgetBonus();
    setBalances(0, 0);
    setDate(2026, 1, 5);
    openFloor();
    DailyBonusPopup* p = openBonus();
    savestore::killAfterOperations(writes);
    claim(p);
    relaunch();
    // The claim's flag and its diamonds are on disk together, or neither is.
    EXPECT_EQ(getTotalDiamond(), dailystreak::Claimed(0) ? 5 : 0);
    openFloor();
    p = openBonus();
    if (grid(p) == "t--------") claim(p);
    wait(3);
    EXPECT_EQ(getTotalDiamond(), 5);
    EXPECT_EQ(grid(p), "c--------");
  }
}

}  // namespace
