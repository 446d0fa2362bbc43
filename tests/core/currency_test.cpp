// Charges that check the balance, and the small text helper.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "core/currency.h"
#include "core/saved_game.h"
#include "core/text_format.h"
#include "tests/core/state_test.h"

namespace {

// The position in this list is also the index into kKeys and into the arrays of balances, so both
// lists must keep the same order.
constexpr std::array<Currency, 4> kAll = {Currency::Coins, Currency::Diamonds, Currency::Badges, Currency::Honor};
const char* const kKeys[] = {"GameTotalCoin", "GameTotalDiamond", "GameTotalCupan", "GameTotalCurrentHonor"};

// Sets and reads balances through their raw keys, so a charge is checked against the store and not
// against the currency functions themselves.
class CurrencyTest : public state_test::StateTest {
 protected:
  // Every balance at 100, 200, 300, 400.
  void SetUp() override {
    StateTest::SetUp();
    resetBalances();
  }
  static void resetBalances() {
    // Four different amounts, so a charge taken from the wrong currency shows.
    for (size_t i = 0; i < kAll.size(); ++i) savestore::setDouble(kKeys[i], 100.0 * (i + 1));
    savestore::flush();
  }
  static std::array<double, 4> balances() {
    std::array<double, 4> b{};
    for (size_t i = 0; i < kAll.size(); ++i) b[i] = savestore::getDouble(kKeys[i]);
    return b;
  }
};

TEST_F(CurrencyTest, AChargeThatDoesNotSufficeChangesNothingAndOneThatDoesChangesExactlyOneBalance) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double priceShare;  // of the currency's balance
    // Added to the share; with a share of 0 it is the whole price.
    double extra;
    bool charged;
  };
  const Case cases[] = {
      {1, 0, true},     // exactly the balance
      {0.5, 0, true},   // less
      {1, 0.01, false}, // a cent more
      {0, 0, true},     // free: nothing moves
      {0, -5, false},   // negative prices never credit
      {0, nan, false},
      {0, inf, false},
  };
  for (size_t k = 0; k < kAll.size(); ++k) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "currency " << k << " share " << c.priceShare << " extra " << c.extra);
      // A charge at the exact balance leaves 0, so each case must start from full balances again.
      resetBalances();
      const std::array<double, 4> before = balances();
      const double price = before[k] * c.priceShare + c.extra;
      // Asked before charging: after a charge of the whole balance the same price would no longer
      // be affordable.
      EXPECT_EQ(CanAfford(kAll[k], price), c.charged);
      EXPECT_EQ(Charge(kAll[k], price), c.charged);
      const std::array<double, 4> after = balances();
      for (size_t i = 0; i < kAll.size(); ++i) {
        // A refused price never enters the sum, so the NaN and infinite cases still compare plain
        // balances.
        const double expected = (i == k && c.charged) ? before[i] - price : before[i];
        EXPECT_DOUBLE_EQ(after[i], expected) << "balance " << i;
      }
      EXPECT_GE(after[k], 0);
    }
  }
}

TEST_F(CurrencyTest, BalancesAndPanelKindsFollowTheStoredKeys) {
  EXPECT_DOUBLE_EQ(Balance(Currency::Coins), getTotalCoin());
  EXPECT_DOUBLE_EQ(Balance(Currency::Honor), getTotalCurrentHonor());
  EXPECT_EQ(PanelKind(Currency::Coins), 0);
  EXPECT_EQ(PanelKind(Currency::Diamonds), 1);
  EXPECT_EQ(PanelKind(Currency::Badges), 2);
  // Honor has no panel kind, which -1 stands for.
  EXPECT_EQ(PanelKind(Currency::Honor), -1);
}

TEST(TextFormatTest, OneValueTextsOfAnyLength) {
  EXPECT_EQ(format("Manager%dPrize", 10), "Manager10Prize");
  EXPECT_EQ(format("%s Manager", std::string("Cup Cake")), "Cup Cake Manager");
  // Gives a 302-character result, which must come back whole.
  const std::string longName(300, 'a');
  EXPECT_EQ(format("[%s]", longName), "[" + longName + "]");
}

}  // namespace
