/*
 * Checks a saved game, read into a plain map, against the map that a whole first launch left. The
 * caller loads both with readStore, which closes the settings again before it returns.
 * expectWholeBatches then looks for the key that marks each batch and checks only the batches so
 * marked, passing the table and the install on to expectTable and expectFirstInstall. The
 * reference must hold every key compared with it, since at() throws on a missing one.
 */
#include "tests/host/kill_checks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/settings.h"

namespace killtest {

namespace {

std::string key(const char* fmt, int i) {
  char buf[96];
  std::snprintf(buf, sizeof buf, fmt, i);
  return buf;
}

// A missing key reads as 0, so a caller that must tell absent from zero asks count() first.
double number(const Store& s, const std::string& k) {
  auto it = s.find(k);
  return it == s.end() ? 0 : std::strtod(it->second.second.c_str(), nullptr);
}

// Type and text must both match: a missing key, or a 1 stored as another type, is not true.
bool isTrue(const Store& s, const std::string& k) {
  auto it = s.find(k);
  return it != s.end() && it->second == std::make_pair(std::string("bool"), std::string("true"));
}

// A family of keys: "%d" from 0 to last; from `drawnFrom` on, each value is drawn as the one
// before times a factor in [low, high].
struct Family {
  const char* fmt;
  int last;
  // With -1 no value is drawn, and the whole family must equal the reference.
  int drawnFrom = -1;
  double low = 0, high = 0;
};

// In the Honor%dPrize row, Honor0Prize must equal the reference, while Honor1Prize to Honor9Prize
// must each be 1.3 to 1.7 times the one before. Country0 to Country5 are fixed in the same way,
// and 6 to 14 are drawn.
const Family kTable[] = {
    {"setMultiplyValue%d", 9},          {"setAutoCollectFactory%d", 9},      {"setLockShuttorPrize%d", 9},
    {"setHowManyTimeUpgrade_Store%d", 9}, {"setHowManyCoinToUpgrade_Store%d", 9}, {"setDurationToMakeOneItem%d", 9},
    {"setPerItemFloorRewardPrize%d", 9}, {"setProfiteMuliValue%d", 9},       {"setPerFloorRewardINCVALUE%d", 9},
    {"Honor%dPrize", 9, 1, 1.3, 1.7},    {"MasterChef%dPrize", 9},            {"Honor%dTag", 9},
    {"MasterChef%dTag", 9},              {"Honor%dLevel", 9},                 {"MasterChef%dLevel", 9},
    {"Honor%dPosY", 9},                  {"Country%dPrizeForPurcchase", 14, 6, 13, 16},
    {"setAchieventCoinProgressValue%d", 17}, {"Manager%dPrize", 10},          {"Manager%dTag", 10},
    {"Manager%dLevel", 10},              {"Manager%dPosition", 10},
};
const char* const kTableSingles[] = {"setHowManyUnlockFactoryShuttor", "setHowManyTimeUpgrade_Truck",
                                     "setHowManyCoinToUpgrade_Truck",  "setTruckSpeed",
                                     "setTruckMovementSpeed",          "setGiftMovementSpeed",
                                     "TopHonor",                       "BottomHonor",
                                     "TopManager",                     "BottomManager",
                                     "isFistTimeSetAllValue"};

// The first install's own keys, whose values a session without purchases leaves alone.
const char* const kInstallValues[] = {"FirstInstall", "GameTotalDiamond", "GameTotalCupan", "GameTotalCurrentHonor",
                                      "IsCountry0OpenORClose", "CurrentCountry", "ContestRemainingEntry",
                                      "isAutoCollectHintRunning"};
// ... and those that play moves on (the floor's first entry takes up the walk-through).
const char* const kInstallKeys[] = {"GameTotalCoin", "setLeaderBoardScoreSubmit_Honor", "setMissionCurrent",
                                    "isPlayareaWalkThroughHintRunning",
                                    "CurrentMissionTarget", "MissionPrizeAmount", "DailyMissionTextDesc"};
const int kInstallTimers[] = {99, 10020};
const char* const kTimerKeys[] = {"isTimerShow_%d", "SaveTimerSavedMonth%d", "SaveTimerSavedMonthOfTheDay%d",
                                  "SaveTimerSavedHour%d", "SaveTimerSavedMin%d", "SaveTimerSavedSec%d"};

void expectTable(const Store& s, const Store& reference, const std::string& when) {
  SCOPED_TRACE("the balance table " + when);
  // A missing key compares as a pair of empty strings, so it shows as a failure and does not
  // throw.
  for (const char* k : kTableSingles) EXPECT_EQ(s.count(k) ? s.at(k) : Store::mapped_type(), reference.at(k)) << k;
  for (const Family& f : kTable) {
    for (int i = 0; i <= f.last; ++i) {
      const std::string k = key(f.fmt, i);
      // Stops the table check at the first gap, because s.at(k) below would throw.
      ASSERT_TRUE(s.count(k)) << k << " missing";
      if (f.drawnFrom < 0 || i < f.drawnFrom) {
        EXPECT_EQ(s.at(k), reference.at(k)) << k;
      } else {
        // Drawn values differ from one install to the next, so each is held against its
        // predecessor in the same save, which the previous turn of the loop has found present. A
        // predecessor of 0 gives infinity or NaN, and both fail the range.
        const double factor = number(s, k) / number(s, key(f.fmt, i - 1));
        EXPECT_TRUE(factor >= f.low && factor <= f.high) << k << ": factor " << factor;
      }
    }
  }
}

}  // namespace

Store readStore(const std::string& path) {
  // The path has to be set before getInstance, so that the entries come from this save.
  stage::Settings::setPath(path);
  Store s;
  for (const auto& e : stage::Settings::getInstance()->entries()) s[e.key] = {e.type, e.value};
  // The lock goes with the store: the program started next must find the save free.
  stage::Settings::closeInstance();
  return s;
}

void expectFirstInstall(const Store& s, const Store& reference, const std::string& when) {
  SCOPED_TRACE("the first install " + when);
  for (const char* k : kInstallValues) EXPECT_EQ(s.count(k) ? s.at(k) : Store::mapped_type(), reference.at(k)) << k;
  for (const char* k : kInstallKeys) EXPECT_TRUE(s.count(k)) << k << " missing";
  for (int timer : kInstallTimers)
    for (const char* fmt : kTimerKeys) EXPECT_TRUE(s.count(key(fmt, timer))) << key(fmt, timer) << " missing";
  expectTable(s, reference, when);
}

void expectWholeBatches(const Store& s, const Store& reference, const std::string& when) {
  SCOPED_TRACE(when);
  if (isTrue(s, "isFistTimeSetAllValue")) expectTable(s, reference, when);
  // The install check ends with the table check, so a save with FirstInstall set but no table
  // guard fails here even though the line above passed it by.
  if (isTrue(s, "FirstInstall")) expectFirstInstall(s, reference, when);

  if (s.count("CurrentDay")) {
    // Gathers all the wrong flags of Item1 to Item30, so that one failure names them together.
    std::string notCleared;
    for (int i = 1; i <= 30; ++i) {
      const std::string k = key("Item%d", i);
      if (!s.count(k) || s.at(k) != reference.at(k)) notCleared += " " + k;
    }
    EXPECT_EQ(notCleared, "") << "the day's flags not cleared with CurrentDay " << s.at("CurrentDay").second;
  }

  if (s.count("setMissionCurrent")) {
    static const char* const kSentence[] = {"Upgrade The ", "Earn ", "Collect ", "Rise Your Honor",
                                            "Attend ",      "Collect Coins From The ATM ", "Put A Master Chef "};
    const int kind = static_cast<int>(number(s, "setMissionCurrent"));
    // Must stop here on a bad kind, which would index outside the seven sentences.
    ASSERT_TRUE(kind >= 0 && kind <= 6) << kind;
    for (const char* k : {"CurrentMissionTarget", "MissionPrizeAmount", "DailyMissionTextDesc"})
      EXPECT_TRUE(s.count(k)) << k << " missing beside mission kind " << kind;
    const std::string text = s.count("DailyMissionTextDesc") ? s.at("DailyMissionTextDesc").second : "";
    // rfind from position 0 is a prefix test: kind 1 needs a text that begins with "Earn ".
    EXPECT_EQ(text.rfind(kSentence[kind], 0), 0u) << "mission kind " << kind << " with the sentence '" << text << "'";
    // The target was drawn from the coins held at the start: 300 coins allow 15000 to 16500. A
    // start of 0 is left out, as it would divide by zero.
    if (kind == 1 && number(s, "MissionLastMonearn") > 0) {
      const double times = number(s, "CurrentMissionTarget") / number(s, "MissionLastMonearn");
      EXPECT_TRUE(times >= 50 && times <= 55) << "an earn-coins target of " << times << " times the coins at its start";
    }
  }

  // Coins and honor only rise in these sessions, so each peak-only counter equals the value it
  // last counted.
  const std::pair<const char*, const char*> counters[] = {
      {"AchivmentAddMakeCoins", "AchivmentAddMakeCoinsLastValue"},
      {"AchivmentAddGainPrestigePoints", "AchivmentAddGainPrestigePointsValue"}};
  // Two missing keys both read as 0, so a save from before the first count passes.
  for (const auto& [gain, last] : counters) EXPECT_EQ(number(s, gain), number(s, last)) << gain << " and " << last;
}

}  // namespace killtest
