/*
 * Tests the calls that go from the engine to Java. A fake method is installed in the JavaRegistry,
 * a bridge function is called, and the registry's record of that call is compared with the
 * expected class, name, signature and arguments. One table of rows drives both the test where the
 * methods exist and the test where none do, so both cover the same calls. The remaining tests
 * check what surrounds a call: what is already on disk when Java is asked, how a number becomes a
 * Java int, and what comes back.
 */
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "bridge/demo_class.h"
#include "bridge/google_analytics.h"
#include "tests/bridge/bridge_fixture.h"

using javapart::JArgs;
using javapart::JCall;
using javapart::JValue;
using javapart::JavaRegistry;

namespace {

// One bridge call and the Java method it must reach. The C++ arguments sit inside the call lambda,
// so args states separately what Java has to receive.
struct CallRow {
  const char* what;
  std::function<void()> call;
  const char* cls;
  const char* method;
  const char* sig;
  // In the order of the Java signature, which can differ from the C++ one: submitScore(4321,
  // "board") must arrive as ("board", 4321).
  JArgs args;
};

// Installs one method that answers with value and counts nothing itself (the registry records).
void installAll(const std::vector<CallRow>& rows) {
  for (const auto& row : rows) {
    JavaRegistry::instance().install(row.cls, row.method, row.sig, [](const JArgs&) { return JValue(); });
  }
}

std::vector<CallRow> callTable() {
  using namespace javapart;
  // The bool of KIVPromotion_ShowHomeScreenPopup is not passed on. It picks one of two methods
  // without parameters, so each value has its own row. showVideoAd sends no argument either: its
  // item name travels through the settings store.
  return {
      {"showVideoAd", [] { demoClass::showVideoAd("WelComeBoss"); }, kAdsClass, "showVideoAd", "()V", {}},
      {"PurchaseInApp", [] { demoClass::PurchaseInApp("some.id"); }, kBridgeClass, "AndroidPurchaseInApp",
       "(Ljava/lang/String;)V", {JValue("some.id")}},
      {"ShowFullScreenAd", [] { demoClass::ShowFullScreenAd(); }, kAdsClass, "showInterstitialAd", "()V", {}},
      {"signIn", [] { demoClass::signIn(); }, kActivityClass, "signin", "()V", {}},
      {"signOut", [] { demoClass::signOut(); }, kActivityClass, "signout", "()V", {}},
      {"submitScore", [] { demoClass::submitScore(4321, "board"); }, kActivityClass, "submitScore",
       "(Ljava/lang/String;I)V", {JValue("board"), JValue(4321)}},
      {"showLeaderboard", [] { demoClass::showLeaderboard("board"); }, kActivityClass, "showLeaderboard",
       "(Ljava/lang/String;)V", {JValue("board")}},
      {"getInstance", [] { demoClass::getInstance(); }, kActivityClass, "getInstance", "()V", {}},
      {"ShowMoreButton", [] { demoClass::KIVPromotion_ShowMoreButton(); }, kActivityClass, "showMore", "()V", {}},
      {"HideMoreButton", [] { demoClass::KIVPromotion_HideMoreButton(); }, kActivityClass, "hideMore", "()V", {}},
      {"HomeScreenPopup(true)", [] { demoClass::KIVPromotion_ShowHomeScreenPopup(true); }, kActivityClass,
       "mainScreenTrue", "()V", {}},
      {"HomeScreenPopup(false)", [] { demoClass::KIVPromotion_ShowHomeScreenPopup(false); }, kActivityClass,
       "mainScreenFalse", "()V", {}},
      {"CheckInstalledAppVersion", [] { demoClass::isNewVersionOfAppInstalled(); }, kActivityClass,
       "CheckInstalledAppVersion", "()Z", {}},
      {"setTrackerWithTrackingId", [] { GoogleAnalytics::setTrackerWithTrackingId("UA-1"); }, kAnalyticsClass,
       "setTrackerWithTrackingId", "(Ljava/lang/String;)V", {JValue("UA-1")}},
      {"sendScreen", [] { GoogleAnalytics::sendScreen("Munchmill : Playarea"); }, kAnalyticsClass, "sendScreen",
       "(Ljava/lang/String;)V", {JValue("Munchmill : Playarea")}},
  };
}

// Keeps only the calls whose outcome is Called, in recorded order. A size of 1 then means that one
// installed method really ran, whatever else the registry has recorded.
std::vector<JCall> reached() {
  std::vector<JCall> out;
  for (const auto& c : JavaRegistry::instance().calls()) {
    if (c.outcome == JCall::Outcome::Called) out.push_back(c);
  }
  return out;
}

}  // namespace

TEST_F(BridgeTest, EachCallReachesItsJavaMethodWithItsArguments) {
  auto rows = callTable();
  installAll(rows);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Empties the record but leaves the fakes installed; without it the count below would include
    // the rows before.
    JavaRegistry::instance().clearCalls();
    row.call();
    auto calls = reached();
    // Stops here on an empty result, before calls[0] is read.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].cls, row.cls);
    EXPECT_EQ(calls[0].name, row.method);
    EXPECT_EQ(calls[0].signature, row.sig);
    EXPECT_EQ(calls[0].args, row.args);
  }
}

// Nothing is installed here, because the fixture cleared the registry, so every row takes its
// not-found path and has to return normally. The version check must then answer false.
TEST_F(BridgeTest, AMissingMethodDoesNothing) {
  for (const auto& row : callTable()) {
    SCOPED_TRACE(row.what);
    row.call();
  }
  EXPECT_TRUE(reached().empty());
  EXPECT_FALSE(demoClass::isNewVersionOfAppInstalled());
  // Analytics names what it could not find.
  EXPECT_TRUE(logged("GoogleAnalyticsJni", "called"));
  EXPECT_TRUE(logged("GoogleAnalyticsJni", "Failed to find static method of sendScreen"));
  EXPECT_TRUE(logged("GoogleAnalyticsJni", "Failed to find static method of setTrackerWithTrackingId"));
}

TEST_F(BridgeTest, ShowVideoAdPutsTheRequestOnDiskBeforeAskingJava) {
  // A marker that is not an item name, so the test also fails if the fake never runs.
  std::string seenOnDisk = "(not called)";
  // The fake runs inside showVideoAd and so sees the store at the moment Java is asked. If the
  // bridge stored TempItem after the call, or did not flush it, the name would be missing here.
  JavaRegistry::instance().install(javapart::kAdsClass, "showVideoAd", "()V", [&](const JArgs&) {
    // What a crash right now would leave: only flushed writes.
    stage::Settings::getInstance()->reopenFromDisk();
    seenOnDisk = stage::Settings::getInstance()->getStringForKey("TempItem");
    return JValue();
  });
  demoClass::showVideoAd("ATMDoubleRewards");
  EXPECT_EQ(seenOnDisk, "ATMDoubleRewards");
  // A second request replaces the first.
  demoClass::showVideoAd("OneMoreSpin");
  EXPECT_EQ(seenOnDisk, "OneMoreSpin");
}

TEST_F(BridgeTest, VideoAndPurchaseFlagsAreReadFromTheStore) {
  // A key that was never written reads as false, so an unknown item counts as locked and an
  // unknown purchase as not made.
  EXPECT_FALSE(demoClass::isItemUnlock("DoubleCoinVideo"));
  store()->setBoolForKey("DoubleCoinVideo", true);
  EXPECT_TRUE(demoClass::isItemUnlock("DoubleCoinVideo"));
  EXPECT_FALSE(demoClass::checkInApp("YEScom.tovrel.brindlequay.30b"));
  store()->setBoolForKey("YEScom.tovrel.brindlequay.30b", true);
  EXPECT_TRUE(demoClass::checkInApp("YEScom.tovrel.brindlequay.30b"));
}

TEST_F(BridgeTest, GetInAppSendsThePackIdOfEachPack) {
  // Index n - 1 belongs to pack n: packs 1 to 5 end in d, packs 6 to 10 in b. For example
  // getInApp(7) must send the id ending in 80b.
  static const char* const kIds[] = {
      "YEScom.tovrel.brindlequay.150d", "YEScom.tovrel.brindlequay.400d",  "YEScom.tovrel.brindlequay.1000d",
      "YEScom.tovrel.brindlequay.2200d", "YEScom.tovrel.brindlequay.5000d", "YEScom.tovrel.brindlequay.30b",
      "YEScom.tovrel.brindlequay.80b",   "YEScom.tovrel.brindlequay.200b",  "YEScom.tovrel.brindlequay.440b",
      "YEScom.tovrel.brindlequay.1000b",
  };
  JavaRegistry::instance().install(javapart::kBridgeClass, "AndroidPurchaseInApp", "(Ljava/lang/String;)V",
                                   [](const JArgs&) { return JValue(); });
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    JavaRegistry::instance().clearCalls();
    demoClass::getInApp(n);
    auto calls = reached();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, JArgs{JValue(kIds[n - 1])});
    EXPECT_EQ(demoClass::purchaseId(n), kIds[n - 1]);
  }
  JavaRegistry::instance().clearCalls();
  // Just below the range, just above it, and negative: none of these may start a purchase.
  for (int n : {0, 11, -1}) demoClass::getInApp(n);
  EXPECT_TRUE(reached().empty());
}

TEST_F(BridgeTest, SubmitScoreSendsTheWholePartClampedToTheIntRange) {
  struct Row {
    double score;
    int sent;
  };
  // The fraction is cut, not rounded, so 420.99 sends 420. Values beyond int stop at its ends,
  // infinity included, and NaN sends 0. Converting such values with a plain cast is undefined in
  // C++, so they have to be handled before the conversion.
  const Row rows[] = {
      {420.0, 420},
      {420.99, 420},
      {0.0, 0},
      {2147483647.0, INT_MAX},
      {1e30, INT_MAX},
      {std::numeric_limits<double>::infinity(), INT_MAX},
      {-1e30, INT_MIN},
      {std::nan(""), 0},
  };
  JavaRegistry::instance().install(javapart::kActivityClass, "submitScore", "(Ljava/lang/String;I)V",
                                   [](const JArgs&) { return JValue(); });
  for (const auto& row : rows) {
    SCOPED_TRACE(row.score);
    JavaRegistry::instance().clearCalls();
    demoClass::submitScore(row.score, "lb");
    auto calls = reached();
    ASSERT_EQ(calls.size(), 1u);
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(calls[0].args, (JArgs{JValue("lb"), JValue(row.sent)}));
  }
}

TEST_F(BridgeTest, VersionCheckReturnsJavasAnswerAndLogsIt) {
  for (bool answer : {true, false}) {
    // Installing under the same class, name and signature replaces the earlier fake, so the second
    // pass gets false.
    JavaRegistry::instance().install(javapart::kActivityClass, "CheckInstalledAppVersion", "()Z",
                                     [answer](const JArgs&) { return JValue(answer); });
    EXPECT_EQ(demoClass::isNewVersionOfAppInstalled(), answer);
    // The two texts differ in their last digit, so the line logged in the first pass cannot
    // satisfy the second.
    EXPECT_TRUE(logged(answer ? "CheckInstalledAppVersion==========1" : "CheckInstalledAppVersion==========0"));
  }
}
