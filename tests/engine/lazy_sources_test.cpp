// A lazy source sets a node's properties only when they are read or written. Whatever is read must
// be what setting them in every frame gives: every getter and setter settles the node first, the
// tweens it is owed win over the source as they do when both set the node in a frame, and a node
// freed while owed is forgotten.
#include "engine/lazy_sources.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "tests/support/engine_test.h"
#include "tests/support/float_bits.h"

namespace stage {
namespace {

using test::EngineTest;

// Sets what a per-frame call-back would have set, when asked: each note replaces the last.
class Source final : public LazySource {
 public:
  using Set = std::function<void(Node*, double)>;
  Source(Node* node, Set set, uint32_t key = 7) : node_(node), set_(std::move(set)), key_(key) {
    LazySources::enlist(node, this, key);
  }
  ~Source() {
    if (node_) LazySources::release(node_, this);
  }
  void note(double t) {
    LazySources::owe(node_);  // may settle what is owed at the last time
    owes_ = true;
    at_ = t;
  }
  void settle(Node* node, uint32_t key) override {
    EXPECT_EQ(node, node_);
    EXPECT_EQ(key, key_);
    ++settled;
    if (!owes_) return;
    owes_ = false;
    set_(node, at_);
  }
  void forget(uint32_t key) override {
    EXPECT_EQ(key, key_);
    node_ = nullptr;
    ++forgotten;
  }
  int settled = 0, forgotten = 0;

 private:
  Node* node_;
  Set set_;
  uint32_t key_;
  double at_ = 0;
  bool owes_ = false;
};

class LazySourcesTest : public EngineTest {};

// Each getter and setter, first on a node that is owed: the source has set the node before.
TEST_F(LazySourcesTest, EveryGetterAndSetterSettlesTheNodeFirst) {
  SpriteFrame* a = SpriteFrame::create(nullptr, Rect(0, 0, 30, 20));
  SpriteFrame* b = SpriteFrame::create(nullptr, Rect(4, 5, 70, 10), true, Vec2(2, 1), Size(72, 12));
  a->setName("a.png");
  b->setName("b.png");
  a->retain();
  b->retain();
  struct Use {
    const char* what;
    std::function<void(Sprite*)> use;
  };
  const std::vector<Use> uses = {
      {"position", [](Sprite* s) { s->getPosition(); }},
      {"x", [](Sprite* s) { s->getPositionX(); }},
      {"scale", [](Sprite* s) { s->getScale(); }},
      {"scale y", [](Sprite* s) { s->getScaleY(); }},
      {"rotation", [](Sprite* s) { s->getRotation(); }},
      {"opacity", [](Sprite* s) { s->getOpacity(); }},
      {"displayed opacity", [](Sprite* s) { s->getDisplayedOpacity(); }},
      {"colour", [](Sprite* s) { s->getColor(); }},
      {"displayed colour", [](Sprite* s) { s->getDisplayedColor(); }},
      {"content size", [](Sprite* s) { s->getContentSize(); }},
      {"placement stamp", [](Sprite* s) { s->getPlacementStamp(); }},
      {"transform", [](Sprite* s) { s->getNodeToParentTransform(); }},
      {"bounding box", [](Sprite* s) { s->getBoundingBox(); }},
      {"to the world by the anchor", [](Sprite* s) { s->convertToWorldSpaceAR(Vec2()); }},
      {"to the node by the anchor", [](Sprite* s) { s->convertToNodeSpaceAR(Vec2()); }},
      {"a child's world transform", [](Sprite* s) { s->getChildren()[0]->getNodeToWorldTransform(); }},
      {"texture", [](Sprite* s) { s->getTexture(); }},
      {"frame", [](Sprite* s) { s->getSpriteFrame(); }},
      {"frame shown", [b](Sprite* s) { s->isFrameDisplayed(b); }},
      {"texture rect", [](Sprite* s) { s->getTextureRect(); }},
      {"rect turned", [](Sprite* s) { s->isTextureRectRotated(); }},
      {"frame offset", [](Sprite* s) { s->getFrameOffset(); }},
      {"picture name", [](Sprite* s) { s->getPictureName(); }},
      {"picture missing", [](Sprite* s) { s->isPictureMissing(); }},
      {"program", [](Sprite* s) { s->getProgramState(); }},
      {"set position", [](Sprite* s) { s->setPosition(1, 2); }},
      {"set scale", [](Sprite* s) { s->setScale(3); }},
      {"set rotation", [](Sprite* s) { s->setRotation(4); }},
      {"set opacity", [](Sprite* s) { s->setOpacity(5); }},
      {"set colour", [](Sprite* s) { s->setColor(Color3B(1, 2, 3)); }},
      {"set content size", [](Sprite* s) { s->setContentSize(Size(6, 7)); }},
      {"set frame", [a](Sprite* s) { s->setSpriteFrame(a); }},
      {"set texture rect", [](Sprite* s) { s->setTextureRect(Rect(1, 1, 8, 9)); }},
  };
  for (const Use& u : uses) {
    Sprite* s = Sprite::createWithSpriteFrame(a);
    s->addChild(Node::create());
    scene()->addChild(s);
    Source source(s, [b](Node* n, double t) {
      auto* sprite = static_cast<Sprite*>(n);
      sprite->setSpriteFrame(b);
      sprite->setRotation(static_cast<float>(t));
    });
    source.note(33);
    u.use(s);
    EXPECT_EQ(source.settled, 1) << u.what;
    // The source's sets came first: a setter's value stands, and what it left alone is the source's.
    s->setRotation(s->getRotation());
    EXPECT_EQ(source.settled, 1) << u.what << ": settled once";
    EXPECT_EQ(s->getRotation(), std::string(u.what) == "set rotation" ? 4 : 33) << u.what;
    EXPECT_EQ(s->getPictureName(), std::string(u.what) == "set frame" ? "a.png" : "b.png") << u.what;
    s->removeFromParent();
  }
  a->release();
  b->release();
}

// A per-frame call-back turns and moves the node; tweens on the same node drive the turn and the
// move at times, stop, and start again. Set in every frame or settled when read (now and then,
// and from inside the action pass), every value read is the same, bit for bit.
TEST_F(LazySourcesTest, TweensOnTheSamePropertiesWinAsWhenSetInEveryFrame) {
  auto run = [this](bool lazy) {
    std::map<int, std::string> looks;
    int frame = 0;
    Node* clock = Node::create();
    scene()->addChild(clock);
    Node* n = Node::create();
    scene()->addChild(n);
    auto look = [&looks, &frame, n](const char* where) {
      looks[frame] += std::string(where) + hex(n->getRotation()) + "," + hex(n->getPositionX()) + "," +
                      hex(n->getPositionY()) + " ";
    };
    auto set = [](Node* node, double t) {
      node->setRotation(static_cast<float>(t * 40));
      node->setPosition(static_cast<float>(t), 3);
    };
    Source source(n, set);
    auto elapsed = std::make_shared<double>(0);
    clock->schedule(
        [&source, lazy, n, set, elapsed](float dt) {
          *elapsed += dt;
          if (lazy) source.note(*elapsed);
          else set(n, *elapsed);
        },
        "clock");
    Node* after = Node::create();  // its actions run after the node's in the pass
    scene()->addChild(after);
    after->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { look("pass "); }))));
    auto tweens = [n] {
      n->runAction(RepeatForever::create(
          Sequence::create(RotateTo::create(0.7f, 90), DelayTime::create(0.4f), MoveTo::create(0.5f, Vec2(200, 50)))));
    };
    tweens();
    for (frame = 1; frame <= 600; ++frame) {
      if (frame == 250) n->stopAllActions();
      if (frame == 330) tweens();
      if (frame == 420) n->runAction(RotateBy::create(0.9f, 400));
      director()->tick(frame % 5 == 0 ? 1.0f / 30 : 1.0f / 60);
      if (frame % 23 == 0 || frame == 250 || frame == 331) look("");
    }
    clock->unscheduleAllCallbacks();
    n->stopAllActions();
    after->stopAllActions();
    scene()->removeAllChildren();
    return looks;
  };
  const auto everyFrame = run(false);
  const auto settled = run(true);
  ASSERT_GT(everyFrame.size(), 30u);
  EXPECT_EQ(settled, everyFrame);
}

TEST_F(LazySourcesTest, ANodeFreedWhileOwedIsForgottenAndAnEndedSourceLeavesWhatItOwed) {
  const size_t known = LazySources::count();
  Node* n = Node::create();
  scene()->addChild(n);
  {
    auto set = [](Node* node, double t) { node->setRotation(static_cast<float>(t)); };
    Source first(n, set, 1);
    Source second(n, [](Node* node, double t) { node->setRotation(node->getRotation() + static_cast<float>(t)); }, 2);
    EXPECT_EQ(LazySources::count(), known + 1);
    first.note(10);
    second.note(5);
    EXPECT_EQ(n->getRotation(), 15);  // in the order they were enlisted
    first.note(20);
    tickFrames(3);
    second.note(1);
  }
  // The first to end settled both, in order.
  EXPECT_EQ(LazySources::count(), known);
  EXPECT_EQ(n->getRotation(), 21);

  auto* source = new Source(n, [](Node* node, double t) { node->setScale(static_cast<float>(t)); });
  source->note(2);
  n->removeFromParent();  // freed while owed
  EXPECT_EQ(source->forgotten, 1);
  EXPECT_EQ(source->settled, 0);
  EXPECT_EQ(LazySources::count(), known);
  delete source;  // touches nothing
}

}  // namespace
}  // namespace stage
