// The chains a floor runs at every cycle are kept and run again: whatever the scene shows must be
// bit for bit what a new chain for every run shows, over minutes of all ten floors automated and
// a burst of boxes whose runs overlap, with the lift made faster on the way.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/saved_game.h"
#include "engine/sprite.h"
#include "floor/production.h"
#include "tests/floor/building_fixture.h"

namespace {

using stage::Node;

class ProductionChainsTest : public BuildingTest {
 protected:
  void TearDown() override {
    ProductionChains::reuse() = true;
    BuildingTest::TearDown();
  }

  // Every node of the scene, depth first, with what a run of actions may change.
  std::vector<std::string> look() {
    std::vector<std::string> out;
    scene()->enumerate([&](Node* n) {
      std::string s = hex(n->getPositionX()) + "," + hex(n->getPositionY()) + " r" + hex(n->getRotation()) + " s" +
                      hex(n->getScaleX()) + "," + hex(n->getScaleY()) + " o" + std::to_string(n->getOpacity()) +
                      (n->isVisible() ? "" : " hidden") + " t" + std::to_string(n->getTag()) + " z" +
                      std::to_string(n->getLocalZOrder()) + " a" + std::to_string(n->getNumberOfRunningActions());
      if (auto* sprite = dynamic_cast<stage::Sprite*>(n)) s += " '" + sprite->getPictureName() + "'";
      if (auto* bar = dynamic_cast<stage::ProgressTimer*>(n)) s += " p" + hex(bar->getPercentage());
      if (auto* label = dynamic_cast<stage::Label*>(n)) s += " \"" + label->getString() + "\"";
      out.push_back(s);
    });
    return out;
  }

  // Two minutes of all floors automated at the shortest cycle, scrolled now and then.
  std::vector<std::vector<std::string>> play(bool reuse) {
    std::mt19937 g(31);
    std::vector<uint32_t> draws;
    for (int i = 0; i < 4096; ++i) draws.push_back(g());
    setRandomDraws(draws);
    ProductionChains::reuse() = reuse;
    openFloors(10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    for (int i = 0; i < 10; ++i) setDuration(i, 2.5);
    openFloor();
    std::vector<std::vector<std::string>> looks;
    for (int f = 1; f <= 60 * 120; ++f) {
      if (f % 900 == 0) floor_->FloorScrollView->jumpToPercentVertical((f / 900) % 2 ? 100.0f : 0.0f);
      // Boxes out faster than their way takes, as a long frame may send them: runs overlap.
      if (f > 600 && f < 1800 && f % 11 == 0) floor_->GiftCreateFromMachine(3, stage::Vec2(132, f < 1200 ? 40 : 52));
      // A faster lift: the rides down are made for the new speed.
      if (f == 2500) setGiftMovementSpeed(0.2f);
      frame();
      if (f % 7 == 0 || f % 60 == 1) looks.push_back(look());
    }
    return looks;
  }
};

TEST_F(ProductionChainsTest, AKeptChainShowsWhatANewChainForEveryRunShows) {
  const auto fresh = play(false);
  TearDown();
  SetUp();
  const unsigned before = ProductionChains::reused();
  const auto kept = play(true);
  // Each floor's countdown, box, press, lamp and arrow are run many times from kept chains.
  EXPECT_GT(ProductionChains::reused() - before, 10u * 5u * 20u);
  ASSERT_EQ(kept.size(), fresh.size());
  for (size_t k = 0; k < fresh.size(); ++k) {
    ASSERT_EQ(kept[k].size(), fresh[k].size()) << "look " << k;
    for (size_t i = 0; i < fresh[k].size(); ++i) ASSERT_EQ(kept[k][i], fresh[k][i]) << "look " << k << ", node " << i;
  }
}

}  // namespace
