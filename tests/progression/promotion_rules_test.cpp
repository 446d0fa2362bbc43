// The promotion purchases on the saved game alone: the moving list, the price factors, each kind
// of purchase and what a kill in the middle of one leaves.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/achievements.h"
#include "core/saved_game.h"
#include "core/set_common_value.h"
#include "progression/promotion_rules.h"
#include "tests/core/state_test.h"

namespace {

using promotion::RowKind;
using Snapshot = std::map<std::string, std::string>;

constexpr uint32_t kMaxDraw = 0xFFFFFFFFu;

class PromotionRulesTest : public state_test::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    SetCommonValue::Create_PlayArea();
  }
  Snapshot snapshot() {
    Snapshot s;
    for (const auto& e : store().entries()) s[e.key] = e.type + " " + e.value;
    return s;
  }
  static void setBalance(const char* key, double x) {
    savestore::setDouble(key, x);
    savestore::flush();
  }
};

struct Shape {
  RowKind kind;
  int rows;
  float step, bottom;
  float (*pos)(int);
  int (*top)();
  int (*bottom_)();
  double (*price)(int);
};
const Shape kShapes[] = {
    {RowKind::Manager, 11, 139, 70, getManagerPosY, getTopManager, getBottomManager, getManagerPrize},
    {RowKind::Honor, 10, 119, 58, getHonorPosY, getTopHonor, getBottomHonor, getHonorPrize},
};

// Rows from the top of the list down, as the stored positions order them.
std::vector<int> orderTopDown(const Shape& s) {
  std::vector<int> order(static_cast<size_t>(s.rows), -1);
  for (int i = 0; i < s.rows; ++i) {
    const float slot = (s.pos(i) - s.bottom) / s.step;
    const int j = s.rows - 1 - static_cast<int>(slot);
    if (slot != static_cast<float>(static_cast<int>(slot)) || j < 0 || j >= s.rows || order[static_cast<size_t>(j)] != -1)
      return {};  // not a permutation of the slots
    order[static_cast<size_t>(j)] = i;
  }
  return order;
}

TEST_F(PromotionRulesTest, TheListRuleKeepsTheSlotsAPermutationAndMovesTopAndBottom) {
  // "last" stands for the list's last row (10 managers, 9 honor rows).
  constexpr int kLast = -1;
  struct Case {
    const char* name;
    std::vector<int> before;  // purchases that set the case up, in order
    int buy;
    int top, bottom;  // expected after the purchase
  };
  const Case cases[] = {
      {"buy Top", {}, 0, 1, 0},
      {"buy a row that is not Top", {}, 4, 0, 4},
      {"buy the last row while Top is it", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, kLast, 0, kLast},
      {"buy the Bottom row again", {0}, 0, 1, 0},
  };
  for (const Shape& s : kShapes) {
    const int last = s.rows - 1;
    auto row = [last](int r) { return r == kLast ? last : r; };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (s.kind == RowKind::Manager ? " (managers)" : " (honor)"));
      freshStore("list" + std::to_string(&c - cases) + "_" + std::to_string(s.rows));
      SetCommonValue::Create_PlayArea();
      // The list seen as rows from the top down: a bought row leaves its place for the bottom.
      std::vector<int> order;
      for (int i = 0; i < s.rows; ++i) order.push_back(i);
      auto buy = [&](int r) {
        promotion::MoveList(s.kind, r);
        order.erase(std::find(order.begin(), order.end(), r));
        order.push_back(r);
      };
      for (int r : c.before)
        if (r < last) buy(r);
      if (c.buy == kLast) {
        ASSERT_EQ(s.top(), last);
      }
      buy(row(c.buy));

      EXPECT_EQ(s.top(), row(c.top));
      EXPECT_EQ(s.bottom_(), row(c.bottom));
      EXPECT_EQ(s.pos(row(c.buy)), s.bottom);
      EXPECT_EQ(orderTopDown(s), order);
    }
  }
}

TEST_F(PromotionRulesTest, PriceFactorsAtTheBoundsOfTheDraw) {
  // 4294967295 narrowed to single precision is 2^32, so the top of each range is passed by a hair.
  const double over = 4294967296.0 / 4294967295.0;
  struct Case {
    promotion::FactorRange range;
    double atZero, atMax;
  };
  const Case cases[] = {
      {promotion::kManagerFactor, 2.0, 2.0 + 0.2 * over},
      {promotion::kHonorFactor, 1.5, 1.5 + 0.2 * over},
      {promotion::kOneTapFactor, 1.4, 1.4 + 0.2 * over},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range.low);
    EXPECT_EQ(promotion::RandomFactor(c.range.low, c.range.width, 0), c.atZero);
    EXPECT_EQ(promotion::RandomFactor(c.range.low, c.range.width, kMaxDraw), c.atMax);
    EXPECT_GT(c.atMax, c.range.low + c.range.width);
    EXPECT_LT(c.atMax, c.range.low + c.range.width + 1e-9);
  }

  // The bought row is priced from the Bottom row before Bottom changes.
  for (uint32_t r : {0u, kMaxDraw}) {
    SCOPED_TRACE(r);
    freshStore("factor" + std::to_string(r));
    SetCommonValue::Create_PlayArea();
    setBalance("GameTotalCoin", 1e6);
    setBalance("GameTotalCurrentHonor", 1e6);
    script({r});
    const double manager10 = getManagerPrize(10), honor9 = getHonorPrize(9);
    ASSERT_TRUE(promotion::BuyManager(0));
    EXPECT_EQ(getManagerPrize(0), manager10 * promotion::RandomFactor(2.0, 0.2, r));
    ASSERT_TRUE(promotion::BuyHonor(0, promotion::kHonorFactor));
    EXPECT_EQ(getHonorPrize(0), honor9 * promotion::RandomFactor(1.5, 0.2, r));
    ASSERT_TRUE(promotion::BuyHonor(0, promotion::kOneTapFactor));  // Bottom is row 0 itself now
    EXPECT_EQ(getHonorPrize(0), honor9 * promotion::RandomFactor(1.5, 0.2, r) * promotion::RandomFactor(1.4, 0.2, r));
  }
}

TEST_F(PromotionRulesTest, ManagerPurchasesChargeOnceAndSayWhatTheFloorGets) {
  setBalance("GameTotalCoin", 1e12);
  script({0});
  struct Case {
    int row;
    int floor, levelBefore;
    bool automate, multiply;
  };
  // Row 0 is the store manager; rows 1..10 belong to floors 0..9.
  const Case cases[] = {
      {1, 0, 1, true, false},   // first manager of floor 0: automated, no multiplier
      {1, 0, 2, false, true},   // then the multiplier grows by the level shown
      {0, -1, 1, false, false}, // the store manager only shows
      {0, -1, 2, false, true},  // later, floor -1 receives it and changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row * 10 + c.levelBefore);
    const double coins = getTotalCoin(), price = getManagerPrize(c.row);
    const auto effect = promotion::BuyManager(c.row);
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->floor, c.floor);
    EXPECT_EQ(effect->level, c.levelBefore);
    EXPECT_EQ(effect->automate, c.automate);
    EXPECT_EQ(effect->multiply, c.multiply);
    EXPECT_EQ(getManagerLevel(c.row), c.levelBefore + 1);
    EXPECT_EQ(getTotalCoin(), coins - price);
  }
}

TEST_F(PromotionRulesTest, APurchaseTheBalanceDoesNotReachWritesNothing) {
  struct Case {
    const char* balance;
    double amount;
    std::function<bool()> buy;
  };
  const Case cases[] = {
      {"GameTotalCoin", 349.99, [] { return promotion::BuyManager(0).has_value(); }},
      {"GameTotalCurrentHonor", 499, [] { return promotion::BuyHonor(0, promotion::kHonorFactor).has_value(); }},
      {"GameTotalCupan", 95.5, [] { return promotion::BuyMasterChef(0).has_value(); }},
      {"GameTotalCupan", -1, [] { return promotion::BuyMasterChef(9).has_value(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance);
    setBalance(c.balance, c.amount);
    const Snapshot before = snapshot();
    const uint64_t flushed = flushes();
    EXPECT_FALSE(c.buy());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(flushes(), flushed);
  }
  // A corrupt price is never paid: not a negative one (it would credit), not one that is no number.
  setBalance("GameTotalCoin", 1e9);
  setManagerPrize(3, -500);
  setManagerPrize(4, std::nan(""));
  EXPECT_FALSE(promotion::BuyManager(3));
  EXPECT_FALSE(promotion::BuyManager(4));
  EXPECT_EQ(getTotalCoin(), 1e9);
}

TEST_F(PromotionRulesTest, HonorAndChefPurchases) {
  setBalance("GameTotalCurrentHonor", 1e9);
  setBalance("GameTotalCupan", 1000);
  script({0});
  // Honor row 0 at level 1: level 2, the floor's multiplier grows by 2, the row goes to 58.
  const auto honor = promotion::BuyHonor(0, promotion::kHonorFactor);
  ASSERT_TRUE(honor);
  EXPECT_EQ(honor->floor, 0);
  EXPECT_EQ(honor->level, 2);
  EXPECT_EQ(getHonorPosY(0), 58);
  EXPECT_EQ(getHonorPosY(1), 58 + 119 * 9);
  EXPECT_EQ(getTotalCurrentHonor(), 1e9 - 500);

  // Chefs double their level; the price grows by 5, 6 or 7 with the draw; mission kind 6 moves.
  CreateMission(6, true);
  const float mission = getMissionProgress(6);
  const uint32_t draws[] = {0, 1, 2, kMaxDraw};
  const double growth[] = {5, 6, 7, 5};
  int level = 1;
  for (int j = 0; j < 4; ++j) {
    SCOPED_TRACE(j);
    script({draws[j]});
    const double price = getMasterChefPrize(2), badges = getTotalCupan();
    const auto chef = promotion::BuyMasterChef(2);
    ASSERT_TRUE(chef);
    level *= 2;
    EXPECT_EQ(chef->level, level);
    EXPECT_EQ(getMasterChefLevel(2), level);
    EXPECT_EQ(getMasterChefPrize(2), price + growth[j]);
    EXPECT_EQ(getTotalCupan(), badges - price);
  }
  EXPECT_GT(getMissionProgress(6), mission);

  // Pictures and shadows by level.
  const int levels[] = {1, 2, 4, 8, 1 << 20};
  const int pictures[] = {1, 2, 4, 5, 5};
  const int shadows[] = {2, 2, 4, 5, 5};
  for (int j = 0; j < 5; ++j) {
    EXPECT_EQ(promotion::ChefPicture(levels[j]), pictures[j]);
    EXPECT_EQ(promotion::ChefShadow(levels[j]), shadows[j]);
  }
}

TEST_F(PromotionRulesTest, TheOneTapSumTakesRowsInRowOrder) {
  for (int i = 0; i < 10; ++i) setHonorPrize(i, 100.0 * (i + 1));  // 100, 200, ... 1000
  struct Case {
    double honor, sum;
  };
  const Case cases[] = {{99, 0}, {100, 100}, {350, 300}, {650, 600}, {5500, 5500}, {1e9, 5500}};
  for (const Case& c : cases) EXPECT_EQ(promotion::OneTapSum(c.honor), c.sum) << c.honor;
  // Top too dear but another row in reach: the sum is still positive.
  setHonorPrize(0, 900);
  EXPECT_EQ(promotion::OneTapSum(500), 500);
}

TEST_F(PromotionRulesTest, AKillDuringAPurchaseLeavesAllOfItOrNone) {
  auto setUpInstall = [this](const std::string& name) {
    freshStore(name);
    SetCommonValue::Create_PlayArea();
    setBalance("GameTotalCoin", 1e6);
    setBalance("GameTotalCurrentHonor", 1e6);
    setBalance("GameTotalCupan", 1e3);
  };
  const std::function<void()> buys[] = {
      [] { promotion::BuyManager(0); },
      [] { promotion::BuyHonor(3, promotion::kHonorFactor); },
      [] { promotion::BuyMasterChef(5); },
  };
  for (const auto& buy : buys) {
    SCOPED_TRACE(&buy - buys);
    setUpInstall("count" + std::to_string(&buy - buys));
    const Snapshot before = snapshot();
    savestore::clearOperationCount();
    buy();
    const long ops = savestore::operationCount();
    const Snapshot after = snapshot();
    ASSERT_NE(after, before);
    for (long n = 0; n <= ops; ++n) {
      SCOPED_TRACE(n);
      setUpInstall("kill" + std::to_string(&buy - buys) + "_" + std::to_string(n));
      savestore::killAfterOperations(n);
      buy();
      savestore::killAfterOperations(-1);
      store().reopenFromDisk();
      const Snapshot seen = snapshot();
      ASSERT_TRUE(seen == (n < ops ? before : after));
    }
  }
}

}  // namespace
