// The Java part calls the natives on its own thread while the engine ticks. Run under the tsan
// preset to see that nothing races.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "bridge/demo_class.h"
#include "engine/node.h"
#include "javapart/java_part.h"
#include "javapart/natives.h"
#include "tests/bridge/bridge_fixture.h"

namespace {

// Reads, every frame, what the screens read.
class Reader : public stage::Node {
 public:
  // Runs on the engine thread and touches the globals, search paths and store that the natives
  // change on behalf of the Java thread. Adding everything to seen gives each read a use.
  void update(float) override {
    seen += isSignIn ? 1 : 0;
    seen += static_cast<long>(MoreAppBTNImgPath.size() + MoreAppBTNImgUrl.size() + MoreAppExtras.size());
    seen += MoreBTNRefreshRate + static_cast<long>(ScalePixels) + (FullAdClosed ? 1 : 0);
    seen += static_cast<long>(stage::FileUtils::getInstance()->getSearchPaths().size());
    seen += demoClass::isItemUnlock("WelComeBoss") ? 1 : 0;
    ++frames;
  }
  long seen = 0;
  int frames = 0;
};

}  // namespace

TEST_F(BridgeTest, NativesFromAJavaThreadWhileTheEngineTicks) {
  const javapart::NativeTable n = javapart::exportedNatives();
  stage::Scene* scene = stage::Scene::create();
  auto* reader = new Reader();
  reader->autorelease();
  scene->addChild(reader);
  stage::Director::getInstance()->runWithScene(scene);
  reader->scheduleUpdate();
  // getReward in the thread takes its item from here, which is why the flag checked at the end is
  // WelComeBoss.
  store()->setStringForKey("TempItem", "WelComeBoss");
  store()->flush();

  constexpr int kRounds = 300;
  std::atomic<bool> done{false};
  // Captures the locals by reference, so java.join() has to come before they go out of scope.
  std::thread java([&] {
    for (int i = 0; i < kRounds; ++i) {
      n.SignInSuccessfully();
      javapart::callStringArrays(n.getMoreAppBtnImgPath, {"/p/" + std::to_string(i)}, {"u"});
      javapart::callIntArray(n.getMoreAppExtras, {i, i, i});
      n.ScaleMyView(std::to_string(i).c_str());
      n.FullAdClosedCallback(i % 2 == 0);
      n.getMountFilePath("/mnt");
      n.getReward();
      n.InAppPurchased("purchaseSucceed");
      n.isRewardedVideoAdDisplayFromService(true);
      n.PauseView();
      n.ResumeView();
      // Follows the sign-in of the same round, so isSignIn ends false only if the queued work
      // keeps its order.
      if (i == kRounds - 1) n.SignOutSuccessfully();
    }
    done = true;
  });
  int frames = 0;
  // Ticks for as long as the thread is working, and at least 10 times even if it finishes early.
  while (!done || frames < 10) {
    stage::Director::getInstance()->tick();
    ++frames;
  }
  java.join();
  // The thread may queue work after the loop's last tick and then set done. This frame runs what
  // is left.
  stage::Director::getInstance()->tick();

  EXPECT_GT(reader->frames, 0);
  EXPECT_FALSE(isSignIn);
  // The last round, i = 299, decides the end state: path /p/299, button rate 299 and 299 + 1 = 300
  // pixels. Since 299 is odd, FullAdClosed ends false.
  EXPECT_EQ(MoreAppBTNImgPath, (std::vector<std::string>{"/p/" + std::to_string(kRounds - 1)}));
  EXPECT_EQ(MoreBTNRefreshRate, kRounds - 1);
  EXPECT_FLOAT_EQ(ScalePixels, static_cast<float>(kRounds));
  EXPECT_FALSE(FullAdClosed);
  EXPECT_FALSE(stage::Director::getInstance()->isPaused());
  EXPECT_EQ(stage::FileUtils::getInstance()->getSearchPaths(), (std::vector<std::string>{"/mnt/KIV"}));
  EXPECT_TRUE(store()->getBoolForKey("WelComeBoss"));
  // One box for each purchaseSucceed, so none of the 300 may be lost or merged between the
  // threads.
  EXPECT_EQ(stage::shownMessageBoxes().size(), static_cast<size_t>(kRounds));
}

TEST_F(BridgeTest, ARewardedVideoCompletesThroughTheJavaPartsThread) {
  javapart::JavaPartConfig config;
  config.video = javapart::VideoOutcome::Complete;
  config.videoSeconds = 5;
  config.crossPromotion.deliver = false;
  javapart::JavaPart java(javapart::exportedNatives(), javapart::Threading::Worker, config);
  java.install();

  demoClass::showVideoAd("ContestEntryVideo");
  // Four of the five seconds: the video is still running and must not have paid yet.
  java.advance(4);
  java.waitIdle();
  EXPECT_FALSE(demoClass::isItemUnlock("ContestEntryVideo"));
  java.advance(1);
  // With a worker thread the result is there only once that thread is idle. No tick is needed,
  // because the native writes the reward flag itself instead of queuing it.
  java.waitIdle();
  EXPECT_TRUE(demoClass::isItemUnlock("ContestEntryVideo"));
  EXPECT_EQ(java.state().videosShown, 1);
}

TEST_F(BridgeTest, APurchaseIsAnsweredWithTheIdAndAStatusBox) {
  javapart::JavaPartConfig config;
  config.purchase = javapart::PurchaseOutcome::Succeed;
  config.crossPromotion.deliver = false;
  javapart::JavaPart java(javapart::exportedNatives(), javapart::Threading::Worker, config);
  java.install();

  demoClass::getInApp(7);
  java.advance(config.purchaseSeconds);
  java.waitIdle();
  // The box is shown on the engine thread, so unlike the reward flag it needs a frame.
  stage::Director::getInstance()->tick();
  EXPECT_TRUE(demoClass::checkInApp("YEScom.tovrel.brindlequay.80b"));
  auto boxes = stage::shownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Purchased successfully!");
}
