/*
 * Tests the Java method registry by itself, then the default Java part on top of it. In the second
 * half a call goes through the registry into a JavaPart, which queues an answer; advance() moves
 * its clock, and runDue() or the worker thread then runs the due answers, which call native
 * doubles that append to a shared list. Tests compare that list with the expected lines. The clock
 * must therefore be moved and the queue drained before the list is read, and the list is locked
 * because the worker writes to it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/seams.h"
#include "javapart/java.h"
#include "javapart/java_part.h"
#include "javapart/natives.h"

using namespace javapart;

namespace {

// ------------------------------------------------------------------------------------------------
// The registry

TEST(JavaRegistryTest, SignaturesParseIntoTypes) {
  using T = JValue::Type;
  // The rejected rows cover a void parameter, a missing result, a class other than String,
  // trailing characters and missing parentheses. Their params and result are fillers that are not
  // compared.
  struct Row {
    const char* sig;
    bool ok;
    std::vector<T> params;
    T result;
  } rows[] = {
      {"()V", true, {}, T::Void},
      {"()Z", true, {}, T::Bool},
      {"(Ljava/lang/String;I)V", true, {T::String, T::Int}, T::Void},
      {"(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V", true, {T::String, T::String, T::String, T::Long}, T::Void},
      {"(ZDF)Ljava/lang/String;", true, {T::Bool, T::Double, T::Float}, T::String},
      {"(V)V", false, {}, T::Void},
      {"()", false, {}, T::Void},
      {"(Ljava/lang/Object;)V", false, {}, T::Void},
      {"()VV", false, {}, T::Void},
      {"V", false, {}, T::Void},
  };
  for (const auto& row : rows) {
    JSignature s = JSignature::parse(row.sig);
    EXPECT_EQ(s.ok, row.ok) << row.sig;
    if (!row.ok) continue;
    EXPECT_EQ(s.params, row.params) << row.sig;
    EXPECT_EQ(s.result, row.result) << row.sig;
  }
}

TEST(JavaRegistryTest, AMissingMethodIsAbsentAndRecorded) {
  JavaRegistry reg;
  EXPECT_FALSE(reg.has(kAdsClass, "showVideoAd", "()V"));
  // An absent method gives an empty optional, which differs from a void method's answer: that one
  // is an optional holding a Void value.
  EXPECT_EQ(reg.callStatic(kAdsClass, "showVideoAd", "()V"), std::nullopt);
  // Same name, other signature or class: still absent.
  reg.install(kAdsClass, "showVideoAd", "()V", [](const JArgs&) { return JValue(); });
  EXPECT_FALSE(reg.has(kAdsClass, "showVideoAd", "(I)V"));
  EXPECT_FALSE(reg.has(kActivityClass, "showVideoAd", "()V"));
  EXPECT_TRUE(reg.has(kAdsClass, "showVideoAd", "()V"));
  // Four entries: the first has(), the callStatic() and the two has() lookups with another
  // signature or class. A has() that finds its method leaves no entry, so the successful one just
  // above does not add a fifth.
  auto calls = reg.calls();
  ASSERT_EQ(calls.size(), 4u);
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].outcome, JCall::Outcome::Missing) << i;
  EXPECT_EQ(calls[0].text(), std::string(kAdsClass) + ".showVideoAd()V () MISSING");
  EXPECT_TRUE(reg.uninstall(kAdsClass, "showVideoAd", "()V"));
  EXPECT_FALSE(reg.has(kAdsClass, "showVideoAd", "()V"));
}

TEST(JavaRegistryTest, CallsReachTheMethodWithTheirArgumentsAndAreRecorded) {
  JavaRegistry reg;
  JArgs seen;
  reg.install(kActivityClass, "submitScore", "(Ljava/lang/String;I)V", [&](const JArgs& a) {
    seen = a;
    return JValue();
  });
  reg.install(kActivityClass, "CheckInstalledAppVersion", "()Z", [](const JArgs&) { return JValue(true); });
  // A method that answers with the wrong type gives the signature's zero value.
  reg.install(kMediaClass, "getTotalDuration", "(Ljava/lang/String;)F", [](const JArgs&) { return JValue(3); });

  auto r = reg.callStatic(kActivityClass, "submitScore", "(Ljava/lang/String;I)V", {JValue("board"), JValue(42)});
  ASSERT_TRUE(r.has_value());
  // The optional is filled even though the method returns nothing, so callers can tell that the
  // call was made.
  EXPECT_TRUE(r->isVoid());
  EXPECT_EQ(seen, (JArgs{JValue("board"), JValue(42)}));
  EXPECT_EQ(reg.callStatic(kActivityClass, "CheckInstalledAppVersion", "()Z")->asBool(), true);
  auto f = reg.callStatic(kMediaClass, "getTotalDuration", "(Ljava/lang/String;)F", {JValue("a.mp3")});
  EXPECT_EQ(f->type(), JValue::Type::Float);
  // The installed method answered with the int 3. It is not converted to 3.0f; the mismatch yields
  // zero of the declared type.
  EXPECT_EQ(f->asFloat(), 0.0f);

  auto calls = reg.callsOf(kActivityClass, "submitScore");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args, (JArgs{JValue("board"), JValue(42)}));
  // The text shows strings in quotes and numbers bare, and a call that went through has no outcome
  // word at the end.
  EXPECT_EQ(calls[0].text(), std::string(kActivityClass) + ".submitScore(Ljava/lang/String;I)V (\"board\", 42)");
  // The count is looked up by class and name, with no signature.
  EXPECT_EQ(reg.countOf(kActivityClass, "CheckInstalledAppVersion"), 1u);
  reg.clearCalls();
  EXPECT_TRUE(reg.calls().empty());
}

TEST(JavaRegistryTest, ArgumentsThatDoNotMatchTheSignatureAreRefused) {
  JavaRegistry reg;
  int reached = 0;
  reg.install(kActivityClass, "submitScore", "(Ljava/lang/String;I)V", [&](const JArgs&) {
    ++reached;
    return JValue();
  });
  std::vector<std::string> errors;
  // The sink holds a reference to the local errors vector, so it has to be taken out again before
  // this test returns.
  stage::setLogSink([&](stage::LogLevel level, const std::string&, const std::string& line) {
    if (level == stage::LogLevel::Error) errors.push_back(line);
  });
  // Matching is strict on count, order and type. A long is refused for an int parameter even when
  // its value, 42, would fit.
  const JArgs bad[] = {
      {},                                          // too few
      {JValue(42), JValue("board")},              // swapped
      {JValue("board"), JValue::ofLong(42)},      // long for int
      {JValue("board"), JValue(42), JValue(1)},   // too many
  };
  // The caller sees the same empty optional as for a missing method; the Refused outcome in the
  // record tells the two apart.
  for (const auto& args : bad) EXPECT_EQ(reg.callStatic(kActivityClass, "submitScore", "(Ljava/lang/String;I)V", args), std::nullopt);
  stage::setLogSink(nullptr);
  EXPECT_EQ(reached, 0);
  EXPECT_EQ(errors.size(), 4u);
  for (const auto& c : reg.calls()) EXPECT_EQ(c.outcome, JCall::Outcome::Refused);
  // A signature that does not parse is turned down at install time, and install() reports that by
  // returning false.
  EXPECT_FALSE(reg.install(kActivityClass, "x", "(Ljava/lang/Object;)V", [](const JArgs&) { return JValue(); }));
}

TEST(JavaRegistryTest, CallsFromManyThreadsAreAllRecorded) {
  JavaRegistry reg;
  // Atomic because the installed method runs on the calling threads, four of which may be inside
  // it at once.
  std::atomic<int> reached{0};
  reg.install(kAnalyticsClass, "sendScreen", "(Ljava/lang/String;)V", [&](const JArgs&) {
    ++reached;
    return JValue();
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&reg, t] {
      for (int i = 0; i < 200; ++i) {
        reg.callStatic(kAnalyticsClass, "sendScreen", "(Ljava/lang/String;)V", {JValue("s" + std::to_string(t))});
        // Not installed, so each of these lookups adds a Missing entry and has() competes with
        // callStatic() for the record.
        reg.has(kAnalyticsClass, "sendEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V");
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(reached.load(), 800);
  auto calls = reg.calls();
  // Four threads times 200 rounds times two entries. This also needs the record window to hold at
  // least 1600 entries, or old ones would have dropped out.
  EXPECT_EQ(calls.size(), 1600u);
  // Strictly rising numbers show that no sequence number was given twice and that entries are
  // stored in the order they were numbered.
  for (size_t i = 1; i < calls.size(); ++i) EXPECT_LT(calls[i - 1].seq, calls[i].seq);
}

// A long run records calls without end: the record keeps the latest whole and counts them all.
TEST(JavaRegistryTest, TheRecordKeepsTheLatestCallsAndCountsEveryOne) {
  JavaRegistry reg;
  reg.install(kAnalyticsClass, "sendScreen", "(Ljava/lang/String;)V", [](const JArgs&) { return JValue(); });
  const size_t extra = 5;
  for (size_t i = 0; i < JavaRegistry::kRecordWindow + extra; ++i)
    reg.callStatic(kAnalyticsClass, "sendScreen", "(Ljava/lang/String;)V", {JValue("s" + std::to_string(i))});
  reg.callStatic(kAnalyticsClass, "sendEvent", "()V");  // missing: recorded, not counted
  auto calls = reg.calls();
  ASSERT_EQ(calls.size(), JavaRegistry::kRecordWindow);
  // With window + 5 sends and one missing call, six entries more than fit were recorded. The
  // oldest six, s0 to s5, are gone and s6 is at the front.
  EXPECT_EQ(calls.front().args.at(0).asString(), "s" + std::to_string(extra + 1));
  EXPECT_EQ(calls.back().outcome, JCall::Outcome::Missing);
  // The count is a running total kept apart from the window, so it still includes the calls whose
  // entries were dropped.
  EXPECT_EQ(reg.countOf(kAnalyticsClass, "sendScreen"), JavaRegistry::kRecordWindow + extra);
  // One of the window's places is taken by the missing sendEvent call.
  EXPECT_EQ(reg.callsOf(kAnalyticsClass, "sendScreen").size(), JavaRegistry::kRecordWindow - 1);
  EXPECT_EQ(reg.countOf(kAnalyticsClass, "sendEvent"), 0u);
  reg.clearCalls();
  // Clearing resets the running totals as well as the entries.
  EXPECT_EQ(reg.countOf(kAnalyticsClass, "sendScreen"), 0u);
  EXPECT_TRUE(reg.calls().empty());
}

// ------------------------------------------------------------------------------------------------
// The default Java part, over doubles of the natives

struct NativeCall {
  std::string text;
  // The thread the native was called on, which lets a test tell the worker from its own thread.
  std::thread::id thread;
};
// Guards gCalls, which the worker thread appends to while the test thread may be reading. The
// doubles capture nothing and share their state through these globals.
std::mutex gMutex;
std::vector<NativeCall> gCalls;
std::function<void()> gOnReward;  // set by a test before the Java part runs

// Runs on the thread that called the native, so the id stored here is that caller's.
void note(std::string s) {
  std::lock_guard<std::mutex> lock(gMutex);
  gCalls.push_back({std::move(s), std::this_thread::get_id()});
}
// Joins n C strings with commas: "b1.png" and "b2.png" give "b1.png,b2.png", and n of 0 gives an
// empty string.
std::string joined(const char* const* items, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::string(items[i]);
  return s;
}

// Each double writes one line, the native's name followed by its arguments. Array and string
// arguments are turned into text during the call, so nothing depends on the pointers afterwards.
NativeTable doubles() {
  NativeTable t;
  t.PauseView = [] { note("PauseView"); };
  t.ResumeView = [] { note("ResumeView"); };
  t.getReward = [] {
    note("getReward");
    // The hook runs after note() has returned and let go of gMutex, so it may itself add notes
    // without deadlock.
    if (gOnReward) gOnReward();
  };
  t.InAppPurchased = [](const char* s) { note(std::string("InAppPurchased ") + s); };
  t.SignInSuccessfully = [] { note("SignInSuccessfully"); };
  t.SignOutSuccessfully = [] { note("SignOutSuccessfully"); };
  t.getMoreAppBtnImgPath = [](const char* const* p, int np, const char* const* u, int nu) {
    note("getMoreAppBtnImgPath " + joined(p, np) + " " + joined(u, nu));
  };
  t.getMoreAppImgPath = [](const char* const* p, int np, const char* const* u, int nu) {
    note("getMoreAppImgPath " + joined(p, np) + " " + joined(u, nu));
  };
  t.getMoreAppExtras = [](const int* v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(v[i]);
    note("getMoreAppExtras " + s);
  };
  t.getMountFilePath = [](const char* d) { note(std::string("getMountFilePath ") + d); };
  t.FullAdClosedCallback = [](bool b) { note(std::string("FullAdClosedCallback ") + (b ? "true" : "false")); };
  t.videoFailCallback = [] { note("videoFailCallback"); };
  return t;
}

// Copies the texts under the lock, so the caller can compare them while the worker goes on
// appending.
std::vector<std::string> callTexts() {
  std::lock_guard<std::mutex> lock(gMutex);
  std::vector<std::string> out;
  for (const auto& c : gCalls) out.push_back(c.text);
  return out;
}

class JavaPartTest : public ::testing::Test {
 protected:
  // Tests also call this directly to empty the list between table rows or steps. It leaves reg_
  // and any living JavaPart as they are.
  void SetUp() override {
    std::lock_guard<std::mutex> lock(gMutex);
    gCalls.clear();
    gOnReward = nullptr;
  }
  // A hook may refer to locals of the finished test body, so it must not outlive it.
  void TearDown() override { gOnReward = nullptr; }

  // Calls a static method as the bridge does.
  void call(const char* cls, const char* name, const char* sig, const JArgs& args = {}) {
    // A fatal assertion here leaves only this helper; the test body carries on after it.
    ASSERT_TRUE(reg_.callStatic(cls, name, sig, args).has_value()) << name;
  }

  // As a fixture member it outlives a JavaPart local to a test body, which removes its methods
  // from this registry when it ends.
  JavaRegistry reg_;
};

// Turns the cross-promotion deliveries off, so the expected lists hold just the calls a test
// provokes.
JavaPartConfig quiet() {
  JavaPartConfig c;
  c.crossPromotion.deliver = false;
  return c;
}

TEST_F(JavaPartTest, RewardedVideosCompleteFailOrNeverAnswer) {
  struct Row {
    VideoOutcome outcome;
    std::vector<std::string> expected;
  } rows[] = {
      {VideoOutcome::Complete, {"getReward"}},
      {VideoOutcome::Fail, {"videoFailCallback"}},
      {VideoOutcome::Never, {}},
  };
  // The answer is due at 5 seconds: nothing may come at 4.5, and it must be there at exactly 5.
  // The further 1000 seconds show that no second answer follows and that Never stays silent.
  for (const auto& row : rows) {
    SetUp();
    JavaPartConfig c = quiet();
    c.video = row.outcome;
    c.videoSeconds = 5;
    JavaPart java(doubles(), Threading::Manual, c);
    java.install(reg_);
    call(kAdsClass, "showVideoAd", "()V");
    java.advance(4.5);
    java.runDue();
    EXPECT_TRUE(callTexts().empty());
    java.advance(0.5);
    java.runDue();
    java.advance(1000);
    java.runDue();
    EXPECT_EQ(callTexts(), row.expected);
    // The request itself is counted, so this is 1 even for a video that gives no answer.
    EXPECT_EQ(java.state().videosShown, 1);
  }
}

TEST_F(JavaPartTest, PurchasesSucceedFailOrAreAlreadyOwnedAndRestore) {
  const std::string id = "YEScom.tovrel.brindlequay.150d";
  struct Row {
    PurchaseOutcome outcome;
    std::vector<std::string> afterBuy;
    std::vector<std::string> afterRestore;
  } rows[] = {
      {PurchaseOutcome::Succeed, {"InAppPurchased " + id, "InAppPurchased purchaseSucceed"},
       {"InAppPurchased " + id, "InAppPurchased productRestored"}},
      {PurchaseOutcome::Fail, {"InAppPurchased purchaseFailed"}, {"InAppPurchased productRestoreFailed"}},
      {PurchaseOutcome::AlreadyOwned, {"InAppPurchased alreadyPurchased"}, {"InAppPurchased productRestoreFailed"}},
      {PurchaseOutcome::Never, {}, {"InAppPurchased productRestoreFailed"}},
  };
  // A success arrives as two calls of the same native, first the product id and then the status
  // word. Restoring finds a product only after a purchase that succeeded in the same JavaPart; an
  // AlreadyOwned answer does not make it restorable.
  for (const auto& row : rows) {
    SetUp();
    JavaPartConfig c = quiet();
    c.purchase = row.outcome;
    JavaPart java(doubles(), Threading::Manual, c);
    java.install(reg_);
    call(kBridgeClass, "AndroidPurchaseInApp", "(Ljava/lang/String;)V", {JValue(id)});
    java.advance(c.purchaseSeconds);
    java.runDue();
    EXPECT_EQ(callTexts(), row.afterBuy);
    // Empties the list but keeps java's state, which the restore depends on.
    SetUp();
    call(kBridgeClass, "restorePurchase", "()V");
    java.advance(c.restoreSeconds);
    java.runDue();
    EXPECT_EQ(callTexts(), row.afterRestore);
    // The restore is not recorded as a purchase request, so the id appears once.
    EXPECT_EQ(java.state().purchaseRequests, std::vector<std::string>{id});
  }
}

TEST_F(JavaPartTest, SignInVersionCheckAndTheActivitysOwnCalls) {
  for (bool succeeds : {true, false}) {
    SetUp();
    JavaPartConfig c = quiet();
    c.signInSucceeds = succeeds;
    // Set opposite to the sign-in result, so two rounds cover both answers of both features.
    c.newVersionInstalled = !succeeds;
    JavaPart java(doubles(), Threading::Manual, c);
    java.install(reg_);
    call(kActivityClass, "signin", "()V");
    java.advance(c.signInSeconds);
    java.runDue();
    // A failed sign-in calls no native at all; the engine side hears nothing.
    EXPECT_EQ(callTexts(), succeeds ? std::vector<std::string>{"SignInSuccessfully"} : std::vector<std::string>{});
    EXPECT_EQ(java.state().signedIn, succeeds);
    EXPECT_EQ(reg_.callStatic(kActivityClass, "CheckInstalledAppVersion", "()Z")->asBool(), !succeeds);
  }
  JavaPart java(doubles(), Threading::Manual, quiet());
  java.install(reg_);
  SetUp();
  call(kActivityClass, "signout", "()V");
  call(kActivityClass, "submitScore", "(Ljava/lang/String;I)V", {JValue("lb"), JValue(77)});
  call(kActivityClass, "showMore", "()V");
  call(kActivityClass, "mainScreenTrue", "()V");
  call(kActivityClass, "getInstance", "()V");
  call(kAnalyticsClass, "setTrackerWithTrackingId", "(Ljava/lang/String;)V", {JValue("UA-0")});
  call(kAnalyticsClass, "sendScreen", "(Ljava/lang/String;)V", {JValue("Munchmill : Playarea")});
  call(kAdsClass, "showInterstitialAd", "()V");
  java.activityPaused();
  java.activityResumed();
  // Long enough for the delayed sign-out and ad answers to fall due.
  java.advance(10);
  java.runDue();
  // Answers run by due time, not by request order: pause and resume are due at once and overtake
  // the sign-out and the ad, which were asked for earlier.
  EXPECT_EQ(callTexts(), (std::vector<std::string>{"PauseView", "ResumeView", "SignOutSuccessfully",
                                                   "FullAdClosedCallback true"}));
  // The calls that have no native answer leave their trace only here.
  auto s = java.state();
  EXPECT_EQ(s.scores.at("lb"), 77);
  EXPECT_TRUE(s.moreButtonShown);
  EXPECT_TRUE(s.homePopupShown);
  EXPECT_EQ(s.backKeys, 1);
  EXPECT_EQ(s.trackingId, "UA-0");
  EXPECT_EQ(s.lastScreen, "Munchmill : Playarea");
  // One log line for each of the four answers above.
  EXPECT_EQ(java.nativeLog().size(), 4u);
}

TEST_F(JavaPartTest, CrossPromotionAndTheMountPathArriveAfterStart) {
  // Starts from the default config rather than quiet(), because this test needs the
  // cross-promotion deliveries.
  JavaPartConfig c;
  c.mountDir = "/data/obb";
  c.crossPromotion.delay = 2;
  c.crossPromotion.buttonPaths = {"b1.png", "b2.png"};
  c.crossPromotion.buttonUrls = {"u1", "u2"};
  c.crossPromotion.popupPaths = {"p1.png"};
  c.crossPromotion.popupUrls = {"v1"};
  c.crossPromotion.extras = {4, 5, 6};
  {
    JavaPart java(doubles(), Threading::Manual, c);
    java.install(reg_);
    java.start();
    // Runs what is due at time zero: the mount path comes straight after start(), while the
    // promotion waits for its 2 seconds.
    java.runDue();
    EXPECT_EQ(callTexts(), std::vector<std::string>{"getMountFilePath /data/obb"});
    java.advance(2);
    java.runDue();
    EXPECT_EQ(callTexts(), (std::vector<std::string>{"getMountFilePath /data/obb", "getMoreAppBtnImgPath b1.png,b2.png u1,u2",
                                                     "getMoreAppImgPath p1.png v1", "getMoreAppExtras 4,5,6"}));
  }
  // Its methods leave with it.
  EXPECT_FALSE(reg_.has(kAdsClass, "showVideoAd", "()V"));
}

// The download runs on a thread of its own from start() on; the deliveries wait for it and hand
// over the paths it left, and the Java part's end waits for it too.
TEST_F(JavaPartTest, TheCrossPromotionsDownloadHasAThreadOfItsOwnAndItsDeliveriesWaitForIt) {
  // Both modes have to give the same result, since the download has its own thread even when the
  // answers are run by hand.
  for (Threading threading : {Threading::Worker, Threading::Manual}) {
    SetUp();
    // Guards release, finished and fetchThread, which the download's thread and the test thread
    // share.
    std::mutex m;
    std::condition_variable cv;
    bool release = false, finished = false;
    std::thread::id fetchThread;
    JavaPartConfig c;
    c.crossPromotion.delay = 2;
    c.crossPromotion.buttonPaths = {"b1.png"};
    c.crossPromotion.buttonUrls = {"u1"};
    c.crossPromotion.popupPaths = {"p1.png"};
    c.crossPromotion.popupUrls = {"v1"};
    c.crossPromotion.extras = {7};
    c.crossPromotion.fetch = [&](CrossPromotion& p) {
      std::unique_lock<std::mutex> lock(m);
      fetchThread = std::this_thread::get_id();
      // The predicate also covers a release that was set before this thread began to wait, when
      // the notification would have gone unheard.
      cv.wait(lock, [&] { return release; });
      // Changes the button paths alone, so the expected lines mix the fetched "/made/b1.png" with
      // the popup path and addresses from the config.
      p.buttonPaths = {"/made/b1.png"};
      finished = true;
    };
    {
      JavaPart java(doubles(), threading, c);
      java.start();
      // Due while the download still runs: the worker's delivery waits for it.
      java.advance(2);
      {
        std::lock_guard<std::mutex> lock(m);
        release = true;
      }
      cv.notify_all();
      // There is no runDue() in this test, so in Manual mode this call has to run the due
      // deliveries itself.
      java.waitIdle();
      EXPECT_EQ(callTexts(), (std::vector<std::string>{"getMoreAppBtnImgPath /made/b1.png u1",
                                                       "getMoreAppImgPath p1.png v1", "getMoreAppExtras 7"}));
      std::lock_guard<std::mutex> lock(m);
      EXPECT_NE(fetchThread, std::this_thread::get_id());
      EXPECT_NE(fetchThread, java.workerThreadId());
    }
    // A Java part that ends before its deliveries still lets the download finish.
    release = finished = false;
    {
      JavaPart java(doubles(), threading, c);
      java.start();
      {
        // The download has to be released before the scope ends, or java's destructor would wait
        // for it forever. The clock is not moved, so the deliveries do not come due.
        std::lock_guard<std::mutex> lock(m);
        release = true;
      }
      cv.notify_all();
    }
    EXPECT_TRUE(finished);
  }
}

TEST_F(JavaPartTest, TheWorkerCallsTheNativesFromItsOwnThreadWhenTheClockSaysSo) {
  JavaPartConfig c = quiet();
  c.videoSeconds = 2;
  JavaPart java(doubles(), Threading::Worker, c);
  java.install(reg_);
  call(kAdsClass, "showVideoAd", "()V");
  java.advance(1.5);
  // Returns although the video's answer is still queued for 2 seconds: idle means that nothing is
  // due, not that nothing is pending.
  java.waitIdle();
  EXPECT_TRUE(callTexts().empty());
  java.advance(0.5);
  java.waitIdle();
  std::lock_guard<std::mutex> lock(gMutex);
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].text, "getReward");
  EXPECT_NE(gCalls[0].thread, std::this_thread::get_id());
  // Being off the test thread is not enough; the call must come from the very thread that java
  // reports as its worker.
  EXPECT_EQ(gCalls[0].thread, java.workerThreadId());
}

// The worker sleeps until the clock reaches its earliest answer: answers queued for now run at
// once, later ones when a clock move passes them, several in one move in their order.
TEST_F(JavaPartTest, TheWorkerRunsEachAnswerWhenTheClockPassesIt) {
  JavaPart java(doubles(), Threading::Worker, quiet());
  java.install(reg_);
  // Posted before the earlier one on purpose, so that running in posting order would fail the
  // test.
  java.post(3, "late", [](const NativeTable&) { note("late"); });
  java.post(1, "early", [](const NativeTable&) { note("early"); });
  java.activityPaused();
  java.waitIdle();
  EXPECT_EQ(callTexts(), std::vector<std::string>{"PauseView"});
  // 59 steps of 1/60 reach about 0.98 seconds, just short of "early" at 1, so the many small clock
  // moves must not set it off.
  for (int i = 0; i < 59; ++i) java.advance(1.0 / 60);
  java.waitIdle();
  EXPECT_EQ(callTexts().size(), 1u);
  // One move to about 5.98 seconds passes both 1 and 3, and the two answers still run in order of
  // their times.
  java.advance(5);
  java.waitIdle();
  EXPECT_EQ(callTexts(), (std::vector<std::string>{"PauseView", "early", "late"}));
  EXPECT_EQ(java.pendingCount(), 0u);
}

TEST_F(JavaPartTest, TheAnswerLogKeepsTheLatestLinesAndHandsOutTheNewOnes) {
  JavaPart java(doubles(), Threading::Manual, quiet());
  const size_t extra = 3;
  // An answer with no function still gets its log line when it runs, which is enough to fill the
  // log without natives.
  for (size_t i = 0; i < JavaPart::kLogWindow + extra; ++i) java.post(0, "a" + std::to_string(i), nullptr);
  java.runDue();
  auto log = java.nativeLog();
  ASSERT_EQ(log.size(), JavaPart::kLogWindow);
  // The three oldest lines, a0 to a2, have dropped out. The prefix is the clock in seconds, still
  // zero because this test does not advance it.
  EXPECT_EQ(log.front(), "0.000 a" + std::to_string(extra));
  uint64_t seen = 1;  // a reader that fell behind the window gets what is left
  EXPECT_EQ(java.nativeLogSince(seen).size(), JavaPart::kLogWindow);
  // The position is passed by reference and moved to the total number of lines logged, including
  // the dropped ones, so the next read returns only newer lines.
  EXPECT_EQ(seen, JavaPart::kLogWindow + extra);
  EXPECT_TRUE(java.nativeLogSince(seen).empty());
  java.post(0, "b", nullptr);
  java.runDue();
  EXPECT_EQ(java.nativeLogSince(seen), std::vector<std::string>{"0.000 b"});
}

// The Java thread calls a native while the engine ticks; the native hands its work to the engine
// thread through the director, as the library's natives do.
TEST_F(JavaPartTest, ANativeFromTheJavaThreadHandsOverToTheTickingEngine) {
  // The director is one shared instance, so it is reset here and again at the end to keep scenes
  // and posted work from crossing between tests.
  stage::Director::reset();
  auto* director = stage::Director::getInstance();
  director->runWithScene(stage::Scene::create());
  director->tick(0);

  std::thread::id engine = std::this_thread::get_id();
  int rewards = 0;               // engine thread only
  std::atomic<int> wrongThread{0};
  gOnReward = [&] {
    // The hook itself runs on the worker and only posts; the inner function touches rewards later,
    // when the engine thread ticks. That is why rewards can be a plain int.
    stage::Director::getInstance()->post([&] {
      if (std::this_thread::get_id() != engine) ++wrongThread;
      ++rewards;
    });
  };
  JavaPartConfig c = quiet();
  c.videoSeconds = 0.25;
  JavaPart java(doubles(), Threading::Worker, c);
  java.install(reg_);
  const float dt = 1.0f / 60;
  for (int frame = 0; frame < 600; ++frame) {
    // Requests fall on frames 0, 30 and so on up to 570. At 0.25 seconds, about 15 frames, the
    // last is answered well before frame 600.
    if (frame % 30 == 0) call(kAdsClass, "showVideoAd", "()V");  // 20 videos
    java.advance(dt);
    director->tick(dt);  // the worker may be calling in at this very moment
  }
  java.waitIdle();
  // A reward posted after the loop's last tick would still be waiting in the director, so one more
  // tick follows once the worker is idle.
  director->tick(dt);
  EXPECT_EQ(rewards, 20);
  EXPECT_EQ(wrongThread.load(), 0);
  // The hook refers to rewards and wrongThread, so it is dropped before those locals go out of
  // scope.
  gOnReward = nullptr;
  stage::Director::reset();
}

}  // namespace
