// Frame animations wait unstepped between their frame changes. Every sprite must show, in every
// frame and when read from inside the frame's pass, bit for bit the picture that stepping every
// action in every frame shows: a cast of animations (frame counts, delay units, passes, frame
// slots that are not multiples of the frame time, slots the frame time hits exactly) under every
// kind of composition plays once stepped and once waiting, through pauses, exits, stops, frees
// and pictures set by other code, at frame times of several kinds.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/director.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"
#include "tests/support/engine_test.h"
#include "tests/support/float_bits.h"

namespace stage {
namespace {

using test::EngineTest;

struct Clip {
  const char* name;
  std::vector<float> units;  // a frame per entry
  float delay;
  unsigned loops;
  bool restore;
};

const std::vector<Clip>& clips() {
  static const std::vector<Clip> all = {
      {"four slots of 0.1 s", {1, 1, 1, 1}, 0.1f, 1, false},
      {"uneven units, three passes", {1, 2.5f, 0.5f, 3}, 0.07f, 3, false},
      // The frame time of 1/64 ends these slots exactly, where t and the starts round each their way.
      {"five slots of 1/16 s, twice", {1, 1, 1, 1, 1}, 0.0625f, 2, false},
      {"seven slots of 3/64 s, three times", {1, 1, 1, 1, 1, 1, 1}, 0.046875f, 3, false},
      {"slots of no length", {1, 0, 2, 0}, 0.05f, 2, false},
      {"one frame, passed seven times", {1}, 0.2f, 7, false},
      {"the drip's nineteen slots", std::vector<float>(19, 1.0f), 0.065f, 1, false},
      {"restores the picture it found", {1, 1, 1}, 0.15f, 2, true},
      {"starts that go back", {1, -0.5f, 2}, 0.1f, 1, false},
      {"long slots", {1, 2, 1}, 9.0f, 2, false},
      {"slots shorter than a frame, many passes", {1, 1, 1}, 0.004f, 400, false},
  };
  return all;
}

struct Wrap {
  const char* name;
  std::function<Action*(Animate* a, CallFunc* mark)> make;
};

const std::vector<Wrap>& wraps() {
  static const std::vector<Wrap> all = {
      {"alone", [](Animate* a, CallFunc*) { return a; }},
      {"endless", [](Animate* a, CallFunc*) { return RepeatForever::create(a); }},
      {"grown, played, shrunk",
       [](Animate* a, CallFunc* m) { return Sequence::create(ScaleTo::create(0.2f, 1), a, ScaleTo::create(0, 0), m); }},
      {"repeated three times", [](Animate* a, CallFunc* m) { return Sequence::create(Repeat::create(a, 3), m); }},
      {"beside a move", [](Animate* a, CallFunc* m) {
         return Sequence::create(Spawn::create(a, MoveTo::create(1.1f, Vec2(40, 9))), m);
       }},
      {"endlessly after a delay and a mark",
       [](Animate* a, CallFunc* m) { return RepeatForever::create(Sequence::create(DelayTime::create(0.3f), m, a)); }},
  };
  return all;
}

struct Pattern {
  const char* name;
  std::vector<float> dts;  // cycled
  int frames;
  int fewer;  // the stepped run's updates are more than this many times the waiting one's
};

const std::vector<Pattern>& patterns() {
  static const std::vector<Pattern> all = {
      {"steady 60 frames a second", {1.0f / 60}, 2400, 3},
      {"steady 64 frames a second", {1.0f / 64}, 2400, 3},
      {"the host's 60 with a 30 every seventh", {1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 30}, 2400, 3},
      {"uneven frames", {1.0f / 60, 0.1f, 1e-3f, 1.0f / 30, 0.333333f, 0.0f}, 1200, 2},
      {"a long frame now and then", {1.0f / 60, 1.0f / 60, 1.0f / 60, 4.25f}, 400, 1},
  };
  return all;
}

class AnimateWaitsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const char* names[] = {"p0.png", "p1.png", "p2.png", "p3.png", "p4.png", "p5.png", "other.png", "first.png"};
    for (int i = 0; i < 8; ++i) {
      SpriteFrame* f = SpriteFrame::create(nullptr, Rect(static_cast<float>(i), 2, 10.0f + static_cast<float>(i), 7));
      f->setName(names[i]);
      f->retain();
      pictures_.push_back(f);
    }
  }
  void TearDown() override {
    director()->getActionManager()->setTweensWait(true);
    Animate::setFramesWait(true);
    for (SpriteFrame* f : pictures_) f->release();
    pictures_.clear();
    EngineTest::TearDown();
  }

  Animation* animationOf(const Clip& c) {
    Animation* a = Animation::create();
    for (size_t i = 0; i < c.units.size(); ++i) a->addAnimationFrame(AnimationFrame::create(pictures_[i % 6], c.units[i]));
    a->setDelayPerUnit(c.delay);
    a->setLoops(c.loops);
    a->setRestoreOriginalFrame(c.restore);
    return a;
  }

  // What a sprite shows of its picture, bit for bit, and what runs on it.
  static std::string look(Sprite* s) {
    if (!s) return "gone";
    const Rect& r = s->getTextureRect();
    return s->getPictureName() + " " + hex(r.origin.x) + "," + hex(r.size.width) + " s" + hex(s->getScaleX()) + " x" +
           hex(s->getPositionX()) + " n" + std::to_string(s->getNumberOfRunningActions()) +
           (s->isRunning() ? "" : " off");
  }

  struct Run {
    std::vector<std::vector<std::string>> shows;  // what every sprite showed after each frame
    std::vector<std::string> seen;                // what the pass saw and marked in each frame
    uint64_t updates = 0;                         // of the animations
  };

  // Plays every clip under every wrap, each on a sprite of its own, with events on the way.
  Run play(const Pattern& pattern, bool wait) {
    director()->getActionManager()->setTweensWait(wait);
    Animate::setFramesWait(wait);
    Run run;
    std::string* now = nullptr;
    std::vector<Sprite*> sprites;
    // Reads from inside the pass, ahead of every sprite's entry and behind it, and a picture set
    // from there.
    Node* before = Node::create();
    scene()->addChild(before);
    auto peekAll = [&](const char* tag) {
      if (!now) return;
      *now += tag;
      for (Sprite* s : sprites) *now += look(s) + ";";
    };
    before->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { peekAll("<"); }), DelayTime::create(0.37f))));
    std::vector<std::function<void()>> starts;
    std::vector<Animation*> animations;  // retained: stopped sprites play them again
    for (const Clip& c : clips())
      for (const Wrap& w : wraps()) {
        Sprite* s = Sprite::createWithSpriteFrame(pictures_[7]);
        s->retain();
        scene()->addChild(s);
        const size_t index = sprites.size();
        sprites.push_back(s);
        Animation* animation = animationOf(c);
        animation->retain();
        animations.push_back(animation);
        auto start = [&, s, animation, index, w] {
          auto mark = CallFunc::create([&, index] {
            if (now) *now += "mark " + std::to_string(index) + " ";
          });
          s->runAction(w.make(Animate::create(animation), mark));
        };
        start();
        starts.push_back(start);
      }
    Node* after = Node::create();
    scene()->addChild(after);
    after->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.29f), CallFunc::create([&] {
      peekAll(">");
      Sprite* s = sprites[(run.seen.size() * 7) % sprites.size()];
      if (s) s->setSpriteFrame(pictures_[6]);
    }))));
    before->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.41f), CallFunc::create([&] {
      Sprite* s = sprites[(run.seen.size() * 5) % sprites.size()];
      if (s) s->setSpriteFrame(pictures_[6]);
    }))));

    // Each event acts on the sprites whose index is r modulo m.
    struct Event {
      int frame, m, r;
      std::function<void(size_t i)> apply;
    };
    auto each = [&](size_t i, const std::function<void(Sprite*)>& fn) {
      if (sprites[i]) fn(sprites[i]);
    };
    const std::vector<Event> events = {
        {40, 3, 0, [&](size_t i) { each(i, [&](Sprite* s) { s->setSpriteFrame(pictures_[6]); }); }},
        {90, 4, 1, [&](size_t i) { each(i, [](Sprite* s) { s->pause(); }); }},
        {131, 4, 1, [&](size_t i) { each(i, [](Sprite* s) { s->resume(); }); }},
        {200, 5, 2, [&](size_t i) { each(i, [](Sprite* s) { s->stopAllActions(); }); }},
        {201, 5, 2, [&](size_t i) { if (sprites[i]) starts[i](); }},
        {260, 6, 3, [&](size_t i) { each(i, [](Sprite* s) { s->removeFromParentAndCleanup(false); }); }},
        {333, 6, 3, [&](size_t i) { each(i, [&](Sprite* s) { scene()->addChild(s); }); }},
        {400, 7, 4, [&](size_t i) {
           each(i, [](Sprite* s) { s->removeFromParent(); });
           if (sprites[i]) sprites[i]->release();
           sprites[i] = nullptr;
         }},
        {455, 2, 1, [&](size_t i) { each(i, [&](Sprite* s) { s->setSpriteFrame(pictures_[6]); }); }},
        {456, 9, 5, [&](size_t i) { each(i, [](Sprite* s) { s->stopAllActions(); }); }},
        {700, 8, 6, [&](size_t i) { if (sprites[i]) starts[i](); }},
    };
    const uint64_t updates = Animate::updatesMade();
    for (int f = 1; f <= pattern.frames; ++f) {
      for (const Event& e : events)
        if (e.frame == f)
          for (size_t i = static_cast<size_t>(e.r); i < sprites.size(); i += static_cast<size_t>(e.m)) e.apply(i);
      run.seen.emplace_back();
      now = &run.seen.back();
      director()->tick(pattern.dts[static_cast<size_t>(f) % pattern.dts.size()]);
      now = nullptr;
      run.shows.emplace_back();
      for (Sprite* s : sprites) run.shows.back().push_back(look(s));
    }
    run.updates = Animate::updatesMade() - updates;
    for (Sprite* s : sprites)
      if (s) {
        s->removeFromParent();
        s->release();
      }
    before->removeFromParent();
    after->removeFromParent();
    for (Animation* a : animations) a->release();
    tickFrames(1);
    return run;
  }

  std::vector<SpriteFrame*> pictures_;
};

TEST_F(AnimateWaitsTest, SpritesShowWhatSteppingEveryFrameShows) {
  for (const Pattern& p : patterns()) {
    SCOPED_TRACE(p.name);
    const Run stepped = play(p, false);
    const Run waited = play(p, true);
    ASSERT_EQ(stepped.shows.size(), waited.shows.size());
    const size_t n = wraps().size();
    for (size_t f = 0; f < stepped.shows.size(); ++f) {
      for (size_t i = 0; i < stepped.shows[f].size(); ++i)
        ASSERT_EQ(waited.shows[f][i], stepped.shows[f][i])
            << "frame " << f + 1 << ": " << clips()[i / n].name << ", " << wraps()[i % n].name;
      ASSERT_EQ(waited.seen[f], stepped.seen[f]) << "in the pass of frame " << f + 1;
    }
    // Most steps were passed over.
    EXPECT_LT(waited.updates * static_cast<uint64_t>(p.fewer), stepped.updates) << waited.updates << " of " << stepped.updates;
  }
}

// A derived animation may act in every update, so it is stepped in every frame even where the
// plain one waits.
class CountingAnimate : public Animate {
 public:
  static CountingAnimate* create(Animation* a, int* updates) {
    auto* c = new CountingAnimate();
    c->initWithAnimation(a);
    c->updates_ = updates;
    c->autorelease();
    return c;
  }
  void update(float t) override {
    ++*updates_;
    Animate::update(t);
  }

 private:
  int* updates_ = nullptr;
};

TEST_F(AnimateWaitsTest, ADerivedAnimationIsUpdatedInEveryFrame) {
  Animation* animation = animationOf({"long", {1, 1, 1}, 2.0f, 1, false});
  animation->retain();
  const std::vector<std::function<Action*(Animate*)>> wraps = {
      [](Animate* a) { return a; },
      [](Animate* a) { return RepeatForever::create(a); },
      [](Animate* a) { return Sequence::create(a, DelayTime::create(1)); },
      [](Animate* a) { return Spawn::create(a, DelayTime::create(0.5f)); },
  };
  for (size_t i = 0; i < wraps.size(); ++i) {
    int updates = 0;
    Sprite* s = Sprite::createWithSpriteFrame(pictures_[7]);
    scene()->addChild(s);
    s->runAction(wraps[i](CountingAnimate::create(animation, &updates)));
    tickFrames(300);
    EXPECT_EQ(updates, 300) << "wrap " << i;
    // And it still plays: 300 frames are 5 s, in the third slot.
    EXPECT_EQ(s->getPictureName(), "p2.png") << "wrap " << i;
    s->removeFromParent();
  }
  animation->release();
}

}  // namespace
}  // namespace stage
