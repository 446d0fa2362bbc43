// Pure tweens wait unstepped and set what they drive only when it is read or written. Whatever is
// read, and whenever, must be bit for bit what stepping every tween in every frame gives: each
// scene below runs once with tweens stepped in every frame and then with them waiting, read in
// every frame, now and then, or from inside the frame's pass, through pauses, exits, stops and
// writes of other code.
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/progress_timer.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"
#include "tests/support/engine_test.h"
#include "tests/support/float_bits.h"

namespace stage {
namespace {

using test::EngineTest;

// A node that counts the writes of its position.
class CountingNode : public Node {
 public:
  static CountingNode* create() {
    auto* n = new CountingNode();
    n->autorelease();
    return n;
  }
  void setPosition(const Vec2& p) override {
    ++writes;
    Node::setPosition(p);
  }
  int writes = 0;
};

// Everything a tween may drive, bit for bit, and what the child sees of it.
std::string look(Node* n) {
  Node* child = n->getChildren().empty() ? nullptr : n->getChildren()[0];
  std::string s = hex(n->getPositionX()) + "," + hex(n->getPositionY()) + " s" + hex(n->getScaleX()) + "," +
                  hex(n->getScaleY()) + " r" + hex(n->getRotation()) + " o" + std::to_string(n->getOpacity()) +
                  " c" + std::to_string(n->getColor().r) + "." + std::to_string(n->getColor().g) + "." +
                  std::to_string(n->getColor().b);
  if (auto* bar = dynamic_cast<ProgressTimer*>(n)) s += " p" + hex(bar->getPercentage());
  if (child) {
    const AffineTransform t = child->getNodeToWorldTransform();
    s += " child " + hex(t.a) + "," + hex(t.b) + "," + hex(t.tx) + "," + hex(t.ty) + " o" +
         std::to_string(child->getDisplayedOpacity());
  }
  return s;
}

struct TweenScene {
  const char* name;
  // Starts the tweens on n.
  std::function<void(Node* n)> start;
};

const std::vector<TweenScene>& scenes() {
  static const std::vector<TweenScene> all = {
      {"moves back and forth",
       [](Node* n) {
         n->runAction(RepeatForever::create(
             Sequence::create(MoveTo::create(2.5f, Vec2(400, 37)), MoveTo::create(1.7f, Vec2(-3, 900)))));
       }},
      {"an endless fade, cascading to the child",
       [](Node* n) {
         n->setCascadeOpacityEnabled(true);
         n->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.8f, 0), FadeTo::create(0.8f, 200))));
       }},
      {"a spawn of scale, turn and tint, then a mark",
       [](Node* n) {
         n->runAction(Sequence::create(
             Spawn::create(ScaleTo::create(3.3f, 2.5f, 0.5f), RotateBy::create(5.1f, 725), TintTo::create(4.0f, 10, 200, 90)),
             CallFunc::create([n] { n->setPosition(Vec2(5, 5)); }), RotateTo::create(2.0f, -33)));
       }},
      {"eased scales between waits",
       [](Node* n) {
         n->runAction(Repeat::create(Sequence::create(DelayTime::create(0.3f), EaseBackOut::create(ScaleTo::create(1.1f, 1.8f)),
                                                      EaseSineInOut::create(ScaleTo::create(0.9f, 0.6f))),
                                     9));
       }},
      {"a progress bar filling again and again",
       [](Node* n) {
         n->runAction(RepeatForever::create(Sequence::create(ProgressFromTo::create(2.0f, 0, 100), DelayTime::create(0.25f))));
       }},
      {"two moves on one node: the later one wins",
       [](Node* n) {
         n->runAction(MoveTo::create(6.0f, Vec2(300, 300)));
         n->runAction(MoveTo::create(4.0f, Vec2(-100, 50)));
       }},
      {"a waiting move under a relative move stepped every frame",
       [](Node* n) {
         n->runAction(MoveTo::create(7.0f, Vec2(250, -80)));
         n->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.5f, Vec2(3, 1)), MoveBy::create(0.5f, Vec2(-3, 0)))));
       }},
  };
  return all;
}

enum class Reads { EveryFrame, NowAndThen, InThePass };

// What the frames of one run showed, by frame.
using Looks = std::map<int, std::string>;

class TweenWaitsTest : public EngineTest {
 protected:
  void TearDown() override {
    director()->getActionManager()->setTweensWait(true);
    EngineTest::TearDown();
  }

  // Runs a scene for 1000 frames with events on the way, reading as told.
  Looks run(const TweenScene& sc, bool wait, Reads reads) {
    director()->getActionManager()->setTweensWait(wait);
    Looks looks;
    int frame = 0;
    Node* before = Node::create();  // its actions come before the tweened node's in the pass
    scene()->addChild(before);
    Node* n = sc.name == std::string("a progress bar filling again and again")
                  ? static_cast<Node*>(ProgressTimer::create(Sprite::create()))
                  : Node::create();
    n->setContentSize(Size(40, 20));
    n->addChild(Node::create());
    n->getChildren()[0]->setPosition(Vec2(7, 3));
    scene()->addChild(n);
    n->retain();
    Node* after = Node::create();
    scene()->addChild(after);
    if (reads == Reads::InThePass) {
      auto peek = [&, n] { looks[frame] += "|" + look(n); };
      before->runAction(RepeatForever::create(Sequence::create(CallFunc::create(peek), DelayTime::create(0.05f))));
    }
    before->runAction(DelayTime::create(0));  // so that `before` holds the first entry
    sc.start(n);
    if (reads == Reads::InThePass) {
      auto peek = [&, n] { looks[frame] += "/" + look(n); };
      after->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create(peek))));
    }
    for (frame = 1; frame <= 1000; ++frame) {
      switch (frame) {
        case 200:  // other code moves and fades the node between frames
          n->setPosition(n->getPosition() + Vec2(11, -4));
          n->setOpacity(static_cast<uint8_t>(n->getOpacity() / 2));
          break;
        case 300: n->pause(); break;
        case 360: n->resume(); break;
        case 450: n->removeFromParentAndCleanup(false); break;
        case 520: scene()->addChild(n); break;
        case 700:
          n->stopAllActions();
          sc.start(n);
          break;
        default: break;
      }
      director()->tick(frame % 7 == 0 ? 1.0f / 30 : 1.0f / 60);
      if (reads == Reads::EveryFrame || (reads == Reads::NowAndThen && (frame % 37 == 0 || frame == 1000)))
        looks[frame] += look(n);
    }
    n->removeFromParent();
    n->release();
    before->removeFromParent();
    after->removeFromParent();
    return looks;
  }
};

TEST_F(TweenWaitsTest, WhatIsReadIsWhatSteppingEveryFrameGives) {
  for (const TweenScene& sc : scenes()) {
    SCOPED_TRACE(sc.name);
    for (Reads reads : {Reads::EveryFrame, Reads::NowAndThen, Reads::InThePass}) {
      SCOPED_TRACE(static_cast<int>(reads));
      const Looks stepped = run(sc, false, reads);
      const Looks waited = run(sc, true, reads);
      ASSERT_FALSE(stepped.empty());
      EXPECT_EQ(waited, stepped);
    }
  }
}

// A stepped tween sets what it drives in every frame, one of no time too, over whatever other code
// wrote since: a waiting one must do the same, from between frames and from inside the pass.
TEST_F(TweenWaitsTest, AFrameOfNoTimeSetsOverWhatOtherCodeWrote) {
  const std::vector<float> dts = {1.0f / 60, 0.0f, 1.0f / 60, 1.0f / 60, 0.0f, 0.0f, 1.0f / 30};
  auto run = [&](bool wait, bool inThePass) {
    director()->getActionManager()->setTweensWait(wait);
    std::vector<std::string> looks;
    Node* before = Node::create();  // its actions come before the tweened node's in the pass
    scene()->addChild(before);
    Node* n = Node::create();
    scene()->addChild(n);
    auto write = [n] {
      n->setPosition(n->getPosition() + Vec2(1, -1));
      n->setOpacity(static_cast<uint8_t>(n->getOpacity() - 3));
    };
    if (inThePass) before->runAction(RepeatForever::create(Sequence::create(CallFunc::create(write), DelayTime::create(0.05f))));
    n->runAction(Sequence::create(MoveTo::create(4.0f, Vec2(300, 20)), CallFunc::create([] {})));
    n->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.7f, 10), FadeTo::create(0.7f, 250))));
    for (int frame = 1; frame <= 240; ++frame) {
      if (!inThePass && frame % 3 == 0) write();
      director()->tick(dts[static_cast<size_t>(frame) % dts.size()]);
      looks.push_back(look(n));
    }
    n->removeFromParent();
    before->removeFromParent();
    return looks;
  };
  for (bool inThePass : {false, true}) {
    SCOPED_TRACE(inThePass ? "in the pass" : "between frames");
    const std::vector<std::string> stepped = run(false, inThePass);
    const std::vector<std::string> waited = run(true, inThePass);
    ASSERT_EQ(waited.size(), stepped.size());
    for (size_t i = 0; i < stepped.size(); ++i) ASSERT_EQ(waited[i], stepped[i]) << "frame " << i + 1;
  }
}

TEST_F(TweenWaitsTest, AWaitingTweenSetsNothingUntilRead) {
  CountingNode* n = CountingNode::create();
  scene()->addChild(n);
  n->runAction(Sequence::create(MoveTo::create(10.0f, Vec2(600, 0)), CallFunc::create([] {})));
  tickFrames(300);
  EXPECT_LE(n->writes, 2);  // the first step only
  const int before = n->writes;
  EXPECT_FLOAT_EQ(n->getPositionX(), 300);  // five of ten seconds
  EXPECT_EQ(n->writes, before + 1);
  EXPECT_FLOAT_EQ(n->getPositionX(), 300);  // read again: nothing more is owed
  EXPECT_EQ(n->writes, before + 1);
  tickFrames(301);  // past the end: the last step sets the end
  EXPECT_FLOAT_EQ(n->getPositionX(), 600);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(TweenWaitsTest, ANodeFreedWhileOwedIsForgotten) {
  Node* n = Node::create();
  scene()->addChild(n);
  n->runAction(MoveTo::create(10.0f, Vec2(600, 0)));
  tickFrames(30);
  n->removeFromParent();  // freed with its owed tween; nothing touches it afterwards
  tickFrames(30);
  EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace stage
