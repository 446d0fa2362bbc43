// The loading cover and the cross-promotion button.
#include <fstream>

#include "screens/loading_screen.h"
#include "screens/more_app_btn_common.h"
#include "tests/screens/game_fixture.h"
#include "tests/support/label_find.h"

using gametest::GameTest;

namespace {

// Runs the loading cover and the cross-promotion button on the virtual clock and reads their
// sprites, labels and indexes between frames. Each cover goes onto an empty scene, and the times
// in a test count from the moment it was added; a test that needs a language sets it before that.
// The promotion tests play the Java part: they write small picture files and fill the global path
// and link lists, which the button follows as frames pass. Taps go to screen points, and the
// record of opened links tells whether one was taken.
class CoverTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
    installJava("getInstance", "()V");
    stage::Scene* s = stage::Scene::create();
    // The change takes effect on the next frame, so without the frame below scene() would not yet
    // be the empty scene addCover needs.
    director()->replaceScene(s);
    frame();
  }
  LoadingScreen* addCover() {
    LoadingScreen* cover = LoadingScreen::create();
    scene()->addChild(cover, 300);
    return cover;
  }
};

}  // namespace

TEST_F(CoverTest, UnrollsThenSlidesThePanelIn) {
  LoadingScreen* cover = addCover();
  const double t0 = now();
  stage::Sprite* back = cover->backPicture();
  stage::Sprite* panel = cover->panel();
  EXPECT_EQ(back->getPosition(), stage::Vec2(320, 1136));
  // The anchor is the top edge and y 1136 is the top of the 640 x 1136 screen, so growing the y
  // scale from 0 to 1 unrolls the picture downwards.
  EXPECT_EQ(back->getAnchorPoint(), stage::Vec2(0.5f, 1.0f));
  EXPECT_FLOAT_EQ(back->getScaleY(), 0);
  EXPECT_EQ(panel->getPosition(), stage::Vec2(-680, 385));
  advanceTo(t0 + 0.7);
  // The clock moves in whole frames, so a half-way value gets a tolerance; the end values further
  // down need none.
  EXPECT_NEAR(back->getScaleY(), 0.5, 0.02);
  advanceTo(t0 + 1.25);
  EXPECT_FLOAT_EQ(back->getScaleY(), 1);
  EXPECT_LT(panel->getPositionX(), 320);
  advanceTo(t0 + 1.75);
  EXPECT_FLOAT_EQ(panel->getPositionX(), 320);
  // The English text animates from then on.
  std::vector<stage::Sprite*> text = spritesShowing(panel, "Loading_Text_EN_0.png");
  ASSERT_EQ(text.size(), 1u);
  stage::Sprite* textSprite = text[0];
  EXPECT_EQ(textSprite->getNumberOfRunningActions(), 1u);
  advanceTo(t0 + 1.7 + 0.6);
  EXPECT_EQ(textSprite->getPictureName(), "Loading_Text_EN_1.png");
  // Six wheels turn from the start.
  size_t wheels = spritesShowing(panel, "Loading_Round.png").size() + spritesShowing(panel, "Loading_RoundShadow.png").size();
  EXPECT_EQ(wheels, 6u);
  EXPECT_TRUE(stage::missingPictures().empty());
}

TEST_F(CoverTest, ShowsTheEnglishTitleWhateverTheLanguage) {
  for (int language : {0, 3}) {
    SCOPED_TRACE(language);
    LanguageID = language;
    LoadingScreen* cover = addCover();
    for (const char* piece : {"MS_ENG_Letter_1.png", "MS_ENG_title_1.png", "MS_ENG_title_2_Round.png", "MS_ENG_title_3.png"})
      EXPECT_FALSE(spritesShowing(cover, piece).empty()) << piece;
    // This is the title screen's picture for language 3. The cover must not use it, even on the
    // pass where LanguageID is 3.
    EXPECT_TRUE(spritesShowing(cover, "MS_Android_Multi_3.png").empty());
    const bool english = language == 0;
    EXPECT_EQ(spritesShowing(cover, "Loading_Text_EN_0.png").size(), english ? 1u : 0u);
    EXPECT_EQ(testsupport::findLabel(cover, "TOVREL", false).size(), english ? 0u : 1u);
    EXPECT_EQ(testsupport::findLabel(cover, "Loading", false).size(), english ? 0u : 1u);
    // Nothing of the title spins on the cover.
    advanceTo(now() + 3);
    size_t spinning = 0;
    // The sum is 0 only if none of these sprites has an action; the three seconds before it give a
    // late start time to show.
    for (stage::Sprite* s : spritesShowing(cover, "MS_ENG_Letter_Round.png")) spinning += s->getNumberOfRunningActions();
    EXPECT_EQ(spinning, 0u);
    cover->removeFromParent();
  }
  EXPECT_TRUE(stage::missingPictures().empty());
}

TEST_F(CoverTest, TheDotsOfOtherLanguagesAppearOneByOneAndVanishTogether) {
  LanguageID = 5;
  LoadingScreen* cover = addCover();
  const double t0 = now();
  std::vector<stage::Label*> dots = testsupport::findLabel(cover, ".", false);
  ASSERT_EQ(dots.size(), 3u);
  struct Row {
    double at;
    int shown;
  };
  // A cycle lasts 2 s: 0, 1, 2, then 3 dots for half a second each. The samples sit in the middle
  // of the steps, away from the changes: 2.75 s is 0.75 s into the second cycle, so one dot, and
  // 3.75 s is 1.75 s into it, so three.
  const Row rows[] = {{0.25, 0}, {0.75, 1}, {1.25, 2}, {1.75, 3}, {2.25, 0}, {2.75, 1}, {3.75, 3}, {4.25, 0}};
  for (const Row& r : rows) {
    advanceTo(t0 + r.at);
    int shown = 0;
    for (stage::Label* d : dots) shown += d->isVisible();
    EXPECT_EQ(shown, r.shown) << r.at;
  }
}

TEST_F(CoverTest, TheBackKeyDoesNothing) {
  LoadingScreen* cover = addCover();
  const double t0 = now();
  // Calls made before this point are dropped, so a launch or the making of the cover cannot fail
  // the check at the end.
  javapart::JavaRegistry::instance().clearCalls();
  for (double at : {0.5, 1.5, 3.0}) {
    advanceTo(t0 + at);
    pressBack();
  }
  EXPECT_TRUE(javapart::JavaRegistry::instance().calls().empty());
  EXPECT_EQ(cover->getParent(), scene());
}

// --- cross-promotion button ------------------------------------------------------------------

namespace {

class PromotionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
    director()->replaceScene(stage::Scene::create());
    frame();
    dir_ = settingsPath().substr(0, settingsPath().rfind('/'));
    button_ = MoreAppBTNCommon::createWithScene(stage::Vec2(620, 1078));
    // tapButton aims at this same point, so the two must change together.
    button_->setPosition(575, 170);
    scene()->addChild(button_, 100);
    frame();
  }
  // A picture file the Java part would have downloaded (a PNG header of 12 x 12).
  std::string writePicture(const std::string& name) {
    const std::string path = dir_ + "/" + name;
    std::ofstream out(path, std::ios::binary);
    const unsigned char header[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                      'I',  'H', 'D', 'R', 0,    0,    0,    12,   0, 0, 0, 12};
    // The bytes end after width and height, with no pixel data. The stream closes on return, so a
    // frame run by the caller finds the whole header on disk.
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    return path;
  }
  std::string pathOf(const std::string& name) const { return dir_ + "/" + name; }
  bool shown() const { return button_->picture()->isVisible(); }
  std::string picture() const { return button_->picture()->getPictureName(); }
  void tapButton() { tapPoint(stage::Vec2(575, 170)); }

  std::string dir_;
  MoreAppBTNCommon* button_ = nullptr;
};

}  // namespace

TEST_F(PromotionTest, StaysHiddenUntilTheFirstPictureFileExists) {
  advanceTo(now() + 1);
  EXPECT_FALSE(shown());
  // The Java part names a picture it has not stored yet.
  MoreAppBTNImgPath = {pathOf("promo0.png"), pathOf("promo1.png")};
  MoreAppBTNImgUrl = {"https://apps.example/0", "https://apps.example/1"};
  advanceTo(now() + 1);
  EXPECT_FALSE(shown());
  // A tap on the hidden button opens nothing: the empty picture has no area.
  tapButton();
  EXPECT_TRUE(stage::openedURLs().empty());

  // Only the first of the two named files is written; picture 0 alone is enough to show the
  // button.
  writePicture("promo0.png");
  frame();
  EXPECT_TRUE(shown());
  EXPECT_EQ(picture(), pathOf("promo0.png"));
  EXPECT_EQ(button_->index(), 0);
  EXPECT_TRUE(button_->picture()->getBoundingBox().containsPoint(stage::Vec2(0, 0)));
}

TEST_F(PromotionTest, OnePictureKeepsShowingPictureZero) {
  MoreAppBTNImgPath = {writePicture("only.png")};
  MoreAppBTNImgUrl = {"https://apps.example/only"};
  frame();
  ASSERT_TRUE(shown());
  for (int refresh = 1; refresh <= 3; ++refresh) {
    // With one path in the list, the step after index 0 wraps back to 0.
    advanceTo(now() + MoreBTNRefreshRate);
    EXPECT_EQ(button_->index(), 0);
    EXPECT_EQ(picture(), pathOf("only.png"));
  }
  tapButton();
  EXPECT_EQ(stage::openedURLs(), std::vector<std::string>{"https://apps.example/only"});
}

TEST_F(PromotionTest, CyclesAtTheRateReadWhenItAppearedAndOpensTheLinkShown) {
  // The rate has to be set before the frame that makes the button appear. If the 7 set later were
  // taken up, the row at 2.1 s would still find index 0.
  MoreBTNRefreshRate = 2;
  MoreAppBTNImgPath = {writePicture("a.png"), writePicture("b.png"), writePicture("c.png")};
  MoreAppBTNImgUrl = {"https://apps.example/a", "https://apps.example/b"};
  frame();
  ASSERT_TRUE(shown());
  const double t0 = now();
  // A later rate does not change the period.
  MoreBTNRefreshRate = 7;
  struct Row {
    double at;
    int index;
  };
  // Changes come at about 2, 4, 6 and 8 s, and the samples stay 0.1 s clear of them. With three
  // pictures the index runs 0, 1, 2 and is back at 0 by 6.1 s.
  const Row rows[] = {{1.9, 0}, {2.1, 1}, {4.1, 2}, {6.1, 0}, {8.1, 1}};
  for (const Row& r : rows) {
    advanceTo(t0 + r.at);
    EXPECT_EQ(button_->index(), r.index) << r.at;
    EXPECT_EQ(picture(), MoreAppBTNImgPath[static_cast<size_t>(r.index)]) << r.at;
  }
  tapButton();
  EXPECT_EQ(stage::openedURLs(), std::vector<std::string>{"https://apps.example/b"});
  // Picture 2 has no link: a tap on it opens nothing.
  advanceTo(t0 + 10.1);
  ASSERT_EQ(button_->index(), 2);
  tapButton();
  EXPECT_EQ(stage::openedURLs().size(), 1u);
  // The lists shrink: the next refresh wraps to 0.
  MoreAppBTNImgPath.resize(1);
  // Index 2 was showing and the list now has one entry, so the refresh at 12 s must land on 0 and
  // not on an index past the end.
  advanceTo(t0 + 12.1);
  EXPECT_EQ(button_->index(), 0);
  EXPECT_EQ(picture(), pathOf("a.png"));
  // A tap beside the picture opens nothing.
  tapPoint(stage::Vec2(300, 600));
  EXPECT_EQ(stage::openedURLs().size(), 1u);
}
