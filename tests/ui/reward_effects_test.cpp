// The animated credit and debit and the floating "+" text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/saved_game.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/particles.h"
#include "engine/settings.h"
#include "engine/sprite.h"
#include "tests/ui/ui_test.h"
#include "ui/reward_effects.h"

using namespace stage;

namespace {

// Starts the credit, debit and floating text effects on a plain node, steps the clock and compares
// stored totals, sounds and child nodes. The effects report through two globals,
// isCoinStringChange and whichItemScaleInOut, which SetUp puts back because they outlive a test.
// Totals are read from the settings by key, so the checks see what was really stored. icons() and
// burst() find the flying sprites and the particle system among the popup's direct children.
class RewardEffectsTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    isCoinStringChange = false;
    whichItemScaleInOut = -1;
  }

  double diamonds() { return Settings::getInstance()->getDoubleForKey("GameTotalDiamond"); }
  double coins() { return Settings::getInstance()->getDoubleForKey("GameTotalCoin"); }

  // Looks at direct children alone, so the tail inside an icon is not found. The result follows
  // child order, which goes by z: index 0 is the icon with z 98 and index 2 the one with z 100.
  std::vector<Sprite*> icons(Node* parent) {
    std::vector<Sprite*> out;
    for (Node* child : parent->getChildren()) {
      if (auto* s = dynamic_cast<Sprite*>(child)) out.push_back(s);
    }
    return out;
  }
  // Gives the first particle system, or null once the burst has removed itself.
  ParticleSystem* burst(Node* parent) {
    for (Node* child : parent->getChildren()) {
      if (auto* p = dynamic_cast<ParticleSystem*>(child)) return p;
    }
    return nullptr;
  }
};

TEST_F(RewardEffectsTest, DiamondCreditLandsAfterTheLastIcon) {
  Node* popup = Node::create();
  scene()->addChild(popup);
  // Starting from 5 tells adding from overwriting: the credit of 10 must end at 15.
  INCTotalDiamond(5);
  // Cleared just before the effect, so the record holds its sounds alone and their indexes are
  // fixed.
  Audio::getInstance()->clearRecord();
  double t0 = now();
  ItemGotoPanelEffect(popup, 1, 10, Vec2(300, 500));

  std::vector<Sprite*> flying = icons(popup);
  ASSERT_EQ(flying.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(flying[i]->getPictureName(), "TP_DaimondIcon.png");
    EXPECT_EQ(flying[i]->getLocalZOrder(), 98 + i);  // 100 - i, sorted by z
    EXPECT_EQ(flying[i]->getGlobalZOrder(), 1);
    EXPECT_EQ(flying[i]->getScale(), 0);
  }
  ASSERT_NE(burst(popup), nullptr);
  EXPECT_EQ(burst(popup)->getLocalZOrder(), 200);
  EXPECT_EQ(burst(popup)->getGlobalZOrder(), 1);
  // The first icon (z 100) trails particles behind it.
  ASSERT_EQ(flying[2]->getChildrenCount(), 1u);
  auto* tail = dynamic_cast<ParticleSystem*>(flying[2]->getChildren()[0]);
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(tail->getFileName(), "CoinGenTail.plist");
  EXPECT_EQ(tail->getLocalZOrder(), -1);
  Size iconSize = flying[2]->getContentSize();
  EXPECT_EQ(tail->getPosition(), Vec2(iconSize.width / 2, iconSize.height / 2));

  // The flight is still unpaid at 1.6 s. The whole amount arrives in one step by 1.65 s, together
  // with the second "coin add.mp3", and both globals are set with it.
  advanceTo(t0 + 1.6);
  EXPECT_EQ(diamonds(), 5);
  EXPECT_FALSE(isCoinStringChange);
  advanceTo(t0 + 1.65);
  EXPECT_EQ(diamonds(), 15);
  EXPECT_TRUE(isCoinStringChange);
  EXPECT_EQ(whichItemScaleInOut, 1);

  const auto& record = Audio::getInstance()->getRecord();
  ASSERT_EQ(record.size(), 3u);
  EXPECT_EQ(record[0].file, "coin go.mp3");
  EXPECT_NEAR(record[0].time - t0, 0, 1e-6);
  EXPECT_EQ(record[1].file, "coin add.mp3");
  EXPECT_NEAR(record[1].time - t0, 1.45, 1e-4);
  EXPECT_EQ(record[2].file, "coin add.mp3");
  EXPECT_NEAR(record[2].time - t0, 1.65, 1e-4);

  // One more second shows that the icons are cleaned up and that nothing is credited twice.
  advance(1);
  EXPECT_TRUE(icons(popup).empty());
  EXPECT_EQ(diamonds(), 15);
}

TEST_F(RewardEffectsTest, IconsFlyToTheCounterOfTheirKind) {
  struct Case {
    int kind;
    const char* picture;
    Vec2 counter;
  };
  // Each row ties a kind to its picture and to the counter position where its icons must arrive.
  for (const Case& c : {Case{0, "TP_CashIcon.png", {243, 1005}}, Case{1, "TP_DaimondIcon.png", {531, 971}},
                        Case{2, "TP_CupanIcon.png", {531, 1015}}}) {
    SCOPED_TRACE(c.kind);
    Node* popup = Node::create();
    scene()->addChild(popup);
    double t0 = now();
    ItemGotoPanelEffect(popup, c.kind, 1, Vec2(100, 100));
    std::vector<Sprite*> flying = icons(popup);
    ASSERT_EQ(flying.size(), 3u);
    EXPECT_EQ(flying[0]->getPictureName(), c.picture);
    advanceTo(t0 + 1.4);
    // Icon 0 (z 100, last in child order) has arrived and is fading; the others still fly.
    EXPECT_EQ(flying[2]->getPosition(), c.counter);
    popup->removeFromParent();
  }
}

// With booster 0 on, a credit of 100 coins is stored as 300. The check at 1.7 s comes just after
// the landing at about 1.65 s.
TEST_F(RewardEffectsTest, CoinsAreTripledWhileBoosterZeroIsOn) {
  setTemporaryBooster(0, true);
  Node* popup = Node::create();
  scene()->addChild(popup);
  double t0 = now();
  ItemGotoPanelEffect(popup, 0, 100, Vec2(300, 500));
  advanceTo(t0 + 1.7);
  EXPECT_EQ(coins(), 300);
  EXPECT_EQ(whichItemScaleInOut, 0);
}

// The player must get the money even if the popup goes away in mid-flight. Each way of removing it
// has to pay exactly once, whether the nodes are cleaned up, just detached, kept alive by someone
// else or dropped with their scene.
TEST_F(RewardEffectsTest, RemovingTheParentEarlyCreditsOnceAndOnlyOnce) {
  struct Case {
    const char* how;
    std::function<void(Node*)> remove;
    bool atOnce;  // credited in the removing call itself
  };
  const Case cases[] = {
      {"removed with clean-up", [](Node* n) { n->removeFromParent(); }, true},
      {"removed without clean-up", [](Node* n) { n->removeFromParentAndCleanup(false); }, true},
      {"removed with clean-up, kept by the caller",
       [](Node* n) {
         // The extra reference keeps the node alive past its removal, so the credit cannot wait
         // for its destruction. The autorelease gives that reference back.
         n->retain();
         n->removeFromParent();
         n->autorelease();  // alive until the end of the next frame; its icons no longer fly
       },
       true},
      {"scene replaced", [](Node*) { Director::getInstance()->replaceScene(Scene::create()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Node* popup = Node::create();
    scene()->addChild(popup);
    double before = diamonds();
    double t0 = now();
    ItemGotoPanelEffect(popup, 2, 0, Vec2(300, 500));  // badges: nothing to see in diamonds
    ItemGotoPanelEffect(popup, 1, 10, Vec2(300, 500));
    // At 1.0 s the icons are still flying and the normal credit at about 1.65 s is not due, so
    // whatever is paid next comes from the removal.
    advanceTo(t0 + 1.0);
    // Reset here so that finding it true below proves that this credit set it.
    isCoinStringChange = false;
    c.remove(popup);
    EXPECT_EQ(diamonds(), c.atOnce ? before + 10 : before);
    advance(0.1);
    EXPECT_EQ(diamonds(), before + 10);
    EXPECT_TRUE(isCoinStringChange);
    EXPECT_EQ(whichItemScaleInOut, 1);
    // Goes well past the normal landing time, where a leftover action would pay a second time.
    advance(3);
    EXPECT_EQ(diamonds(), before + 10);
  }
}

// Kind 5 matches no currency. Neither the credit nor the debit may touch a total, and no counter
// is told to pulse even after the usual landing time.
TEST_F(RewardEffectsTest, UnknownKindMovesNoMoney) {
  Node* popup = Node::create();
  scene()->addChild(popup);
  double t0 = now();
  ItemGotoPanelEffect(popup, 5, 10, Vec2(300, 500));
  ItemBackToPanelEffect(popup, 5, 10, Vec2(300, 500));
  advanceTo(t0 + 2);
  EXPECT_EQ(coins(), 0);
  EXPECT_EQ(diamonds(), 0);
  EXPECT_EQ(Settings::getInstance()->getDoubleForKey("GameTotalCupan"), 0);
  EXPECT_EQ(whichItemScaleInOut, -1);
}

// The debit runs the other way round: 150 drops to 50 inside the call, before any frame, and the
// icons are for show. They start at the diamond counter, where the credit's icons end.
TEST_F(RewardEffectsTest, DebitIsImmediateAndTheIconsFlyFromTheCounter) {
  INCTotalDiamond(150);
  Node* popup = Node::create();
  scene()->addChild(popup);
  Audio::getInstance()->clearRecord();
  double t0 = now();
  ItemBackToPanelEffect(popup, 1, 100, Vec2(320, 400));
  EXPECT_EQ(diamonds(), 50);
  EXPECT_TRUE(isCoinStringChange);
  std::vector<Sprite*> flying = icons(popup);
  ASSERT_EQ(flying.size(), 3u);
  EXPECT_EQ(flying[0]->getPosition(), Vec2(531, 971));
  ASSERT_NE(burst(popup), nullptr);
  EXPECT_EQ(burst(popup)->getPosition(), Vec2(531, 971));
  advanceTo(t0 + 1.7);
  EXPECT_EQ(diamonds(), 50);
  // Still -1 after the flight: a debit sets no counter to pulse. The lone start sound below
  // likewise shows that no landing sound is played.
  EXPECT_EQ(whichItemScaleInOut, -1);
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"coin go.mp3"});
  EXPECT_TRUE(icons(popup).empty());
}

TEST_F(RewardEffectsTest, BurstParticleByParityAndRemovedWhenDone) {
  struct Case {
    uint32_t draw;
    const char* file;
  };
  // The burst picks its file by the parity of a random draw: odd 7 gives the round one, even 8 the
  // plain one.
  for (const Case& c : {Case{7, "CoinGenParticleRound.plist"}, Case{8, "CoinGenParticle.plist"}}) {
    SCOPED_TRACE(c.draw);
    // Feeds the next random draw, so it must be set before the effect starts.
    script({c.draw});
    Node* popup = Node::create();
    scene()->addChild(popup);
    ItemGotoPanelEffect(popup, 0, 1, Vec2(10, 10));
    ParticleSystem* particles = burst(popup);
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getFileName(), c.file);
    EXPECT_TRUE(particles->isAutoRemoveOnFinish());
    // Long enough for the particles to finish, after which the auto-remove flag must have taken
    // the node off the popup.
    advance(10);
    EXPECT_EQ(burst(popup), nullptr);
    popup->removeFromParent();
  }
}

// The caller passes the bare number and the plus sign is added here. The label begins flat, at
// half width and no height, grows to full size as it rises, and removes itself.
TEST_F(RewardEffectsTest, MsgPrintShowsAPlusAndRisesAway) {
  Node* parent = Node::create();
  scene()->addChild(parent);
  double t0 = now();
  MsgPrint(parent, "5", Vec2(100, 200));
  ASSERT_EQ(parent->getChildrenCount(), 1u);
  auto* label = dynamic_cast<Label*>(parent->getChildren()[0]);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "+5");
  EXPECT_EQ(label->getFontName(), "ARLRDBD.TTF");
  EXPECT_EQ(label->getFontSize(), 46);
  EXPECT_EQ(label->getTextColor(), Color4B::YELLOW);
  EXPECT_EQ(label->getOutlineSize(), 2);
  EXPECT_EQ(label->getOutlineColor(), Color4B::BLACK);
  EXPECT_EQ(label->getLocalZOrder(), 201);
  EXPECT_EQ(label->getGlobalZOrder(), 10);
  EXPECT_EQ(label->getScaleX(), 0.5f);
  EXPECT_EQ(label->getScaleY(), 0);
  advanceTo(t0 + 1.3);
  // The label has risen 140 from its start: 200 + 140 = 340.
  EXPECT_NEAR(label->getPositionY(), 340, 1e-3);
  EXPECT_EQ(label->getScale(), 1);
  // The label is still there at 1.59 s and gone at 1.61 s, which puts its end at about 1.6 s.
  advanceTo(t0 + 1.59);
  EXPECT_EQ(parent->getChildrenCount(), 1u);
  advanceTo(t0 + 1.61);
  EXPECT_EQ(parent->getChildrenCount(), 0u);
}

}  // namespace
