// The walls' idle motions wait until their parts are read. Whenever a part is looked at, it must
// show bit for bit what setting every part in every frame shows: each floor below plays for
// minutes once with the motions set in every frame and once waiting, scrolled up and down so that
// walls leave and enter the window, and every node of the scene is looked at now and then, each
// time reading another of its properties first.
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "floor/idle_motions.h"
#include "tests/floor/building_fixture.h"
#include "tests/support/engine_test.h"
#include "ui/custom_actions.h"

namespace {

using stage::Node;

// What one look at a node saw: its properties, and whether its placement stamp changed since the
// last look.
struct Look {
  std::string what;
  bool moved = false;
  bool same = false;  // what it saw is what the last look saw
};
using Looks = std::vector<Look>;

// The parts of a look, each through one getter of the node's own.
using Part = std::function<std::string(const Node*)>;
template <class T>
Part Of(std::function<std::string(const T*)> part) {
  return [part](const Node* n) {
    auto* t = dynamic_cast<const T*>(n);
    return t ? part(t) : std::string();
  };
}
std::string Pair(float a, float b) { return hex(a) + "," + hex(b); }
const std::vector<Part>& parts() {
  using stage::Sprite;
  static const std::vector<Part> all = {
      [](const Node* n) { return Pair(n->getPosition().x, n->getPosition().y); },
      [](const Node* n) { return "r" + hex(n->getRotation()); },
      [](const Node* n) { return "s" + Pair(n->getScaleX(), n->getScaleY()); },
      [](const Node* n) { return "z" + Pair(n->getContentSize().width, n->getContentSize().height); },
      [](const Node* n) { return "o" + std::to_string(n->getOpacity()) + (n->isVisible() ? "" : " hidden"); },
      Of<Sprite>([](const Sprite* s) { return "'" + s->getPictureName() + "'"; }),
      Of<Sprite>([](const Sprite* s) {
        const stage::Rect& r = s->getTextureRect();
        return "rect " + Pair(r.origin.x, r.origin.y) + "," + Pair(r.size.width, r.size.height);
      }),
      Of<Sprite>([](const Sprite* s) { return s->isTextureRectRotated() ? "turned" : "upright"; }),
      Of<Sprite>([](const Sprite* s) { return "off" + Pair(s->getFrameOffset().x, s->getFrameOffset().y); }),
      Of<Sprite>([](const Sprite* s) { return s->getTexture() ? "textured" : "untextured"; }),
      Of<SpriteWithHue>([](const SpriteWithHue* s) { return "hue" + hex(s->getHue()); }),
      Of<SpriteWithHue>([](const SpriteWithHue* s) {
        std::string m = "matrix";
        for (float v : s->getColorMatrix()) m += " " + hex(v);
        return m;
      }),
  };
  return all;
}

// Looks at every node of a subtree, depth first. Look number k reads part k (the stamp last of
// all) first, so that a getter that misses what its node is owed shows a stale value.
class Looker {
 public:
  Looks lookAt(Node* root, int k) {
    Looks out;
    const size_t count = parts().size() + 1;
    root->enumerate([&](Node* n) {
      std::vector<std::string> seen(count);
      for (size_t i = 0; i < count; ++i) {
        const size_t p = (static_cast<size_t>(k) + i) % count;
        if (p == count - 1) {
          const uint64_t stamp = n->getPlacementStamp();
          auto it = stamps_.find(n);
          seen[p] = it == stamps_.end() || it->second != stamp ? "moved" : "";
          stamps_[n] = stamp;
        } else {
          seen[p] = parts()[p](n);
        }
      }
      Look look;
      look.moved = !seen.back().empty();
      for (size_t i = 0; i + 1 < count; ++i) look.what += seen[i] + " ";
      auto last = last_.find(n);
      look.same = last != last_.end() && last->second == look.what;
      last_[n] = look.what;
      out.push_back(look);
    });
    return out;
  }
  void clear() {
    stamps_.clear();
    last_.clear();
  }

 private:
  std::map<const Node*, uint64_t> stamps_;
  std::map<const Node*, std::string> last_;
};

class IdleWaitsTest : public BuildingTest {
 protected:
  void TearDown() override {
    line::SetIdleMotionsWait(true);
    BuildingTest::TearDown();
  }

  Looks lookAtAll(int k) { return looker_.lookAt(scene(), k); }

  struct Floor {
    const char* what;
    std::function<void()> save;  // before the floor opens
  };

  // Plays a floor for three minutes, scrolling now and then; the looks by frame.
  std::map<int, Looks> play(const Floor& floor, bool wait) {
    std::mt19937 g(29);
    std::vector<uint32_t> draws;
    for (int i = 0; i < 4096; ++i) draws.push_back(g());
    setRandomDraws(draws);
    line::SetIdleMotionsWait(wait);
    floor.save();
    openFloor();
    looker_.clear();
    stage::ui::ScrollView* view = floor_->FloorScrollView;
    EXPECT_NE(view, nullptr);
    // Jumps and eased scrolls, to each end and between: walls leave and enter the window.
    const float percents[] = {100, 0, 40, 75, 10, 100, 55, 0, 90, 25};
    // Gaps between looks in frames: the next frame, a few, a second and more.
    const int gaps[] = {1, 2, 7, 30, 61, 3, 1, 120, 17, 240};
    std::map<int, Looks> looks;
    int next = 1, k = 0;
    const int frames = 60 * 180;
    for (int f = 1; f <= frames; ++f) {
      if (f % 600 == 0 && view) {
        const float p = percents[(f / 600) % 10];
        if ((f / 600) % 3 == 0) view->jumpToPercentVertical(p);
        else view->scrollToPercentVertical(p, 1.5f, (f / 600) % 2 == 0);
      }
      frame();
      if (f == next) {
        looks[f] = lookAtAll(k);
        next += gaps[k % 10];
        ++k;
      }
    }
    return looks;
  }

  void restart() {
    TearDown();
    SetUp();
  }

  Looker looker_;
};

TEST_F(IdleWaitsTest, APartLookedAtShowsWhatSettingItInEveryFrameShows) {
  const std::vector<Floor> floors = {
      {"a new game", [] {}},
      {"all ten floors open and managed at the shortest cycle",
       [] {
         openFloors(10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
         for (int i = 0; i < 10; ++i) setDuration(i, 2.5);
       }},
  };
  for (const Floor& floor : floors) {
    const std::map<int, Looks> eager = play(floor, false);
    restart();
    const std::map<int, Looks> waiting = play(floor, true);
    restart();
    ASSERT_EQ(eager.size(), waiting.size()) << floor.what;
    int backAgain = 0;
    for (const auto& [f, want] : eager) {
      const Looks& got = waiting.at(f);
      ASSERT_EQ(got.size(), want.size()) << floor.what << ", frame " << f;
      for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got[i].what, want[i].what) << floor.what << ", frame " << f << ", node " << i;
        // A part set in every frame takes a new stamp in every frame; waiting, it takes one when
        // it is next read, unless it came back to where it was, as a looping picture may.
        if (got[i].moved != want[i].moved) {
          ASSERT_TRUE(want[i].moved && got[i].same)
              << floor.what << ", frame " << f << ", node " << i << ": " << got[i].what;
          ++backAgain;
        }
      }
    }
    // Most looks at moving parts see them moved.
    size_t moved = 0;
    for (const auto& [f, looks] : waiting)
      for (const Look& l : looks) moved += l.moved;
    EXPECT_GT(moved, static_cast<size_t>(10 * backAgain)) << floor.what;
  }
}

}  // namespace

namespace {

using stage::Vec2;

// One wall with a part of every motion, under a view and a container that scroll it off the
// window and back, with tweens on the parts and on the way up that stop, pause and end between
// looks. Played once with every tween stepped and every part set in every frame, and once with
// both waiting; the looks read the wall's parts in some frames, a single part in others, the whole
// scene now and then, and must see the same values bit for bit.
class IdleWallWaitsTest : public stage::test::EngineTest {
 protected:
  void TearDown() override {
    line::SetIdleMotionsWait(true);
    director()->getActionManager()->setTweensWait(true);
    EngineTest::TearDown();
  }

  struct Wall {
    Node* view = nullptr;
    Node* container = nullptr;
    Node* wall = nullptr;
    std::vector<Node*> parts;  // by motion, as made below
  };
  enum PartIndex { kJitter, kSpin, kSway, kRock, kNeedle, kShake, kDrip, kHue, kLoop, kUnder, kCarrier, kParts };

  Wall build(stage::Animation* loop, stage::SpriteFrame* frame) {
    Wall w;
    w.view = Node::create();
    scene()->addChild(w.view);
    w.container = Node::create();
    w.view->addChild(w.container);
    w.wall = Node::create();
    w.wall->setContentSize(stage::Size(600, 400));
    w.wall->setPosition(20, 300);
    w.container->addChild(w.wall);
    line::IdleMotions motions;
    const line::IdleMotion kinds[] = {line::IdleMotion::Jitter, line::IdleMotion::Spin,    line::IdleMotion::Sway,
                                      line::IdleMotion::Rock,   line::IdleMotion::NeedleB, line::IdleMotion::Shake,
                                      line::IdleMotion::ShakeDrip, line::IdleMotion::Hue,  line::IdleMotion::Loop,
                                      line::IdleMotion::Spin,   line::IdleMotion::Jitter};
    for (int i = 0; i < kParts; ++i) {
      Node* n = i == kHue ? SpriteWithHue::createWithSpriteFrame(frame)
                : i == kLoop ? stage::Sprite::createWithSpriteFrame(frame)
                             : Node::create();
      n->setPosition(40.0f * static_cast<float>(i) + 10, 50.0f + static_cast<float>(i));
      n->setRotation(i == kSpin ? 15.0f : 0.0f);
      // The last one turns under the jitter's part, as a machine's pieces hang from one another.
      (i == kUnder ? w.parts[kJitter] : w.wall)->addChild(n);
      w.parts.push_back(n);
      motions.add(n, kinds[i], i == kShake ? 3.0f : 1.5f + 0.25f * static_cast<float>(i), i == kUnder ? -1.0f : 1.0f,
                  i == kLoop ? loop : nullptr);
    }
    motions.attach(w.wall);
    // A small wall of its own hangs from the last part, its right edge on the window's margin
    // (80 left of the window) when the part has jittered 0.75 to the left: the part's motion
    // takes it on and off the window.
    Node* hanging = Node::create();
    hanging->setContentSize(stage::Size(10, 10));
    hanging->setPosition(-80 - 20 - w.parts[kCarrier]->getPositionX() - 10 + 0.75f, 0);
    w.parts[kCarrier]->addChild(hanging);
    Node* wheel = Node::create();
    hanging->addChild(wheel);
    line::IdleMotions own;
    own.add(wheel, line::IdleMotion::Spin, 0.8f, 1, nullptr);
    own.attach(hanging);
    return w;
  }

  // The view, the container, a part (by index) or nothing (the window).
  enum Target { kView = 100, kContainer, kWindow };
  struct Event {
    int frame;
    const char* what;
    int target;
    std::function<void(Node*)> apply;
    bool frees = false;  // the target is gone afterwards
  };

  // What each look reads: the wall's parts, one part, or the whole scene.
  enum class Reads { Wall, OnePart, Scene };

  std::map<int, Looks> play(const std::vector<Event>& events, bool wait) {
    setRandomDraws({0x9e3779b9u, 0x7f4a7c15u, 0x1234567u, 0xdeadbeefu, 0x31415926u, 0x27182818u});
    line::SetIdleMotionsWait(wait);
    director()->getActionManager()->setTweensWait(wait);
    stage::SpriteFrame* a = stage::SpriteFrame::create(nullptr, stage::Rect(0, 0, 30, 20));
    stage::SpriteFrame* b = stage::SpriteFrame::create(nullptr, stage::Rect(4, 5, 70, 10));
    stage::SpriteFrame* c = stage::SpriteFrame::create(nullptr, stage::Rect(2, 2, 8, 9));
    a->setName("a.png");
    b->setName("b.png");
    c->setName("c.png");
    stage::Animation* loop = stage::Animation::createWithSpriteFrames({a, b, c, b}, 0.07f);
    loop->retain();
    Wall w = build(loop, a);
    Looker looker;
    std::map<int, Looks> looks;
    // Gaps between looks in frames, and what each reads.
    const int gaps[] = {1, 3, 1, 9, 25, 2, 61, 1, 14, 40, 5};
    const Reads reads[] = {Reads::Wall, Reads::OnePart, Reads::Wall, Reads::OnePart, Reads::Wall, Reads::Scene};
    size_t next = 0;
    int look = 1, k = 0;
    for (int f = 1; f <= 1500; ++f) {
      for (; next < events.size() && events[next].frame == f; ++next) {
        const Event& e = events[next];
        Node* target = e.target == kView        ? w.view
                       : e.target == kContainer ? w.container
                       : e.target == kWindow    ? nullptr
                                                : w.parts[static_cast<size_t>(e.target)];
        e.apply(target);
        if (e.frees) w.parts[static_cast<size_t>(e.target)] = nullptr;
      }
      director()->tick(f % 7 == 0 ? 1.0f / 30 : 1.0f / 60);
      if (f != look) continue;
      const Reads r = reads[k % 6];
      Node* root = r == Reads::Scene ? scene() : r == Reads::Wall ? w.wall : nullptr;
      if (!root) {
        // A part still there, another each time.
        Node* part = nullptr;
        for (size_t i = 0; i < w.parts.size() && !part; ++i)
          part = w.parts[(static_cast<size_t>(k) + i) % w.parts.size()];
        root = part ? part : w.wall;
      }
      looks[f] = looker.lookAt(root, k);
      look += gaps[k % 11];
      ++k;
    }
    w.view->removeFromParent();
    tickFrames(2);
    loop->release();
    return looks;
  }
};

template <class Make>
std::function<void(Node*)> Running(Make make) {
  return [make](Node* n) { n->runAction(make()); };
}
void Pause(Node* n) { n->pause(); }
void Resume(Node* n) { n->resume(); }
void Free(Node* n) { n->removeFromParent(); }
std::function<void(Node*)> PlaceY(float y) {
  return [y](Node* n) { n->setPositionY(y); };
}
std::function<void(Node*)> Show(bool shown) {
  return [shown](Node* n) { n->setVisible(shown); };
}

TEST_F(IdleWallWaitsTest, PartsShowWhatSteppingAndSettingEveryFrameShowsThroughTweensScrollsAndFrees) {
  using namespace stage;
  auto window = std::make_shared<Size>();
  auto resize = [window](bool shrink) {
    return [window, shrink](Node*) {
      Director* d = Director::getInstance();
      if (shrink) *window = d->getWinSize();
      d->setDesignResolutionSize(window->width, shrink ? 150 : window->height, ResolutionPolicy::ExactFit);
    };
  };
  // Moves stack on what the motion has set, so that their order in each frame shows.
  const std::vector<Event> events = {
      {10, "a move on the jittering part", kJitter, Running([] { return MoveTo::create(0.9f, Vec2(150, 120)); })},
      {40, "a turn on the spinning part", kSpin, Running([] { return RotateBy::create(0.7f, 90); })},
      {60, "a delayed turn on the swaying part", kSway,
       Running([] { return Sequence::create(DelayTime::create(0.2f), RotateTo::create(0.4f, 30)); })},
      {80, "a long move on the shaking part", kShake, Running([] { return MoveTo::create(2.0f, Vec2(330, 40)); })},
      // Resumed, its move is owed again without a step that sets the part.
      {95, "which pauses", kShake, Pause},
      {150, "and goes on", kShake, Resume},
      {170, "a fade on the hue's picture", kHue, Running([] { return FadeTo::create(0.5f, 100); })},
      {170, "a scale on the looping picture", kLoop, Running([] { return ScaleTo::create(0.6f, 1.5f); })},
      {200, "the container scrolls the wall off", kContainer, PlaceY(-3000)},
      {215, "a move on the jittering part while off", kJitter,
       Running([] { return MoveBy::create(0.4f, Vec2(-20, 5)); })},
      {260, "and back", kContainer, PlaceY(0)},
      {300, "a waiting move takes the view off", kView, Running([] { return MoveTo::create(0.5f, Vec2(0, -3000)); })},
      {380, "and another brings it back", kView, Running([] { return MoveTo::create(0.3f, Vec2(0, 0)); })},
      {430, "the view is hidden", kView, Show(false)},
      {460, "and shown", kView, Show(true)},
      {500, "a slow move of the view towards the edge", kView,
       Running([] { return MoveTo::create(4.0f, Vec2(0, -1200)); })},
      // Resumed, its move is owed again without a step that moves the view.
      {530, "which pauses", kView, Pause},
      {600, "and goes on, taking the wall off", kView, Resume},
      {800, "the view stops", kView, [](Node* n) { n->stopAllActions(); }},
      {801, "and is placed back", kView, PlaceY(0)},
      {820, "an endless turn on the spinning part", kSpin,
       Running([] { return RepeatForever::create(RotateBy::create(0.5f, 45)); })},
      {900, "which stops", kSpin, [](Node* n) { n->stopAllActions(); }},
      {960, "the part under the jittering one is freed while owed", kUnder, Free, true},
      {1000, "a long move on the jittering part", kJitter, Running([] { return MoveTo::create(3.0f, Vec2(0, 0)); })},
      {1030, "which is freed with it", kJitter, Free, true},
      {1100, "the window shrinks below the wall", kWindow, resize(true)},
      {1200, "and grows back", kWindow, resize(false)},
  };
  const std::map<int, Looks> eager = play(events, false);
  const std::map<int, Looks> waiting = play(events, true);
  ASSERT_EQ(eager.size(), waiting.size());
  ASSERT_GT(eager.size(), 60u);
  for (const auto& [f, want] : eager) {
    const Looks& got = waiting.at(f);
    ASSERT_EQ(got.size(), want.size()) << "frame " << f;
    for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i].what, want[i].what) << "frame " << f << ", node " << i;
  }
}

}  // namespace
