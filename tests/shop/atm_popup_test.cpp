// The ATM: its reward by income, its shuffled stories, what each button does to the cooldown, the
// first-time hint, and the floor's countdown after it.
#include <set>

#include "bridge/natives.h"
#include "core/achievements.h"
#include "ui/number_format.h"
#include "ui/olvek_hint.h"
#include "tests/shop/reward_fixture.h"

namespace {

class ATMTest : public RewardTest {};

TEST_F(ATMTest, TheRewardFollowsTheIncome) {
  struct Case {
    double pps;
    uint32_t draw;
    double reward;
  };
  const Case cases[] = {
      {5, 0, 22500},    {5, 5, 30000},      {5, 9, 27000},  // a draw of 9 is 3 steps of 1500
      {1000, 2, 25500}, {1000, 11, 30000},                  // exactly 1000 stays on the fixed steps
      {1001, 0, 15015}, {1001, 5, 20020},                   // above it, 15 to 20 seconds of income
      {2000, 3, 36000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pps) + " a second, draw " + std::to_string(c.draw));
    setIncome(c.pps);
    openFloor();
    setRandomDraws({c.draw});
    ATMPopup* p = openATM();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->R, c.reward);
    EXPECT_EQ(p->AmountLabel->getString(), valueConverter(c.reward, false));
  }
}

TEST_F(ATMTest, EveryStoryCanComeFirstAndEachPopupShufflesAgain) {
  std::set<std::string> firsts;
  for (uint32_t seed = 0; seed < 300; ++seed) {
    setRandomDraws({seed * 2654435761u, 0});
    stage::Ref<ATMPopup> p(ATMPopup::create());
    ASSERT_EQ(p->StoryList.size(), 15u);
    EXPECT_EQ(std::set<std::string>(p->StoryList.begin(), p->StoryList.end()),
              std::set<std::string>(ATMPopup::Stories().begin(), ATMPopup::Stories().end()));
    EXPECT_EQ(p->StoryLabel->getString(), p->StoryList.front());
    firsts.insert(p->StoryList.front());
  }
  EXPECT_EQ(firsts.size(), 15u);
}

TEST_F(ATMTest, OnlyNoThanksAndAPaidVideoRestartTheCooldown) {
  auto cooling = [] { return savestore::getBool("isTimerShow_10020"); };
  savestore::setBool("isFirstTimeATM", true);
  savestore::setBool("isTimerShow_10020", false);  // a new install's first cooldown is over
  setCoins(0);
  setRandomDraws({0});
  openFloor();

  // Close: nothing paid, no cooldown.
  ATMPopup* p = openATM();
  ASSERT_NE(p, nullptr);
  tap(p->CloseButton);
  wait(2);
  EXPECT_EQ(atm(), nullptr);
  EXPECT_FALSE(cooling());
  EXPECT_EQ(getTotalCoin(), 0);

  // No Thanks: the cooldown runs and the button waits 5 minutes.
  p = openATM();
  tap(p->NoThanksButton);
  wait(2);
  EXPECT_EQ(atm(), nullptr);
  EXPECT_TRUE(cooling());
  EXPECT_EQ(floor_->ATMTimerLabel->getString(), "05:00");
  EXPECT_NE(floor_->ATMButton->getOpacity(), 255);
  EXPECT_EQ(getTotalCoin(), 0);

  // A video: nothing until it completes, then 2R at once with the cooldown and the mission step.
  clock().advance(301);
  floor_->UpdateTimerATM();
  EXPECT_EQ(floor_->ATMButton->getOpacity(), 255);
  setMissionCurrent(5);
  const double progress = getMissionProgress(5);
  p = openATM();
  tap(p->VideoButton);
  wait(1);
  EXPECT_EQ(getTotalCoin(), 0);
  EXPECT_EQ(atm(), p) << "a pending video keeps the popup";
  javanatives::getReward();
  frame();
  EXPECT_EQ(getTotalCoin(), 2 * 22500);
  EXPECT_TRUE(cooling());
  EXPECT_EQ(getSavedTimeINTotalSecForBooster(ATMVIDEONO), 0);
  EXPECT_GT(getMissionProgress(5), progress);
  wait(1.4);
  EXPECT_EQ(atm(), p) << "leaves 1.5 s after the payment";
  wait(1);
  EXPECT_EQ(atm(), nullptr);
  EXPECT_EQ(getTotalCoin(), 2 * 22500);
}

TEST_F(ATMTest, OpenedByAnotherScreenItNeitherStampsNorCallsTheFloor) {
  savestore::setBool("isFirstTimeATM", true);
  savestore::setBool("isTimerShow_10020", false);
  auto* p = ATMPopup::create();
  scene()->addChild(p, 19, PopupBase::kChildPopupTag);
  frame();
  tap(p->NoThanksButton);
  wait(2);
  EXPECT_FALSE(savestore::getBool("isTimerShow_10020"));
}

TEST_F(ATMTest, TheHintShowsAtTheFirstOpeningEverOnly) {
  savestore::setBool("isFirstTimeATM", false);
  openFloor();
  ATMPopup* p = openATM();
  EXPECT_EQ(findAll<OlvekHint>(p).size(), 1u);
  relaunch();
  EXPECT_TRUE(savestore::getBool("isFirstTimeATM"));
  openFloor();
  EXPECT_TRUE(findAll<OlvekHint>(openATM()).empty());
}

TEST_F(ATMTest, TwoCooldownRestartsStillCountDownFiveMinutes) {
  // "No Thanks" followed by a late video restarts the countdown twice: it still takes 300 s.
  for (int restarts : {1, 2}) {
    SCOPED_TRACE(restarts);
    openFloor();
    SaveTimeForBooster(ATMVIDEONO);
    for (int i = 0; i < restarts; ++i) floor_->UpdateTimerATM();
    wait(150);
    EXPECT_EQ(floor_->ATMTimerLabel->getString(), "02:31");
    EXPECT_NE(floor_->ATMButton->getOpacity(), 255);
    wait(149);
    EXPECT_NE(floor_->ATMButton->getOpacity(), 255);
    wait(2);
    EXPECT_EQ(floor_->ATMButton->getOpacity(), 255);
    EXPECT_FALSE(savestore::getBool("isTimerShow_10020"));
  }
}

}  // namespace
