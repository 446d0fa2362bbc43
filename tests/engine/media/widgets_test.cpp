/*
 * Checks buttons, scroll views, particle systems, progress timers, clipping nodes and the platform
 * calls, mostly by sending touches at world positions and letting time run with advance(). The
 * Widgets fixture writes three pictures of one size and builds buttons that write their touch
 * events into a vector owned by the test. Scrolling adds a vertical view over taller content, and
 * Particles adds a short-lived system built from a dictionary. Texture sizes, node positions and
 * the expected numbers belong together, so changing one means working out the others again.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/clipping_node.h"
#include "engine/events.h"
#include "engine/particles.h"
#include "engine/platform.h"
#include "engine/progress_timer.h"
#include "engine/ui_button.h"
#include "engine/ui_scroll_view.h"
#include "tests/engine/media/media_test.h"

namespace stage {
namespace test {
namespace {

using ui::Button;
using ui::ScrollView;
using Ev = ui::Widget::TouchEventType;

class Widgets : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    FileUtils::getInstance()->setAssetRoot(scratch_);
    // All three are 100 by 40, so a button keeps its size and hit box whichever it shows. Centred
    // at (320, 500), it covers x 270 to 370 and y 480 to 520.
    writeFile("Btn.png", pngHeader(100, 40));
    writeFile("Btn_Press.png", pngHeader(100, 40));
    writeFile("Btn_Off.png", pngHeader(100, 40));
  }
  // A button at (x, y) in parent that records its events.
  Button* button(Node* parent, float x, float y, std::vector<Ev>* events) {
    Button* b = Button::create("Btn.png", "Btn_Press.png", "Btn_Off.png");
    b->setPosition(x, y);
    // The listener keeps the bare pointer, so the vector must live as long as the button can still
    // get touches.
    b->addTouchEventListener([events](Object*, Ev e) { events->push_back(e); });
    parent->addChild(b);
    return b;
  }
};

TEST_F(Widgets, ButtonClaimsOnlyWhenVisibleEnabledAndHit) {
  struct Case {
    const char* name;
    bool hideSelf, hideParent, disable;
    Vec2 touch;
    std::vector<Ev> expected;
  };
  // The touch points follow from the box around (320, 500): its far corner (370, 520) still counts
  // as a hit, and 371 is one unit outside.
  const std::vector<Case> cases = {
      {"inside", false, false, false, {320, 500}, {Ev::BEGAN, Ev::ENDED}},
      {"edge of the box", false, false, false, {370, 520}, {Ev::BEGAN, Ev::ENDED}},
      {"outside", false, false, false, {371, 500}, {}},
      {"hidden", true, false, false, {320, 500}, {}},
      {"hidden parent", false, true, false, {320, 500}, {}},
      {"disabled", false, false, true, {320, 500}, {}},
  };
  for (const Case& c : cases) {
    Node* parent = Node::create();
    scene()->addChild(parent);
    std::vector<Ev> events;
    Button* b = button(parent, 320, 500, &events);
    b->setVisible(!c.hideSelf);
    parent->setVisible(!c.hideParent);
    b->setEnabled(!c.disable);
    tapPoint(c.touch);
    EXPECT_EQ(events, c.expected) << c.name;
    // Takes the button out before its events vector goes out of scope, and leaves the next case
    // alone in the scene.
    parent->removeFromParent();
  }
}

TEST_F(Widgets, PressedPictureWhileHeldAndCancelledWhenReleasedOutside) {
  std::vector<Ev> events;
  Button* b = button(scene(), 320, 500, &events);
  // The two tags are kept apart: setting one must not change the other.
  b->setTag(7);
  b->setActionTag(107);
  EXPECT_EQ(b->getTag(), 7);
  EXPECT_EQ(b->getActionTag(), 107);
  EXPECT_EQ(b->getContentSize(), Size(100, 40));
  EXPECT_EQ(b->getCurrentPictureName(), "Btn.png");
  touchDown({320, 500});
  EXPECT_EQ(b->getCurrentPictureName(), "Btn_Press.png");
  touchMove({500, 500});
  EXPECT_EQ(b->getCurrentPictureName(), "Btn.png");  // dragged off: normal look
  touchMove({330, 505});
  EXPECT_EQ(b->getCurrentPictureName(), "Btn_Press.png");
  // The place of release decides. The last move was inside and the button looked pressed, yet
  // letting go at (600, 900) gives CANCELED and not ENDED, with no further MOVED.
  touchUp({600, 900});
  EXPECT_EQ(events, (std::vector<Ev>{Ev::BEGAN, Ev::MOVED, Ev::MOVED, Ev::CANCELED}));
  EXPECT_EQ(b->getCurrentPictureName(), "Btn.png");

  events.clear();
  touchDown({320, 500});
  // A touch taken away by the system is cancelled even though it lies inside the button.
  touchCancel({320, 500});
  EXPECT_EQ(events, (std::vector<Ev>{Ev::BEGAN, Ev::CANCELED}));

  b->setEnabled(false);
  EXPECT_EQ(b->getCurrentPictureName(), "Btn_Off.png");
}

// The game sets its buttons' pictures again every second; what a button shows must follow the
// frame cache each time, whether or not it keeps its picture.
TEST_F(Widgets, ReloadedFramePicturesFollowTheCache) {
  using Type = ui::Widget::TextureResType;
  SpriteFrameCache* cache = SpriteFrameCache::getInstance();
  Texture2D* sheet = TextureCache::getInstance()->addImage("Btn.png");
  ASSERT_NE(sheet, nullptr);
  // As a sheet's frames are: named as the cache knows them.
  auto add = [&](const char* name, Rect rect) {
    SpriteFrame* f = SpriteFrame::create(sheet, rect);
    f->setName(name);
    cache->addSpriteFrame(f, name);
  };
  // Every frame in this test has its own size, so the size alone tells which one a button shows.
  add("up.png", Rect(0, 0, 60, 20));
  add("down.png", Rect(0, 20, 30, 20));
  Button* b = Button::create("up.png", "up.png", "up.png", Type::PLIST);
  scene()->addChild(b);
  struct Step {
    const char* what;
    const char* load;
    std::function<void()> before;
    Size size;
    bool missing;
  };
  // The rows run in order on the same button, each starting from the pictures the last one left.
  // The row with one differing state would fail if only the normal picture were compared before
  // skipping a load. The replaced frame keeps its name but is a new object of 80 by 40, so a
  // shortcut that goes by name alone would still show 60 by 20. later.png is asked for before it
  // exists and must be found once it does.
  const std::vector<Step> steps = {
      {"the same frame again", "up.png", [] {}, Size(60, 20), false},
      {"another frame", "down.png", [] {}, Size(30, 20), false},
      {"back to the first", "up.png", [] {}, Size(60, 20), false},
      {"one state showing another frame", "up.png",
       [&] { b->loadTextures("up.png", "up.png", "down.png", Type::PLIST); }, Size(60, 20), false},
      {"the frame of that name replaced",
       "up.png",
       [&] {
         cache->removeSpriteFrameByName("up.png");
         add("up.png", Rect(0, 0, 80, 40));
       },
       Size(80, 40), false},
      {"a frame not there", "later.png", [] {}, Size(), true},
      {"the frame once it is there",
       "later.png",
       [&] { add("later.png", Rect(0, 0, 10, 10)); },
       Size(10, 10), false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.before();
    b->loadTextures(step.load, step.load, step.load, Type::PLIST);
    // All three renderers are checked, since each keeps a picture of its own.
    for (Sprite* s : {b->getRendererNormal(), b->getRendererClicked(), b->getRendererDisabled()}) {
      EXPECT_EQ(s->getPictureName(), step.load);
      EXPECT_EQ(s->isPictureMissing(), step.missing);
      // A missing picture keeps the name it was asked for but has no cached frame to compare with.
      if (!step.missing) {
        EXPECT_EQ(s->getSpriteFrame(), cache->getSpriteFrameByName(step.load));
        EXPECT_EQ(s->getTextureRect().size, step.size);
      }
    }
    if (!step.missing) {
      EXPECT_EQ(b->getContentSize(), step.size);
    }
  }
}

TEST_F(Widgets, ButtonsSwallowByDefaultSoNothingBelowSeesTheTouch) {
  int below = 0;
  Node* under = Node::create();
  scene()->addChild(under);
  auto* listener = EventListenerTouchOneByOne::create();
  // Returning true claims the touch, so this listener counts each touch that gets past the button
  // above it.
  listener->onTouchBegan = [&below](Touch*, Event*) { ++below; return true; };
  director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, under);
  std::vector<Ev> events;
  Button* b = button(scene(), 320, 500, &events);
  tapPoint(320, 500);
  EXPECT_EQ(below, 0);
  b->setSwallowTouches(false);
  tapPoint(320, 500);
  EXPECT_EQ(below, 1);
  // Both taps gave the button BEGAN and ENDED; letting touches through does not cost it its own.
  EXPECT_EQ(events.size(), 4u);
}

TEST_F(Widgets, ButtonRemovedByItsOwnHandlerIsSafe) {
  Button* b = Button::create("Btn.png");
  b->setPosition(320, 500);
  int ended = 0;
  b->addTouchEventListener([&ended](Object* sender, Ev e) {
    if (e != Ev::ENDED) return;
    ++ended;
    // Removes the button while its own listener is still running. After the tap b may be gone, so
    // the test looks only at the counter and the scene.
    static_cast<Node*>(sender)->removeFromParent();
  });
  scene()->addChild(b);
  tapPoint(320, 500);
  // Lets some frames pass, so that work put off until after the touch also runs without the
  // button.
  advance(0.1);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(Widgets, TitleIsACentredLabelChild) {
  Button* b = Button::create("Btn.png");
  b->setTitleFontName("ARLRDBD.TTF");
  b->setTitleFontSize(30);
  b->setTitleText("BUY");
  b->setTitleColor(Color3B(132, 45, 2));
  ASSERT_NE(b->getTitleLabel(), nullptr);
  EXPECT_EQ(b->getTitleLabel()->getParent(), b);
  EXPECT_EQ(b->getTitleText(), "BUY");
  // The middle of the 100 by 40 picture. Loading another normal picture changes the button's size,
  // and the title has to move to the new middle.
  EXPECT_EQ(b->getTitleLabel()->getPosition(), Vec2(50, 20));
  EXPECT_EQ(b->getTitleColor(), Color3B(132, 45, 2));
  EXPECT_EQ(b->getTitleFontSize(), 30);
  b->loadTextureNormal("Missing_Btn.png");
  EXPECT_EQ(b->getContentSize(), Size(kMissingPictureSize, kMissingPictureSize));
  EXPECT_EQ(b->getTitleLabel()->getPosition(), Vec2(kMissingPictureSize / 2, kMissingPictureSize / 2));
  EXPECT_EQ(missingPictures(), std::set<std::string>{"Missing_Btn.png"});
}

// --- scroll view ----------------------------------------------------------------------------------
class Scrolling : public Widgets {
 protected:
  // The view is 558 high and the content 11 * 150 = 1650, so the container's y runs from 558 -
  // 1650 = -1092, which shows the top, to 0, which shows the bottom. In world terms the view
  // reaches from y 246 to 804. Bounce is off, so a scroll stops dead at either end; the one test
  // that needs it turns it on.
  void SetUp() override {
    Widgets::SetUp();
    view_ = ScrollView::create();
    view_->setDirection(ScrollView::Direction::VERTICAL);
    view_->setContentSize(Size(570, 558));
    view_->setInnerContainerSize(Size(570, 11 * 150));
    view_->setBounceEnabled(false);
    view_->setPosition(35, 246);
    scene()->addChild(view_);
  }
  ScrollView* view_ = nullptr;
};

TEST_F(Scrolling, ContainerIsNeverSmallerThanTheViewAndStartsAtTheTop) {
  EXPECT_EQ(view_->getInnerContainerSize(), Size(570, 1650));
  EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, 558 - 1650));
  // A container smaller than the view is raised to the view's size, which leaves no room to scroll
  // and puts it at 0.
  view_->setInnerContainerSize(Size(100, 100));
  EXPECT_EQ(view_->getInnerContainerSize(), Size(570, 558));
  EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(Scrolling, JumpsAndTimedScrolls) {
  view_->jumpToBottom();
  EXPECT_EQ(view_->getInnerContainerPosition().y, 0);
  view_->jumpToTop();
  EXPECT_EQ(view_->getInnerContainerPosition().y, -1092);
  view_->jumpToPercentVertical(50);
  // Half of the way between -1092 and 0.
  EXPECT_FLOAT_EQ(view_->getInnerContainerPosition().y, -546);
  view_->scrollToBottom(1.0f, false);
  advance(0.5);
  // From -546 to 0 at an even pace, half time gives -273; the tolerance allows for the clock
  // moving in whole frames.
  EXPECT_NEAR(view_->getInnerContainerPosition().y, -273, 10);
  advance(0.6);
  EXPECT_EQ(view_->getInnerContainerPosition().y, 0);
  EXPECT_FALSE(view_->isAutoScrolling());
  view_->scrollToTop(1.0f, true);
  advance(0.5);
  EXPECT_LT(view_->getInnerContainerPosition().y, -1092 * 0.8);  // attenuated: most of the way at half time
  advance(0.6);
  EXPECT_EQ(view_->getInnerContainerPosition().y, -1092);
}

TEST_F(Scrolling, ChildrenGoIntoTheContainer) {
  Node* row = Node::create();
  view_->addChild(row, 3, 1000);
  // A child handed to the view lives in the inner container. The view answers for the container's
  // children as if they were its own and does not list the container itself, so the count is 1.
  EXPECT_EQ(row->getParent(), view_->getInnerContainer());
  EXPECT_EQ(view_->getChildByTag(1000), row);
  EXPECT_EQ(view_->getChildrenCount(), 1u);
  EXPECT_EQ(view_->getChildren()[0], row);
  view_->removeChild(row);
  EXPECT_EQ(view_->getChildrenCount(), 0u);
  // Removing the last row leaves the container in place.
  EXPECT_EQ(view_->getInnerContainer()->getParent(), view_);
}

TEST_F(Scrolling, DraggingPastTheThresholdScrollsAndCancelsTheButtonUnderTheFinger) {
  std::vector<Ev> events;
  view_->jumpToBottom();
  // With the container at 0, the world position is the view's plus the button's: 35 + 285 and 246
  // + 100.
  Button* b = button(view_, 285, 100, &events);  // world (320, 346)
  touchDown({320, 346});
  EXPECT_TRUE(b->isHighlighted());
  touchMove({320, 341});  // within the threshold: still the button's
  EXPECT_EQ(view_->getInnerContainerPosition().y, 0);
  EXPECT_TRUE(b->isHighlighted());
  touchMove({320, 280});  // dragged down: the view takes over
  EXPECT_FALSE(b->isHighlighted());
  EXPECT_EQ(b->getCurrentPictureName(), "Btn.png");
  // The finger ends 346 - 200 = 146 below where it went down, and the content moves by all of it,
  // the first 5 units under the threshold included. The button hears nothing of this move, since
  // its touch has been cancelled.
  touchMove({320, 200});
  touchUp({320, 200});
  EXPECT_EQ(events, (std::vector<Ev>{Ev::BEGAN, Ev::MOVED, Ev::CANCELED}));
  // The content followed the finger from where the view took over: down by 146, showing what lies above.
  EXPECT_EQ(view_->getInnerContainerPosition().y, -146);
  // Pushed up past the bottom end: bounce is off, so it stops at 0.
  touchDown({100, 400});
  // A rise of 300 from -146 would reach 154.
  touchMove({100, 700});
  touchUp({100, 700});
  EXPECT_EQ(view_->getInnerContainerPosition().y, 0);

  events.clear();
  view_->jumpToPercentVertical(50);
  float y0 = view_->getInnerContainerPosition().y;
  touchDown({100, 600});  // on the view, not on a button
  touchMove({100, 700});
  touchUp({100, 700});
  // From -546 the content rises with the finger to -446. The button has moved out of the way with
  // the container, so its events stay empty.
  EXPECT_NEAR(view_->getInnerContainerPosition().y, y0 + 100, 0.01);
  EXPECT_TRUE(events.empty());
}

TEST_F(Scrolling, ButtonsOutsideTheViewAndInsideADisabledViewTakeNothing) {
  std::vector<Ev> events;
  view_->jumpToBottom();
  // The button spans y 826 to 866 and lies wholly outside the view, which clips touches as well as
  // drawing would.
  button(view_, 285, 600, &events);  // world y 846: above the view's top (804)
  tapPoint(320, 846);
  EXPECT_TRUE(events.empty());
  Button* inside = button(view_, 285, 100, &events);
  // Disabling the view also shuts off the buttons in it, without changing their own enabled state:
  // the button works again as soon as the view does.
  view_->setEnabled(false);
  tapPoint(320, 346);
  EXPECT_TRUE(events.empty());
  float y = view_->getInnerContainerPosition().y;
  touchDown({100, 600});
  touchMove({100, 400});
  touchUp({100, 400});
  EXPECT_EQ(view_->getInnerContainerPosition().y, y);
  view_->setEnabled(true);
  tapPoint(320, 346);
  EXPECT_EQ(events, (std::vector<Ev>{Ev::BEGAN, Ev::ENDED}));
  EXPECT_TRUE(inside->isEnabled());
}

TEST_F(Scrolling, BounceLetsTheDragOvershootAndSpringsBack) {
  view_->setBounceEnabled(true);
  view_->jumpToBottom();
  touchDown({100, 400});
  touchMove({100, 500});
  // Only the direction is checked, so the pull past the end may be damped by any amount.
  EXPECT_GT(view_->getInnerContainerPosition().y, 0);
  touchUp({100, 500});
  // Half a second is enough for the content to come back, and it must land on 0 exactly.
  advance(0.5);
  EXPECT_EQ(view_->getInnerContainerPosition().y, 0);
}

// --- particles --------------------------------------------------------------------------------
class Particles : public Widgets {
 protected:
  ParticleSystemQuad* burst(float duration) {
    // At 100 particles a second, each living 0.5 seconds, 50 would be alive at once; the maximum
    // of 20 is what holds the number down.
    ValueMap d{{"duration", Value(duration)},  {"maxParticles", Value(20)}, {"particleLifespan", Value(0.5)},
               {"emissionRate", Value(100.0)}, {"speed", Value(100.0)}};
    return ParticleSystemQuad::create(d);
  }
};

TEST_F(Particles, AFinishedBurstRemovesItselfWhenAskedTo) {
  ParticleSystemQuad* kept = burst(0.1f);
  ParticleSystemQuad* removed = burst(0.1f);
  removed->setAutoRemoveOnFinish(true);
  scene()->addChild(kept);
  scene()->addChild(removed);
  // Halfway through the 0.1 seconds of emission.
  advance(0.05);
  EXPECT_GT(removed->getParticleCount(), 0);
  EXPECT_TRUE(removed->isActive());
  // At 0.15 seconds nothing new is born, but particles live for 0.5, so neither system may leave
  // the scene yet.
  advance(0.1);
  EXPECT_FALSE(kept->isActive());
  EXPECT_EQ(scene()->getChildrenCount(), 2u);  // particles still alive
  // At 0.75 seconds even a particle born at 0.1 is gone. Only the system that asked for it is
  // removed; the other stays and can be started again.
  advance(0.6);
  EXPECT_EQ(scene()->getChildrenCount(), 1u);
  EXPECT_EQ(scene()->getChildren()[0], kept);
  EXPECT_EQ(kept->getParticleCount(), 0);
  EXPECT_TRUE(kept->isFinished());
  kept->resetSystem();
  advance(0.05);
  EXPECT_GT(kept->getParticleCount(), 0);
}

TEST_F(Particles, EndlessSystemsRunUntilStoppedAndCountsStayBounded) {
  ParticleSystemQuad* p = burst(ParticleSystem::DURATION_INFINITY);
  p->setAutoRemoveOnFinish(true);
  scene()->addChild(p);
  advance(5);
  EXPECT_TRUE(p->isActive());
  EXPECT_LE(p->getParticleCount(), 20);
  EXPECT_GE(p->getParticleCount(), 15);  // 100 a second, living 0.5 s
  p->stopSystem();
  // Longer than the 0.5 seconds a particle lives, so the stopped system empties and then removes
  // itself.
  advance(1);
  EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(Particles, FilesAndPositionTypes) {
  // This test reads real assets, so the root leaves the scratch directory.
  FileUtils::getInstance()->setAssetRoot(MM_ASSET_DIR);
  ParticleSystemQuad* coin = ParticleSystemQuad::create("CoinGenParticle.plist");
  EXPECT_GT(coin->getDuration(), 0);
  EXPECT_GT(coin->getTotalParticles(), 0);
  ParticleSystemQuad* tail = ParticleSystemQuad::create("CoinGenTail.plist");
  EXPECT_EQ(tail->getDuration(), ParticleSystem::DURATION_INFINITY);
  clearLog();
  ParticleSystemQuad* none = ParticleSystemQuad::create("NoSuchParticle.plist");
  // A missing file still gives a system that can be used, but one that emits nothing; the log
  // names the file.
  EXPECT_FALSE(none->isActive());
  EXPECT_TRUE(logContains("NoSuchParticle.plist"));

  // A free particle stays where it was born when the system moves; a grouped one moves with it.
  for (auto type : {ParticleSystem::PositionType::FREE, ParticleSystem::PositionType::GROUPED}) {
    ParticleSystemQuad* p = burst(-1);
    p->setPositionType(type);
    p->setPosition(100, 100);
    scene()->addChild(p);
    advance(0.02);
    ASSERT_GT(p->getParticleCount(), 0);
    // Both positions are read without any time passing, so only the move of the node can make them
    // differ. For FREE, moving the node 100 to the right shifts the particle 100 to the left in
    // the node's own space.
    Vec2 before = p->particlePositionInNodeSpace(p->getParticles()[0]);
    p->setPosition(200, 100);
    Vec2 after = p->particlePositionInNodeSpace(p->getParticles()[0]);
    if (type == ParticleSystem::PositionType::FREE) {
      EXPECT_NEAR(after.x, before.x - 100, 0.01);
    } else {
      EXPECT_EQ(after, before);
    }
  }
}

// --- progress timer, clipping, platform ----------------------------------------------------------
TEST_F(Widgets, ProgressBarShowsThePartThatTheMidpointAndRateSay) {
  ProgressTimer* p = ProgressTimer::create(Sprite::create("Btn.png"));
  p->setType(ProgressTimer::Type::BAR);
  struct Case {
    Vec2 midpoint, rate;
    float percent;
    Rect shown;
  };
  // Along an axis with rate 0 the picture is shown in full; along one with rate 1 only the
  // percentage is. The midpoint says which side stays put: 25 percent of 100 is 25 wide and starts
  // at 0 for midpoint 0, or at 100 - 25 = 75 for midpoint 1. From the centre at 50 percent, 50 by
  // 20 are shown, starting at (25, 10).
  const std::vector<Case> cases = {
      {{0, 1}, {1, 0}, 25, Rect(0, 0, 25, 40)},     // fills from the left
      {{1, 0}, {1, 0}, 25, Rect(75, 0, 25, 40)},    // from the right
      {{0, 0}, {0, 1}, 50, Rect(0, 0, 100, 20)},    // from the bottom
      {{0.5f, 0.5f}, {1, 1}, 50, Rect(25, 10, 50, 20)},
      {{0, 0}, {0, 1}, 150, Rect(0, 0, 100, 40)},   // clamped to 100
  };
  for (const Case& c : cases) {
    p->setMidpoint(c.midpoint);
    p->setBarChangeRate(c.rate);
    p->setPercentage(c.percent);
    EXPECT_EQ(p->getBarRect(), c.shown) << c.percent;
  }
  p->setType(ProgressTimer::Type::RADIAL);
  p->setPercentage(25);
  // A quarter of 360 degrees; reversing the direction changes only the sign.
  EXPECT_FLOAT_EQ(p->getRadialSweep(), 90);
  p->setReverseDirection(true);
  EXPECT_FLOAT_EQ(p->getRadialSweep(), -90);
}

TEST_F(Widgets, ProgressActions) {
  ProgressTimer* p = ProgressTimer::create(Sprite::create("Btn.png"));
  scene()->addChild(p);
  p->setPercentage(20);
  // Starts from the 20 set above, so half time gives 40. ProgressFromTo below brings its own start
  // and jumps to 100 from wherever the bar stands, giving 75 after a quarter.
  p->runAction(ProgressTo::create(1.0f, 60));
  advance(0.5);
  EXPECT_NEAR(p->getPercentage(), 40, 1);
  advance(0.6);
  EXPECT_EQ(p->getPercentage(), 60);
  p->runAction(ProgressFromTo::create(1.0f, 100, 0));
  advance(0.25);
  EXPECT_NEAR(p->getPercentage(), 75, 1);
  advance(1);
  EXPECT_EQ(p->getPercentage(), 0);
}

TEST_F(Widgets, ClippingStencilIsHeldNotAChildAndGivesTheShownArea) {
  Sprite* stencil = Sprite::create("Btn.png");  // 100 x 40
  stencil->setPosition(200, 300);
  stencil->setScale(2);
  ClippingNode* clip = ClippingNode::create(stencil);
  clip->setAlphaThreshold(0.2f);
  clip->setPosition(10, 20);
  scene()->addChild(clip);
  EXPECT_EQ(stencil->getParent(), nullptr);
  EXPECT_EQ(clip->getChildrenCount(), 0u);
  EXPECT_TRUE(stencil->isRunning());
  // Scaled by 2 the stencil is 200 by 80 around (200, 300), in the clipping node's own space. The
  // points asked for below are in the world: (210, 320) less the node's (10, 20) is the stencil's
  // centre, and (10, 20) is the node's origin, outside the box.
  EXPECT_EQ(clip->getStencilBox(), Rect(100, 260, 200, 80));
  EXPECT_TRUE(clip->isPointShown({210, 320}));
  EXPECT_FALSE(clip->isPointShown({10, 20}));
  clip->setInverted(true);
  EXPECT_FALSE(clip->isPointShown({210, 320}));
  EXPECT_TRUE(clip->isPointShown({10, 20}));
  // The stencil's actions run with the clipping node.
  stencil->runAction(ScaleTo::create(0.1f, 1));
  advance(0.2);
  EXPECT_EQ(clip->getStencilBox(), Rect(150, 280, 100, 40));
  // Holds the stencil past the removal, which may free the clipping node and what it holds, so
  // that it can still be asked.
  Ref<Sprite> keep(stencil);
  clip->removeFromParent();
  EXPECT_FALSE(stencil->isRunning());
}

TEST_F(Widgets, MessageBoxesAndUrlsAreRecordedAndHandedToTheSink) {
  clearPlatformRecords();
  std::vector<std::string> seen;
  setPlatformSink({[&seen](const MessageBoxRecord& r) { seen.push_back(r.title + ": " + r.text); },
                   [&seen](const std::string& url) { seen.push_back(url); }});
  // The text comes first and the title second, which is why the sink sees "Store: Purchase
  // failed".
  messageBox("Purchase failed", "Store");
  EXPECT_TRUE(openURL("https://example.org/privacy"));
  // An empty sink stops the handing over but not the recording, so two boxes are recorded and the
  // sink has seen only the first.
  setPlatformSink({});
  messageBox("second", "");
  ASSERT_EQ(shownMessageBoxes().size(), 2u);
  EXPECT_EQ(shownMessageBoxes()[0].text, "Purchase failed");
  EXPECT_EQ(openedURLs(), std::vector<std::string>{"https://example.org/privacy"});
  EXPECT_EQ(seen, (std::vector<std::string>{"Store: Purchase failed", "https://example.org/privacy"}));
  clearPlatformRecords();
  EXPECT_TRUE(shownMessageBoxes().empty());

  EXPECT_FALSE(textureContainerKey().has_value());
  clearLog();
  setTextureContainerKey(0x11111111, 0x22222222, 0x33333333, 0x44444444);
  EXPECT_EQ((*textureContainerKey())[3], 0x44444444u);
  // Setting the key must not put its first word into the log.
  for (const std::string& line : logTexts()) EXPECT_EQ(line.find("11111111"), std::string::npos);
  // The key outlives the test unless it is cleared, and the check above for an unset key relies on
  // that.
  clearTextureContainerKey();
}

}  // namespace
}  // namespace test
}  // namespace stage
