/*
 * Tests the calls that come from Java into the engine, made through the function table that the
 * Java part uses. Two kinds of effect are told apart: what a native writes to the settings store
 * at once, and what it leaves for the engine thread, which shows only after a frame. A typical
 * test calls a native, runs one tick and then looks at a global, the Director, the search paths or
 * the message boxes. Where reopen() comes before the check, the value must also have been flushed.
 */
#include <string>
#include <vector>

#include "bridge/natives.h"
#include "engine/node.h"
#include "javapart/natives.h"
#include "tests/bridge/bridge_fixture.h"

using javapart::JArgs;
using javapart::JValue;
using javapart::JavaRegistry;

namespace {

// The natives as the Java part reaches them.
const javapart::NativeTable& natives() {
  // Built on first use and kept for the rest of the run, so the returned reference stays valid.
  static const javapart::NativeTable table = javapart::exportedNatives();
  return table;
}

// Runs one frame, in which the work that natives have queued for the engine thread is carried out.
void tick() { stage::Director::getInstance()->tick(); }

}  // namespace

TEST_F(BridgeTest, PauseAndResumeViewActOnTheEngineThreadAtTheNextFrame) {
  natives().PauseView();
  // PauseView has returned, but the pause still waits for a frame. That way a call on Java's
  // thread does not change the Director directly.
  EXPECT_FALSE(stage::Director::getInstance()->isPaused());
  tick();
  EXPECT_TRUE(stage::Director::getInstance()->isPaused());
  natives().ResumeView();
  // Queued work has to run in a paused Director too, or ResumeView could never take effect.
  tick();
  EXPECT_FALSE(stage::Director::getInstance()->isPaused());
}

TEST_F(BridgeTest, GetRewardSetsTheFlagNamedByTheRequestOnDisk) {
  store()->setStringForKey("TempItem", "MultiplyProfitePopup");
  // Flushed, as showVideoAd leaves it, so the request is on disk before the reward arrives.
  store()->flush();
  natives().getReward();
  reopen();
  EXPECT_TRUE(store()->getBoolForKey("MultiplyProfitePopup"));
}

TEST_F(BridgeTest, GetRewardWithoutARequestSetsTheEmptyNameOnly) {
  natives().getReward();
  reopen();
  EXPECT_TRUE(store()->getBoolForKey(""));
  // With no request stored, none of these items may be turned on, or a video would pay out
  // something nobody asked for.
  for (const char* name : {"item1", "DoubleCoinVideo", "ATMDoubleRewards", "MultiplyProfitePopup",
                           "RiseToFameDiamond", "OneMoreSpin", "WelcomeBackVideo2X", "WelComeBoss",
                           "ContestEntryVideo"}) {
    EXPECT_FALSE(store()->getBoolForKey(name)) << name;
  }
}

TEST_F(BridgeTest, InAppPurchasedSetsTheFlagAndShowsStatusTexts) {
  struct Row {
    const char* s;
    const char* box;  // null: no message box
  };
  // A pack id sets its flag without a box. The last row differs from purchaseFailed only in its
  // first letter and gets no box, so the status words are matched by case.
  const Row rows[] = {
      {"YEScom.tovrel.brindlequay.400d", nullptr},
      {"productRestored", "Product restored successfully!"},
      {"productRestoreFailed", "No previously purchased items to restore."},
      {"purchaseSucceed", "Purchased successfully!"},
      {"purchaseFailed", "Purchase failed!"},
      {"alreadyPurchased", "Product already purchased."},
      {"PurchaseFailed", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.s);
    // Removes the box of the row before, which would otherwise be counted again.
    stage::clearPlatformRecords();
    natives().InAppPurchased(row.s);
    tick();
    reopen();
    // The received string is itself the key, status words included: purchaseFailed leaves a true
    // flag of that name beside its box.
    EXPECT_TRUE(store()->getBoolForKey(row.s));
    auto boxes = stage::shownMessageBoxes();
    if (row.box) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, row.box);
      EXPECT_EQ(boxes[0].title, "");
    } else {
      EXPECT_TRUE(boxes.empty());
    }
  }
}

TEST_F(BridgeTest, AFailedPurchaseSetsNoPackFlag) {
  natives().InAppPurchased("purchaseFailed");
  tick();
  for (int n = 1; n <= 10; ++n) {
    // The shop polls these ids; none may pay.
    std::string id = n <= 5 ? std::vector<std::string>{"150d", "400d", "1000d", "2200d", "5000d"}[n - 1]
                            : std::vector<std::string>{"30b", "80b", "200b", "440b", "1000b"}[n - 6];
    EXPECT_FALSE(store()->getBoolForKey("YEScom.tovrel.brindlequay." + id)) << id;
  }
}

TEST_F(BridgeTest, SignInAndOutSetTheGlobal) {
  natives().SignInSuccessfully();
  // The global changes only in the frame, on the thread whose screens read it.
  EXPECT_FALSE(isSignIn);
  tick();
  EXPECT_TRUE(isSignIn);
  natives().SignOutSuccessfully();
  tick();
  EXPECT_FALSE(isSignIn);
}

TEST_F(BridgeTest, ButtonPicturesAndLinksAreReplacedAndLogged) {
  // Leaves old values behind for the second call to replace. The two lists are independent in
  // length: first two paths with one link, then one path with two links.
  javapart::callStringArrays(natives().getMoreAppBtnImgPath, {"/old/a.png", "/old/b.png"}, {"u-old"});
  tick();
  javapart::callStringArrays(natives().getMoreAppBtnImgPath, {"/p/1.png"}, {"https://x/1", "https://x/2"});
  tick();
  EXPECT_EQ(MoreAppBTNImgPath, (std::vector<std::string>{"/p/1.png"}));
  EXPECT_EQ(MoreAppBTNImgUrl, (std::vector<std::string>{"https://x/1", "https://x/2"}));
  EXPECT_TRUE(logged("MoreAppBTNImgPath : /p/1.png"));
  EXPECT_TRUE(logged("MoreAppBTNImgUrl : https://x/2"));
  // Buttons and popups have separate lists, and filling one must leave the other empty.
  EXPECT_TRUE(MoreAppImgPath.empty());
}

TEST_F(BridgeTest, PopupPicturesAndLinksAreReplacedAndLoggedInOrder) {
  javapart::callStringArrays(natives().getMoreAppImgPath, {"/i/1.png", "/i/2.png"}, {"l1", "l2"});
  tick();
  EXPECT_EQ(MoreAppImgPath, (std::vector<std::string>{"/i/1.png", "/i/2.png"}));
  EXPECT_EQ(MoreAppImgUrl, (std::vector<std::string>{"l1", "l2"}));
  // The whole log is compared, so order counts and extra lines fail. Only the pictures are logged
  // here, not the links, unlike for the buttons.
  std::vector<std::string> expected = {"img Path", "MoreAppImgPath : /i/1.png", "MoreAppImgPath : /i/2.png",
                                       "img Path 1", "img Path over"};
  EXPECT_EQ(logTexts(), expected);
  EXPECT_TRUE(MoreAppBTNImgPath.empty());
}

TEST_F(BridgeTest, ExtrasFillOnlyTheRatesTheyCarry) {
  struct Row {
    std::vector<int> v;
    int display, refresh, button;
  };
  // The rates start at 3 and are filled in the order display, refresh, button. {7, 8} therefore
  // gives 7 and 8 and leaves the button rate at 3, while a fourth value is kept in the list but
  // sets no rate.
  const Row rows[] = {
      {{}, 3, 3, 3},
      {{7}, 7, 3, 3},
      {{7, 8}, 7, 8, 3},
      {{7, 8, 9}, 7, 8, 9},
      {{7, 8, 9, 10}, 7, 8, 9},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.v.size());
    resetBridgeGlobals();
    // Five old values, more than any row sends, so an update that only overwrote the front would
    // leave some behind.
    MoreAppExtras = {1, 2, 3, 4, 5};
    javapart::callIntArray(natives().getMoreAppExtras, row.v);
    tick();
    EXPECT_EQ(MoreAppExtras, row.v);
    EXPECT_EQ(MoreInterstitialDisplayRate, row.display);
    EXPECT_EQ(MoreInterstitialRefreshRate, row.refresh);
    EXPECT_EQ(MoreBTNRefreshRate, row.button);
  }
  EXPECT_TRUE(logged("MoreAppExtras : 10"));
}

TEST_F(BridgeTest, MountPathBecomesTheOnlySearchPath) {
  stage::FileUtils::getInstance()->setSearchPaths({"a", "b"});
  natives().getMountFilePath("/sdcard/obb/game");
  // The flag is on disk at once, before any frame; the search path changes on the engine thread.
  reopen();
  EXPECT_TRUE(store()->getBoolForKey("isObbLoaded"));
  EXPECT_EQ(stage::FileUtils::getInstance()->getSearchPaths(), (std::vector<std::string>{"a", "b"}));
  tick();
  // The native adds /KIV to the mount path, and the old entries a and b are dropped rather than
  // kept behind it.
  EXPECT_EQ(stage::FileUtils::getInstance()->getSearchPaths(), (std::vector<std::string>{"/sdcard/obb/game/KIV"}));
  reopen();
  EXPECT_TRUE(store()->getBoolForKey("isObbLoaded"));
}

TEST_F(BridgeTest, ServiceFlagsAreStoredAsSent) {
  for (bool b : {true, false}) {
    natives().isAdLoadFirstTimeAtLevelFromService(b);
    // Sent the opposite value, so swapped keys would show. The key is spelled differently from the
    // native: IsRewardedVideoDisplayFromService.
    natives().isRewardedVideoAdDisplayFromService(!b);
    reopen();
    EXPECT_EQ(store()->getBoolForKey("isAdLoadFirstTimeAtLevelFromService"), b);
    EXPECT_EQ(store()->getBoolForKey("IsRewardedVideoDisplayFromService"), !b);
  }
}

TEST_F(BridgeTest, FullAdClosedIsSetAsSent) {
  natives().FullAdClosedCallback(true);
  tick();
  EXPECT_TRUE(FullAdClosed);
  natives().FullAdClosedCallback(false);
  tick();
  EXPECT_FALSE(FullAdClosed);
}

TEST_F(BridgeTest, ScaleMyViewParsesTheNumberSafely) {
  struct Row {
    const char* n;
    float pixels;
  };
  // The result is the parsed number plus 1: "12" gives 13, and text that is no number counts as 0
  // and gives 1. Spaces around the number and a sign are accepted, trailing letters are not.
  // INT_MAX is still valid, so the 1 must not be added in int, where it would overflow; one more
  // than INT_MAX counts as 0.
  const Row rows[] = {
      {"12", 13},         {" 7 ", 8},   {"-5", -4},       {"+3", 4},
      {"0", 1},           {"", 1},      {"abc", 1},       {"12abc", 1},
      {"2147483647", 2147483648.0f},  {"2147483648", 1}, {"-99999999999999999999", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.n);
    // Back to the load-time values, so the result of the row before cannot pass for this one.
    resetBridgeGlobals();
    natives().ScaleMyView(row.n);
    tick();
    EXPECT_FLOAT_EQ(ScalePixels, row.pixels);
    EXPECT_TRUE(IsScaleWithAnimation);
  }
  // Null from Java reads as empty.
  natives().ScaleMyView(nullptr);
  tick();
  EXPECT_FLOAT_EQ(ScalePixels, 1);
}

TEST_F(BridgeTest, ScaleMyViewAsksForTheTaskbarOnlyBeforeAnySceneRuns) {
  // The first half needs a Director without a running scene.
  stage::Director::reset();
  JavaRegistry::instance().install(javapart::kBridgeClass, "taskbarRemoveCallback", "()V",
                                   [](const JArgs&) { return JValue(); });
  natives().ScaleMyView("40");
  tick();
  EXPECT_EQ(JavaRegistry::instance().countOf(javapart::kBridgeClass, "taskbarRemoveCallback"), 1u);
  stage::Director::getInstance()->runWithScene(stage::Scene::create());
  tick();
  natives().ScaleMyView("40");
  tick();
  // The count is still 1 from the first half, so the call made with a scene running added nothing.
  EXPECT_EQ(JavaRegistry::instance().countOf(javapart::kBridgeClass, "taskbarRemoveCallback"), 1u);
}

TEST_F(BridgeTest, AccessModifierIs111) { EXPECT_STREQ(natives().GetAccessModifier(), "111"); }

TEST_F(BridgeTest, AdColonyCallbacksShowTheirBoxAndSetTheFlag) {
  natives().isAdColonyAdAvailable();
  tick();
  EXPECT_TRUE(store()->getBoolForKey("isAdColonyAdAvailable"));
  natives().AdColonyVideoShown();
  tick();
  reopen();
  EXPECT_FALSE(store()->getBoolForKey("isAdColonyAdAvailable"));
  // One box for each callback, in the order shown, with the same text as body and title.
  auto boxes = stage::shownMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "AdColony ad Available");
  EXPECT_EQ(boxes[0].title, "AdColony ad Available");
  EXPECT_EQ(boxes[1].text, "AdColony Video Compelte");
  EXPECT_EQ(boxes[1].title, "AdColony Video Compelte");
}

TEST_F(BridgeTest, TheIdleCallbacksChangeNothing) {
  // Gives the store an entry, so that the comparison at the end has something to compare.
  store()->setIntegerForKey("probe", 1);
  store()->flush();
  auto before = store()->entries();
  for (auto fn : {natives().videoFailCallback, natives().CamaraCallback, natives().SingleGalleryCallback,
                  natives().CamaraCloseCallback, natives().saveShareCallback}) {
    ASSERT_NE(fn, nullptr);
    fn();
  }
  tick();
  auto after = store()->entries();
  // The loop below uses one index for both lists, so their sizes must match first.
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].value, before[i].value);
  EXPECT_TRUE(stage::shownMessageBoxes().empty());
  EXPECT_TRUE(JavaRegistry::instance().calls().empty());
}
