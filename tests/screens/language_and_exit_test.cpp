// The language picker and the exit popup on the title: a pick writes its key and brings up one
// new title in that language, whatever else is tapped or under way; the exit popup only shows
// pressed looks.
#include "core/store_io.h"
#include "screens/exit_popup.h"
#include "screens/language_selection.h"
#include "screens/link_popups.h"
#include "screens/setting_popup.h"
#include "tests/screens/game_fixture.h"
#include "ui/transition_round_fade.h"

using gametest::GameTest;
using namespace stage;

namespace {

// Puts the language picker and the exit popup on a live title, taps them and reads what followed:
// LanguageID, the saved key, the pictures shown and the Java record. A new title is recognised by
// its sendScreen call, so tests clear that record once the popup is up and count from there. A
// pick changes the language at once but the scene only about 0.4 s later, and second picks are
// tried in that gap. The last test creates popups without adding them to a title and compares the
// Java calls they make.
class FrontPopupsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
    installJava("CheckInstalledAppVersion", "()Z", javapart::JValue(false));
    title_ = openTitle();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so tests can use title_
    // without checking it first.
    ASSERT_NE(title_, nullptr);
  }
  void wait(double s) { advanceTo(now() + s); }
  template <class T>
  T* put() {
    T* popup = T::create();
    title_->addChild(popup, 100);
    frame();
    return popup;
  }
  // New title screens made since the record was last cleared.
  static size_t titlesMade() {
    size_t n = 0;
    // Each comparison adds 0 or 1. The empty check stands before args[0] so that a call without
    // arguments is not read past its end.
    for (const javapart::JCall& c : javapart::JavaRegistry::instance().calls())
      n += c.name == "sendScreen" && !c.args.empty() && c.args[0].asString() == "Munchmill : MainScreen";
    return n;
  }
  bool titleShowsLanguage(int id) {
    MainScreen* title = runningLayer<MainScreen>();
    if (!title) return false;
    // English has a picture of its own and the others are numbered: id 3 looks for
    // MS_Android_Multi_3.png. Exactly one match is wanted, so a doubled picture fails too.
    if (id == 0) return spritesShowing(title, "MS_ENG_title_1.png").size() == 1;
    return spritesShowing(title, "MS_Android_Multi_" + std::to_string(id) + ".png").size() == 1;
  }
  MainScreen* title_ = nullptr;
};

}  // namespace

TEST_F(FrontPopupsTest, APickWritesItsKeyAndReplacesTheTitleOnceThroughTheIris) {
  // The language already shown restarts the title all the same.
  for (int id : {3, 3, 0, 7}) {
    SCOPED_TRACE(id);
    // The pass before replaced the title, so the pointer is fetched anew before put adds a popup
    // to it.
    title_ = runningLayer<MainScreen>();
    ASSERT_NE(title_, nullptr);
    auto* picker = put<LanguageSelection>();
    const int before = LanguageID;
    EXPECT_EQ(picker->marker()->getPosition(), picker->languagePicture(before)->getPosition());
    javapart::JavaRegistry::instance().clearCalls();

    tapNode(picker->languagePicture(id));
    EXPECT_EQ(LanguageID, id);
    EXPECT_EQ(savestore::getInt("WhichLanguageSelected"), id);
    EXPECT_EQ(picker->marker()->getPosition(), picker->languagePicture(id)->getPosition());
    EXPECT_TRUE(effectPlayed("sub common tap.mp3"));
    wait(0.35);
    EXPECT_EQ(dynamic_cast<TransitionRoundFade*>(scene()), nullptr) << "0.4 s after the pick";
    wait(0.1);
    auto* iris = dynamic_cast<TransitionRoundFade*>(scene());
    ASSERT_NE(iris, nullptr);
    EXPECT_FLOAT_EQ(iris->getDuration(), 0.5f);
    // The iris has begun by now and lasts 0.5 s, so one more second leaves the new title running
    // on its own.
    wait(1.0);
    EXPECT_EQ(titlesMade(), 1u);
    EXPECT_TRUE(titleShowsLanguage(id));
  }
}

TEST_F(FrontPopupsTest, TwoPicksInARowReplaceTheTitleOnceInTheFirstLanguage) {
  auto* picker = put<LanguageSelection>();
  javapart::JavaRegistry::instance().clearCalls();
  tapNode(picker->languagePicture(3));
  wait(0.2);
  EXPECT_TRUE(picker->Decided());
  // The direct call shows that Pick itself refuses a second choice; the tap after it goes the way
  // a player would.
  EXPECT_FALSE(picker->Pick(5));
  tapNode(picker->languagePicture(6));
  EXPECT_EQ(LanguageID, 3);
  EXPECT_EQ(savestore::getInt("WhichLanguageSelected"), 3);
  EXPECT_EQ(picker->marker()->getPosition(), picker->languagePicture(3)->getPosition());
  // Nor does its close undo the decision.
  tapNode(picker->closeButton());
  wait(2.0);
  EXPECT_EQ(titlesMade(), 1u);
  EXPECT_TRUE(titleShowsLanguage(3));
  // The first wait covers one full replacement. The second gives a replacement started by the
  // later taps time to show up in the count.
  wait(2.0);
  EXPECT_EQ(titlesMade(), 1u);
}

TEST_F(FrontPopupsTest, APickWhileAnotherSceneChangeIsUnderWayIsNotTaken) {
  struct Case {
    const char* what;
    bool transition;  // a transition running, else a plain scene change waiting for the next frame
  };
  for (const Case& c : {Case{"transition running", true}, Case{"scene change pending", false}}) {
    SCOPED_TRACE(c.what);
    // Each pass needs a fresh title, because the pass before ended on a plain scene without one.
    title_ = openTitle();
    ASSERT_NE(title_, nullptr);
    LanguageID = 0;
    savestore::setInt("WhichLanguageSelected", 0);
    auto* picker = put<LanguageSelection>();
    // The scene change lets go of the title and its popup. The extra reference keeps picker valid
    // until the release that ends the pass.
    picker->retain();
    javapart::JavaRegistry::instance().clearCalls();
    if (c.transition) {
      director()->replaceScene(TransitionRoundFade::create(0.6f, Scene::create()));
      // This frame gets the transition running. The other branch runs none, so its change is still
      // waiting when Pick is called.
      frame();
      ASSERT_NE(dynamic_cast<TransitionRoundFade*>(scene()), nullptr);
      tapNode(picker->languagePicture(4));  // input is off during the transition
    } else {
      director()->replaceScene(Scene::create());
    }
    EXPECT_FALSE(picker->Pick(4));
    EXPECT_EQ(LanguageID, 0);
    EXPECT_EQ(savestore::getInt("WhichLanguageSelected"), 0);
    // This outlasts both the 0.6 s transition and the 0.4 s delay of a pick, so a title made by
    // mistake would be counted.
    wait(1.5);
    EXPECT_EQ(titlesMade(), 0u);
    EXPECT_EQ(runningLayer<MainScreen>(), nullptr);
    picker->release();
  }
}

TEST_F(FrontPopupsTest, TheLanguagePickersCloseSlidesItOutWithoutAPick) {
  auto* picker = put<LanguageSelection>();
  // Closing takes the popup off its parent, which could free it; the reference keeps getParent
  // callable afterwards.
  picker->retain();
  javapart::JavaRegistry::instance().clearCalls();
  tapNode(picker->closeButton());
  wait(0.2);
  tapNode(picker->languagePicture(2));  // touch is off for 1 s
  wait(1.0);
  EXPECT_EQ(picker->getParent(), nullptr);
  EXPECT_EQ(LanguageID, 0);
  EXPECT_EQ(titlesMade(), 0u);
  picker->release();
}

TEST_F(FrontPopupsTest, TheExitPopupsButtonsOnlyLookPressed) {
  auto* exit = put<ExitPopup>();
  struct Case {
    Sprite* button;
    const char* normal;
    const char* pressed;
  };
  for (const Case& c : {Case{exit->yesButton(), "EP_BTN_YES.png", "EP_BTN_YES_Press.png"},
                        Case{exit->noButton(), "DailyMissionClaimBTN.png", "DailyMissionClaimBTN_Press.png"}}) {
    SCOPED_TRACE(c.normal);
    const size_t taps = Audio::getInstance()->playedEffects().size();
    touchDown(worldCentre(c.button));
    frame();
    EXPECT_EQ(c.button->getPictureName(), c.pressed);
    EXPECT_EQ(Audio::getInstance()->playedEffects().size(), taps + 1);
    // The finger lifts far from the button, and the normal picture must come back all the same.
    touchUp(Vec2(20, 20));
    frame();
    EXPECT_EQ(c.button->getPictureName(), c.normal);
  }
  // The close answers the tap and closes nothing; for 1 s nothing else takes a tap.
  tapNode(exit->closeButton());
  EXPECT_TRUE(effectPlayed("close tap.mp3"));
  wait(0.5);
  touchDown(worldCentre(exit->yesButton()));
  frame();
  EXPECT_EQ(exit->yesButton()->getPictureName(), "EP_BTN_YES.png");
  touchUp(worldCentre(exit->yesButton()));
  // Three seconds leave time for a delayed close or scene change; the popup must still hang on the
  // same title at full scale.
  wait(3.0);
  EXPECT_EQ(exit->getParent(), title_);
  EXPECT_EQ(exit->getScale(), 1);
  EXPECT_EQ(runningLayer<MainScreen>(), title_);

  exit->Hide_EP_Popup();
  EXPECT_EQ(exit->getScale(), 0);
  exit->Show_EP_Popup();
  EXPECT_EQ(exit->getScale(), 1);
}

TEST_F(FrontPopupsTest, EachPopupNamesItselfToAnalyticsAndHidesTheCrossPromotion) {
  struct Case {
    const char* screen;
    stage::Node* (*make)();
  };
  const Case cases[] = {
      {"Munchmill : SettingPopup", [] { return static_cast<Node*>(SettingPopup::create()); }},
      {"Munchmill : RateusPopup", [] { return static_cast<Node*>(RateusPopup::create()); }},
      {"Munchmill : CommunityPopup", [] { return static_cast<Node*>(CommunityPopup::create()); }},
      {"Munchmill : LanguageSelection", [] { return static_cast<Node*>(LanguageSelection::create()); }},
      {"Munchmill : ExitPopup", [] { return static_cast<Node*>(ExitPopup::create()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    javapart::JavaRegistry::instance().clearCalls();
    // The popup gets no parent and no frame runs, so the calls recorded come from its creation.
    // The Ref keeps it alive for the pass.
    Ref<Node> popup(c.make());
    ASSERT_NE(popup.get(), nullptr);
    std::vector<std::string> sent;
    for (const javapart::JCall& call : javapart::JavaRegistry::instance().calls()) {
      sent.push_back(call.name);
      if (call.name == "sendScreen") {
        EXPECT_EQ(call.args[0].asString(), c.screen);
      }
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"sendScreen", "mainScreenFalse", "hideMore"}));
  }
}
