// The spin wheel on the real floor: where the wheel stops, the free spin and the video spins with
// their cooldown, and each prize paid once.
#include <string>

#include "bridge/natives.h"
#include "core/saved_game.h"
#include "core/time_stamps.h"
#include "shop/spin_wheel.h"
#include "tests/shop/shop_fixture.h"

namespace {

class SpinWheelTest : public ShopTest {
 public:
  SpinWheelPopup* wheel() const { return dynamic_cast<SpinWheelPopup*>(popup()); }
  SpinWheelPopup* openWheel() {
    tapNode(floor_->SpinButton);
    frame();
    wait(1);
    return wheel();
  }
  struct Money {
    double coins, diamonds, badges;
    bool operator==(const Money& o) const { return coins == o.coins && diamonds == o.diamonds && badges == o.badges; }
  };
  static Money money() { return {getTotalCoin(), getTotalDiamond(), getTotalCupan()}; }
  // What segment k of the wheel adds to the balances.
  static Money prize(const SpinWheelPopup* w, int segment, Money from) {
    const double a = w->Amounts[static_cast<size_t>(segment)];
    static const int kType[8] = {1, 2, 1, 0, 2, 1, 0, 0};
    if (kType[segment] == 0) from.coins += a;
    else if (kType[segment] == 1) from.diamonds += a;
    else from.badges += a;
    return from;
  }
  // The spin tapped and played out to its prize.
  void spin(SpinWheelPopup* w) {
    tapNode(w->SpinButton);
    wait(7.5);
  }
  void collect(SpinWheelPopup* w) {
    ASSERT_NE(w->CollectButton, nullptr);
    tapNode(w->CollectButton);
    wait(3);
  }
  void video(SpinWheelPopup* w) {
    tapNode(w->RespinButton);
    javanatives::getReward();
    step();
  }
};

TEST_F(SpinWheelTest, TheWheelStopsOnTheSegmentItPays) {
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE("k = " + std::to_string(k));
    EXPECT_EQ(SpinWheelPopup::SegmentAt(21600 + 45 * k), (8 - k) % 8);
    savestore::setBool(SpinWheelPopup::kFirstSpinKey, false);
    savestore::flush();
    openFloor();
    setRandomDraws({static_cast<uint32_t>(k)});
    SpinWheelPopup* w = openWheel();
    ASSERT_NE(w, nullptr);
    const Money before = money();
    spin(w);
    EXPECT_EQ(w->StopAngle, 21600 + 45 * k);
    ASSERT_NE(w->getChildByTag(SpinWheelPopup::kPrizeTag), nullptr);
    EXPECT_EQ(money(), prize(w, (8 - k) % 8, before));
    collect(w);
    EXPECT_EQ(money(), prize(w, (8 - k) % 8, before));
  }
}

TEST_F(SpinWheelTest, FreeSpinThenVideoSpinsWithTheCooldownBetween) {
  setRandomDraws({3});
  // Closed before its first spin, the wheel keeps its free spin.
  SpinWheelPopup* w = openWheel();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->SpinButton->isVisible());
  tapNode(w->CloseButton);
  wait(1);
  EXPECT_EQ(wheel(), nullptr);
  EXPECT_FALSE(savestore::getBool(SpinWheelPopup::kFirstSpinKey));
  w = openWheel();
  ASSERT_TRUE(w->SpinButton->isVisible());

  Money m = money();
  spin(w);
  EXPECT_TRUE(savestore::getBool(SpinWheelPopup::kFirstSpinKey));
  m = prize(w, 5, m);
  // The close is off until the prize is collected.
  tapNode(w->CloseButton);
  wait(1);
  EXPECT_EQ(wheel(), w);
  collect(w);
  EXPECT_EQ(money(), m);
  EXPECT_FALSE(savestore::getBool("isTimerShow_1653")) << "a free spin starts no cooldown";
  ASSERT_TRUE(w->RespinButton->isVisible());

  // A video spin: its cooldown is stamped with its prize.
  video(w);
  ASSERT_TRUE(w->SpinButton->isVisible());
  spin(w);
  m = prize(w, 5, m);
  EXPECT_EQ(money(), m);
  EXPECT_TRUE(savestore::getBool("isTimerShow_1653"));
  collect(w);
  EXPECT_EQ(money(), m) << "collect pays nothing more";
  EXPECT_TRUE(w->Cover->isVisible());
  EXPECT_FALSE(w->RespinButton->isVisible());
  // Taps on what is left pay nothing.
  tapNode(w->CollectButton);
  tapNode(w->SpinButton);
  wait(8);
  EXPECT_EQ(money(), m);

  // Reopened, it resumes the countdown; after 300 s a second video spin.
  tapNode(w->CloseButton);
  wait(1);
  clock().advance(100);
  w = openWheel();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Cover->isVisible());
  EXPECT_EQ(w->CountdownLabel->getString(), "Come Back In \n 03 : 20");
  clock().advance(200);
  wait(1.1);
  EXPECT_FALSE(w->Cover->isVisible());
  ASSERT_TRUE(w->RespinButton->isVisible());
  video(w);
  ASSERT_TRUE(w->SpinButton->isVisible());
  EXPECT_EQ(w->SpinButton->getPosition(), stage::Vec2(322, 242));
  spin(w);
  collect(w);
  EXPECT_EQ(money(), prize(w, 5, m));
}

TEST_F(SpinWheelTest, AStaleFlagArmsNoSpin) {
  savestore::setBool(SpinWheelPopup::kFirstSpinKey, true);
  savestore::setBool(SpinWheelPopup::kVideoFlag, true);
  savestore::flush();
  SpinWheelPopup* w = openWheel();
  ASSERT_NE(w, nullptr);
  tapNode(w->RespinButton);
  wait(1);
  EXPECT_FALSE(w->SpinButton->isVisible());
  javanatives::getReward();
  step();
  EXPECT_TRUE(w->SpinButton->isVisible());
}

}  // namespace
