// The warehouse's rows and its USE, the time travel's reward and its exits, and two popups with
// the popup tag on the floor at once: each pays once, and the panels wait for the last of them.
#include <string>
#include <vector>

#include "engine/settings.h"
#include "tests/shop/booster_fixture.h"

namespace {

class WarehouseTest : public BoosterTest {};

TEST_F(WarehouseTest, TheRowRuleLowersTheTopSlotsByTheMissingListHeight) {
  // Row k of eight sits at 70 + (7 - k) * (holder + 8), lowered by the whole part of 1112 -
  // reported. For holder 131, k 0 and 735 reported that is 70 + 973 - 377 = 666. The 1112 is eight
  // art rows of 139 and stays the same for a holder of 100, so 864 reported lowers by 248.
  struct Case {
    float holder;
    int k;
    float reported;
    float y;
  } const cases[] = {
      {131, 0, 735, 70 + 7 * 139 - 377},   // the art's holder: the shown rows start at the top
      {131, 1, 735, 70 + 6 * 139 - 377},
      {131, 0, 1112, 70 + 7 * 139},        // a full list is not lowered
      {100, 0, 735, 70 + 7 * 108 - 377},   // another height keeps the rule as written
      {100, 0, 864, 70 + 7 * 108 - 248},
      {100, 2, 800.5f, 70 + 5 * 108 - 311},  // the whole part of 311.5
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(BoosterStorage::RowY(c.holder, c.k, c.reported), c.y) << c.holder << " " << c.k << " " << c.reported;
}

TEST_F(WarehouseTest, ShowsTheStoredRowsAndEachUseTakesOneWithItsEffect) {
  store(2, 1);
  store(5, 3);
  BoosterStorage* w = openWarehouse();
  ASSERT_NE(w, nullptr);
  // The positions below hold only for this art height: they come from a row step of 131 + 8 = 139.
  ASSERT_EQ(w->Holders[0]->getContentSize().height, 131);
  for (int b = 0; b < 8; ++b) EXPECT_EQ(w->Holders[static_cast<size_t>(b)]->isVisible(), b == 2 || b == 5) << b;
  // Rows are placed by their order among the shown ones, not by booster number: booster 2 takes
  // the top slot at 666 and booster 5 the next, 139 lower at 527.
  EXPECT_FLOAT_EQ(w->Holders[2]->getPositionY(), 666);
  EXPECT_FLOAT_EQ(w->Holders[5]->getPositionY(), 527);
  EXPECT_FLOAT_EQ(w->UseButtons[5]->getPositionY(), 527);

  const float speed = getGiftMovementSpeed();
  // Three are stored, so the three uses leave 2, 1 and 0. Count and label are both read straight
  // after each use, so neither may lag behind the other.
  for (int left : {2, 1, 0}) {
    use(w, 5);
    EXPECT_EQ(getBoosterCounterInStorage(5), left) << "taken in the step that applies it";
    EXPECT_EQ(w->CountLabels[5]->getString(), std::to_string(left));
  }
  // The effects add up: each of the three uses brings 0.075, and the refused fourth one below must
  // leave the same sum.
  EXPECT_NEAR(getGiftMovementSpeed(), speed + 3 * 0.075f, 1e-5);
  EXPECT_FALSE(w->Holders[5]->isVisible());
  use(w, 5);  // a spent row takes no use, hidden or not
  EXPECT_EQ(getBoosterCounterInStorage(5), 0);
  EXPECT_NEAR(getGiftMovementSpeed(), speed + 3 * 0.075f, 1e-5);
  // Booster 2 already held the top slot, so the row vanishing below it must not move it.
  EXPECT_FLOAT_EQ(w->Holders[2]->getPositionY(), 666);

  // A delayed booster: one stored, used once however fast the taps; it goes with its effect.
  use(w, 2);
  // The second use comes while the first is still waiting for its effect; with one stored it must
  // neither take the count early nor open a second time travel.
  use(w, 2);
  wait(1.9);
  EXPECT_EQ(getBoosterCounterInStorage(2), 1) << "still stored until the time travel opens";
  // The two waits bracket the delay: the booster is still stored after 1.9 s and gone by 2.1 s,
  // together with the popup's opening.
  wait(0.2);
  EXPECT_EQ(getBoosterCounterInStorage(2), 0);
  EXPECT_NE(onFloor<TimeTravel>(), nullptr);
  EXPECT_EQ(popupsOnFloor(), 2) << "beside the open warehouse";
}

class TimeTravelTest : public BoosterTest {
 protected:
  // Opens the time travel straight on the floor, with no booster stored or spent, and gives back
  // null when none is there half a second later.
  TimeTravel* open(int hours) {
    floor_->OpenTimeTravel(hours);
    wait(0.5);
    return onFloor<TimeTravel>();
  }
};

TEST_F(TimeTravelTest, PaysFortyTimesTheHoursOfIncomeCountedAtTwentyBelowTen) {
  // The reward is 40 * ch * income, where an income below 10 counts as 20. So 9 a second pays 40 *
  // 5 * 20 = 4000, while 10 a second is taken as it is and pays only 2000.
  struct Case {
    int ch;
    double perSecond, reward;
  } const cases[] = {{5, 9, 4000}, {5, 10, 2000}, {5, 0, 4000}, {20, 9, 16000}, {40, 9, 32000}, {40, 125, 200000}};
  for (const Case& c : cases) EXPECT_EQ(TimeTravel::RewardFor(c.ch, c.perSecond), c.reward) << c.ch << " " << c.perSecond;
  // A new game's income reads 5 a second: the hour pays 4000, shown.
  TimeTravel* t = open(5);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Reward, 4000);
  EXPECT_EQ(t->AmountLabel->getString(), valueConverter(4000, false));
}

// One way of leaving the popup: exit drives it through the fixture's helpers, and paid is the
// amount expected on top of the starting balance.
struct ExitCase {
  const char* name;
  std::function<void(TimeTravelTest&, TimeTravel*)> exit;
  double paid;
};

TEST_F(TimeTravelTest, EveryExitPaysOnceAndALateVideoPaysNothingMore) {
  const std::vector<ExitCase> cases = {
      {"close", [](TimeTravelTest& t, TimeTravel* p) { t.tap(p->CloseButton); }, 4000},
      {"close tapped three times", [](TimeTravelTest& t, TimeTravel* p) {
         // The later taps land 0.3 s and 0.6 s after the first, while the popup may still be
         // leaving; a payment per tap would give 12000 instead of 4000.
         for (int i = 0; i < 3; ++i) {
           t.tap(p->CloseButton);
           t.wait(0.3);
         }
       }, 4000},
      {"video watched", [](TimeTravelTest& t, TimeTravel* p) {
         t.tap(p->VideoButton);
         t.wait(1);
         videoWatched();
         t.wait(0.1);
         // The label shows the doubled 2 * 4000 before the close is tapped, and the close then
         // pays what is shown.
         EXPECT_EQ(p->AmountLabel->getString(), "$" + valueConverter(8000, false));
         t.tap(p->CloseButton);
       }, 8000},
      {"video asked, close, its answer at +0.2 s", [](TimeTravelTest& t, TimeTravel* p) {
         // The close comes before the video's answer, so the plain 4000 is settled first and the
         // late answer must not add the other 4000. The next case repeats this with the answer
         // later still.
         t.tap(p->VideoButton);
         t.wait(0.5);
         t.tap(p->CloseButton);
         t.wait(0.2);
         videoWatched();
       }, 4000},
      {"video asked, close, its answer at +1.0 s", [](TimeTravelTest& t, TimeTravel* p) {
         t.tap(p->VideoButton);
         t.wait(0.5);
         t.tap(p->CloseButton);
         t.wait(1.0);
         videoWatched();
       }, 4000},
      {"an old video answer before the request pays nothing", [](TimeTravelTest& t, TimeTravel* p) {
         // The flag is set before the video is asked for, as if left over from an earlier one. If
         // the request took it for its own answer, the close would pay 8000.
         savestore::setBool(TimeTravel::kVideoFlag, true);
         savestore::flush();
         t.tap(p->VideoButton);
         t.wait(0.5);
         t.tap(p->CloseButton);
       }, 4000},
      {"replaced by a thumb", [](TimeTravelTest& t, TimeTravel*) { t.floor()->OpenPurchaseShop(0); }, 4000},
      {"the floor replaced", [](TimeTravelTest& t, TimeTravel*) { t.reopenFloor(); }, 4000},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    openFloor();
    setCoins(100);
    TimeTravel* t = open(5);
    ASSERT_NE(t, nullptr);
    // The popup leaves the floor during the exit, and paid() is read from it afterwards. The extra
    // reference keeps the pointer valid until the release below.
    t->retain();
    c.exit(*this, t);
    wait(3);
    EXPECT_EQ(getTotalCoin(), 100 + c.paid);
    EXPECT_EQ(onFloor<TimeTravel>(), nullptr) << "gone after paying";
    EXPECT_TRUE(t->paid());
    t->release();
    // A second wait after the last reference is dropped catches a payment made late or on
    // destruction; the balance must still be 100 plus the one reward.
    wait(3);
    EXPECT_EQ(getTotalCoin(), 100 + c.paid);
  }
}

TEST_F(TimeTravelTest, TwoPopupsWithThePopupTagLeaveThePanelsToTheLastOne) {
  // Both closing orders are run, since the panels must go by whether a popup is left and not by
  // which one closes.
  for (bool shopFirst : {true, false}) {
    SCOPED_TRACE(shopFirst ? "the shop closes first" : "the time travel closes first");
    openFloor();
    // Exactly one booster's price, so the zero diamonds checked below show that it was bought
    // once.
    setDiamonds(price(0));
    setCoins(0);
    BoosterPurchase* s = openShop();
    ASSERT_NE(s, nullptr);
    buy(s, 0);
    wait(0.5);
    tapNode(s->UseNowButton);
    // Long enough for the delayed use to open the time travel while the shop stays open beneath
    // it.
    wait(3.0);
    TimeTravel* t = onFloor<TimeTravel>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(popupsOnFloor(), 2);
    EXPECT_EQ(getTotalDiamond(), 0);
    EXPECT_EQ(getBoosterCounterInStorage(0), 0);
    EXPECT_FALSE(panelsArmed());

    if (shopFirst) {
      // Under the time travel, which takes every touch: its close is called as its own tap would.
      s->ClosePopup(PopupBase::Exit::ToDown);
      wait(1);
      EXPECT_FALSE(panelsArmed()) << "the time travel is still open";
      tapNode(t->CloseButton);
      wait(3);
    } else {
      tapNode(t->CloseButton);
      wait(3);
      EXPECT_EQ(onFloor<TimeTravel>(), nullptr);
      EXPECT_FALSE(panelsArmed()) << "the shop is still open";
      closeShop(s);
    }
    EXPECT_EQ(popupsOnFloor(), 0);
    EXPECT_TRUE(panelsArmed());
    EXPECT_EQ(getTotalCoin(), 4000) << "paid once";
  }
}

}  // namespace
