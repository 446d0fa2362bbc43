// The money paths of the factory's progression, on the real floor: each purchase of the promotion
// popup, then each fastest way out (its own close, a panel thumb at +0.1 s, +1.0 s and +2.0 s, the
// back key, the background, a kill and a relaunch). Every balance moves by exactly what was
// bought, once, and the disk says the same after a relaunch.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "progression/agreement_popup.h"
#include "progression/country_upgrade.h"
#include "progression/pm_popup.h"
#include "progression/rfd_popup.h"
#include "tests/floor/building_fixture.h"

namespace {

using TouchType = stage::ui::Widget::TouchEventType;

struct Money {
  double coins, diamonds, badges, honor;
};
Money money() { return {getTotalCoin(), getTotalDiamond(), getTotalCupan(), getTotalCurrentHonor()}; }

// What was bought, told by the rows' levels: a manager or honor row one level up, a chef doubled.
struct Rows {
  std::vector<int> managers, honor, chefs;
  std::vector<double> managerPrices, honorPrices, chefPrices;
};
Rows rows() {
  Rows r;
  for (int k = 0; k < 11; ++k) {
    r.managers.push_back(getManagerLevel(k));
    r.managerPrices.push_back(getManagerPrize(k));
  }
  for (int k = 0; k < 10; ++k) {
    r.honor.push_back(getHonorLevel(k));
    r.honorPrices.push_back(getHonorPrize(k));
    r.chefs.push_back(getMasterChefLevel(k));
    r.chefPrices.push_back(getMasterChefPrize(k));
  }
  return r;
}

// The amounts paid for what changed between two states, in each currency; -1 when a row moved in
// a way no single purchase moves it.
struct Paid {
  double coins = 0, badges = 0, honor = 0;
  int purchases = 0;
  bool consistent = true;
};
Paid paidFor(const Rows& a, const Rows& b) {
  Paid p;
  for (size_t k = 0; k < a.managers.size(); ++k) {
    const int d = b.managers[k] - a.managers[k];
    if (d == 1) p.coins += a.managerPrices[k], ++p.purchases;
    else if (d != 0) p.consistent = false;
  }
  for (size_t k = 0; k < a.honor.size(); ++k) {
    const int d = b.honor[k] - a.honor[k];
    if (d == 1) p.honor += a.honorPrices[k], ++p.purchases;
    else if (d != 0) p.consistent = false;
    if (b.chefs[k] == 2 * a.chefs[k]) p.badges += a.chefPrices[k], ++p.purchases;
    else if (b.chefs[k] != a.chefs[k]) p.consistent = false;
  }
  return p;
}

class PromotionMoneyTest : public BuildingTest {
 protected:
  void SetUp() override {
    BuildingTest::SetUp();
    setRandomDraws({0x9E3779B9u, 7u});
  }
  // Honor spent down to nothing would call the contract hint over the floor.
  void relaunch() { BuildingTest::relaunch({"isFirstTimeContractSignHint"}); }

 public:
  void wait(double s) { advanceTo(now() + s); }
  void oneFrame() { frame(); }
  // A panel thumb, while the floor is still the running scene (a sale may have replaced it).
  void pressBottomOnFloor(int i) {
    if (runningLayer<Playarea>() == floor_) pressBottom(i);
  }
  void tap(const stage::Node* n) { tapNode(n); }
  void back() { pressBack(); }
  void pressBottom(int i) {
    touchDown(worldCentre(floor_->BottomThumb[static_cast<size_t>(i)]));
    touchUp(worldCentre(floor_->BottomThumb[static_cast<size_t>(i)]));
  }
  PM_Popup* promote() {
    pressBottom(2);
    frame();
    return dynamic_cast<PM_Popup*>(popup());
  }
  static void set(const char* key, double x) {
    savestore::setDouble(key, x);
    savestore::flush();
  }

 protected:
};

struct Purchase {
  const char* name;
  int tab;
  int expected;  // purchases when nothing cuts it short
  bool chain;    // bought step by step after the tap
  std::function<void(PM_Popup*)> fund;
  std::function<void(PM_Popup*)> press;
};

void pressButton(void (PM_Popup::*h)(stage::Object*, TouchType), PM_Popup* p, stage::ui::Button* b) {
  (p->*h)(b, TouchType::BEGAN);
  (p->*h)(b, TouchType::ENDED);
}

const std::vector<Purchase>& purchases() {
  static const std::vector<Purchase> all = {
      {"a manager", 0, 1, false,
       [](PM_Popup*) { PromotionMoneyTest::set("GameTotalCoin", getManagerPrize(getTopManager()) + 1); },
       [](PM_Popup* p) { pressButton(&PM_Popup::ManagerBTNPressed, p, p->ManagerBuyButton[static_cast<size_t>(getTopManager())]); }},
      {"Take All over three managers", 0, 3, true,
       [](PM_Popup*) {
         const int t = getTopManager();
         PromotionMoneyTest::set("GameTotalCoin", getManagerPrize(t) + getManagerPrize((t + 1) % 11) + getManagerPrize((t + 2) % 11) + 1);
       },
       [](PM_Popup* p) { pressButton(&PM_Popup::ManagerTakeAllPressed, p, p->TakeAllButton); }},
      {"an honor row", 1, 1, false,
       [](PM_Popup*) { PromotionMoneyTest::set("GameTotalCurrentHonor", getHonorPrize(getTopHonor()) + 1); },
       [](PM_Popup* p) { pressButton(&PM_Popup::HonorPurchaseBTNPressed, p, p->HonorBuyButton[static_cast<size_t>(getTopHonor())]); }},
      {"One Tap Buy over three honor rows", 1, 3, true,
       [](PM_Popup*) {
         const int t = getTopHonor();
         PromotionMoneyTest::set("GameTotalCurrentHonor", getHonorPrize(t) + getHonorPrize((t + 1) % 10) + getHonorPrize((t + 2) % 10) + 1);
       },
       [](PM_Popup* p) { pressButton(&PM_Popup::HonorQuickBTNPressed, p, p->OneTapButton); }},
      {"a master chef", 2, 1, false,
       [](PM_Popup*) { PromotionMoneyTest::set("GameTotalCupan", getMasterChefPrize(1) + 1); },
       [](PM_Popup* p) { pressButton(&PM_Popup::MentorPurchaseBTNPressed, p, p->ChefBuyButton[1]); }},
  };
  return all;
}

struct Exit {
  const char* name;
  bool cuts;  // may end a step-by-step purchase before its last step
  bool kills;
  std::function<void(PromotionMoneyTest*, PM_Popup*)> run;
};

TEST_F(PromotionMoneyTest, EveryPurchaseThenEveryFastExitMovesEachBalanceOnce) {
  const std::vector<Exit> exits = {
      {"its own close", false, false,
       [](PromotionMoneyTest* t, PM_Popup* p) {
         p->retain();
         for (int i = 0; i < 100 && p->getParent(); ++i) {
           t->tap(p->CloseButton);
           t->wait(0.05);
         }
         p->release();
       }},
      {"a panel thumb at +0.1 s", true, false, [](PromotionMoneyTest* t, PM_Popup*) { t->wait(0.1), t->pressBottom(0); }},
      {"a panel thumb at +1.0 s", false, false, [](PromotionMoneyTest* t, PM_Popup*) { t->wait(1.0), t->pressBottom(0); }},
      {"a panel thumb at +2.0 s", false, false, [](PromotionMoneyTest* t, PM_Popup*) { t->wait(2.0), t->pressBottom(0); }},
      {"the back key", false, false, [](PromotionMoneyTest* t, PM_Popup*) { t->wait(0.1), t->back(); }},
      {"the background", false, false,
       [](PromotionMoneyTest* t, PM_Popup*) {
         t->wait(0.1);
         appDelegate()->applicationDidEnterBackground();
         t->wait(5);
         appDelegate()->applicationWillEnterForeground();
       }},
      {"a kill at +0.1 s", true, true, [](PromotionMoneyTest* t, PM_Popup*) { t->wait(0.1), savestore::killAfterOperations(0); }},
      {"a kill at +0.35 s", true, true, [](PromotionMoneyTest* t, PM_Popup*) { t->wait(0.35), savestore::killAfterOperations(0); }},
  };
  for (const Purchase& buy : purchases()) {
    for (const Exit& exit : exits) {
      SCOPED_TRACE(std::string(buy.name) + ", then " + exit.name);
      relaunch();
      openFloor();
      PM_Popup* p = promote();
      ASSERT_NE(p, nullptr);
      p->ResetLayer(buy.tab);
      buy.fund(p);
      p->CheckManagerValue();
      p->ResetHonorValue();
      wait(0.3);
      const Money before = money();
      const Rows rowsBefore = rows();

      buy.press(p);
      buy.press(p);  // a second tap at once buys nothing more
      exit.run(this, p);
      wait(4);
      const Money inMemory = money();
      const Rows rowsInMemory = rows();

      relaunch();
      const Money after = money();
      const Paid paid = paidFor(rowsBefore, rows());
      ASSERT_TRUE(paid.consistent);
      if (!exit.kills) {
        EXPECT_EQ(after.coins, inMemory.coins);
        EXPECT_EQ(after.honor, inMemory.honor);
        EXPECT_EQ(after.badges, inMemory.badges);
        EXPECT_EQ(paidFor(rowsInMemory, rows()).purchases, 0);
      }
      if (exit.cuts && buy.chain) {
        EXPECT_LE(paid.purchases, buy.expected);
      } else {
        EXPECT_EQ(paid.purchases, buy.expected);
      }
      // Sums of prices met in another order differ in their last bits only.
      EXPECT_NEAR(before.coins - after.coins, paid.coins, 1e-9 * paid.coins);
      EXPECT_NEAR(before.honor - after.honor, paid.honor, 1e-9 * paid.honor);
      EXPECT_NEAR(before.badges - after.badges, paid.badges, 1e-9 * paid.badges);
      EXPECT_EQ(after.diamonds, before.diamonds);
      EXPECT_GE(after.coins, 0);
      EXPECT_GE(after.honor, 0);
      EXPECT_GE(after.badges, 0);
    }
  }
}

TEST_F(PromotionMoneyTest, AManagerHiredFromThePopupRestartsHisFloorAtTheEndOfItsCycle) {
  openFloors(3);
  setDuration(1, 9);
  openFloor();
  pressCover(1);
  const double t0 = now();
  wait(1);
  PM_Popup* p = promote();
  ASSERT_NE(p, nullptr);
  set("GameTotalCoin", 1e9);
  p->CheckManagerValue();
  // Row 2 is floor 1's manager.
  pressButton(&PM_Popup::ManagerBTNPressed, p, p->ManagerBuyButton[2]);
  EXPECT_TRUE(isAutoCollectFactory(1));
  EXPECT_FALSE(isAutoCollectFactory(0));
  advanceTo(t0 + 9.5);
  EXPECT_EQ(timerText(1), "00:00:09");
  EXPECT_FALSE(coverShown(1));

  // The popup made on a plain scene, not by the floor, automates nothing.
  stage::Scene* plain = stage::Scene::create();
  director()->replaceScene(plain);
  frame();
  PM_Popup* lone = PM_Popup::create();
  plain->addChild(lone);
  frame();
  lone->CheckManagerValue();
  pressButton(&PM_Popup::ManagerBTNPressed, lone, lone->ManagerBuyButton[3]);
  EXPECT_EQ(getManagerLevel(3), 2);
  EXPECT_FALSE(isAutoCollectFactory(2));
}

// The sale's money paths: the free sale, "Reset\nNow" and the rewarded video, each then each fastest
// way out. A paid sale always happens and is paid once; a kill before its reset leaves the run as
// it was; a free sale is either whole or not there.
struct SaleWay {
  const char* name;
  double diamonds;  // what it costs
  double bonus;     // share of the honor received added
  // Signs on the Evolution screen; true once the sale is decided.
  std::function<bool(PromotionMoneyTest*, CountryUpgrade*)> sign;
};

struct SaleRun {
  double diamonds, current, received;
  int contracts;
};
SaleRun saleRun() { return {getTotalDiamond(), getTotalCurrentHonor(), getTotalReceiveHonor(), getContractSignNumber()}; }

TEST_F(PromotionMoneyTest, EverySaleThenEveryFastExitIsPaidOnceOrNotAtAll) {
  auto contract = [](PromotionMoneyTest* t, CountryUpgrade* s) {
    t->tap(s->RiseButton);
    t->wait(0.5);
    return dynamic_cast<AgreementPopup*>(s->getChildByTag(2121));
  };
  auto fame = [contract](PromotionMoneyTest* t, CountryUpgrade* s) -> RFD_Popup* {
    AgreementPopup* c = contract(t, s);
    if (!c) return nullptr;
    t->tap(c->DiamondButton);
    t->wait(0.8);
    for (stage::Node* n : s->getChildren())
      if (auto* f = dynamic_cast<RFD_Popup*>(n)) return f;
    return nullptr;
  };
  const std::vector<SaleWay> ways = {
      {"the free sale", 0, 0,
       [contract](PromotionMoneyTest* t, CountryUpgrade* s) {
         AgreementPopup* c = contract(t, s);
         if (!c) return false;
         t->tap(c->FreeButton);
         t->tap(c->FreeButton);
         return true;
       }},
      {"Reset Now", 100, 0,
       [fame](PromotionMoneyTest* t, CountryUpgrade* s) {
         RFD_Popup* f = fame(t, s);
         if (!f) return false;
         t->tap(f->ResetButton);
         t->tap(f->ResetButton);
         return f->Paid();
       }},
      {"a rewarded video", 100, 0.2,
       [fame](PromotionMoneyTest* t, CountryUpgrade* s) {
         RFD_Popup* f = fame(t, s);
         if (!f) return false;
         t->tap(f->VideoButton);
         t->tap(f->VideoButton);
         t->wait(1.0);
         stage::Settings::getInstance()->setBoolForKey(RFD_Popup::kVideoFlag, true);
         stage::Settings::getInstance()->flush();
         t->oneFrame();
         return f->Paid();
       }},
  };
  struct SaleExit {
    const char* name;
    bool kills;
    std::function<void(PromotionMoneyTest*, CountryUpgrade*)> run;
  };
  const std::vector<SaleExit> exits = {
      {"none", false, [](PromotionMoneyTest*, CountryUpgrade*) {}},
      {"the popups' own closes", false,
       [](PromotionMoneyTest* t, CountryUpgrade* s) {
         for (stage::Node* n : s->getChildren()) {
           if (auto* f = dynamic_cast<RFD_Popup*>(n)) t->tap(f->CloseButton);
           if (auto* c = dynamic_cast<AgreementPopup*>(n)) t->tap(c->CloseButton);
         }
         t->wait(0.6);
         t->tap(s->CloseButton);
       }},
      {"a panel thumb at +0.1 s", false, [](PromotionMoneyTest* t, CountryUpgrade*) { t->wait(0.1), t->pressBottomOnFloor(0); }},
      {"a panel thumb at +1.0 s", false, [](PromotionMoneyTest* t, CountryUpgrade*) { t->wait(1.0), t->pressBottomOnFloor(0); }},
      {"a panel thumb at +2.0 s", false, [](PromotionMoneyTest* t, CountryUpgrade*) { t->wait(2.0), t->pressBottomOnFloor(0); }},
      {"the back key", false, [](PromotionMoneyTest* t, CountryUpgrade*) { t->wait(0.1), t->back(); }},
      {"the background", false,
       [](PromotionMoneyTest* t, CountryUpgrade*) {
         t->wait(0.1);
         appDelegate()->applicationDidEnterBackground();
         t->wait(5);
         appDelegate()->applicationWillEnterForeground();
       }},
      {"a kill at +0.1 s", true, [](PromotionMoneyTest* t, CountryUpgrade*) { t->wait(0.1), savestore::killAfterOperations(0); }},
      {"a kill in the sale scene", true, [](PromotionMoneyTest* t, CountryUpgrade*) { t->wait(6), savestore::killAfterOperations(0); }},
  };
  for (const SaleWay& way : ways) {
    for (const SaleExit& exit : exits) {
      SCOPED_TRACE(std::string(way.name) + ", then " + exit.name);
      relaunch();
      set("GameTotalCurrentHonor", 500);
      set("GameTotalReceiveHonor", 1000);
      set("GameTotalDiamond", 150);
      openFloor();
      pressBottom(3);
      wait(0.5);
      auto* screen = dynamic_cast<CountryUpgrade*>(popup());
      ASSERT_NE(screen, nullptr);
      const SaleRun before = saleRun();
      ASSERT_TRUE(way.sign(this, screen));
      exit.run(this, screen);
      wait(15);
      const SaleRun inMemory = saleRun();
      relaunch();
      const SaleRun after = saleRun();
      const bool sold = after.contracts == before.contracts + 1;
      if (!exit.kills) {
        EXPECT_EQ(after.diamonds, inMemory.diamonds);
        EXPECT_EQ(after.current, inMemory.current);
        EXPECT_EQ(after.contracts, inMemory.contracts);
      }
      // A paid sale always happens, unless a kill came before its reset; then nothing moved.
      // Only a thumb before the free sale's 0.4 s takes the contract, and that sale, away.
      const bool mayCancel = way.diamonds == 0 && std::string(exit.name) == "a panel thumb at +0.1 s";
      if (exit.kills) {
        EXPECT_FALSE(sold);
      } else if (!mayCancel) {
        EXPECT_TRUE(sold);
      }
      if (sold) {
        EXPECT_EQ(after.diamonds, before.diamonds - way.diamonds);
        EXPECT_EQ(after.current, before.current + before.received * (1 + way.bonus));
        EXPECT_EQ(after.received, 0);
      } else {
        EXPECT_EQ(after.contracts, before.contracts);
        EXPECT_EQ(after.diamonds, before.diamonds);
        EXPECT_EQ(after.current, before.current);
        EXPECT_EQ(after.received, before.received);
      }
      EXPECT_GE(after.diamonds, 0);
    }
  }
}

}  // namespace
