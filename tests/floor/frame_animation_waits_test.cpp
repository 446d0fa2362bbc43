// On the floor every frame animation (the product runs' drips, the title's lights, the walls'
// loops) waits between its frame changes: all ten floors automated at the shortest cycle play
// once with every animation stepped in every frame and once waiting, and every sprite of the
// scene must show the same picture in every frame, while the animations are stepped far less.
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "tests/floor/building_fixture.h"

namespace {

class FloorAnimationWaitsTest : public BuildingTest {
 protected:
  void TearDown() override {
    stage::Animate::setFramesWait(true);
    BuildingTest::TearDown();
  }

  struct Play {
    std::vector<size_t> frames;  // a digest of every sprite's picture, by frame
    uint64_t updates = 0;        // of the animations
  };

  Play play(bool wait) {
    std::mt19937 g(41);
    std::vector<uint32_t> draws;
    for (int i = 0; i < 4096; ++i) draws.push_back(g());
    setRandomDraws(draws);
    stage::Animate::setFramesWait(wait);
    openFloors(10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    for (int i = 0; i < 10; ++i) setDuration(i, 2.5);
    openFloor();
    Play p;
    const uint64_t before = stage::Animate::updatesMade();
    for (int f = 1; f <= 60 * 40; ++f) {
      frame();
      size_t seen = 0;
      scene()->enumerate([&](stage::Node* n) {
        auto* s = dynamic_cast<stage::Sprite*>(n);
        if (!s) return;
        const stage::Rect& r = s->getTextureRect();
        const float rect[] = {r.origin.x, r.origin.y, r.size.width, r.size.height};
        uint32_t bits[4];
        std::memcpy(bits, rect, sizeof bits);
        seen = seen * 1000003 + std::hash<std::string>()(s->getPictureName());
        for (uint32_t b : bits) seen = seen * 1000003 + b;
      });
      p.frames.push_back(seen);
    }
    p.updates = stage::Animate::updatesMade() - before;
    return p;
  }
};

TEST_F(FloorAnimationWaitsTest, EverySpriteShowsWhatSteppingEveryFrameShowsWithFarFewerSteps) {
  const Play stepped = play(false);
  TearDown();
  SetUp();
  const Play waited = play(true);
  ASSERT_EQ(waited.frames.size(), stepped.frames.size());
  for (size_t f = 0; f < stepped.frames.size(); ++f) ASSERT_EQ(waited.frames[f], stepped.frames[f]) << "frame " << f + 1;
  // The floor plays animations all the time; waiting, they are stepped about once a frame change.
  EXPECT_GT(stepped.updates, stepped.frames.size());
  EXPECT_LT(waited.updates * 4, stepped.updates) << waited.updates << " of " << stepped.updates;
}

}  // namespace
