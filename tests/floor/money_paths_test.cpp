// The money paths of the floor's own purchases: a floor upgrade (X1 and MAX), a floor unlock and
// a truck purchase, each tapped twice at once, then each fastest way out (the popup's own close,
// a panel thumb at +0.1 s, +1.0 s and +2.0 s, the back key, the background, a kill and a
// relaunch). The coins move by exactly the price shown, once, what was bought arrives once, and
// the disk says the same after a relaunch. The flying object's credits take the same exits and
// the floor's own end: each pays what it showed, once.
#include <functional>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "core/economy.h"
#include "floor/truck_upgrade_popup.h"
#include "tests/floor/upgrades_fixture.h"

namespace {

// Makes the fixture's helpers public, because the lambdas in the tables below stand outside the
// class and get only a FloorMoneyTest pointer.
class FloorMoneyTest : public UpgradesTest {
 public:
  void wait(double s) { UpgradesTest::wait(s); }
  void tap(const stage::Node* n) { tapNode(n); }
  void back() { pressBack(); }
  // Presses and releases at the thumb's centre with no frame in between. The index isn't checked,
  // so it must be within BottomThumb.
  void pressBottom(int i) {
    touchDown(worldCentre(floor_->BottomThumb[static_cast<size_t>(i)]));
    touchUp(worldCentre(floor_->BottomThumb[static_cast<size_t>(i)]));
  }
  Playarea* floor() const { return floor_; }
  stage::Node* openPopup() const { return popup(); }
  // Calls the button's handler directly with ENDED, so this tap doesn't depend on where the button
  // is on the screen.
  void pressUpgrade() { floor_->StorePurchasePressed(floor_->UpgradeButton[0], TouchType::ENDED); }
  void pressUnlock() { floor_->LockShuttorButtonPressed(floor_->UnlockButton[1], TouchType::ENDED); }
  // The thumbs' popups are stand-ins; the truck keeps its own.
  void standInPopups() {
    // The install comes first and the truck's entry is cleared after it, so the install can't fill
    // that entry again. The truck row needs the real popup for its price and its buy button.
    installTestPopups();
    Playarea::popupFactory(Playarea::Opener::Truck) = nullptr;
  }
};

// One row per purchase. The tests call save before the floor opens, then price, bought and units,
// then tap, and bought again after a relaunch. The members are plain function pointers, so the
// lambdas can't capture anything; all they need comes through the argument or the global getters.
struct Purchase {
  const char* name;
  void (*save)(FloorMoneyTest*);     // the saved game before the floor opens
  double (*price)(FloorMoneyTest*);  // the price shown, read before the tap
  void (*tap)(FloorMoneyTest*);      // the player's tap
  int (*bought)();                   // what the purchase raises
  int (*units)();                    // by how much, once (read before the tap)
  bool popup;                        // bought in a popup of its own
};

// Gives null both when no popup is open and when the open one isn't the truck's. The close exit
// uses that null as its sign that the popup has gone.
TruckUpgradePopup* truckPopup(FloorMoneyTest* t) { return dynamic_cast<TruckUpgradePopup*>(t->openPopup()); }

// The table is built on the first call and kept, so references to its rows stay valid through both
// tests.
const std::vector<Purchase>& purchases() {
  static const std::vector<Purchase> all = {
      {"a floor upgrade X1",
       [](FloorMoneyTest*) {
         savestore::setInt("setBuyMaxReachNOINC", 0);
         savestore::setDouble("GameTotalCoin", 1000);
       },
       [](FloorMoneyTest*) { return getHowManyCoinToUpgrade_Floor(0, false); },
       [](FloorMoneyTest* t) { t->pressUpgrade(); },
       [] { return getHowManyTimeUpgrade_Floor(0); }, [] { return 1; }, false},
      {"a floor upgrade MAX",
       [](FloorMoneyTest*) {
         savestore::setInt("setBuyMaxReachNOINC", 3);
         savestore::setDouble("GameTotalCoin", 1000);
       },
       [](FloorMoneyTest*) { return getMaxMultiplyCoin(0); },
       [](FloorMoneyTest* t) { t->pressUpgrade(); },
       [] { return getHowManyTimeUpgrade_Floor(0); }, [] { return getMaxMultiplyValue(0); }, false},
      {"a floor unlock",
       [](FloorMoneyTest*) {
         savestore::setInt("setBuyMaxReachNOINC", 0);
         savestore::setDouble("GameTotalCoin", 100);
       },
       [](FloorMoneyTest*) { return getLockShuttorPrize(1); },
       [](FloorMoneyTest* t) {
         // Both calls run before the next frame, so the first must already have changed what the
         // second one checks.
         t->pressUnlock();
         t->pressUnlock();
       },
       [] { return getHowManyUnlockFactoryShuttor(); }, [] { return 1; }, false},
      {"a truck purchase X5",
       [](FloorMoneyTest*) {
         savestore::setInt("setBuyMaxReachNOINC", 1);
         savestore::setDouble("GameTotalCoin", 1e6);  // enough for a second purchase
       },
       [](FloorMoneyTest* t) {
         // The truck's price is read from its popup, so reading it also opens the popup that the
         // tap needs later. The 0.4 s gives it time to open. Without a popup the result is -1, and
         // the exit test stops at its price check before tap can use a null pointer.
         t->tap(t->floor()->TruckButton);
         t->wait(0.4);
         TruckUpgradePopup* p = truckPopup(t);
         return p ? p->TruckPrice : -1;
       },
       [](FloorMoneyTest* t) {
         // The same pointer serves both taps, so the popup must outlive the first one.
         TruckUpgradePopup* p = truckPopup(t);
         t->tap(p->TruckBuyButton);
         t->tap(p->TruckBuyButton);
       },
       [] { return getHowManyTimeUpgrade_Truck(); }, [] { return 5; }, true},
  };
  return all;
}

// One way of leaving after the tap. Rows with popupOnly set run only for purchases that have a
// popup: three purchases take six exits and the truck takes seven, 25 rounds in all.
struct Exit {
  const char* name;
  bool popupOnly;
  std::function<void(FloorMoneyTest*)> run;
};

}  // namespace

TEST_F(FloorMoneyTest, EveryPurchaseThenEveryFastExitChargesOnceAndBuysOnce) {
  const std::vector<Exit> exits = {
      {"its own close", true,
       [](FloorMoneyTest* t) {
         // The popup is looked up again on each pass, since the last tap may have removed it. The
         // limit of 100 passes at 0.05 s ends the loop after 5 s if the popup stays open.
         for (int i = 0; i < 100 && truckPopup(t); ++i) {
           t->tap(truckPopup(t)->TruckPopupClose);
           t->wait(0.05);
         }
       }},
      {"a panel thumb at +0.1 s", false, [](FloorMoneyTest* t) { t->wait(0.1), t->pressBottom(0); }},
      {"a panel thumb at +1.0 s", false, [](FloorMoneyTest* t) { t->wait(1.0), t->pressBottom(0); }},
      {"a panel thumb at +2.0 s", false, [](FloorMoneyTest* t) { t->wait(2.0), t->pressBottom(0); }},
      {"the back key", false, [](FloorMoneyTest* t) { t->wait(0.1), t->back(); }},
      {"the background", false,
       [](FloorMoneyTest* t) {
         t->wait(0.1);
         appDelegate()->applicationDidEnterBackground();
         t->wait(5);
         appDelegate()->applicationWillEnterForeground();
       }},
      {"a kill at +0.1 s", false, [](FloorMoneyTest* t) { t->wait(0.1), savestore::killAfterOperations(0); }},
  };
  for (const Purchase& buy : purchases()) {
    for (const Exit& exit : exits) {
      if (exit.popupOnly && !buy.popup) continue;
      SCOPED_TRACE(std::string(buy.name) + ", then " + exit.name);
      relaunch();
      standInPopups();
      openFloors(1);
      setStored("setHowManyCoinToUpgrade_Store0", 4);
      setLevel(0, 0);
      setStored("setHowManyCoinToUpgrade_Truck", 200);
      setInt("setHowManyTimeUpgrade_Truck", 1);
      // Runs after the shared setup, so the row's own coins and buying mode are the ones in force
      // when the floor opens.
      buy.save(this);
      // Puts the setup on disk before the purchase, so a kill can't take the starting state with
      // it.
      savestore::flush();
      openFloor();
      // Price comes before the coin count because the truck row lets time pass while its popup
      // opens; coins earned in that time must not enter the difference.
      const double price = buy.price(this);
      ASSERT_GT(price, 0);
      const double coins = getTotalCoin();
      const int before = buy.bought();
      const int units = buy.units();
      ASSERT_GT(units, 0);

      buy.tap(this);
      exit.run(this);
      // Leaves time for a delayed second charge or delivery to show. After a kill exit the test's
      // process still runs, so the memory checks hold there too.
      wait(4);
      // With 1000 coins and a price of 4, for example, the total must be 996; a second charge
      // would make it 992.
      EXPECT_DOUBLE_EQ(coins - getTotalCoin(), price) << "in memory";
      EXPECT_EQ(buy.bought() - before, units) << "in memory";

      // From here the getters answer from the reloaded save, while coins, before and units are
      // still the values read before the tap.
      relaunch();
      EXPECT_DOUBLE_EQ(coins - getTotalCoin(), price) << "on disk";
      EXPECT_EQ(buy.bought() - before, units) << "on disk";
    }
  }
}

TEST_F(FloorMoneyTest, AKillAtAnyWriteOfAPurchaseLeavesTheChargeAndWhatItBoughtTogether) {
  for (const Purchase& buy : purchases()) {
    SCOPED_TRACE(buy.name);
    long total = -1;
    int none = 0, all = 0;
    // The first pass only counts. If it finds 3 writes, n is set to -1, the loop's step makes it
    // 0, and the kills then run at 0, 1, 2 and 3, the last one after the final write.
    for (long n = 0; n <= total || total < 0; ++n) {
      relaunch();
      openFloors(1);
      setStored("setHowManyCoinToUpgrade_Store0", 4);
      setLevel(0, 0);
      setStored("setHowManyCoinToUpgrade_Truck", 200);
      setInt("setHowManyTimeUpgrade_Truck", 1);
      buy.save(this);
      savestore::flush();
      openFloor();
      const double price = buy.price(this);
      const double coins = getTotalCoin();
      const int before = buy.bought();
      const int units = buy.units();
      if (total < 0) {
        // The first round counts the purchase's writes, unkilled.
        savestore::clearOperationCount();
        buy.tap(this);
        // Read straight after the tap with no frame run, so only writes made inside the tap are
        // counted.
        total = savestore::operationCount();
        // With three writes or more, some kills fall between the first write and the last, where a
        // charge could part from its goods.
        ASSERT_GT(total, 2);
        n = -1;
        continue;
      }
      savestore::killAfterOperations(n);
      buy.tap(this);
      relaunch();
      // Either outcome is allowed, but the coins must agree with it. A part delivery counts as
      // bought and then fails on units: 3 trucks of 5, for example.
      const bool bought = buy.bought() != before;
      ++(bought ? all : none);
      EXPECT_DOUBLE_EQ(coins - getTotalCoin(), bought ? price : 0) << "killed after " << n << " of " << total;
      EXPECT_EQ(buy.bought() - before, bought ? units : 0) << "killed after " << n << " of " << total;
    }
    // Both outcomes must turn up, or the sweep would pass even if the kill had no effect or the
    // purchase never reached the disk.
    EXPECT_GT(none, 0);
    EXPECT_GT(all, 0);
  }
}

TEST_F(FloorMoneyTest, EveryFlyingObjectCreditThenEveryFastExitPaysWhatItShowedOnce) {
  struct Claim {
    const char* name;
    uint32_t draw;  // every draw: 0 pays coins (500 at 5 a second), 1 diamonds (4)
    bool diamonds;
    double amount;
  };
  const Claim claims[] = {{"coins", 0, false, 500}, {"diamonds", 1, true, 4}};
  struct FlyingExit {
    const char* name;
    bool paid;  // false where the process ends before the credit, which lands 1.65 s after the tap
    std::function<void(FloorMoneyTest*)> run;
  };
  // The times stand on both sides of the credit at 1.65 s. Replacing the floor at +1.6 s comes
  // 0.05 s before it, so the floor's end has to pay; the kill at +2.0 s comes 0.35 s after it, so
  // the credit must already be on disk.
  const std::vector<FlyingExit> exits = {
      {"none", true, [](FloorMoneyTest*) {}},
      {"a panel thumb at +0.1 s", true, [](FloorMoneyTest* t) { t->wait(0.1), t->pressBottom(0); }},
      {"a panel thumb at +1.0 s", true, [](FloorMoneyTest* t) { t->wait(1.0), t->pressBottom(0); }},
      {"a panel thumb at +2.0 s", true, [](FloorMoneyTest* t) { t->wait(2.0), t->pressBottom(0); }},
      {"the back key", true, [](FloorMoneyTest* t) { t->wait(0.1), t->back(); }},
      {"the background", true,
       [](FloorMoneyTest* t) {
         t->wait(0.1);
         appDelegate()->applicationDidEnterBackground();
         t->wait(5);
         appDelegate()->applicationWillEnterForeground();
       }},
      {"the floor replaced at +0.1 s", true,
       [](FloorMoneyTest* t) { t->wait(0.1), stage::Director::getInstance()->replaceScene(stage::Scene::create()); }},
      {"the floor replaced at +1.6 s", true,
       [](FloorMoneyTest* t) { t->wait(1.6), stage::Director::getInstance()->replaceScene(stage::Scene::create()); }},
      {"a kill at +0.1 s", false, [](FloorMoneyTest* t) { t->wait(0.1), savestore::killAfterOperations(0); }},
      {"a kill at +2.0 s", true, [](FloorMoneyTest* t) { t->wait(2.0), savestore::killAfterOperations(0); }},
  };
  for (const Claim& claim : claims) {
    for (const FlyingExit& exit : exits) {
      SCOPED_TRACE(std::string(claim.name) + ", then " + exit.name);
      relaunch();
      standInPopups();
      openFloors(4);
      setRandomDraws({claim.draw});
      openFloor();
      // The truck stays away: the only credit is the object's.
      floor()->TruckSkeleton->stopAllActions();
      floor()->unschedule("TruckMovement");
      stage::ui::Button* object = nullptr;
      for (int k = 0; k < framesFor(40) && !object; ++k) {
        frame();
        // Takes the object only once it is fully opaque and left of x = 500, and gives up after 40
        // s of frames.
        if (floor()->FlyingObject && floor()->FlyingObject->getOpacity() == 255 && floor()->FlyingObject->getPositionX() < 500)
          object = floor()->FlyingObject;
      }
      ASSERT_NE(object, nullptr);
      // Read after the search, so nothing that changed during those frames counts as the object's
      // pay.
      const double coins = getTotalCoin(), diamonds = getTotalDiamond();

      tap(object);
      tap(object);  // a second tap at once pays nothing more
      exit.run(this);
      wait(4);
      const double paid = exit.paid ? claim.amount : 0;
      // Taken before the relaunch replaces the values in memory, but checked only at the end, for
      // the exits that pay.
      const double inMemory = claim.diamonds ? getTotalDiamond() - diamonds : getTotalCoin() - coins;
      // The other currency must not move at all, whichever one the object pays.
      EXPECT_EQ(claim.diamonds ? getTotalCoin() : getTotalDiamond(), claim.diamonds ? coins : diamonds);

      relaunch();
      EXPECT_EQ(claim.diamonds ? getTotalDiamond() - diamonds : getTotalCoin() - coins, paid) << "on disk";
      EXPECT_EQ(claim.diamonds ? getTotalCoin() : getTotalDiamond(), claim.diamonds ? coins : diamonds) << "on disk";
      // After the kill at +0.1 s the test's process runs on and may still credit its memory, so
      // only the disk counts for that exit.
      if (exit.paid) {
        EXPECT_EQ(inMemory, claim.amount) << "in memory";
      }
    }
  }
}
