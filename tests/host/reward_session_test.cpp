// A scripted session of the floor's rewards, in process on the virtual clock with the stand-in
// Java part answering: a save past its walk-through and first-run parking, an hour in the
// background, the welcome back doubled by a video, the ATM's video, the wheel's free spin and the
// profit multiplier's video. Each balance moves by what its popup showed, once; the money keys
// after it are the golden.
#include <iomanip>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/economy.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "engine/settings.h"
#include "engine/sprite.h"
#include "host/stored_values.h"
#include "shop/atm_popup.h"
#include "shop/profit_multiplier_popup.h"
#include "shop/spin_wheel.h"
#include "shop/well_come_boss.h"
#include "tests/host/golden.h"
#include "tests/host/scripted_session.h"
#include "tests/host/walk_through.h"

namespace {

bool moneyKey(const std::string& key) {
  static const char* const kKeys[] = {
      "GameTotalCoin", "GameTotalDiamond", "GameTotalCupan", "IsSpinForFirstTime", "isTimerShow_10020",
      "isTimerShow_1653", "isTimerShow_5659", "setTemporaryBooster0", "WelComeBoss", "ATMDoubleRewards",
      "OneMoreSpin", "MultiplyProfitePopup", "isAutoCollectHintRunning", "isPlayareaWalkThroughHintRunning"};
  for (const char* k : kKeys)
    if (key == k) return true;
  return false;
}

class RewardSession : public hosttest::ScriptedSession<hosttest::WalkThroughPlayer> {
 protected:
  static std::string expect(const char* key, double value) {
    std::ostringstream s;
    s << "expect " << key << " " << std::setprecision(17) << value << "\n";
    return s.str();
  }
  template <class T>
  T* popupOn(Playarea* floor, int tag) const {
    return dynamic_cast<T*>(floor->getChildByTag(tag));
  }
};

TEST_F(RewardSession, AnHourAwayThenEachRewardOfTheFloorPaysWhatItShowed) {
  // The save: a new install played through its walk-through, then its first floor left to earn
  // (a tap whenever it stands idle) until the coins lift the first-run parking.
  Playarea* f = PlayWalkThrough();
  ASSERT_NE(f, nullptr);
  for (int second = 0; second < 1800 && savestore::getBool("isAutoCollectHintRunning"); ++second) {
    if (f->TapToStartCover[0]->isVisible()) tapNode(f->FloorTapArea[0]);
    wait(1);
  }
  ASSERT_FALSE(savestore::getBool("isAutoCollectHintRunning"));
  ASSERT_GE(getTotalCoin(), 590);

  // The player opens that save again, with the stand-in Java part answering.
  clearProcess();
  stage::Settings::getInstance()->reopenFromDisk();
  StartSession();
  setRandomDraws({0x9E3779B9u, 0x12345678u, 7u});
  launch();
  ASSERT_EQ(run("wait 3\ntap 216 365\nwait 7\n"), host::kExitOk) << err_.str();
  Playarea* floor = runningLayer<Playarea>();
  ASSERT_NE(floor, nullptr);
  double coins = getTotalCoin();
  const double diamonds = getTotalDiamond();
  const double badges = getTotalCupan();

  // An hour away: the welcome back, doubled by its video.
  ASSERT_EQ(run("background 3600\nwait 1\n"), host::kExitOk) << err_.str();
  auto* welcome = popupOn<WellComeBoss>(floor, Playarea::kWelcomeBackTag);
  ASSERT_NE(welcome, nullptr);
  const double away = welcome->Amount;
  EXPECT_EQ(away, WellComeBoss::IdleAmount(3600, getPerSecondCoin()));
  coins += 2 * away;
  ASSERT_EQ(run("video complete\n" + tapAt(welcome->VideoButton, "Watch Ad For 2X Coin") + "wait 8\n" +
                             expect("GameTotalCoin", coins) + expect("GameTotalDiamond", diamonds)),
            host::kExitOk)
      << err_.str();
  EXPECT_EQ(popupOn<WellComeBoss>(floor, Playarea::kWelcomeBackTag), nullptr);

  // The ATM, its first-time hint closed by a tap: its amount twice after its video.
  ASSERT_EQ(run(tapAt(floor->ATMButton, "the ATM") + "wait 3\ntap 320 100   # the hint\nwait 1\n"),
            host::kExitOk)
      << err_.str();
  auto* atm = popupOn<ATMPopup>(floor, Playarea::kPopupTag);
  ASSERT_NE(atm, nullptr);
  coins += 2 * atm->R;
  ASSERT_EQ(run("tap-text \"Watch Ad To Collect\"\nwait 9\n" + expect("GameTotalCoin", coins) +
                             "expect isTimerShow_10020 true\n"),
            host::kExitOk)
      << err_.str();
  EXPECT_EQ(popupOn<ATMPopup>(floor, Playarea::kPopupTag), nullptr);

  // The wheel's free spin: its prize, then Collect, then the close.
  ASSERT_EQ(run(tapAt(floor->SpinButton, "the spin wheel") + "wait 1.5\n"), host::kExitOk) << err_.str();
  auto* wheel = popupOn<SpinWheelPopup>(floor, Playarea::kPopupTag);
  ASSERT_NE(wheel, nullptr);
  ASSERT_EQ(run("tap-text Spin\nwait 8\n"), host::kExitOk) << err_.str();
  const int won = SpinWheelPopup::SegmentAt(wheel->StopAngle);
  const double prize = wheel->Amounts[static_cast<size_t>(won)];
  static const int kType[8] = {1, 2, 1, 0, 2, 1, 0, 0};
  double spinDiamonds = diamonds, spinBadges = badges;
  (kType[won] == 0 ? coins : kType[won] == 1 ? spinDiamonds : spinBadges) += prize;
  ASSERT_EQ(run("tap-text Collect\nwait 3\n" + tapAt(wheel->CloseButton, "close") + "wait 1\n" +
                             expect("GameTotalCoin", coins) + expect("GameTotalDiamond", spinDiamonds) +
                             expect("GameTotalCupan", spinBadges) + "expect IsSpinForFirstTime true\n"),
            host::kExitOk)
      << err_.str();
  EXPECT_EQ(popupOn<SpinWheelPopup>(floor, Playarea::kPopupTag), nullptr);

  // The profit multiplier's video: triple coin income from its stamp; no balance moves.
  ASSERT_EQ(run(tapAt(floor->ProfitX3Button, "3X") + "wait 1\n"), host::kExitOk) << err_.str();
  auto* multiplier = popupOn<MultiplyProfitePopup>(floor, Playarea::kPopupTag);
  ASSERT_NE(multiplier, nullptr);
  ASSERT_EQ(run(tapAt(multiplier->VideoButton, "Watch Ad To Get 3X Profit") + "wait 8\n" +
                             "expect setTemporaryBooster0 true\n" + expect("GameTotalCoin", coins) +
                             expect("GameTotalDiamond", spinDiamonds)),
            host::kExitOk)
      << err_.str();
  EXPECT_EQ(java().state().videosShown, 3);
  // Every picture shown on the way has its placeholder, so each button has its size to tap.
  EXPECT_EQ(stage::missingPictures(), std::set<std::string>());

  std::vector<stage::Settings::Entry> kept;
  for (stage::Settings::Entry& e : stage::Settings::getInstance()->entries())
    if (moneyKey(e.key)) kept.push_back(e);
  hosttest::expectTextGolden("reward_session.json", host::settingsJson(kept));
}

}  // namespace
