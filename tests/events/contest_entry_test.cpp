// The contest entry: three entries, the hour's refill on its stamp, the video entry, the rules.
#include <ctime>
#include <string>
#include <vector>

#include "bridge/natives.h"
#include "engine/settings.h"
#include "tests/events/contest_fixture.h"
#include "ui/olvek_hint.h"

namespace {

class ContestEntryTest : public ContestTest {
 protected:
  static bool countdownFlag() { return savestore::getBool("isTimerShow_36109"); }
  static bool showsCountdown(ContestEntry* e) {
    return !e->EnterButton->isVisible() && e->CountdownButton->isVisible() && e->VideoButton->isVisible();
  }
  static bool showsEnter(ContestEntry* e) {
    return e->EnterButton->isVisible() && !e->CountdownButton->isVisible() && !e->VideoButton->isVisible();
  }
  // Back from a race to the floor, by giving up.
  void giveUp(ContestArea* r) {
    toStart();
    tap(r->GiveUpButton);
    wait(0.8);
    tap(r->SureButton);
    wait(0.5);
  }
  static void spendAll() {
    savestore::Batch together;
    setContestRemainingEntry(0);
    SaveTimeForBooster(CONTESTENTRYNO);
  }
};

TEST_F(ContestEntryTest, EachRaceCostsOneEntryAndTheLastStartsTheRefill) {
  for (int left = 3; left >= 1; --left) {
    SCOPED_TRACE(left);
    ContestEntry* e = openEntry();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->EntriesLabel->getString(), std::to_string(left) + "/3");
    EXPECT_TRUE(showsEnter(e));
    EXPECT_FALSE(countdownFlag());
    ContestArea* r = enter(e);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(getContestRemainingEntry(), left - 1);
    EXPECT_EQ(countdownFlag(), left == 1) << "stamped only with the last entry";
    giveUp(r);
  }
  // On disk together: the last entry and its stamp.
  stage::Settings::getInstance()->reopenFromDisk();
  EXPECT_EQ(getContestRemainingEntry(), 0);
  EXPECT_TRUE(countdownFlag());
  EXPECT_EQ(getSavedTimeINTotalSecForBooster(CONTESTENTRYNO), 0);
  ContestEntry* e = openEntry();
  EXPECT_TRUE(showsCountdown(e));
  EXPECT_EQ(e->CountdownLabel->getString(), "00:59:59");
}

TEST_F(ContestEntryTest, TwoQuickTapsOnEnterSpendOneEntryForOneRace) {
  ContestEntry* e = openEntry();
  for (int i = 0; i < 4; ++i) {
    tap(e->EnterButton);
    wait(0.1);
  }
  wait(1);
  EXPECT_EQ(getContestRemainingEntry(), 2);
  EXPECT_EQ(races(), 1);
}

TEST_F(ContestEntryTest, TheCountdownReadsTheStampAndNeverShowsMoreThanItsHour) {
  struct Case {
    const char* name;
    std::time_t stampedBefore;  // seconds before the opening; negative: after it
    const char* shown;          // "" for Enter with 3 of 3
  };
  const std::vector<Case> cases = {
      {"at once", 0, "00:59:59"},
      {"a second later", 1, "00:59:59"},
      {"half an hour", 1800, "00:30:00"},
      {"a second left", 3599, "00:00:01"},
      {"the hour", 3600, ""},
      {"two hours", 7200, ""},
      {"a clock put back a minute", -60, "00:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openFloor();
    spendAll();
    clock().advance(c.stampedBefore);
    ContestEntry* e = openEntry();
    ASSERT_NE(e, nullptr);
    if (*c.shown) {
      EXPECT_TRUE(showsCountdown(e));
      EXPECT_EQ(e->CountdownLabel->getString(), c.shown);
      EXPECT_TRUE(countdownFlag());
      EXPECT_EQ(getContestRemainingEntry(), 0);
    } else {
      EXPECT_TRUE(showsEnter(e));
      EXPECT_EQ(e->EntriesLabel->getString(), "3/3");
      EXPECT_FALSE(countdownFlag());
      EXPECT_EQ(getContestRemainingEntry(), 3);
    }
  }
}

TEST_F(ContestEntryTest, TheCountdownAcrossTheYearsEndAndToItsEndWhileOpen) {
  // Stamped at 23:59:00 on 31 December, opened 90 s later in the new year.
  clock().set(kStartTime - 60);
  spendAll();
  clock().set(kStartTime + 30);
  ContestEntry* e = openEntry();
  EXPECT_EQ(e->CountdownLabel->getString(), "00:58:30");
  // Three seconds before the end, left open: 00:00 refills with 3 of 3, and the ticker stops.
  clock().advance(3600 - 90 - 3);
  wait(1.1);
  EXPECT_EQ(e->CountdownLabel->getString(), "00:00:03");
  pass(3);
  EXPECT_TRUE(showsEnter(e));
  EXPECT_EQ(e->EntriesLabel->getString(), "3/3");
  EXPECT_EQ(getContestRemainingEntry(), 3);
  EXPECT_FALSE(countdownFlag());
  EXPECT_EQ(e->CountdownLabel->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(ContestEntry::CountdownText(ContestEntry::RefillRemaining(0)), "00:59:59");
}

TEST_F(ContestEntryTest, TheVideoStartsARaceWithoutAnEntryAndOnlyAfterItsOwnRequest) {
  spendAll();
  // A stale flag of an earlier video starts nothing: the request clears it first.
  savestore::setBool(ContestEntry::kVideoFlag, true);
  savestore::flush();
  ContestEntry* e = openEntry();
  ASSERT_TRUE(showsCountdown(e));
  for (int i = 0; i < 3; ++i) {
    tap(e->VideoButton);
    wait(0.2);
  }
  wait(1);
  EXPECT_EQ(javaCalls("showVideoAd"), 1u) << "one request however many taps";
  EXPECT_FALSE(savestore::getBool(ContestEntry::kVideoFlag));
  EXPECT_EQ(races(), 0);
  EXPECT_TRUE(e->AwaitsVideo());
  // The video completes: a race, no entry spent, the countdown still running.
  javanatives::getReward();
  wait(0.5);
  EXPECT_EQ(races(), 1);
  EXPECT_EQ(getContestRemainingEntry(), 0);
  EXPECT_TRUE(countdownFlag());
  EXPECT_FALSE(savestore::getBool(ContestEntry::kVideoFlag));
  // A late second answer starts no second race.
  javanatives::getReward();
  wait(1);
  EXPECT_EQ(races(), 1);
}

TEST_F(ContestEntryTest, AVideoAnsweredAfterThePopupLeftStartsNothing) {
  spendAll();
  ContestEntry* e = openEntry();
  tap(e->VideoButton);
  wait(0.5);
  tap(e->CloseButton);
  wait(1);
  ASSERT_EQ(popup(), nullptr);
  javanatives::getReward();
  wait(1);
  EXPECT_EQ(races(), 0);
  // The next request clears what was left.
  e = openEntry();
  tap(e->VideoButton);
  wait(1);
  EXPECT_EQ(races(), 0);
}

TEST_F(ContestEntryTest, WhileTheRulesShowOnlyTheirButtonsAct) {
  ContestEntry* e = openEntry();
  tap(e->RulesButton);
  wait(0.8);
  ASSERT_TRUE(e->RulesShown);
  EXPECT_EQ(e->RulesLayer->getScale(), 1);
  // Enter and close do nothing meanwhile.
  tap(e->EnterButton);
  tap(e->CloseButton);
  wait(1);
  EXPECT_EQ(getContestRemainingEntry(), 3);
  EXPECT_EQ(popup(), e);
  tap(e->GotItButton);
  wait(0.8);
  EXPECT_FALSE(e->RulesShown);
  EXPECT_EQ(e->RulesLayer->getScale(), 0);
  ContestArea* r = enter(e);
  EXPECT_NE(r, nullptr);
}

TEST_F(ContestEntryTest, TheFirstOpeningShowsTheHintOnce) {
  savestore::setBool(ContestEntry::kFirstTimeKey, false);
  savestore::flush();
  ContestEntry* e = openEntry();
  auto hints = findAll<OlvekHint>(e);
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0]->getHintNumber(), 6);
  EXPECT_TRUE(savestore::getBool(ContestEntry::kFirstTimeKey));
  // It holds every tap for its first seconds, then a tap closes it.
  tap(e->CloseButton);
  wait(1);
  EXPECT_EQ(popup(), e);
  wait(2);
  tapPoint(320, 600);
  wait(1);
  tap(e->CloseButton);
  wait(1);
  e = openEntry();
  EXPECT_TRUE(findAll<OlvekHint>(e).empty());
}

}  // namespace
