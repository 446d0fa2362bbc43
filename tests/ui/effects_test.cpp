// Popup effects, button effects, the hit test, tap sounds and frame sprites.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "tests/ui/ui_test.h"
#include "ui/effects.h"
#include "ui/tp_sprite.h"

using namespace stage;

namespace {

// Starts the UI effect functions on nodes of a running scene and checks what a node, the audio
// record or the sprite cache holds at chosen moments. A test builds its nodes, calls an effect,
// moves simulated time with advance(), advanceTo() or tickFrames(), and then reads position,
// scale, rotation or running actions. Ends are mostly bracketed by one look just before and one
// just after, since actions move in frames. Scene, clock, audio record and frame cache are shared
// within a test, so loops take their nodes out and clear the record between cases.
class EffectsTest : public ui_test::UiTest {
 protected:
  // A 100 x 100 node at (200, 300) in the running scene.
  Node* box() {
    // The scene holds the node, so the pointer is good only until removeFromParent(); a test that
    // reads on after that needs a Ref.
    Node* n = Node::create();
    n->setContentSize(Size(100, 100));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(200, 300);
    scene()->addChild(n);
    return n;
  }
};

TEST_F(EffectsTest, ScreenScaleOfTheDesignResolution) {
  // About 0.833 across and 1.109 down. The pulse and jelly tests multiply their expected scales by
  // these two.
  EXPECT_NEAR(sx(), 640.0f / 768.0f, 1e-5);
  EXPECT_NEAR(sy(), 1136.0f / 1024.0f, 1e-5);
}

struct PopupCase {
  const char* name;
  std::function<void(Node*)> effect;
  // Where the popup stands once the effect is over, starting from (0, 0). An exit is checked here
  // too, after the popup has left the scene.
  Vec2 endPosition;
  float endScale;
  bool removed;
};

TEST_F(EffectsTest, PopupEffectsEndStatesAndDurations) {
  const PopupCase cases[] = {
      {"PopupEntryFromDown", PopupEntryFromDown, {0, 0}, 1, false},
      {"PopupExitToDown", PopupExitToDown, {0, -500}, 1, true},
      {"PopupEntryWithScale", PopupEntryWithScale, {0, 0}, 1, false},
      {"PopupExitwithScale", PopupExitwithScale, {0, 0}, 0, true},
  };
  for (const PopupCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The exit effects take the popup out of the scene; this handle keeps it alive for the checks
    // that follow.
    Ref<Node> popup(Node::create());
    scene()->addChild(popup.get());
    c.effect(popup.get());
    // The entry effects must set their start state inside the call, before a frame passes, or the
    // popup would show for a moment at its final place or size.
    if (std::string(c.name) == "PopupEntryFromDown") {
      EXPECT_EQ(popup->getPositionY(), -500);
    }
    if (std::string(c.name) == "PopupEntryWithScale") {
      EXPECT_EQ(popup->getScale(), 0);
    }
    // The looks at 0.29 s and 0.31 s bracket a length of 0.3 s. At the first the one action still
    // runs and even an exiting popup is in the scene.
    advance(0.29);
    EXPECT_EQ(popup->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(popup->getParent(), scene());
    advance(0.02);
    EXPECT_NEAR(popup->getPositionX(), c.endPosition.x, 1e-4);
    EXPECT_NEAR(popup->getPositionY(), c.endPosition.y, 1e-4);
    EXPECT_NEAR(popup->getScale(), c.endScale, 1e-5);
    EXPECT_EQ(popup->getParent() == nullptr, c.removed);
    EXPECT_EQ(popup->getNumberOfRunningActions(), 0u);
    // Popups that exited have no parent left; only the entry cases need taking out.
    if (popup->getParent()) popup->removeFromParent();
  }
}

TEST_F(EffectsTest, TwoTapEffectsEndAtScaleOne) {
  // The second tap comes at once, one frame later, or well inside the first pulse. With a gap of
  // 0.3 the looks fall at 0.69 s and 0.71 s, around the end of a 0.4 s pulse begun at the second
  // tap.
  for (double gap : {0.0, 1.0 / 60, 0.1, 0.3}) {
    SCOPED_TRACE(gap);
    Node* n = box();
    TapEffect(n);
    EXPECT_NE(n->getActionByTag(555), nullptr);
    advance(gap);
    TapEffect(n);
    advance(0.39);
    EXPECT_GE(n->getNumberOfRunningActions(), 1u);  // the second pulse still runs
    advance(0.02);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    // An exact compare: a second pulse that took the half-grown scale of the first as its base
    // would end away from 1.
    EXPECT_EQ(n->getScale(), 1.0f);
    n->removeFromParent();
  }
}

TEST_F(EffectsTest, ScaleInOutPulsesForeverAndGoesWithItsNode) {
  Node* n = box();
  ScaleInOutEffect(n);
  // The pulse is even in both directions, so it rests on the mean of the two factors, about 0.971,
  // and peaks at 1.15 times that, about 1.117.
  float s = (sx() + sy()) / 2;
  advance(0.5);
  EXPECT_NEAR(n->getScale(), 1.15f * s, 1e-4);
  advance(0.5);
  EXPECT_NEAR(n->getScale(), s, 1e-4);
  // This leads to 11.5 s. A round takes 1 s, so the node is at the peak of its twelfth pulse,
  // which shows that the rounds do not drift or stop.
  advance(10.5);
  EXPECT_NEAR(n->getScale(), 1.15f * s, 1e-4);
  // Taken while the node still runs the action, because the lookup by tag needs it there and the
  // count below needs a live object.
  Ref<Action> pulse(n->getActionByTag(5556));
  ASSERT_TRUE(pulse);
  n->removeFromParent();
  advance(0.1);
  // Only this test's handle keeps it: nothing else holds on to the action.
  EXPECT_EQ(pulse->getReferenceCount(), 1u);
}

TEST_F(EffectsTest, JellyEffectOnceAndForever) {
  float x = sx(), y = sy();
  Node* once = box();
  Node* forever = box();
  JellyEffect(once, false, 0.1f, 0.5f);
  JellyEffect(forever, true, 0.1f, 0.5f);
  // 0.5 s of waiting and one step of 0.1 s reach the squash; the two looks after it come one step
  // apart, at 0.7 s and 0.8 s.
  advance(0.6);
  EXPECT_NEAR(once->getScaleX(), 1.2f * x, 1e-4);
  EXPECT_NEAR(once->getScaleY(), 0.9f * y, 1e-4);
  advance(0.1);
  EXPECT_NEAR(once->getScaleX(), 0.85f * x, 1e-4);
  EXPECT_NEAR(once->getScaleY(), y, 1e-4);
  advance(0.1);
  EXPECT_NEAR(once->getScaleX(), x, 1e-4);
  EXPECT_EQ(once->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(forever->getNumberOfRunningActions(), 1u);
  // The second round waits again, then squashes: (0.5 + 0.3) per round.
  advance(0.6);
  EXPECT_NEAR(forever->getScaleX(), 1.2f * x, 1e-4);
}

TEST_F(EffectsTest, VibrateImageEndsWhereItStarted) {
  Node* n = box();
  VibrateImage(n, 4, 3);
  // Six frames of 1/60 s. The next advance makes seven, which is why 7 is taken off the 28 below.
  advance(0.1);
  EXPECT_EQ(n->getPosition(), Vec2(200, 300));  // the first wait
  advance(1.0 / 60);
  EXPECT_LT(n->getPositionY(), 300);
  // 0.1 + 3 x 0.125 = 0.475 s: still shaking in frame 28, done in frame 29.
  tickFrames(28 - 7);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
  tickFrames(1);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  // The shakes have to cancel out; the small tolerance is for float rounding in the sum of the
  // moves.
  EXPECT_NEAR(n->getPositionX(), 200, 1e-3);
  EXPECT_NEAR(n->getPositionY(), 300, 1e-3);

  Node* endless = box();
  // A count of -1 means no end: after a minute the action is still there.
  VibrateImage(endless, 2, -1);
  advance(60);
  EXPECT_EQ(endless->getNumberOfRunningActions(), 1u);
}

TEST_F(EffectsTest, IdleCloseButtonWaitIsOneToTwoSecondsAndTheSameEachRound) {
  struct Case {
    uint32_t draw;
    double wait;
  };
  // The 32-bit draw is spread evenly over 1 to 2 s: 0 gives 1.0, half the range gives 1.5 and the
  // largest value 2.0.
  for (const Case& c : {Case{0u, 1.0}, Case{2147483648u, 1.5}, Case{4294967295u, 2.0}}) {
    SCOPED_TRACE(c.draw);
    // The 7s would be the next draws. An effect that drew again for each round would then wait
    // about 1.0 s in round two, and the 1.5 and 2.0 cases would fail.
    script({c.draw, 7u, 7u});
    Node* n = box();
    double t0 = now();
    IdleCloseBtnEffect(n);
    for (int round = 0; round < 3; ++round) {
      // A round is the wait plus 0.8 s of swinging. With a wait of 1.5 the second starts at 2.3 s,
      // is upright until 3.8, and stands at 10 degrees at 4.0 and -10 at 4.4.
      double start = t0 + round * (c.wait + 0.8);
      advanceTo(start + c.wait - 0.01);
      EXPECT_NEAR(n->getRotation(), 0, 1e-3);
      advanceTo(start + c.wait + 0.2);
      EXPECT_NEAR(n->getRotation(), 10, 1e-2);
      advanceTo(start + c.wait + 0.6);
      EXPECT_NEAR(n->getRotation(), -10, 1e-2);
    }
    n->removeFromParent();
  }
}

TEST_F(EffectsTest, IsTappedTable) {
  // The box spans x 150..250 and y 250..350 in the scene.
  struct Case {
    const char* what;
    std::function<void(Node*)> setUp;
    Vec2 point;
    bool grow;
    bool tapped;
  };
  // Growing adds 50 on a side, so the left edge moves from 150 to 100 and the top from 350 to 400.
  // A scale of -2 spans x 100..300 and y 200..400, and a negative factor must not turn the box
  // into an empty one. Doubled in width and turned, the box spans x 150..250 and y 200..400: (200,
  // 390) hits, while (110, 300) would hit only if the turn were ignored.
  const Case cases[] = {
      {"inside", [](Node*) {}, {200, 300}, false, true},
      {"on the edge", [](Node*) {}, {150, 300}, false, true},
      {"just outside", [](Node*) {}, {149, 300}, false, false},
      {"hidden", [](Node* n) { n->setVisible(false); }, {200, 300}, false, false},
      {"grown, 49 left", [](Node*) {}, {101, 300}, true, true},
      {"grown, 51 left", [](Node*) {}, {99, 300}, true, false},
      {"grown, 49 above", [](Node*) {}, {200, 399}, true, true},
      {"grown, 51 above", [](Node*) {}, {200, 401}, true, false},
      {"mirrored", [](Node* n) { n->setScaleX(-1); }, {160, 300}, false, true},
      {"mirrored and doubled", [](Node* n) { n->setScale(-2); }, {110, 360}, false, true},
      {"turned 90 degrees", [](Node* n) { n->setScaleX(2); n->setRotation(90); }, {200, 390}, false, true},
      {"turned, old width", [](Node* n) { n->setScaleX(2); n->setRotation(90); }, {110, 300}, false, false},
      {"parent moved", [](Node* n) { n->getParent()->setPosition(1000, 0); }, {1200, 300}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A parent of its own lets the last case move it without shifting the scene.
    Node* parent = Node::create();
    scene()->addChild(parent);
    Node* n = Node::create();
    n->setContentSize(Size(100, 100));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(200, 300);
    parent->addChild(n);
    // Runs after addChild because one case reaches for the parent.
    c.setUp(n);
    EXPECT_EQ(isTapped(n, c.point, c.grow), c.tapped);
    parent->removeFromParent();
  }
  // No node, or a node with no parent, is never hit, even with the grown box and a point that lies
  // within it.
  EXPECT_FALSE(isTapped(nullptr, Vec2(0, 0), true));
  Ref<Node> orphan(Node::create());
  orphan->setContentSize(Size(100, 100));
  EXPECT_FALSE(isTapped(orphan.get(), Vec2(10, 10), true));
}

TEST_F(EffectsTest, SoundsPlayTheirFiles) {
  struct Case {
    const char* name;
    std::function<void()> play;
    const char* file;
  };
  const Case cases[] = {
      {"CommonUITap", CommonUITap, "sub common tap.mp3"},
      {"TapSound", TapSound, "sub common tap.mp3"},
      {"SecondPopupTap", SecondPopupTap, "second popup tap.mp3"},
      {"MainPopupTap", MainPopupTap, "main popup tap.mp3"},
      {"PurchaseTapSound", PurchaseTapSound, "purchase tap.mp3"},
      {"ArrowTapSound", ArrowTapSound, "arrow tap.mp3"},
      {"PopupOpenSound", PopupOpenSound, "window pop up open.mp3"},
      {"PlaySFX", [] { PlaySFX("any.mp3"); }, "any.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Audio::getInstance()->clearRecord();
    c.play();
    const auto& record = Audio::getInstance()->getRecord();
    // Stops here on an empty record, before record[0] is read.
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].op, AudioOp::PlayEffect);
    EXPECT_EQ(record[0].file, c.file);
    EXPECT_FALSE(record[0].loop);
    EXPECT_EQ(record[0].pitch, 1.0f);
    EXPECT_EQ(record[0].pan, 0.0f);
    EXPECT_EQ(record[0].gain, 1.0f);
  }
}

TEST_F(EffectsTest, CloseTapSoundsSecondSoundOutlivesThePopup) {
  Node* popup = box();
  Audio::getInstance()->clearRecord();
  double start = now();
  CloseTapSound();
  // The popup goes while the second sound is still waiting, so the delay must not hang on the
  // popup's own actions.
  popup->removeFromParent();
  advance(0.26);
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"close tap.mp3"});
  advance(0.02);
  ASSERT_EQ(effectsPlayed(), (std::vector<std::string>{"close tap.mp3", "popup out.mp3"}));
  // In the first frame at or after 0.27 s.
  double at = Audio::getInstance()->getRecord()[1].time - start;
  // The lower bound allows for rounding in the summed frame times; the upper one allows a single
  // frame of lateness.
  EXPECT_GE(at, 0.27 - 1e-6);
  EXPECT_LT(at, 0.27 + 1.0 / 60);
}

TEST_F(EffectsTest, CloseTapSoundWithoutARunningSceneIsOneSound) {
  // Leaves no running scene to carry the delayed sound. It is dropped, not kept for later: a
  // second of frames in a new scene brings nothing.
  Director::reset();
  Audio::getInstance()->clearRecord();
  CloseTapSound();
  Scene* later = Scene::create();
  Director::getInstance()->runWithScene(later);
  for (int i = 0; i < 60; ++i) Director::getInstance()->tick();
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"close tap.mp3"});
}

TEST_F(EffectsTest, PurchaseButtonParticleFilePerKind) {
  struct Case {
    int kind;
    const char* file;
  };
  // Kind 7 has no file of its own and gets the coin one. It is also the one case that asks for the
  // sound.
  const Case cases[] = {{0, "CoinFallenParticle.plist"},      {1, "CoinFallenParticle.plist"},
                        {2, "DimondFallenParticle.plist"},    {3, "CoupnFallenParticle.plist"},
                        {4, "RisetofameParticle.plist"},      {5, "PrestigeFallenParticle.plist"},
                        {7, "CoinFallenParticle.plist"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    scene()->addChild(parent);
    Node* holder = Node::create();
    holder->setPosition(300, 400);
    scene()->addChild(holder);
    Node* button = Node::create();
    button->setPosition(20, 30);
    holder->addChild(button);
    Audio::getInstance()->clearRecord();
    PurchaseButtonParticle(parent, button, c.kind, c.kind == 7);
    ParticleSystem* particles = nullptr;
    for (Node* child : parent->getChildren()) {
      if (auto* p = dynamic_cast<ParticleSystem*>(child)) particles = p;
    }
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getFileName(), c.file);
    EXPECT_EQ(particles->getLocalZOrder(), 100);
    // The button is at (320, 430) in the scene, 300 + 20 and 400 + 30; less the parent's (100, 50)
    // that is (220, 380). Separate parents make a missing conversion show.
    EXPECT_EQ(particles->getPosition(), Vec2(220, 380));
    EXPECT_TRUE(particles->isAutoRemoveOnFinish());
    EXPECT_EQ(effectsPlayed(), c.kind == 7 ? std::vector<std::string>{"shop upgrade sparkle.mp3"}
                                           : std::vector<std::string>{});
    parent->removeFromParent();
    holder->removeFromParent();
  }
}

TEST_F(EffectsTest, BoosterUseBannerCrossesTheScreen) {
  Node* parent = Node::create();
  scene()->addChild(parent);
  Audio::getInstance()->clearRecord();
  BoosterUseEffect(parent, 3, "Double Profit");
  ASSERT_EQ(parent->getChildrenCount(), 1u);
  // The banner is removed when its run ends; the handle lets the last position be read after that.
  Ref<Sprite> banner(dynamic_cast<Sprite*>(parent->getChildren()[0]));
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->getPictureName(), "BoosterEffect_BG.png");
  EXPECT_EQ(banner->getPosition(), Vec2(-680, 1095));
  EXPECT_EQ(banner->getGlobalZOrder(), 50);
  ASSERT_EQ(banner->getChildrenCount(), 2u);
  auto* image = dynamic_cast<Sprite*>(banner->getChildren()[0]);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getPictureName(), "BoosterIMG_3.png");
  EXPECT_EQ(image->getRotation(), 30);
  // The sound comes at about 0.2 s, halfway through the first slide, not with the call.
  advance(0.19);
  EXPECT_TRUE(effectsPlayed().empty());
  advance(0.02);
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"power use.mp3"});
  advance(0.2);  // 0.41: the first slide is done
  EXPECT_NEAR(banner->getPositionX(), 320, 1e-3);
  EXPECT_NEAR(banner->getPositionY(), 595, 1e-3);
  advance(1.3);  // 1.71
  // The banner has gone on by another 1000 to the right and taken itself out of the parent.
  EXPECT_NEAR(banner->getPositionX(), 1320, 1e-3);
  EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(EffectsTest, FrameSpritesLookInTheCacheFirst) {
  Texture2D* sheet = TextureCache::getInstance()->addImage("TestSheet.png", Size(64, 64));
  SpriteFrame* frame = SpriteFrame::create(sheet, Rect(0, 0, 10, 20));
  // The calls below find the frame by this name. The cache outlives the test, so the entry is
  // removed again at the end.
  SpriteFrameCache::getInstance()->addSpriteFrame(frame, "Cached.png");

  Sprite* empty = TPSprite::create("");
  EXPECT_EQ(empty->getPictureName(), "");
  EXPECT_EQ(empty->getContentSize(), Size(0, 0));

  Sprite* cached = TPSprite::create("Cached.png");
  EXPECT_TRUE(cached->isFrameDisplayed(frame));
  EXPECT_EQ(cached->getContentSize(), Size(10, 20));

  Sprite* fromFile = TPSprite::create("NotInTheCache.png");
  EXPECT_EQ(fromFile->getPictureName(), "NotInTheCache.png");
  EXPECT_TRUE(fromFile->isPictureMissing());  // asked for as a file, which does not exist
  EXPECT_FALSE(cached->isPictureMissing());

  // Swapped both ways: a sprite made from a file takes a cached frame, and one made from a frame
  // takes a file.
  TPSprite::setTPTexture(fromFile, "Cached.png");
  EXPECT_TRUE(fromFile->isFrameDisplayed(frame));
  TPSprite::setTPTexture(cached, "AnotherFile.png");
  EXPECT_EQ(cached->getPictureName(), "AnotherFile.png");

  EXPECT_TRUE(TPSprite::createWithTPSpriteFrame(frame)->isFrameDisplayed(frame));

  Animation* animation = Animation::create();
  TPAnimation::addSpriteFrameWithTPFile(animation, "Cached.png");
  TPAnimation::addSpriteFrameWithTPFile(animation, "Loose.png");
  ASSERT_EQ(animation->getFrames().size(), 2u);
  // The cached frame is used as the same object, not a copy; a name the cache lacks gets a frame
  // made from the file.
  EXPECT_EQ(animation->getFrames()[0]->getSpriteFrame(), frame);
  EXPECT_EQ(animation->getFrames()[1]->getSpriteFrame()->getPictureName(), "Loose.png");
  SpriteFrameCache::getInstance()->removeSpriteFrameByName("Cached.png");
}

}  // namespace
