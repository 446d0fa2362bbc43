// On the floor with every floor open and automated, the buttons' pulses, the blinks and the
// scales of sequences wait across their members' ends: the scene must show bit for bit what
// stepping every action in every frame shows, with the same random draws, and the frames must
// cost far fewer steps.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/scheduler.h"
#include "engine/sprite.h"
#include "tests/floor/building_fixture.h"

namespace {

using stage::Node;

std::vector<std::string> look(Node* root) {
  std::vector<std::string> out;
  root->enumerate([&](Node* n) {
    const stage::Color3B c = n->getColor();
    std::string s = hex(n->getPositionX()) + "," + hex(n->getPositionY()) + " r" + hex(n->getRotation()) + " s" +
                    hex(n->getScaleX()) + "," + hex(n->getScaleY()) + " o" + std::to_string(n->getOpacity()) + " c" +
                    std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) +
                    (n->isVisible() ? "" : " hidden") + " a" + std::to_string(n->getNumberOfRunningActions());
    if (auto* sprite = dynamic_cast<stage::Sprite*>(n)) s += " '" + sprite->getPictureName() + "'";
    out.push_back(s);
  });
  return out;
}

std::vector<uint32_t> draws(unsigned seed) {
  std::mt19937 g(seed);
  std::vector<uint32_t> out;
  for (int i = 0; i < 4096; ++i) out.push_back(g());
  return out;
}

class FloorWaitsTest : public BuildingTest {
 protected:
  void TearDown() override {
    director()->getActionManager()->setTweensWait(true);
    BuildingTest::TearDown();
  }

  struct Play {
    std::vector<std::vector<std::string>> looks;
    double stepsPerFrame = 0;  // over the last half
  };

  // A minute of all floors automated at the shortest cycle, scrolled now and then.
  Play play(bool wait) {
    director()->getActionManager()->setTweensWait(wait);
    setRandomDraws(draws(5));
    openFloors(10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    for (int i = 0; i < 10; ++i) setDuration(i, 2.5);
    openFloor();
    Play p;
    const int frames = 60 * 60;
    uint64_t half = 0;
    for (int f = 1; f <= frames; ++f) {
      if (f % 900 == 0) floor_->FloorScrollView->jumpToPercentVertical((f / 900) % 2 ? 100.0f : 0.0f);
      if (f == frames / 2) half = director()->getActionManager()->stepsMade();
      frame();
      if (f % 11 == 0 || f % 60 == 1) p.looks.push_back(look(scene()));
    }
    p.stepsPerFrame = static_cast<double>(director()->getActionManager()->stepsMade() - half) / (frames - frames / 2);
    p.looks.push_back({std::to_string(random().drawsMade())});
    return p;
  }
};

TEST_F(FloorWaitsTest, TheAutomatedFloorShowsWhatSteppingEveryFrameShowsForFewSteps) {
  const Play stepped = play(false);
  TearDown();
  SetUp();
  const Play waited = play(true);
  ASSERT_EQ(waited.looks.size(), stepped.looks.size());
  for (size_t i = 0; i < stepped.looks.size(); ++i) {
    ASSERT_EQ(waited.looks[i].size(), stepped.looks[i].size()) << "look " << i;
    for (size_t k = 0; k < stepped.looks[i].size(); ++k)
      ASSERT_EQ(waited.looks[i][k], stepped.looks[i][k]) << "look " << i << ", node " << k;
  }
  // Waiting only within members, about 12.5 a frame.
  EXPECT_LT(waited.stepsPerFrame, 10.5) << "stepped in every frame: " << stepped.stepsPerFrame;
}

}  // namespace
