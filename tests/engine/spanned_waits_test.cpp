// A sequence or repeat of pure tweens and delays waits unstepped across its members' ends. Every
// value read, whenever and from wherever, and every call-back's frame must be bit for bit what
// stepping every action in every frame gives: each composite below runs once stepped in every
// frame and once waiting, under several patterns of frame times, read in every frame, now and then
// or from other entries' call-backs inside the pass, through writes of other code, a second
// action on the same property, pauses, removals and stops.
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

// Marks the composite alone, so stopActionByTag() can end it while other actions on the node go
// on.
constexpr int kTag = 71;

// Floats are written through hex() and not as rounded decimals, so a difference in the last bit
// shows. The count of running actions is included because an action that ends in the wrong frame
// may leave every value right.
std::string look(const Node* n) {
  const Color3B c = n->getColor();
  // Null for a plain node, in which case the percentage is left out.
  const auto* bar = dynamic_cast<const ProgressTimer*>(n);
  return (bar ? "p" + hex(bar->getPercentage()) + " " : std::string()) + hex(n->getPositionX()) + "," + hex(n->getPositionY()) + " s" + hex(n->getScaleX()) + "," +
         hex(n->getScaleY()) + " r" + hex(n->getRotation()) + " o" + std::to_string(n->getOpacity()) + " c" +
         std::to_string(c.r) + "." + std::to_string(c.g) + "." + std::to_string(c.b) + " n" +
         std::to_string(n->getNumberOfRunningActions());
}

using Mark = std::function<void(const char*)>;

// make returns the action without running it. It may also run a companion action on the node
// itself, and that one gets no tag.
struct Composite {
  const char* name;
  std::function<Action*(Node* n, const Mark& mark)> make;
  bool bar = false;  // on a progress bar
};

// The action keeps its own copy of mark but only the bare pointer what, so pass string literals.
// The copied function still refers to locals of run(), so the action must not fire after run() has
// returned.
FiniteTimeAction* Call(const Mark& mark, const char* what) {
  return CallFunc::create([mark, what] { mark(what); });
}

const std::vector<Composite>& composites() {
  // The list is built once, but make is called for every start, so no action object is shared
  // between runs.
  static const std::vector<Composite> all = {
      {"an endless pulse",
       [](Node*, const Mark&) {
         return RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f)));
       }},
      {"three scales and an eased one, then a call-back that moves the node",
       [](Node* n, const Mark& mark) {
         return Sequence::create(ScaleTo::create(0.15f, 1.2f), ScaleTo::create(0.15f, 0.9f), ScaleTo::create(0.15f, 1.1f),
                                 EaseBackIn::create(ScaleTo::create(0.2f, 0.0f)), CallFunc::create([n, mark] {
                                   // A call-back in the wrong frame shows twice, in the mark and
                                   // in the position it changes.
                                   mark("scaled");
                                   n->setPosition(n->getPosition() + Vec2(3, 1));
                                 }),
                                 ScaleTo::create(0.5f, 1.0f));
       }},
      {"a blink between call-backs, again and again",
       [](Node*, const Mark& mark) {
         // Each fade takes less than four frames at 60 a second, so the member ends fall between
         // frames. Ten of them, 0.6 s, lie between the two marks.
         return RepeatForever::create(Sequence::create(
             Call(mark, "blink"), Repeat::create(Sequence::create(FadeTo::create(0.06f, 0), FadeTo::create(0.06f, 255)), 5),
             Call(mark, "blinked"), DelayTime::create(0.45f)));
       }},
      {"nested sequences of moves and delays",
       [](Node*, const Mark& mark) {
         // "moved" is due after 1.5 s: 0.55 for the first pair, 0.6 for the second and 0.35 for
         // the delay.
         return Sequence::create(Sequence::create(MoveTo::create(0.3f, Vec2(40, 7)), MoveTo::create(0.25f, Vec2(-9, 60))),
                                 Sequence::create(MoveTo::create(0.4f, Vec2(300, 2)), DelayTime::create(0.2f)),
                                 DelayTime::create(0.35f), Call(mark, "moved"), MoveTo::create(1.0f, Vec2(0, 0)),
                                 Repeat::create(Sequence::create(MoveTo::create(0.07f, Vec2(5, 5)), MoveTo::create(0.09f, Vec2(-5, 3))), 60));
       }},
      {"relative scales and turns that build on each other",
       [](Node*, const Mark& mark) {
         // A relative action starts from the value it finds, so one wrong bit at a member's end
         // carries into those that follow. Undisturbed, thirty rounds multiply the scale by about
         // 1.63.
         return Sequence::create(
             Repeat::create(Sequence::create(ScaleBy::create(0.1f, 1.07f), ScaleBy::create(0.13f, 0.95f),
                                             RotateBy::create(0.0f, 3)),
                            30),
             Call(mark, "grown"),
             RepeatForever::create(Sequence::create(RotateBy::create(0.21f, 17), RotateBy::create(0.08f, -5))));
       }},
      {"members shorter than a frame",
       [](Node*, const Mark&) {
         // The first four members take 0.021 s together, little more than one frame at 60 a
         // second, so a single frame has to start and end several of them, one without any length.
         return RepeatForever::create(Sequence::create(FadeTo::create(0.006f, 10), FadeTo::create(0.011f, 250),
                                                       FadeTo::create(0.0f, 128), DelayTime::create(0.004f),
                                                       FadeTo::create(0.03f, 60)));
       }},
      {"a spawn between scales",
       [](Node*, const Mark& mark) {
         // The spawn lasts as long as its longer member, 0.4 s. Its scale is done after 0.25 s and
         // has to hold 1.0 for the rest.
         return RepeatForever::create(Sequence::create(
             ScaleTo::create(0.3f, 2.0f), Spawn::create(ScaleTo::create(0.25f, 1.0f), FadeTo::create(0.4f, 30)),
             ScaleTo::create(0.2f, 1.5f), FadeTo::create(0.2f, 255), Call(mark, "spawned")));
       }},
      {"an eased sequence",
       [](Node*, const Mark&) {
         // The easing bends the time handed to the whole sequence, so even steady frames move the
         // inner tweens by uneven amounts.
         return RepeatForever::create(
             EaseSineInOut::create(Sequence::create(MoveTo::create(0.5f, Vec2(90, 0)), MoveTo::create(0.5f, Vec2(0, 40)))));
       }},
      {"tweens after a delay and after tweens of another property",
       [](Node*, const Mark&) {
         // A ScaleTo takes its start value when its turn comes, not when the sequence is built, so
         // whatever was written to the scale in the meantime must be what it starts from.
         return RepeatForever::create(Sequence::create(DelayTime::create(0.3f), ScaleTo::create(0.5f, 2.0f),
                                                       RotateTo::create(0.4f, 90), ScaleTo::create(0.2f, 1.0f),
                                                       RotateTo::create(0.3f, 0)));
       }},
      // Started carried, the scales would read what the long scale last set, not what it set in that frame.
      {"scales after a delay and after a move, beside a long scale",
       [](Node* n, const Mark&) {
         // Added to the node before the composite and without a tag, so stopping by tag leaves it
         // running. Each later start adds another one.
         n->runAction(ScaleTo::create(4.0f, 3.0f));
         return RepeatForever::create(Sequence::create(DelayTime::create(0.3f), ScaleTo::create(0.5f, 2.0f),
                                                       MoveTo::create(0.4f, Vec2(9, 9)), ScaleTo::create(0.2f, 1.0f)));
       }},
      {"two pulses on one property",
       [](Node* n, const Mark&) {
         // The rounds take 0.3 s and 0.4 s and so keep shifting against each other. Both write the
         // scale, and the later one in a frame decides what is read.
         n->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.13f, 0.7f), ScaleTo::create(0.17f, 1.3f))));
         return RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f)));
       }},
      {"tints, then a call-back",
       [](Node*, const Mark& mark) {
         // From 200, 10, 90 the relative tint leads to 150, 110, 97, so its result depends on the
         // exact colour the tint before it left.
         return Sequence::create(
             Repeat::create(Sequence::create(TintTo::create(0.3f, 200, 10, 90), TintBy::create(0.2f, -50, 100, 7),
                                             TintTo::create(0.25f, 0, 255, 255)),
                            8),
             Call(mark, "tinted"), FadeOut::create(1.5f), FadeIn::create(0.5f));
       }},
      {"a bar filled in halves, beside a longer fill",
       [](Node* n, const Mark&) {
         // The long fill lasts 3 s against 1.1 s for a round of the composite. During the round's
         // delay of 0.1 s it is the only one to write the percentage.
         n->runAction(ProgressTo::create(3.0f, 90));
         return RepeatForever::create(Sequence::create(ProgressFromTo::create(0.35f, 0, 50), ProgressFromTo::create(0.35f, 50, 100),
                                                       ProgressTo::create(0.3f, 20), DelayTime::create(0.1f)));
       },
       true},
      {"delays only, then a call-back",
       [](Node*, const Mark& mark) {
         // No property changes here, so only the frame of the call-back, due every 0.75 s, can
         // give a difference away.
         return RepeatForever::create(
             Sequence::create(DelayTime::create(0.25f), DelayTime::create(0.5f), DelayTime::create(0.0f), Call(mark, "waited")));
       }},
  };
  return all;
}

// dt must depend on the frame number alone, because the stepped and the waiting run each ask for
// the times anew and have to get the same ones.
struct Frames {
  const char* name;
  std::function<float(int frame)> dt;
};

const std::vector<Frames>& patterns() {
  static const std::vector<Frames> all = {
      {"60 a second", [](int) { return 1.0f / 60; }},
      // Too long for a span of 60ths: each of them ends the wait.
      {"60 a second and a 30th every seventh frame", [](int f) { return f % 7 == 0 ? 1.0f / 30 : 1.0f / 60; }},
      {"a steady time that is no power of two", [](int) { return 0.0173f; }},
      {"uneven frames",
       [](int f) {
         // Includes a frame in which no time passes, and one of a third of a second, which is
         // longer than many members.
         static const float dts[] = {1.0f / 60, 0.1f, 1e-3f, 1.0f / 30, 0.333333f, 0.0f};
         return dts[f % 6];
       }},
      {"a long frame now and then", [](int f) { return f % 50 == 0 ? 2.5f : 1.0f / 60; }},
  };
  return all;
}

// EveryFrame reads after each tick. NowAndThen leaves long stretches unread, so a value must be
// right after a wait nobody looked into. InThePass reads from other nodes' actions while the
// actions are being run.
enum class Reads { EveryFrame, NowAndThen, InThePass };

class SpannedWaitsTest : public EngineTest {
 protected:
  void TearDown() override {
    // run() changes this switch on the action manager, so it is set back to waiting before the
    // base class tears down.
    director()->getActionManager()->setTweensWait(true);
    EngineTest::TearDown();
  }

  // What a run showed, by frame: the node as read, and the call-backs.
  std::map<int, std::string> run(const Composite& c, const Frames& frames, bool wait, Reads reads) {
    // Set before any action of this run starts, so the whole run goes one way.
    director()->getActionManager()->setTweensWait(wait);
    std::map<int, std::string> seen;
    int frame = 0;
    Node* before = Node::create();  // its entry comes before the tweened node's in the pass
    scene()->addChild(before);
    Node* n = c.bar ? static_cast<Node*>(ProgressTimer::create(Sprite::create())) : Node::create();
    scene()->addChild(n);
    // Keeps the node alive while it is off the scene, from frame 420 to 480, and until the last
    // lines of this method.
    n->retain();
    Node* after = Node::create();
    scene()->addChild(after);
    // frame is looked up when the mark is made, so a call-back is filed under the frame in which
    // it ran.
    const Mark mark = [&](const char* what) { seen[frame] += std::string(" !") + what; };
    auto start = [&] {
      Action* a = c.make(n, mark);
      a->setTag(kTag);
      n->runAction(a);
    };
    // This reader runs ahead of the tweened node's turn, so it has to see what the frame before
    // left, even if the tween has waited since.
    if (reads == Reads::InThePass)
      before->runAction(RepeatForever::create(
          Sequence::create(CallFunc::create([&, n] { seen[frame] += " |" + look(n); }), DelayTime::create(0.05f))));
    // Gives this node an entry ahead of the tweened one in every read mode, also where no reader
    // was started on it.
    before->runAction(DelayTime::create(0));
    start();
    // This reader comes after the node's turn and so has to see the value of the current frame.
    if (reads == Reads::InThePass)
      after->runAction(RepeatForever::create(
          Sequence::create(DelayTime::create(0.11f), CallFunc::create([&, n] { seen[frame] += " /" + look(n); }))));
    for (frame = 1; frame <= 800; ++frame) {
      // These changes come between two ticks, so a wait under way is cut at a frame boundary.
      switch (frame) {
        case 150:  // other code writes what the tweens drive
          // The new values are worked out from what the getters return. A wrong read during a wait
          // would therefore live on in what follows.
          n->setScale(n->getScaleX() * 0.5f);
          n->setOpacity(static_cast<uint8_t>(n->getOpacity() / 2));
          n->setPosition(n->getPosition() + Vec2(11, -4));
          n->setRotation(n->getRotation() + 7);
          n->setColor(Color3B(1, 2, 3));
          break;
        case 230:  // other actions on the properties, for a while: stepped in every frame, and waiting
          n->runAction(Spawn::create(ScaleTo::create(0.7f, 3.0f), FadeTo::create(0.5f, 40), MoveBy::create(0.6f, Vec2(5, 5))));
          break;
        // Unlike the spawn of frame 230, these are plain tweens that can wait themselves. At 60 a
        // second that spawn, 0.7 s long, is still running when they join after 20 frames.
        case 250:
          n->runAction(ScaleTo::create(1.3f, 0.4f));
          n->runAction(FadeTo::create(1.1f, 99));
          n->runAction(RotateBy::create(0.9f, 30));
          break;
        // The 60 frames until the resume must not count towards a wait that was under way.
        case 300: n->pause(); break;
        case 360: n->resume(); break;
        // Without cleanup the actions stay with the node and go on when it is added again at frame
        // 480.
        case 420: n->removeFromParentAndCleanup(false); break;
        case 480: scene()->addChild(n); break;
        case 560: n->stopActionByTag(kTag); break;
        case 600: start(); break;
        case 700:
          // Also ends companion actions and what earlier frames added, so this start is on a node
          // with nothing running, unlike the one at frame 600.
          n->stopAllActions();
          start();
          break;
        default: break;
      }
      director()->tick(frames.dt(frame));
      // InThePass is absent because its readers have already written to seen. The last frame is
      // named apart, as 800 is not a multiple of 37.
      if (reads == Reads::EveryFrame || (reads == Reads::NowAndThen && (frame % 37 == 0 || frame == 800)))
        seen[frame] += look(n);
    }
    // The call-backs refer to seen and frame, so none of the three nodes may stay in the scene
    // once this method returns.
    n->removeFromParent();
    n->release();
    before->removeFromParent();
    after->removeFromParent();
    return seen;
  }
};

TEST_F(SpannedWaitsTest, WhatIsReadAndCalledIsWhatSteppingEveryFrameGives) {
  for (const Composite& c : composites()) {
    for (const Frames& frames : patterns()) {
      for (Reads reads : {Reads::EveryFrame, Reads::NowAndThen, Reads::InThePass}) {
        SCOPED_TRACE(std::string(c.name) + ", " + frames.name + ", reads " + std::to_string(static_cast<int>(reads)));
        const auto stepped = run(c, frames, false, reads);
        const auto waited = run(c, frames, true, reads);
        // Two empty maps would be equal and prove nothing.
        ASSERT_FALSE(stepped.empty());
        ASSERT_EQ(waited.size(), stepped.size());
        // With equal sizes, finding every stepped frame in waited rules out extra ones. A frame
        // that is missing makes at() throw, which fails the test.
        for (const auto& [f, want] : stepped) ASSERT_EQ(waited.at(f), want) << "frame " << f;
      }
    }
  }
}

// The steps a composite costs at 60 frames a second: one where a member is not a pure tween or
// delay (and at the end), none at the ends of those that are.
TEST_F(SpannedWaitsTest, MemberEndsOfPureTweensAndDelaysCostNoStep) {
  // most is an upper limit and not an exact count. The pulse has 50 rounds and 100 member ends in
  // its 20 s, yet may cost 2 steps.
  struct Case {
    const char* name;
    std::function<Action*()> make;
    float seconds;
    int most;  // steps in that time
  };
  const std::vector<Case> cases = {
      {"an endless pulse of 0.4 s",
       [] { return RepeatForever::create(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f))); },
       20, 2},
      {"four scales, the last eased",
       [] {
         return Sequence::create(ScaleTo::create(0.15f, 1.2f), ScaleTo::create(0.15f, 0.9f), ScaleTo::create(0.15f, 1.1f),
                                 EaseBackIn::create(ScaleTo::create(0.2f, 0.0f)));
       },
       1, 2},
      {"a blink of ten fades between call-backs",
       [] {
         return Sequence::create(CallFunc::create([] {}),
                                 Repeat::create(Sequence::create(FadeTo::create(0.06f, 0), FadeTo::create(0.06f, 255)), 5),
                                 CallFunc::create([] {}));
       },
       1, 3},
      {"endless moves in nested repeats",
       [] {
         return RepeatForever::create(Sequence::create(
             Repeat::create(Sequence::create(MoveTo::create(0.1f, Vec2(3, 0)), MoveTo::create(0.1f, Vec2(0, 0))), 3),
             MoveTo::create(0.3f, Vec2(-2, 1))));
       },
       30, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = Node::create();
    scene()->addChild(n);
    n->runAction(c.make());
    // The counter runs on across cases, so each case measures a difference.
    const uint64_t before = director()->getActionManager()->stepsMade();
    advance(c.seconds);
    EXPECT_LE(director()->getActionManager()->stepsMade() - before, static_cast<uint64_t>(c.most));
    // An endless action left on the scene would add its steps to the next case.
    n->removeFromParent();
  }
}

}  // namespace
}  // namespace stage
