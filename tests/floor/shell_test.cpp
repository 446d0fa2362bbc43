// The floor scene's shell: panels and left buttons, counters, the one-second refresh and the
// periodic badges, first-run parking, ad pacing, the ATM cooldown, idle earnings and missions.
//
// The golden of this folder (tests/floor/golden/) is rewritten, not compared, with
//   MM_UPDATE_GOLDENS=1 build/debug/tests/floor/test_floor
// which a person runs on purpose after checking the change; CI never sets it.
#include <cmath>
#include <cstdio>

#include "core/economy.h"
#include "engine/actions.h"
#include "engine/label.h"
#include "engine/ui_button.h"
#include "tests/floor/floor_fixture.h"
#include "tests/support/label_find.h"
#include "ui/number_format.h"
#include "ui/olvek_hint.h"
#include "ui/reward_effects.h"
#include "ui/transition_round_fade.h"

using stage::Vec2;

namespace {

// The pattern must hold exactly one int conversion: "TP_Thumb_%d.png" with 3 gives
// "TP_Thumb_3.png". snprintf cuts the result to 63 characters without an error, so a longer name
// would come back shortened.
std::string format(const char* f, int i) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, i);
  return buf;
}

// Tries a button first, then a sprite, and gives "" for anything else, labels and a null node
// included, since dynamic_cast of null is null. A comparison with a real picture name therefore
// simply fails on such nodes.
std::string pictureOf(const stage::Node* n) {
  if (auto* b = dynamic_cast<const stage::ui::Button*>(n)) return b->getCurrentPictureName();
  if (auto* s = dynamic_cast<const stage::Sprite*>(n)) return s->getPictureName();
  return "";
}

// A widget the panels must hold: where it hangs, what it shows, where and at which z.
struct Widget {
  const char* what;
  // May be null when a picture was looked up and not found; the loop over the rows asserts on it
  // before any other check of the row.
  stage::Node* node;
  stage::Node* parent;
  // Empty means that the picture is not compared, as for labels, plain panels and the particle.
  std::string picture;
  Vec2 position;
  int z;
  // -1 means that the tag is not compared; among the rows only the top thumbs, 111 to 116, give
  // one.
  int tag;
};

}  // namespace

// Collects what the scene must hold in one table, from fixed rows and loops over the numbered
// widgets, and then checks all rows the same way. What the table has no column for, such as
// anchors, scales and texts, is checked after the loop.
TEST_F(FloorTest, ThePanelsAndLeftButtonsAreBuiltAsTabled) {
  Playarea* f = openFloor();
  ASSERT_NE(f, nullptr);
  // Looks through the direct children only and returns the first match, or null. The parent is
  // dereferenced while the table is still being built, before any row is checked, so it has to
  // exist by then.
  auto childShowing = [](stage::Node* parent, const std::string& picture) -> stage::Node* {
    for (stage::Node* n : parent->getChildren())
      if (pictureOf(n) == picture) return n;
    return nullptr;
  };
  // The order of the first rows matters: the checks after the loop reach the wall, the panel, the
  // coin icon and the main bottom panel as rows[2], rows[3], rows[4] and rows[14]. A new row goes
  // behind those, or the indices must move with it.
  std::vector<Widget> rows = {
      {"top panel", f->TopPanel, f, "", {0, 0}, 50, -1},
      {"bottom panel", f->BottomPanel, f, "", {0, 0}, 50, -1},
      {"wall", childShowing(f->TopPanel, "TP_Wall.png"), f->TopPanel, "TP_Wall.png", {320, 1136}, 0, -1},
      {"panel", childShowing(f->TopPanel, "TP_Panel.png"), f->TopPanel, "TP_Panel.png", {320, 992}, 0, -1},
      {"coin icon", childShowing(f->TopPanel, "TP_Coin.png"), f->TopPanel, "TP_Coin.png", {244, 1006}, 0, -1},
      {"coin amount", f->CoinAmountLabel, f->TopPanel, "", {334, 1007}, 0, -1},
      {"coin unit", f->CoinUnitLabel, f->TopPanel, "", {334, 977}, 0, -1},
      {"badge icon", childShowing(f->TopThumb[4], "TP_Coupan.png"), f->TopThumb[4], "TP_Coupan.png", {10, 18}, 0, -1},
      {"badge label", f->BadgeLabel, f->TopThumb[4], "", {61, 15}, 0, -1},
      {"badge plus", childShowing(f->TopThumb[4], "TP_PlusSign.png"), f->TopThumb[4], "TP_PlusSign.png", {105, 14}, 0, -1},
      {"diamond icon", childShowing(f->TopThumb[5], "TP_Diamond.png"), f->TopThumb[5], "TP_Diamond.png", {9, 20}, 0, -1},
      {"diamond label", f->DiamondLabel, f->TopThumb[5], "", {61, 15}, 0, -1},
      {"diamond plus", childShowing(f->TopThumb[5], "TP_PlusSign.png"), f->TopThumb[5], "TP_PlusSign.png", {105, 14}, 0, -1},
      {"buy mode", f->BuyQuantityModeLabel, f->TopThumb[3], "", {54.5f, 54}, 0, -1},
      {"main bottom panel", childShowing(f->BottomPanel, "BP_MainPanel.png"), f->BottomPanel, "BP_MainPanel.png", {320, 0}, 0, -1},
      {"spin", f->SpinButton, f, "PA_BTN_SPIN.png", {34, 898}, 0, -1},
      {"spin round", childShowing(f->SpinButton, "PA_BTN_Round.png"), f->SpinButton, "PA_BTN_Round.png", {33.5f, 52}, 0, -1},
      {"profit x3", f->ProfitX3Button, f, "PA_BTN_CHEF.png", {35, 806}, 0, -1},
      {"booster storage", f->BoosterStorageButton, f, "PA_BTN_BOOSTERSTORAGE.png", {46, 173}, 0, -1},
      {"coin particle", f->CoinDoubleParticle, f->TopPanel, "", f->CoinDoubleParticle->getPosition(), 10, -1},
  };
  const Vec2 topThumbs[6] = {{37, 993}, {110, 993}, {183, 993}, {448, 993}, {575, 1015}, {575, 969}};
  for (int i = 0; i < 6; ++i) {
    rows.push_back({"top thumb", f->TopThumb[i], f->TopPanel, format("TP_Thumb_%d.png", i), topThumbs[i], 0, 111 + i});
    const stage::Size ts = f->TopThumb[i]->getContentSize();
    rows.push_back({"top badge", f->TopBadge[i], f->TopThumb[i], "PA_BottomExlamation.png", {ts.width - 25, ts.height - 20}, 0, -1});
    // The tickers are parked far off the screen at 100000, 100000 and hang from the panel, not
    // from their thumb as the badges do.
    rows.push_back({"top ticker", f->TopBadgeTicker[i], f->TopPanel, "PA_BottomExlamation.png", {100000, 100000}, 0, -1});
    const stage::Size bs = f->BottomThumb[i]->getContentSize();
    // Neighbours lie 0.05 less than a thumb's width apart, starting at x 54. With a width of 100,
    // thumb 2 would stand at 54 + 99.95 * 2 = 253.9.
    const Vec2 bottom(54 + (bs.width - 0.05f) * i, 0);
    rows.push_back({"bottom thumb", f->BottomThumb[i], f->BottomPanel, format("BP_Thumb_%d.png", i), bottom, 2, -1});
    rows.push_back({"bottom selected", f->BottomThumbSelected[i], f->BottomPanel, format("BP_SelectedThumb_%d.png", i), bottom, 2, -1});
    rows.push_back({"bottom ticker", f->BottomBadgeTicker[i], f->BottomPanel, "PA_BottomExlamation.png", {100000, 100000}, 0, -1});
    // Thumb 1 has a badge like the others, but it is parked off the screen instead of sitting near
    // the thumb's top right corner.
    const Vec2 badge = i == 1 ? Vec2(100000, 100000) : Vec2(bs.width - 25, bs.height - 10);
    rows.push_back({"bottom badge", f->BottomBadge[i], f->BottomThumb[i], "PA_BottomExlamation.png", badge, 0, -1});
  }
  // The dots stand 16 apart at x 28.5, 44.5, 60.5 and 76.5. The first is the selected one, which
  // goes with the "X1" expected of the mode label below.
  for (int j = 0; j < 4; ++j)
    rows.push_back({"buy dot", f->BuyQuantityDot[j], f->TopThumb[3], j == 0 ? "TP_BuyMaxDotselected.png" : "TP_BuyMaxDotUnselected.png",
                    {28.5f + 16 * j, 31}, 0, -1});

  for (size_t r = 0; r < rows.size(); ++r) {
    const Widget& w = rows[r];
    SCOPED_TRACE(std::string(w.what) + " (row " + std::to_string(r) + ")");
    // A missing widget ends the test here, since the checks below dereference it. Those only
    // expect, so one run reports all the differences of the rows it reaches.
    ASSERT_NE(w.node, nullptr);
    EXPECT_EQ(w.node->getParent(), w.parent);
    if (!w.picture.empty()) {
      EXPECT_EQ(pictureOf(w.node), w.picture);
    }
    EXPECT_EQ(w.node->getPosition(), w.position);
    EXPECT_EQ(w.node->getLocalZOrder(), w.z);
    if (w.tag != -1) {
      EXPECT_EQ(w.node->getTag(), w.tag);
    }
  }

  // Anchors, scales, looks.
  EXPECT_EQ(rows[2].node->getAnchorPoint(), Vec2(0.5f, 1));
  EXPECT_FLOAT_EQ(rows[3].node->getScaleX(), 1.5f);
  EXPECT_EQ(rows[14].node->getAnchorPoint(), Vec2(0.5f, 0));
  EXPECT_FLOAT_EQ(rows[14].node->getScaleX(), 1.5f);
  EXPECT_FLOAT_EQ(rows[14].node->getScaleY(), 1.15f);
  EXPECT_LT(f->BoosterStorageButton->getScaleX(), 0) << "mirrored in x";
  EXPECT_EQ(f->SpinButton->getActionTag(), 4526);
  EXPECT_EQ(f->ProfitX3Button->getActionTag(), 4527);
  EXPECT_EQ(f->BoosterStorageButton->getActionTag(), 4528);
  EXPECT_EQ(f->BuyQuantityModeLabel->getString(), "X1");
  EXPECT_FALSE(f->ProfitX3Label->isVisible());
  EXPECT_EQ(f->ProfitX3Label->getParent(), rows[4].node);
  EXPECT_EQ(f->ProfitX3Label->getPosition(), Vec2(25, -16));
  EXPECT_FALSE(f->CoinDoubleParticle->isActive()) << "stopped unless the profit video runs";
  std::vector<stage::Label*> x3 = testsupport::findLabel(f->ProfitX3Button, "3X");
  ASSERT_EQ(x3.size(), 1u);
  EXPECT_FLOAT_EQ(x3[0]->getRotation(), -8);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f->BottomThumbLabel[i]->getParent(), f->BottomThumbSelected[i]);
    EXPECT_EQ(f->BottomThumbLabel[i]->getString(), f->BottomThumbNames[static_cast<size_t>(i)]);
    EXPECT_FALSE(f->BottomThumbSelected[i]->isVisible());
    EXPECT_TRUE(f->BottomThumb[i]->isVisible());
    EXPECT_FALSE(f->TopBadgeTicker[i]->isVisible());
  }
  EXPECT_EQ(f->BottomThumbNames, (std::vector<std::string>{"UPCOMING", "INFO", "PROMOTE", "AGREEMENT", "BOOSTER", "CONTEST"}));
  EXPECT_EQ(f->FloorNames.size(), 10u);
  // The message is evaluated only when the expectation fails, that is when the set holds a name;
  // begin() of an empty set is never dereferenced.
  EXPECT_TRUE(stage::missingPictures().empty()) << *stage::missingPictures().begin();
}

// Changes the store, raises isCoinStringChange and runs a single frame. That frame must redraw all
// three counters, pulse at most the one named by whichItemScaleInOut (0 coins, 1 diamonds, 2
// badges) and reset both globals, so that the next frame does not repeat it. 5 and -1 name no
// counter: the texts change and nothing pulses.
TEST_F(FloorTest, ACreditRedrawsTheCountersTheSameFrameAndPulsesTheOneItNames) {
  struct Row {
    int which;
    const char* pulsed;  // "coin", "diamond", "badge" or ""
  };
  const Row rows[] = {{0, "coin"}, {1, "diamond"}, {2, "badge"}, {5, ""}, {-1, ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.which);
    Playarea* f = openFloor();
    // The periodic refresh also redraws the labels. Half a second after opening none is due, so
    // the new texts can only come from the raised flag.
    advanceTo(now() + 0.5);  // between two refreshes
    setCoins(123456789);
    INCTotalDiamond(7);
    INCTotalCupan(3);
    isCoinStringChange = true;
    whichItemScaleInOut = row.which;
    frame();
    EXPECT_FALSE(isCoinStringChange);
    EXPECT_EQ(whichItemScaleInOut, -1);
    EXPECT_EQ(f->CoinAmountLabel->getString(), valueConverterDifferent(123456789, true, false));
    EXPECT_EQ(f->CoinAmountLabel->getString(), "123.46");
    EXPECT_EQ(f->CoinUnitLabel->getString(), "Mi");
    EXPECT_EQ(f->DiamondLabel->getString(), valueConverter(getTotalDiamond(), false));
    EXPECT_EQ(f->BadgeLabel->getString(), valueConverter(getTotalCupan(), false));
    const std::pair<const char*, stage::Label*> labels[] = {
        {"coin", f->CoinAmountLabel}, {"diamond", f->DiamondLabel}, {"badge", f->BadgeLabel}};
    for (const auto& l : labels) {
      const bool pulsed = std::string(l.first) == row.pulsed;
      EXPECT_EQ(l.second->getNumberOfRunningActions(), pulsed ? 1u : 0u) << l.first;
    }
    // Three pulses of 0.4 s: down to 0.9 and back.
    stage::Label* pulsed = std::string(row.pulsed) == "coin" ? f->CoinAmountLabel
                           : std::string(row.pulsed) == "diamond" ? f->DiamondLabel
                           : std::string(row.pulsed) == "badge" ? f->BadgeLabel
                                                                 : nullptr;
    // Three pulses of 0.4 s last 1.2 s. At 0.19 s the first is almost at its lowest point, 0.2 s;
    // at 1.19 s the third still runs; at 1.24 s the action is gone and the scale is back at
    // exactly 1, with nothing left over for the next credit.
    if (pulsed) {
      advanceTo(now() + 0.19);
      EXPECT_NEAR(pulsed->getScale(), 0.9, 0.01);
      advanceTo(now() + 1.0);
      EXPECT_EQ(pulsed->getNumberOfRunningActions(), 1u);
      advanceTo(now() + 0.05);
      EXPECT_EQ(pulsed->getNumberOfRunningActions(), 0u);
      EXPECT_FLOAT_EQ(pulsed->getScale(), 1);
    }
  }
}

// The credit lands between 1.6 and 1.7 s after the effect starts. With the half second before,
// that is 2.1 to 2.2 s after opening, between the refreshes at 2 and 3 s, so the new text comes
// from the credit itself and not from a refresh that happened to fall there.
TEST_F(FloorTest, AFlyToPanelCreditShowsWhenItsIconsArrive) {
  Playarea* f = openFloor();
  advanceTo(now() + 0.5);
  const double diamonds = getTotalDiamond();
  const double t0 = now();
  ItemGotoPanelEffect(f, 1, 5, Vec2(320, 568));
  advanceTo(t0 + 1.6);
  EXPECT_EQ(f->DiamondLabel->getString(), valueConverter(diamonds, false));
  EXPECT_EQ(f->DiamondLabel->getNumberOfRunningActions(), 0u);
  advanceTo(t0 + 1.7);
  EXPECT_DOUBLE_EQ(getTotalDiamond(), diamonds + 5);
  EXPECT_EQ(f->DiamondLabel->getString(), valueConverter(diamonds + 5, false));
  EXPECT_EQ(f->DiamondLabel->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(f->CoinAmountLabel->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(whichItemScaleInOut, -1);
}

TEST_F(FloorTest, TheRefreshStepsFameAndCountsGameTime) {
  // Coins one and a half fame steps above the open country's price: one honor per refresh, twice.
  const double price = getCountryPrize(WhichCountryOpen());
  setCoinDifferenceToIncreaseOneFame();  // as the floor does at creation
  const double step = getCoinDifferenceToIncreaseOneFame();
  ASSERT_GT(step, 0);
  // One and a half steps are used up by two grants, the first at creation and the second a second
  // later. The check at 3 s shows that the refreshes after that grant nothing more.
  setCoins(price + 1.5 * step);
  const double honor = getTotalReceiveHonor();
  const double time = getTotalGameTime();
  Playarea* f = openFloor();
  const double t0 = now();
  EXPECT_DOUBLE_EQ(getTotalReceiveHonor(), honor + 1) << "the first refresh runs at creation";
  EXPECT_DOUBLE_EQ(getTotalGameTime(), time + 1);
  advanceTo(t0 + 1.02);
  EXPECT_DOUBLE_EQ(getTotalReceiveHonor(), honor + 2);
  advanceTo(t0 + 3.02);
  EXPECT_DOUBLE_EQ(getTotalReceiveHonor(), honor + 2);
  // One second is counted per refresh: at creation and at 1, 2 and 3 s, which makes 4 although
  // only three seconds have passed.
  EXPECT_DOUBLE_EQ(getTotalGameTime(), time + 4);
  // The counters follow the store at each refresh.
  setCoins(5000);
  advanceTo(t0 + 4.02);
  EXPECT_EQ(f->CoinAmountLabel->getString(), "5.00");
  EXPECT_EQ(f->CoinUnitLabel->getString(), "K");
}

TEST_F(FloorTest, TheContractHintShowsOnceReceivedHonorIsTwiceTheCurrent) {
  struct Row {
    const char* what;
    double current, received;
    bool shown;
  };
  // The hint needs some received honor and at least twice the current: with 420 current the limit
  // is 840, so 839 is still too little. With 0 current, twice is 0 as well, and the first row
  // shows that 0 received does not count as reaching it.
  const Row rows[] = {
      {"nothing at all", 0, 0, false},
      {"current 0, some received", 0, 1, true},
      {"just below twice", 420, 839, false},
      {"twice", 420, 840, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    setCoins(0);  // no fame grants meanwhile
    // The flag is saved and outlives the scene, and a row that shows the hint leaves it set.
    // Without this reset a later row could not show its hint.
    savestore::setBool("isFirstTimeContractSignHint", false);
    savestore::setDouble("GameTotalCurrentHonor", row.current);
    // Taking away the whole total leaves 0, so the amount added next is the received honor
    // exactly, whatever earlier rows or grants left behind.
    DECTotalReceiveHonor(getTotalReceiveHonor());
    INCTotalReceiveHonor(row.received);
    ASSERT_DOUBLE_EQ(getTotalCurrentHonor(), row.current);
    Playarea* f = openFloor();
    advanceTo(now() + 1.5);
    OlvekHint* hint = childOf<OlvekHint>(f);
    ASSERT_EQ(hint != nullptr, row.shown);
    EXPECT_EQ(savestore::getBool("isFirstTimeContractSignHint"), row.shown);
    if (hint) {
      EXPECT_EQ(hint->getLocalZOrder(), 300);
      EXPECT_EQ(hint->getHintNumber(), 8);
      // Once only, on this floor and the next.
      advanceTo(now() + 3);
      // Counts the hints among all children, because looking up a single one would not notice a
      // second hint lying over the first.
      size_t hints = 0;
      for (stage::Node* n : f->getChildren()) hints += dynamic_cast<OlvekHint*>(n) != nullptr;
      EXPECT_EQ(hints, 1u);
      Playarea* next = openFloor();
      advanceTo(now() + 1.5);
      EXPECT_EQ(childOf<OlvekHint>(next), nullptr);
    }
  }
}

TEST_F(FloorTest, TheTripledIncomeEndsAfter1200Seconds) {
  SaveTimeForBooster(PROFITVIDEONO);
  setTemporaryBooster(0, true);
  Playarea* f = openFloor();
  EXPECT_TRUE(f->CoinDoubleParticle->isActive());
  EXPECT_TRUE(f->ProfitX3Label->isVisible());
  // clock() is the wall time the booster is measured by, and frames do not move it: otherwise 1199
  // plus the 1.02 s run next would already be past 1200. The short run after each step only gives
  // a refresh the chance to notice the new time.
  clock().advance(1199);
  advanceTo(now() + 1.02);
  EXPECT_TRUE(f->ProfitX3Label->isVisible());
  EXPECT_TRUE(getTemporaryBooster(0));
  clock().advance(1);
  advanceTo(now() + 1.02);
  EXPECT_FALSE(f->ProfitX3Label->isVisible());
  EXPECT_FALSE(f->CoinDoubleParticle->isActive());
  EXPECT_FALSE(getTemporaryBooster(0));
  EXPECT_FALSE(savestore::getBool("isTimerShow_5659"));
  // Later refreshes leave it off.
  advanceTo(now() + 2);
  EXPECT_FALSE(f->ProfitX3Label->isVisible());
}

// One coin short of the price, the buttons stay parked through two seconds of refreshes; at the
// exact price they are released. The release clears the saved flag, which is why the next floor
// scene opens with its buttons in place.
TEST_F(FloorTest, TheFirstRunParksButtonsUntilTheCoinsReachManagerOnesPrice) {
  savestore::setBool("isAutoCollectHintRunning", true);
  const double prize = getManagerPrize(1);
  ASSERT_GT(prize, 0);
  setCoins(prize - 1);
  Playarea* f = openFloor();
  const Vec2 parked(100000, 100000);
  // The casts give the braced list a single element type, which the loop needs to deduce it from
  // members of different classes.
  for (stage::Node* n : {static_cast<stage::Node*>(f->SpinButton), static_cast<stage::Node*>(f->ProfitX3Button),
                         static_cast<stage::Node*>(f->BoosterStorageButton)})
    EXPECT_EQ(n->getPosition(), parked);
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(f->BottomThumb[i]->getPositionY(), -300) << i;
  advanceTo(now() + 2);
  EXPECT_EQ(f->SpinButton->getPosition(), parked);
  EXPECT_TRUE(savestore::getBool("isAutoCollectHintRunning"));

  setCoins(prize);
  advanceTo(now() + 1);
  EXPECT_FALSE(savestore::getBool("isAutoCollectHintRunning"));
  EXPECT_EQ(f->SpinButton->getPosition(), Vec2(34, 898));
  EXPECT_EQ(f->ProfitX3Button->getPosition(), Vec2(35, 806));
  EXPECT_EQ(f->BoosterStorageButton->getPosition(), Vec2(46, 173));
  // The guard has an action running from the release on and is done within another 0.55 s. The
  // bottom thumbs are compared with their places only after that.
  EXPECT_GT(f->TapGuard->getNumberOfRunningActions(), 0u);
  advanceTo(now() + 0.55);
  EXPECT_EQ(f->TapGuard->getNumberOfRunningActions(), 0u);
  for (int i = 0; i < 6; ++i) {
    const float w = f->BottomThumb[i]->getContentSize().width;
    EXPECT_EQ(f->BottomThumb[i]->getPosition(), Vec2(54 + (w - 0.05f) * i, 0)) << i;
  }
  // For good: the next floor scene is not parked.
  Playarea* next = openFloor();
  EXPECT_EQ(next->SpinButton->getPosition(), Vec2(34, 898));
}

// --- periodic badges ---------------------------------------------------------------------------

TEST_F(FloorTest, TheBoosterStorageButtonFollowsTheStoreWithinThreeSeconds) {
  Playarea* f = openFloor();
  advanceTo(now() + 0.5);
  EXPECT_FALSE(f->BoosterStorageButton->isVisible());
  // Checks before each frame and returns at the first match, so a state that already holds
  // succeeds at once without running any frame. It can prove that a change comes in time, not that
  // a state lasts.
  auto within = [&](double seconds, bool visible) {
    for (int i = 0; i <= framesFor(seconds); ++i) {
      if (f->BoosterStorageButton->isVisible() == visible) return true;
      frame();
    }
    return false;
  };
  setBoosterCounterInStorage(7, 1);
  EXPECT_TRUE(within(3.0, true));
  // The stock moves from booster 7 to booster 0, so the button has to stay. Since it is visible
  // already, within() would return at once; running the full 3.1 s gives a wrong hiding time to
  // happen.
  setBoosterCounterInStorage(7, 0);
  setBoosterCounterInStorage(0, 2);
  advanceTo(now() + 3.1);
  EXPECT_TRUE(f->BoosterStorageButton->isVisible());
  setBoosterCounterInStorage(0, 0);
  EXPECT_TRUE(within(3.0, false));
}

TEST_F(FloorTest, TheAchievementsBadgeReactsToEveryRowUpToTheLast) {
  Playarea* f = openFloor();
  advanceTo(now() + 2.1);
  ASSERT_FALSE(f->TopBadge[2]->isVisible());
  // Each row is claimed before the next one is raised. The badge is then hidden again, and its
  // return can only be due to the row under test; 42 is the last one.
  for (int row : {0, 21, 41, 42}) {
    SCOPED_TRACE(row);
    addAchivementProgress(row, 100);
    advanceTo(now() + 2.05);
    EXPECT_TRUE(f->TopBadge[2]->isVisible());
    savestore::setBool(format("AchievementClaim%d", row), true);
    advanceTo(now() + 2.05);
    EXPECT_FALSE(f->TopBadge[2]->isVisible());
  }
  // Just below 100 is not claimable.
  addAchivementProgress(42, 99.9f);
  savestore::setBool("AchievementClaim42", false);
  advanceTo(now() + 2.05);
  EXPECT_FALSE(f->TopBadge[2]->isVisible());
}

// The limit is strict: the badge is still hidden at exactly 960 s and shows at 961. Clearing the
// availability flag hides it again although the time has long passed.
TEST_F(FloorTest, TheCommentsBadgeShowsAfter960SecondsOfTheFeedTimer) {
  ASSERT_TRUE(savestore::getBool("IsCommentSectionAvailable"));
  SaveTimeForBooster(COMMENTSECTIONNO);
  Playarea* f = openFloor();
  clock().advance(960);
  advanceTo(now() + 2.05);
  EXPECT_FALSE(f->TopBadge[1]->isVisible());
  clock().advance(1);
  advanceTo(now() + 2.05);
  EXPECT_TRUE(f->TopBadge[1]->isVisible());
  savestore::setBool("IsCommentSectionAvailable", false);
  advanceTo(now() + 2.05);
  EXPECT_FALSE(f->TopBadge[1]->isVisible());
}

// --- ads, ATM, idle earnings, missions ---------------------------------------------------------

TEST_F(FloorTest, TheFullScreenAdShowsAtMostOncePer120Seconds) {
  SaveTimeForBooster(FULLSCREENADNO);
  struct Row {
    double wait;  // wall seconds before the next try
    size_t adsAfter;
  };
  // The waits add up from the last ad shown. 120 s is not enough, one more makes 121 and the first
  // ad; then 60 + 60 is 120 again, one more gives the second, and a call right after it shows
  // nothing. The refused calls must not restamp the timer, or the second ad would not come at 121
  // s.
  const Row rows[] = {{0, 0}, {120, 0}, {1, 1}, {60, 1}, {60, 1}, {1, 2}, {0, 2}};
  for (const Row& row : rows) {
    clock().advance(static_cast<long>(row.wait));
    Playarea::FullScreenAdShow();
    EXPECT_EQ(javaCalls("showInterstitialAd"), row.adsAfter) << "after " << row.wait;
  }
}

TEST_F(FloorTest, TheATMCooldownEndsAt300Seconds) {
  struct Row {
    int elapsed;
    bool readyAtOnce;
    const char* firstText;
  };
  // The text is what is left of 300 s: after 299 it is 00:01, after 60 it is 240 s or 04:00. At
  // 300 and beyond the ATM must be ready straight from the call, without a countdown.
  const Row rows[] = {{299, false, "00:01"}, {300, true, ""}, {301, true, ""}, {60, false, "04:00"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.elapsed);
    // The building starts with a ready ATM; the cooldown starts here.
    savestore::setBool("isTimerShow_10020", false);
    Playarea* f = openFloor();
    ASSERT_FALSE(f->ATMCover->isVisible());
    // The cooldown is stamped only after the floor has opened with a ready ATM. UpdateTimerATM is
    // then called by hand, so the elapsed time is judged at that call.
    SaveTimeForBooster(ATMVIDEONO);
    clock().advance(row.elapsed);
    f->UpdateTimerATM();
    // Every sign of a ready ATM together, including the cleared saved flag; a half-finished change
    // back does not pass.
    auto ready = [&] {
      return f->ATMButton->getOpacity() == 255 && f->ATMButton->isEnabled() && !f->ATMCover->isVisible() &&
             f->ATMParticle->isVisible() && !savestore::getBool("isTimerShow_10020");
    };
    if (row.readyAtOnce) {
      EXPECT_TRUE(ready());
      continue;
    }
    EXPECT_EQ(f->ATMButton->getOpacity(), 150);
    EXPECT_FALSE(f->ATMButton->isEnabled());
    EXPECT_TRUE(f->ATMCover->isVisible());
    EXPECT_FALSE(f->ATMParticle->isVisible());
    EXPECT_EQ(f->ATMTimerLabel->getString(), row.firstText);
    if (row.elapsed == 299) {
      // The first value shows for two seconds, then the ATM is ready.
      advanceTo(now() + 1.02);
      EXPECT_EQ(f->ATMTimerLabel->getString(), "00:01");
      EXPECT_FALSE(ready());
      advanceTo(now() + 1.0);
      EXPECT_EQ(f->ATMTimerLabel->getString(), "00:00");
      EXPECT_TRUE(ready());
      EXPECT_EQ(f->ATMTimerLabel->getNumberOfRunningActions(), 0u);
    } else {
      // The first value holds for two seconds here too, so 03:59 appears at about 2 s and 03:58 a
      // second later.
      advanceTo(now() + 2.02);
      EXPECT_EQ(f->ATMTimerLabel->getString(), "03:59");
      advanceTo(now() + 1.0);
      EXPECT_EQ(f->ATMTimerLabel->getString(), "03:58");
    }
  }
  // Without a running cooldown the ATM keeps its look.
  savestore::setBool("isTimerShow_10020", false);
  Playarea* f = openFloor();
  // 200 is neither the 255 of a ready ATM nor the 150 of a cooling one, so a write of either look
  // would be noticed.
  f->ATMButton->setOpacity(200);
  f->UpdateTimerATM();
  EXPECT_EQ(f->ATMButton->getOpacity(), 200);
}

TEST_F(FloorTest, IdleEarningsOpenTheWelcomeBackOnlyAfter30SecondsAway) {
  installTestPopups();
  struct Row {
    const char* what;
    long away;
    bool hintRunning;
    bool stamped;
    bool opens;
  };
  // The time away must exceed 30 s, so exactly 30 opens nothing. The last two rows are away long
  // enough and change one other condition each: a running walk-through, or the timer's saved flag
  // being down.
  const Row rows[] = {
      {"20 s", 20, false, true, false},
      {"30 s", 30, false, true, false},
      {"31 s", 31, false, true, true},
      {"31 s with the walk-through", 31, true, true, false},
      {"31 s without the timer's flag", 31, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    made_.clear();
    Playarea* f = openFloor();
    SaveTimeForBooster(WELCOMBACKNO);
    // Comes after the stamp on purpose: lowered before it, the flag could be raised again by the
    // stamping.
    if (!row.stamped) savestore::setBool("isTimerShow_1002", false);
    clock().advance(row.away);
    isHintPlayareaRunning = row.hintRunning;
    isIdelEarnCoinAvailable = true;
    frame();
    EXPECT_FALSE(isIdelEarnCoinAvailable) << "consumed either way";
    stage::Node* welcome = f->getChildByTag(Playarea::kWelcomeBackTag);
    EXPECT_EQ(welcome != nullptr, row.opens);
    if (welcome) {
      EXPECT_EQ(welcome->getLocalZOrder(), 100);
      EXPECT_EQ(welcome->getName(), rowName(Playarea::Opener::WelcomeBack));
    }
    // Nothing pending: later frames open nothing more.
    clock().advance(60);
    advanceTo(now() + 1);
    EXPECT_EQ(made(Playarea::Opener::WelcomeBack), row.opens ? 1 : 0);
  }
}

TEST_F(FloorTest, AnUpgradeMissionIsDoneWhenFiftyLevelsAreBought) {
  struct Row {
    int levelAtStart;
    int step;  // levels bought between two checks
  };
  // Start levels of 1, 13 and 200 show that progress counts from the level at the start, not from
  // 0. The larger steps vary how 50 is met: by 5 it is hit exactly, by 49 the checks see 49 and
  // then 60, and by 60 the first check after the start is already past the goal.
  const Row rows[] = {{1, 1}, {13, 1}, {200, 1}, {7, 5}, {1, 49}, {1, 60}};
  Playarea* f = openFloor();
  for (const Row& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.levelAtStart) + " step " + std::to_string(row.step));
    const int floor = 2;
    // The key's ending 2 is the floor number used in this test; the assert below confirms that the
    // game reads the level from there.
    savestore::setInt("setHowManyTimeUpgrade_Store2", row.levelAtStart);
    setMissionCurrent(0);
    for (int k = 0; k <= 5; ++k) savestore::setFloat("addMissionProgress" + std::to_string(k), 0);
    setUpgradeMissionDetail(floor);
    setCurrentMissionTarget(row.levelAtStart + 50);
    ASSERT_EQ(getHowManyTimeUpgrade_Floor(floor), row.levelAtStart);
    f->MissionCheck();
    EXPECT_FLOAT_EQ(getMissionProgress(0), 0);
    int bought = 0;
    while (bought < 60) {
      bought = std::min(60, bought + row.step);
      savestore::setInt("setHowManyTimeUpgrade_Store2", row.levelAtStart + bought);
      f->MissionCheck();
      const float progress = getMissionProgress(0);
      if (bought < 50) {
        EXPECT_LT(progress, 100) << bought << " levels";
        // Each level is worth 2 percent, so 25 bought levels should show about 50. The tolerance
        // is one level's worth, while the check above still demands less than 100 at 49 levels.
        EXPECT_NEAR(progress, bought * 2.0, 2.0) << bought << " levels";
      } else {
        EXPECT_GE(progress, 100) << bought << " levels";
      }
    }
  }
}

TEST_F(FloorTest, TheLeaderboardScoreIsClampedAndSentEveryTenSeconds) {
  installJava("submitScore", "(Ljava/lang/String;I)V");
  struct Row {
    double honor;  // the stored leaderboard honor
    int sent;
  };
  // The Java method takes an int, so a stored honor above 2147483647 has to be clamped: converting
  // such a double directly is undefined in C++. The last row exceeds the limit by only half a
  // point.
  const Row rows[] = {{420, 420}, {1e12, 2147483647}, {2147483647.5, 2147483647}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.honor);
    savestore::setDouble("setLeaderBoardScoreSubmit_Honor", 0);
    setLeaderBoardScoreSubmit_Honor(row.honor - getLeaderBoardScoreSubmit_Honor());
    ASSERT_DOUBLE_EQ(getLeaderBoardScoreSubmit_Honor(), row.honor);
    setCoins(0);  // no honor grants meanwhile
    // Cleared before the floor opens because opening already sends the score once. That call is
    // the only one up to 9.9 s, and the second has come by 10.1 s.
    javapart::JavaRegistry::instance().clearCalls();
    openFloor();
    const double t0 = now();
    advanceTo(t0 + 9.9);
    EXPECT_EQ(javaCount("submitScore"), 1u);
    advanceTo(t0 + 10.1);
    std::vector<javapart::JCall> calls =
        javapart::JavaRegistry::instance().callsOf(javapart::kActivityClass, "submitScore");
    ASSERT_EQ(calls.size(), 2u);
    for (const javapart::JCall& c : calls) {
      ASSERT_EQ(c.args.size(), 2u);
      EXPECT_EQ(c.args[1].asInt(), row.sent);
    }
  }
}

TEST_F(FloorTest, OnATabletTheFloorIsNarrowedAndItsLeftButtonsMoveIn) {
  // The frame size has to be set between the reset and the launch, as the launch must see the
  // tablet's size for isIpad to be true.
  clearProcess();
  stage::Director::getInstance()->setFrameSize(stage::Size(768, 1024));
  LaunchOptions options;
  options.assetRoot = MM_ASSET_DIR;
  ASSERT_TRUE(launchGame(options));
  ASSERT_TRUE(isIpad);
  savestore::setBool("isAutoCollectHintRunning", true);
  setCoins(0);
  Playarea* f = openFloor();
  EXPECT_FLOAT_EQ(f->getScaleX(), 0.75f);
  EXPECT_FLOAT_EQ(f->getScaleY(), 1);
  // Released at manager 1's price: back to the places less the tablet's 107.
  setCoins(getManagerPrize(1));
  advanceTo(now() + 1.05);
  // The places are in the narrowed layer's own coordinates and turn negative: 34 - 107 is -73.
  EXPECT_EQ(f->SpinButton->getPosition(), Vec2(34 - 107, 898));
  EXPECT_EQ(f->ProfitX3Button->getPosition(), Vec2(35 - 107, 806));
  EXPECT_EQ(f->BoosterStorageButton->getPosition(), Vec2(46 - 107, 173));
  // The title is narrowed too.
  MainScreen* title = openTitle();
  ASSERT_NE(title, nullptr);
  EXPECT_FLOAT_EQ(title->getScaleX(), 0.75f);
}

// --- the first frame ---------------------------------------------------------------------------

TEST_F(FloorTest, TheFirstFloorFrameAfterTheIrisMatchesItsGolden) {
  // The first-run state as a new player sees it.
  savestore::setBool("isAutoCollectHintRunning", true);
  isHintPlayareaRunning = true;
  // Fixes the random draws before the scene is built. Otherwise anything placed or timed at random
  // could differ from the golden on each run.
  setRandomDraws({0x80000000u});
  // The iris takes 0.6 s, so one second is enough for the floor to become the running layer; the
  // dump is taken as soon as it is.
  director()->replaceScene(TransitionRoundFade::create(0.6f, Playarea::createScene()));
  Playarea* f = runUntilLayer<Playarea>(1.0);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(stage::missingPictures().empty()) << *stage::missingPictures().begin();
  expectGolden("floor", "first_floor_frame.txt", stage::dumpRunningScene());
}
