#pragma once
// The chef contest on the real floor: its entry opened by the CONTEST thumb, the race it hands
// over to, and the result on the race; the wall clock moved with the frames where a countdown
// reads it.
#include "events/contest_area.h"
#include "events/contest_entry.h"
#include "events/contest_result.h"
#include "tests/shop/reward_fixture.h"

class ContestTest : public RewardTest {
 protected:
  void SetUp() override {
    RewardTest::SetUp();
    prepare();
  }

 public:
  // A played save past its first-time hint with three entries, 5 coins a second of income, no
  // diamonds or badges.
  void prepare() {
    savestore::setBool(ContestEntry::kFirstTimeKey, true);
    savestore::setBool("isTimerShow_36109", false);
    setContestRemainingEntry(ContestEntry::kEntries);
    setIncome(5);
    setBalances(0, 0);
    setRandomDraws({0});
    openFloor();
  }
  ContestEntry* entry() const { return dynamic_cast<ContestEntry*>(popup()); }
  // The race on the floor (the entry may still be leaving beside it).
  ContestArea* race() const {
    if (!floor_) return nullptr;
    for (stage::Node* child : floor_->getChildren())
      if (auto* r = dynamic_cast<ContestArea*>(child)) return r;
    return nullptr;
  }
  int races() const {
    int n = 0;
    if (floor_)
      for (stage::Node* child : floor_->getChildren()) n += dynamic_cast<ContestArea*>(child) != nullptr;
    return n;
  }
  static ContestResult* resultOf(ContestArea* r) {
    return r ? dynamic_cast<ContestResult*>(r->getChildByTag(ContestArea::kResultTag)) : nullptr;
  }
  ContestResult* result() const { return resultOf(race()); }

  // The CONTEST thumb, then the popup's slide in.
  ContestEntry* openEntry() {
    touchDown(worldCentre(floor_->BottomThumb[5]));
    touchUp(worldCentre(floor_->BottomThumb[5]));
    wait(0.5);
    return entry();
  }
  // Enter, and the race it starts.
  ContestArea* enter(ContestEntry* e) {
    tap(e->EnterButton);
    wait(0.5);
    return race();
  }
  // From a race's creation to its start.
  void toStart() { wait(ContestArea::kStartAfter + 0.05); }
  // Taps on the race, one a frame.
  void tapRace(int n) {
    for (int i = 0; i < n; ++i) {
      tapPoint(320, 600);
      frame();
    }
  }
  // Round 1 entered from the entry popup and won by tapping.
  ContestArea* winRound1() {
    ContestArea* r = enter(openEntry());
    toStart();
    tapRace(67);
    return r;
  }
  void back() {
    pressBack();
    frame();
  }
  // Wall clock and frames move together, a second at a time.
  void pass(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      clock().advance(1);
      wait(1);
    }
  }
  // The popup's own buttons once the result's lock is over.
  void tapWhenIdle(const stage::Node* button) {
    wait(ContestResult::kLockSeconds);
    tap(button);
    wait(0.5);
  }
};
