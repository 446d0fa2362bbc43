// The shop subsystem's money paths on the real floor: every pack paid by its own flag, once,
// whatever page shows or whether the shop was open; every credit kept through the fastest exits;
// the free offer's cooldown; the exchange's figures and its charge. Other shop popups add their
// rows to these tables with the same fixture.
#include <functional>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "shop/daily_bonus.h"
#include "shop/daily_streak.h"
#include "shop/insufficent_screen.h"
#include "shop/profit_multiplier_popup.h"
#include "shop/spin_wheel.h"
#include "tests/shop/reward_fixture.h"

namespace {

// Runs tables of player actions against the shop and the floor's reward popups, then compares the
// balances in memory and, in most tests, again after reading the save from disk. A row sets its
// balances and saved flags, opens a floor, earns a credit by a tap, a purchase flag or
// javanatives::getReward, and then ends the popup in some way. Credits that hang on a saved flag
// are paid when the popup polls it, so a step, frame or wait must come between raising the flag
// and reading the balance. Saved state outlives a row, so rows reset what they depend on.
class ShopMoneyTest : public ShopTest {};

// The totals count from zero balances. The loop opens the floor but no shop before run, because
// one case has to raise its flag before any shop exists.
struct FlagCase {
  const char* name;
  std::function<void(ShopMoneyTest&)> run;
  double diamonds, badges;
};

TEST_F(ShopMoneyTest, EachBoughtFlagPaysItsOwnPackOnce) {
  const std::vector<FlagCase> cases = {
      {"one purchase",
       [](ShopMoneyTest& t) {
         DPE_Shop* s = t.openShop(0);
         tapRow(s, 0, 2);
         t.wait(0.2);
         bought(0, 2);
       },
       400, 0},
      {"two purchases before one poll",
       [](ShopMoneyTest& t) {
         DPE_Shop* s = t.openShop(0);
         tapRow(s, 0, 1);
         t.wait(0.2);
         tapRow(s, 0, 3);
         t.wait(0.2);
         // Both flags go up with no frame between them, so one poll finds the two together and
         // must pay both: 150 + 1000 = 1150.
         bought(0, 1);
         bought(0, 3);
       },
       1150, 0},
      {"a flag of the other page, and one of this page after a switch",
       [](ShopMoneyTest& t) {
         DPE_Shop* s = t.openShop(0);
         tapRow(s, 0, 1);
         t.wait(0.2);
         // The badge flag comes up although a diamond row was tapped, and the diamond flag below
         // while the badge page shows. Payment has to follow the flag, not the page or the
         // selected row: 80 badges and 150 diamonds.
         bought(1, 2);
         t.wait(0.1);
         s->ResetLayer(1);
         bought(0, 1);
       },
       150, 80},
      {"a flag while Exchange shows",
       [](ShopMoneyTest& t) {
         DPE_Shop* s = t.openShop(1);
         tapRow(s, 1, 4);
         t.wait(0.2);
         // The exchange page has no pack rows, yet the flag raised under it must still be paid as
         // 440 badges.
         s->ResetLayer(2);
         bought(1, 4);
       },
       0, 440},
      {"a flag while the shop is closed, then reopened",
       [](ShopMoneyTest& t) {
         DPE_Shop* s = t.openShop(0);
         tapRow(s, 0, 5);
         t.wait(0.2);
         t.closeShop(s);
         t.wait(1);
         // A failed ASSERT returns from this lambda only; the checks in the loop after run still
         // go ahead.
         ASSERT_EQ(t.shop(), nullptr);
         bought(0, 5);
         t.wait(1);
         EXPECT_EQ(getTotalDiamond(), 0) << "paid with no shop open";
         // Reopens on the badge page on purpose: the banked diamond pack is paid whichever page
         // the shop starts on.
         t.openShop(1);
       },
       5000, 0},
      {"a banked flag plus a tap on another row",
       [](ShopMoneyTest& t) {
         // Raised with no shop open, so it waits for the opening below. The total is 2200 from
         // this flag and 150 from the row tapped afterwards.
         bought(0, 4);
         t.wait(0.5);
         DPE_Shop* s = t.openShop(0);
         tapRow(s, 0, 1);
         t.wait(0.2);
         bought(0, 1);
       },
       2350, 0},
      {"a failed and an already-owned purchase",
       [](ShopMoneyTest& t) {
         DPE_Shop* s = t.openShop(0);
         tapRow(s, 0, 3);
         t.wait(0.2);
         // Neither this answer nor "alreadyPurchased" may raise a pack's flag, so both balances
         // stay at 0 and anyFlagSet() is false.
         javanatives::InAppPurchased("purchaseFailed");
         tapRow(s, 0, 4);
         t.wait(0.2);
         javanatives::InAppPurchased("alreadyPurchased");
       },
       0, 0},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    setBalances(0, 0);
    openFloor();
    c.run(*this);
    wait(3);
    EXPECT_EQ(getTotalDiamond(), c.diamonds);
    EXPECT_EQ(getTotalCupan(), c.badges);
    EXPECT_FALSE(anyFlagSet());
    // On disk as in memory: the flags taken and the packs paid went together.
    stage::Settings::getInstance()->reopenFromDisk();
    EXPECT_EQ(getTotalDiamond(), c.diamonds);
    EXPECT_EQ(getTotalCupan(), c.badges);
    EXPECT_FALSE(anyFlagSet());
    // Nothing pays twice on a later poll.
    if (!shop()) openShop(0);
    wait(1);
    EXPECT_EQ(getTotalDiamond(), c.diamonds);
    EXPECT_EQ(getTotalCupan(), c.badges);
  }
}

TEST_F(ShopMoneyTest, APurchaseTakenByTheShopSurvivesAKillAtAnyOfItsWrites) {
  // The count is the number of save operations still let through, so the eight passes cut the
  // payment off at successive points, from before its first write onwards.
  for (long writes = 0; writes < 8; ++writes) {
    SCOPED_TRACE(writes);
    setBalances(0, 0);
    openFloor();
    DPE_Shop* s = openShop(0);
    tapRow(s, 0, 2);
    wait(0.2);
    bought(0, 2);
    savestore::killAfterOperations(writes);
    // This one frame holds the poll that takes the flag and pays the pack, so the cut falls inside
    // that step.
    frame();
    // Writing is allowed again before the reload, so the second half of the pass can pay and save
    // normally. The reload then drops whatever was in memory but never reached the disk.
    savestore::killAfterOperations(-1);
    stage::Settings::getInstance()->reopenFromDisk();
    // Either the flag is still there to pay, or it was taken together with its pack.
    const bool pending = demoClass::checkInApp(demoClass::purchaseId(2));
    // The two mixed states are the ones to rule out: a flag still set beside 400 diamonds would
    // pay again at the next opening, and a cleared flag beside 0 would lose the purchase.
    EXPECT_EQ(getTotalDiamond(), pending ? 0 : 400);
    openFloor();
    openShop(0);
    wait(0.5);
    EXPECT_EQ(getTotalDiamond(), 400);
    EXPECT_FALSE(anyFlagSet());
  }
}

// The figures are final balances, not changes: the free row turns 50 into 50 + 20 = 70 diamonds.
struct Claim {
  const char* name;
  std::function<void(ShopMoneyTest&, DPE_Shop*)> pay;
  double diamonds, badges;  // from 50 diamonds and no badges
};

TEST_F(ShopMoneyTest, EveryCreditMovesOnceWhateverEndsTheShopAfterIt) {
  const std::vector<Claim> claims = {
      {"the free row",
       [](ShopMoneyTest& t, DPE_Shop* s) {
         t.requestFreeOffer(s, 0);
         javanatives::getReward();
         // A single step is enough for the poll to pay, so the exit that follows comes as close to
         // the credit as its delay allows.
         t.step();
       },
       70, 0},
      {"a paid row",
       [](ShopMoneyTest& t, DPE_Shop* s) {
         tapRow(s, 0, 3);
         t.wait(0.2);
         bought(0, 3);
         t.step();
       },
       1050, 0},
      {"the exchange",
       [](ShopMoneyTest& t, DPE_Shop* s) {
         // Once the shop is up: the page's buttons pass over the bottom thumbs on the way.
         t.wait(0.4);
         s->ResetLayer(2);
         // Two steps of +1 make 2 badges at 5 diamonds each, so 50 - 10 = 40 diamonds remain.
         t.tapExchange(s->PlusButton);
         t.tapExchange(s->PlusButton);
         t.tap(s->ExchangeButton);
       },
       40, 2},
  };
  struct Exit {
    const char* name;
    bool thumb;
  };
  const Exit exits[] = {{"its close", false}, {"a panel thumb", true}};
  for (const Claim& claim : claims) {
    for (const Exit& exit : exits) {
      // The delays put the exit at different moments after the credit; with three claims and two
      // exits this makes 24 runs.
      for (double at : {0.2, 0.5, 1.0, 1.7}) {
        SCOPED_TRACE(std::string(claim.name) + ", " + exit.name + " at +" + std::to_string(at));
        setBalances(50, 0);
        // The free row's run leaves its cooldown on, and a cooling row takes no tap, so the next
        // run could not ask for its video.
        savestore::setBool("isTimerShow_216210", false);
        openFloor();
        DPE_Shop* s = openShop(0);
        claim.pay(*this, s);
        wait(at);
        if (exit.thumb) {
          pressThumb();
        } else {
          closeShop(s);
        }
        // Long enough for the shop to leave and for a late second credit to show up before the
        // balances are read.
        wait(4);
        EXPECT_EQ(shop(), nullptr);
        EXPECT_EQ(getTotalDiamond(), claim.diamonds);
        EXPECT_EQ(getTotalCupan(), claim.badges);
        stage::Settings::getInstance()->reopenFromDisk();
        EXPECT_EQ(getTotalDiamond(), claim.diamonds);
        EXPECT_EQ(getTotalCupan(), claim.badges);
      }
    }
  }
}

TEST_F(ShopMoneyTest, TheFreeOfferCooldownRunsFromThePayment) {
  auto freeText = [](DPE_Shop* s, int page) { return s->PriceLabels[static_cast<size_t>(page)][0]->getString(); };
  auto freeAvailable = [](DPE_Shop* s, int page) { return IsAvailable(s->PriceLabels[static_cast<size_t>(page)][0]); };
  // Opened 299 s after the stamp: one second left, then "Free" two seconds later.
  SaveTimeForBooster(SHOPFREEVIDEONO);
  // The cooldown lasts 300 s, so 299 s after the stamp the label starts at 00:01.
  clock().advance(299);
  DPE_Shop* s = openShop(0);
  for (int page : {0, 1}) {
    EXPECT_EQ(freeText(s, page), "Come Back in\n00:01");
    EXPECT_FALSE(freeAvailable(s, page));
  }
  tapRow(s, 0, 0);
  wait(0.3);
  EXPECT_EQ(s->getChildByTag(PopupBase::kChildPopupTag), nullptr) << "a cooling row took a tap";
  // Together with the 0.3 s above this is 1.05 s after the opening, and the label still shows
  // 00:01. The next second brings "Free".
  wait(0.75);
  EXPECT_EQ(freeText(s, 0), "Come Back in\n00:01");
  wait(1);
  for (int page : {0, 1}) {
    EXPECT_EQ(freeText(s, page), "Free");
    EXPECT_TRUE(freeAvailable(s, page));
  }
  EXPECT_FALSE(savestore::getBool("isTimerShow_216210"));

  // Opened 300 s after the stamp: "Free" at once.
  closeShop(s);
  wait(1);
  SaveTimeForBooster(SHOPFREEVIDEONO);
  // At exactly 300 s a new opening goes straight to "Free", while a shop that was already open
  // passes through one more second of 00:01.
  clock().advance(300);
  s = openShop(1);
  EXPECT_EQ(freeText(s, 0), "Free");
  EXPECT_EQ(freeText(s, 1), "Free");
  EXPECT_FALSE(savestore::getBool("isTimerShow_216210"));

  // Asked for, answered 100 s later: the cooldown starts at the payment, and pays badges.
  requestFreeOffer(s, 1);
  EXPECT_EQ(freeText(s, 1), "Free");
  // Separates the request from the payment. A cooldown counted from the request would show 300 -
  // 100 = 200 s, or 03:20, instead of the 05:00 expected below.
  clock().advance(100);
  javanatives::getReward();
  frame();
  EXPECT_EQ(getTotalCupan(), 4);
  EXPECT_EQ(getTotalDiamond(), 0);
  EXPECT_EQ(getSavedTimeINTotalSecForBooster(SHOPFREEVIDEONO), 0);
  EXPECT_EQ(freeText(s, 0), "Come Back in\n05:00");
  EXPECT_FALSE(freeAvailable(s, 1));
}

TEST_F(ShopMoneyTest, TheFreeOfferPaysTheTappedRowAndOnlyAfterItsOwnRequest) {
  // A late answer to a video of an earlier shop is left unpaid, and the next request clears it.
  DPE_Shop* s = openShop(0);
  requestFreeOffer(s, 0);
  closeShop(s);
  wait(1);
  // The answer arrives when no shop is open, so its flag stays in the save. The next shop must not
  // pay it, since that shop has asked for no video.
  javanatives::getReward();
  s = openShop(0);
  wait(1);
  EXPECT_EQ(getTotalDiamond(), 0);
  // Not Now asks for nothing: the stale flag stays unpaid.
  tapRow(s, 0, 0);
  wait(0.2);
  tapNode(dynamic_cast<FreeDiamond*>(s->getChildByTag(PopupBase::kChildPopupTag))->NotNowButton);
  wait(1);
  EXPECT_EQ(getTotalDiamond(), 0);
  // Asked on the Diamond page, answered while the Badge page shows: diamonds.
  requestFreeOffer(s, 0);
  // Asking again has to clear the stale flag, or the shop would pay at its next poll without
  // waiting for the new video.
  EXPECT_FALSE(savestore::getBool("item1"));
  // Switches the page between request and answer: the reward belongs to the row that was tapped,
  // so 20 diamonds are paid and no badges.
  s->ResetLayer(1);
  javanatives::getReward();
  wait(1);
  EXPECT_EQ(getTotalDiamond(), 20);
  EXPECT_EQ(getTotalCupan(), 0);
  // One video, one payment.
  javanatives::getReward();
  wait(1);
  EXPECT_EQ(getTotalDiamond(), 20);
}

TEST_F(ShopMoneyTest, TheExchangeFiguresAndItsCharge) {
  auto figures = [](DPE_Shop* s) {
    return std::make_pair(s->ExchangeCount, s->ExchangeCost);
  };
  using Figures = std::pair<double, double>;
  struct Case {
    const char* name;
    double diamonds;
    std::vector<int> taps;  // 0 MIN, 1 MAX, 2 -1, 3 +1
    Figures shown;
  };
  // A badge costs 5 diamonds. MAX takes whole badges only, so 14.9 gives 2 for 10 and 4 gives
  // none, and a negative balance counts as 0. +1 has no such limit: with 4 diamonds it still shows
  // 1 badge for 5, and affordability is settled at EXCHANGE.
  const std::vector<Case> cases = {
      {"MAX of 14.9", 14.9, {1}, {2, 10}},     {"MAX of 4", 4, {1}, {0, 0}},
      {"MAX of a negative balance", -7, {1}, {0, 0}},
      {"-1 at 0", 50, {2}, {0, 0}},           {"+1 twice, -1", 50, {3, 3, 2}, {1, 5}},
      {"MAX then MIN", 50, {1, 0}, {0, 0}},   {"+1 beyond the balance", 4, {3}, {1, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setBalances(c.diamonds, 0);
    openFloor();
    DPE_Shop* s = openShop(2);
    stage::Node* const buttons[4] = {s->MinButton, s->MaxButton, s->MinusButton, s->PlusButton};
    for (int tap : c.taps) {
      tapExchange(buttons[tap]);
      ASSERT_EQ(shop(), s) << "a tap on the shop reached the floor under it";
    }
    EXPECT_EQ(figures(s), c.shown);
    // Choosing an amount moves nothing; the balance changes at EXCHANGE.
    EXPECT_EQ(getTotalDiamond(), c.diamonds);
  }

  // EXCHANGE: affordable pays at once; short opens the notice and moves nothing; a cost of 0 does
  // nothing; a second tap during the busy time changes nothing.
  setBalances(10, 0);
  openFloor();
  DPE_Shop* s = openShop(2);
  // Count and cost are still 0 here, so the tap must neither charge nor add a badge.
  tapExchange(s->ExchangeButton);
  EXPECT_EQ(getTotalDiamond(), 10);
  tapExchange(s->PlusButton);
  tapExchange(s->PlusButton);
  // The first tap spends all 10 diamonds on 2 badges. If the second were taken, it would find a
  // balance of 0 and open a notice that the count below would include.
  tapNode(s->ExchangeButton);
  tapNode(s->ExchangeButton);
  EXPECT_EQ(getTotalDiamond(), 0);
  EXPECT_EQ(getTotalCupan(), 2);
  // Lets the busy time pass so that the next tap is accepted. The figures still stand at 2 for 10,
  // which the empty balance cannot cover, so this tap opens the notice.
  wait(0.6);
  tapNode(s->ExchangeButton);
  EXPECT_EQ(getTotalDiamond(), 0);
  EXPECT_EQ(getTotalCupan(), 2);
  auto notices = findAll<InsufficentScreen>(s);
  ASSERT_EQ(notices.size(), 1u);
  // Kind 1 is the diamond notice: diamonds are what the player is short of, not the badges being
  // bought.
  EXPECT_EQ(notices[0]->kind(), 1);
  // Its buttons lie over the exchange buttons ("Cancle" over -1, STORE by +1): a tap on them
  // never reaches the shop, and STORE replaces the shop by a new one through the floor.
  wait(0.6);
  tapNode(notices[0]->CancelButton);
  wait(1);
  // Unchanged figures show that the tap on "Cancle" did not also reach the -1 under it, which
  // would have left 1 for 5.
  EXPECT_EQ(figures(s), Figures(2, 10));
  tapExchange(s->ExchangeButton);
  notices = findAll<InsufficentScreen>(s);
  ASSERT_EQ(notices.size(), 1u);
  // Holds the old shop so that its figures can still be read after STORE has replaced it, and so
  // that its address is not reused by the new one.
  s->retain();
  tapNode(notices[0]->StoreButton);
  wait(1);
  EXPECT_EQ(figures(s), Figures(2, 10));
  EXPECT_NE(shop(), s);
  s->release();
  EXPECT_EQ(getTotalDiamond(), 0);
  EXPECT_EQ(getTotalCupan(), 2);
}

TEST_F(ShopMoneyTest, TheProfitMultiplierStaysOnWhateverFollowsItsVideo) {
  struct Exit {
    const char* name;
    double at;
    bool thumb;
  };
  const Exit exits[] = {{"a panel thumb", 0.1, true}, {"a panel thumb", 1.0, true}, {"a panel thumb", 2.0, true},
                        {"nothing", 0.1, false}};
  for (const Exit& exit : exits) {
    SCOPED_TRACE(std::string(exit.name) + " at +" + std::to_string(exit.at));
    // Without these resets the multiplier switched on by the row before would satisfy the checks
    // even if this row's video did nothing.
    savestore::setBool("isTimerShow_5659", false);
    setTemporaryBooster(0, false);
    openFloor();
    tapNode(floor_->ProfitX3Button);
    frame();
    auto* p = dynamic_cast<MultiplyProfitePopup*>(popup());
    ASSERT_NE(p, nullptr);
    wait(0.5);
    tapNode(p->VideoButton);
    javanatives::getReward();
    step();
    wait(exit.at);
    if (exit.thumb) pressThumb();
    wait(2);
    // Holds for the "nothing" row too: the popup leaves by itself once its video has paid.
    EXPECT_EQ(dynamic_cast<MultiplyProfitePopup*>(popup()), nullptr);
    stage::Settings::getInstance()->reopenFromDisk();
    EXPECT_TRUE(getTemporaryBooster(0));
    EXPECT_TRUE(savestore::getBool("isTimerShow_5659"));
    // Still 0 after more than two seconds of wait(): the stamp is measured on clock(), which moves
    // here by advance().
    EXPECT_EQ(getSavedTimeINTotalSecForBooster(PROFITVIDEONO), 0);
    // A second answer to the same video, the popup gone, switches nothing again.
    clock().advance(30);
    javanatives::getReward();
    wait(1);
    EXPECT_EQ(getSavedTimeINTotalSecForBooster(PROFITVIDEONO), 30);
    // Puts the clock back so that the next row starts from the same time.
    clock().advance(-30);
  }
}

TEST_F(ShopMoneyTest, ASpinThatHasStartedPaysOnceWhateverRemovesTheWheel) {
  struct Exit {
    const char* name;
    double at;
    int how;  // 0 a panel thumb, 1 the floor removing it, 2 nothing
  };
  const Exit exits[] = {{"a panel thumb", 0.1, 0}, {"a panel thumb", 1.0, 0}, {"a panel thumb", 2.0, 0},
                        {"the floor removing it mid-spin", 2.0, 1}, {"nothing", 0.1, 2}};
  setRandomDraws({0});  // segment 0: 20 diamonds
  for (const Exit& exit : exits) {
    SCOPED_TRACE(std::string(exit.name) + " at +" + std::to_string(exit.at));
    setBalances(50, 0);
    // false means the free spin has not been used; the check at the end of the row expects the
    // spin to have set it.
    savestore::setBool(SpinWheelPopup::kFirstSpinKey, false);
    savestore::flush();
    openFloor();
    tapNode(floor_->SpinButton);
    frame();
    wait(1);
    auto* w = dynamic_cast<SpinWheelPopup*>(popup());
    ASSERT_NE(w, nullptr);
    tapNode(w->SpinButton);
    wait(exit.at);
    if (exit.how == 0) pressThumb();
    // Takes the wheel away directly, without its own closing steps, so the prize cannot depend on
    // them.
    if (exit.how == 1) floor_->removeChildByTag(PopupBase::kChildPopupTag);
    wait(8);
    // Covers the row in which nothing removes the wheel. Collecting must not pay again: the total
    // is 50 + 20 = 70 whether or not Collect was tapped.
    if (auto* still = dynamic_cast<SpinWheelPopup*>(popup())) {
      tapNode(still->CollectButton);
      wait(3);
    }
    EXPECT_EQ(getTotalDiamond(), 70);
    stage::Settings::getInstance()->reopenFromDisk();
    EXPECT_EQ(getTotalDiamond(), 70);
    EXPECT_TRUE(savestore::getBool(SpinWheelPopup::kFirstSpinKey));
  }
}

}  // namespace

// --- the floor's reward popups ------------------------------------------------------------------

namespace {

// The members are public because the table lambdas below are not part of the class and reach them
// through the fixture they are given.
class RewardMoneyTest : public RewardTest {
 public:
  // Null when no popup is open or another kind is, which the closing steps rely on after a popup
  // has already left.
  SpinWheelPopup* wheel() const { return dynamic_cast<SpinWheelPopup*>(popup()); }
  // The wheel opened from the floor, with its free spin still there or used.
  void openWheel(bool freeSpin) {
    // The key records that the free spin was used, hence the negation.
    savestore::setBool(SpinWheelPopup::kFirstSpinKey, !freeSpin);
    savestore::setBool("isTimerShow_1653", false);
    savestore::flush();
    tapNode(floor_->SpinButton);
    frame();
    wait(1);
  }
  // The prize shown and collected, then the wheel closed.
  void collectAndClose() {
    wait(8);
    // The wheel may be gone by now, and its CollectButton may be null, so both are tested before
    // use.
    if (SpinWheelPopup* w = wheel()) {
      if (w->CollectButton) tapNode(w->CollectButton);
      wait(3);
      tapNode(w->CloseButton);
    }
  }
  MultiplyProfitePopup* multiplier() const { return dynamic_cast<MultiplyProfitePopup*>(popup()); }
  void openMultiplier() {
    tapNode(floor_->ProfitX3Button);
    frame();
    wait(0.5);
  }
  DailyBonusPopup* bonus() const { return dynamic_cast<DailyBonusPopup*>(popup()); }
  // A first opening ever, added as an opener would: the floor's popup child.
  void openBonus() {
    // Puts the saved streak back to a first opening, which makes box 0 today's, worth 5 diamonds.
    // Box 0's claim flag must be off too, or the tap would pay nothing.
    savestore::setInt(dailystreak::kDateKey, 0);
    savestore::setBool(dailystreak::kStartedKey, false);
    savestore::setBool(savestore::key(dailystreak::kClaimedKey, 0), false);
    savestore::flush();
    floor_->addChild(DailyBonusPopup::create(), 100, PopupBase::kChildPopupTag);
    frame();
  }
};

// A reward popup paid: its opening on the floor, then its claim; the credit it showed.
struct RewardClaim {
  const char* name;
  std::function<void(RewardMoneyTest&)> open;   // opens it on the floor
  std::function<void(RewardMoneyTest&)> claim;  // the player's claim up to the credit
  std::function<void(RewardMoneyTest&)> close;  // its own close after the claim
  double coins, diamonds;                       // from 0 of each
  bool tripled = false;                         // the profit multiplier on after it
};

// Built on the first call and shared by later ones. The lambdas capture nothing and get the
// fixture as an argument, so no row holds on to a finished test.
const std::vector<RewardClaim>& rewardClaims() {
  static const std::vector<RewardClaim> all = {
      {"the ATM's video",
       [](RewardMoneyTest& t) { t.openATM(); },
       [](RewardMoneyTest& t) {
         t.tap(t.atm()->VideoButton);
         t.wait(0.5);
         javanatives::getReward();
         t.step();
       },
       [](RewardMoneyTest& t) {
         if (ATMPopup* p = t.atm()) t.tap(p->CloseButton);
       },
       45000, 0},
      {"the flying reward's coins",
       [](RewardMoneyTest& t) { t.openFlying(1); },
       [](RewardMoneyTest& t) {
         t.tap(t.flying()->VideoButton);
         t.wait(0.5);
         javanatives::getReward();
         t.step();
       },
       [](RewardMoneyTest& t) {
         if (FlyingReward* p = t.flying()) t.tap(p->CloseButton);
       },
       1000, 0},  // 500 + 0, doubled
      {"the flying reward's diamonds",
       [](RewardMoneyTest& t) { t.openFlying(2); },
       [](RewardMoneyTest& t) {
         // With draw 0 the diamond offer is 3, and the video doubles it to the 6 expected below.
         t.tap(t.flying()->VideoButton);
         t.wait(0.5);
         javanatives::getReward();
         t.step();
       },
       [](RewardMoneyTest& t) {
         if (FlyingReward* p = t.flying()) t.tap(p->CloseButton);
       },
       0, 6},
      {"the welcome back's video",
       [](RewardMoneyTest& t) { t.comeBackAfter(3600), t.wait(0.5); },
       [](RewardMoneyTest& t) {
         t.tap(t.welcome()->VideoButton);
         t.wait(0.5);
         javanatives::getReward();
         t.step();
       },
       [](RewardMoneyTest& t) {
         if (WellComeBoss* p = t.welcome()) t.tap(p->CloseButton);
       },
       7200, 0},
      {"the welcome back's tripling",
       [](RewardMoneyTest& t) {
         // The player gets exactly the price, so the 0 diamonds expected at the end show that the
         // tripling was charged in full. It is set before the return so that the popup opens with
         // the price already covered.
         ShopTest::setBalances(WellComeBoss::kTriplePrice, 0);
         t.comeBackAfter(3600), t.wait(0.5);
       },
       [](RewardMoneyTest& t) {
         t.tap(t.welcome()->TripleButton);
         t.wait(0.5);
         // TripleButton alone leads to a question; this second tap confirms the purchase. The same
         // hour away that pays 7200 by video, twice 3600, pays 10800 here, three times 3600.
         t.tap(t.welcome()->SureButton);
       },
       [](RewardMoneyTest& t) {
         if (WellComeBoss* p = t.welcome()) t.tap(p->CloseButton);
       },
       10800, 0},
      {"the wheel's free spin",
       [](RewardMoneyTest& t) { t.openWheel(true); },
       [](RewardMoneyTest& t) {
         t.tap(t.wheel()->SpinButton);
         t.step();
       },
       [](RewardMoneyTest& t) { t.collectAndClose(); },
       0, 20},  // segment 0
      {"the wheel's video spin",
       [](RewardMoneyTest& t) { t.openWheel(false); },
       [](RewardMoneyTest& t) {
         t.tap(t.wheel()->RespinButton);
         javanatives::getReward();
         // The video's answer has to be polled before the spin is tapped, because it is what
         // allows this spin.
         t.step();
         t.tap(t.wheel()->SpinButton);
         t.step();
       },
       [](RewardMoneyTest& t) { t.collectAndClose(); },
       0, 20},
      {"the profit multiplier's video",
       [](RewardMoneyTest& t) { t.openMultiplier(); },
       [](RewardMoneyTest& t) {
         t.tap(t.multiplier()->VideoButton);
         javanatives::getReward();
         t.step();
       },
       [](RewardMoneyTest& t) {
         if (MultiplyProfitePopup* p = t.multiplier()) t.tap(p->CloseButton);
       },
       0, 0, true},
      {"the daily bonus's claim",
       [](RewardMoneyTest& t) { t.openBonus(); },
       [](RewardMoneyTest& t) { t.tap(t.bonus()->DayButtons[0]); },
       [](RewardMoneyTest& t) {
         if (DailyBonusPopup* p = t.bonus()) t.tap(p->CloseButton);
       },
       0, 5},
  };
  return all;
}

// The claim is passed along so that the first exit can use that popup's own close; the other exits
// ignore it.
struct RewardExit {
  const char* name;
  std::function<void(RewardMoneyTest&, const RewardClaim&)> run;
};

const std::vector<RewardExit>& rewardExits() {
  static const std::vector<RewardExit> all = {
      {"its own close", [](RewardMoneyTest& t, const RewardClaim& c) { c.close(t); }},
      {"a panel thumb at +0.1 s", [](RewardMoneyTest& t, const RewardClaim&) { t.wait(0.1), t.pressThumb(); }},
      {"a panel thumb at +1.0 s", [](RewardMoneyTest& t, const RewardClaim&) { t.wait(1.0), t.pressThumb(); }},
      {"a panel thumb at +2.0 s", [](RewardMoneyTest& t, const RewardClaim&) { t.wait(2.0), t.pressThumb(); }},
      {"the background and back", [](RewardMoneyTest& t, const RewardClaim&) { t.toBackgroundAndBack(60); }},
      {"a kill and a relaunch",
       [](RewardMoneyTest& t, const RewardClaim&) {
         // From here no write reaches the disk. The reward survives the relaunch only if the claim
         // itself had already saved it.
         savestore::killAfterOperations(0);
         t.relaunch();
         t.openFloor();
       }},
  };
  return all;
}

}  // namespace

// Nine claims with six exits make 54 runs, each from zero coins and diamonds.
TEST_F(RewardMoneyTest, EveryRewardThenEveryFastExitPaysWhatItShowedOnce) {
  for (const RewardClaim& claim : rewardClaims()) {
    for (const RewardExit& exit : rewardExits()) {
      SCOPED_TRACE(std::string(claim.name) + ", then " + exit.name);
      relaunch();
      // Income 5 and draw 0 fix the figures in the claim table, such as a coin offer of 500 and
      // wheel segment 0.
      setIncome(5);
      setRandomDraws({0});
      savestore::setBool("isFirstTimeATM", true);
      savestore::setBool("isTimerShow_10020", false);
      savestore::setBool("isTimerShow_5659", false);
      setTemporaryBooster(0, false);
      setCoins(0);
      setBalances(0, 0);
      openFloor();
      // Comes after the balances are zeroed, because the tripling's open sets its own diamonds to
      // pay the price with.
      claim.open(*this);
      claim.claim(*this);
      exit.run(*this, claim);
      wait(5);
      EXPECT_EQ(getTotalCoin(), claim.coins) << "in memory";
      EXPECT_EQ(getTotalDiamond(), claim.diamonds) << "in memory";
      EXPECT_EQ(getTemporaryBooster(0), claim.tripled) << "in memory";
      // Nothing left behind pays again.
      javanatives::getReward();
      wait(1);
      // Drops the values held in memory, so the checks after it see what was really saved.
      relaunch();
      EXPECT_EQ(getTotalCoin(), claim.coins) << "on disk";
      EXPECT_EQ(getTotalDiamond(), claim.diamonds) << "on disk";
      EXPECT_EQ(getTemporaryBooster(0), claim.tripled) << "on disk";
    }
  }
}

TEST_F(RewardMoneyTest, AStaleVideoFlagPaysNothingUntilTheNewVideoCompletes) {
  struct Stale {
    const char* flag;
    std::function<void(RewardMoneyTest&)> request;  // opens the popup and asks for its video
    double coins, diamonds;
    bool tripled = false;
    // Set for the wheel alone: its video grants a spin rather than money, so a balance can change
    // only once the spin is tried.
    std::function<void(RewardMoneyTest&)> use = nullptr;  // what the video allows, tried before it too
  };
  const std::vector<Stale> rows = {
      {"ATMDoubleRewards",
       [](RewardMoneyTest& t) {
         t.openATM();
         t.tap(t.atm()->VideoButton);
       },
       45000, 0},
      {"DoubleCoinVideo",
       [](RewardMoneyTest& t) {
         t.openFlying(2);
         t.tap(t.flying()->VideoButton);
       },
       0, 6},
      {"WelComeBoss",
       [](RewardMoneyTest& t) {
         t.comeBackAfter(3600);
         t.wait(0.5);
         t.tap(t.welcome()->VideoButton);
       },
       7200, 0},
      {"OneMoreSpin",
       [](RewardMoneyTest& t) {
         t.openWheel(false);
         t.tap(t.wheel()->RespinButton);
       },
       0, 20, false,
       [](RewardMoneyTest& t) {
         // Collect is never tapped here, yet 20 diamonds are expected: the prize is credited
         // without it.
         t.tap(t.wheel()->SpinButton);
         t.wait(8);
       }},
      {"MultiplyProfitePopup",
       [](RewardMoneyTest& t) {
         t.openMultiplier();
         t.tap(t.multiplier()->VideoButton);
       },
       0, 0, true},
  };
  for (const Stale& row : rows) {
    SCOPED_TRACE(row.flag);
    relaunch();
    setIncome(5);
    setRandomDraws({0});
    savestore::setBool("isFirstTimeATM", true);
    savestore::setBool("isTimerShow_5659", false);
    setTemporaryBooster(0, false);
    setCoins(0);
    setBalances(0, 0);
    openFloor();
    // Raised before the popup asks for its video, as an unpaid earlier answer would be. The
    // request must clear it.
    savestore::setBool(row.flag, true);
    savestore::flush();
    row.request(*this);
    // Gives the popup time to poll, so a stale flag that survived the request would show up as a
    // payment in the next checks.
    wait(2);
    // Tries the wheel before its video is answered; the balance must stay at 0, since no spin has
    // been granted yet.
    if (row.use) row.use(*this);
    EXPECT_EQ(getTotalCoin(), 0);
    EXPECT_EQ(getTotalDiamond(), 0);
    EXPECT_FALSE(getTemporaryBooster(0));
    javanatives::getReward();
    wait(5);
    if (row.use) row.use(*this);
    EXPECT_EQ(getTotalCoin(), row.coins);
    EXPECT_EQ(getTotalDiamond(), row.diamonds);
    EXPECT_EQ(getTemporaryBooster(0), row.tripled);
    // The payment uses up the flag; left set, it would be paid again by a later poll.
    EXPECT_FALSE(savestore::getBool(row.flag));
    // Once: a second answer to the same video pays nothing more.
    javanatives::getReward();
    wait(2);
    // After the second answer the wheel is tried once more, and the total must stay at 20 rather
    // than reach 40.
    if (row.use) row.use(*this);
    EXPECT_EQ(getTotalCoin(), row.coins);
    EXPECT_EQ(getTotalDiamond(), row.diamonds);
  }
}
