// The walls' idle motions wait until their parts are read. Whenever a part is looked at, it must
// show bit for bit what setting every part in every frame shows: each floor below plays for
// minutes once with the motions set in every frame and once waiting, scrolled up and down so that
// walls leave and enter the window, and every node of the scene is looked at now and then, each
// time reading another of its properties first.
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/sprite.h"
#include "floor/idle_motions.h"
#include "tests/floor/building_fixture.h"
#include "ui/custom_actions.h"

namespace {

using stage::Node;

std::string hex(float f) {
  char b[32];
  std::snprintf(b, sizeof b, "%a", static_cast<double>(f));
  return b;
}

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

class IdleWaitsTest : public BuildingTest {
 protected:
  void TearDown() override {
    line::SetIdleMotionsWait(true);
    BuildingTest::TearDown();
  }

  // Every node of the running scene, depth first. Look number k reads part k (the stamp last of
  // all) first, so that a getter that misses what its node is owed shows a stale value.
  Looks lookAtAll(int k) {
    Looks out;
    const size_t count = parts().size() + 1;
    scene()->enumerate([&](Node* n) {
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
    stamps_.clear();
    last_.clear();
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

  std::map<const Node*, uint64_t> stamps_;
  std::map<const Node*, std::string> last_;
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
