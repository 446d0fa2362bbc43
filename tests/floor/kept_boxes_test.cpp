// The boxes sent from the packing machines and down the lift are kept once they have left the
// scene and put back for the next ones: whatever the scene shows must be bit for bit what a new
// box for every leg shows, with the same random draws, over a minute of all ten floors automated
// and a burst of boxes whose legs overlap, while boxes on their way are changed, held, given a
// child or stopped, and while the picture's frame changes or goes.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/sprite.h"
#include "floor/kept_boxes.h"
#include "tests/floor/building_fixture.h"
#include "tests/floor/node_looks.h"

namespace {

using node_looks::Looks;
using stage::Node;
using stage::Sprite;

const char* const kBox = "PAF_PackingMachine_Box.png";

class KeptBoxesTest : public BuildingTest {
 protected:
  void TearDown() override {
    KeptBoxes::reuse() = true;
    held_.clear();
    BuildingTest::TearDown();
  }

  // The boxes on their way, in scene order.
  std::vector<Sprite*> boxes() {
    std::vector<Sprite*> out;
    scene()->enumerate([&](Node* n) {
      auto* s = dynamic_cast<Sprite*>(n);
      if (s && s->getPictureName() == kBox && s->getNumberOfRunningActions() > 0) out.push_back(s);
    });
    return out;
  }

  // What happens to the newest box on its way, one after another: each leaves on the box
  // something a new box lacks.
  void disturb(int k) {
    const std::vector<Sprite*> all = boxes();
    if (all.empty()) return;
    Sprite* b = all[static_cast<size_t>(k * 7) % all.size()];
    const std::vector<std::function<void()>> changes = {
        [&] { b->setColor(stage::Color3B(10, 20, 30)); },
        [&] { b->setRotation(17); },
        [&] { b->setTag(5); },
        [&] { b->setName("seen"); },
        [&] { b->setFlippedX(true); },
        [&] { b->setFlippedY(true); },
        [&] { b->setOpacity(99); },
        [&] { b->setCascadeOpacityEnabled(true); },
        [&] { b->setCascadeColorEnabled(true); },
        [&] { b->setGlobalZOrder(3); },
        [&] { b->setAnchorPoint(stage::Vec2(0.1f, 0.9f)); },
        [&] { b->setIgnoreAnchorPointForPosition(true); },
        [&] { b->setScale(0.5f, 2.0f); },
        [&] { b->setVisible(false); },
        [&] { b->setTextureRect(stage::Rect(1, 2, 3, 4), true, stage::Size(9, 9)); },
        [&] {  // stopped where it is and taken away, paused
          b->pause();
          b->removeFromParentAndCleanup(true);
        },
        [&] { b->addChild(Node::create()); },
        [&] { held_.emplace_back(b); },  // held on to a while
    };
    changes[static_cast<size_t>(k) % changes.size()]();
  }

  // A minute of all floors automated at the shortest cycle, scrolled now and then, with a burst
  // of extra boxes and the box's frame replaced, removed and brought back on the way.
  Looks play(bool reuse) {
    std::mt19937 g(23);
    std::vector<uint32_t> draws;
    for (int i = 0; i < 4096; ++i) draws.push_back(g());
    setRandomDraws(draws);
    KeptBoxes::reuse() = reuse;
    openFloors(10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    for (int i = 0; i < 10; ++i) setDuration(i, 2.5);
    openFloor();
    auto* cache = stage::SpriteFrameCache::getInstance();
    const stage::Ref<stage::SpriteFrame> original(cache->getSpriteFrameByName(kBox));
    EXPECT_TRUE(original);
    Looks looks;
    for (int f = 1; f <= 60 * 70; ++f) {
      if (f % 900 == 0) floor_->FloorScrollView->jumpToPercentVertical((f / 900) % 2 ? 100.0f : 0.0f);
      if (f > 600 && f < 1500 && f % 11 == 0) floor_->GiftCreateFromMachine(f % 10, stage::Vec2(132, f < 1000 ? 40 : 52));
      if (f % 41 == 0) disturb(f / 41);
      if (f % 1200 == 0 && !held_.empty()) held_.erase(held_.begin());
      if (f == 2400) cache->addSpriteFrame(stage::SpriteFrame::create(original->getTexture(), stage::Rect(3, 4, 20, 30)), kBox);
      if (f == 2900) cache->removeSpriteFrameByName(kBox);
      if (f == 3300) cache->addSpriteFrame(original.get(), kBox);
      frame();
      if (f % 7 == 0 || f % 60 == 1) {
        looks.push_back(node_looks::look(scene()));
        // A box held outside the scene stays as it was left.
        for (const stage::Ref<Sprite>& b : held_) looks.push_back(node_looks::look(b.get()));
      }
    }
    stage::clearMissingPictures();
    looks.push_back({std::to_string(random().drawsMade())});
    return looks;
  }

  std::vector<stage::Ref<Sprite>> held_;
};

TEST_F(KeptBoxesTest, AKeptBoxShowsWhatANewBoxForEveryLegShows) {
  const Looks fresh = play(false);
  TearDown();
  SetUp();
  const unsigned before = KeptBoxes::reused();
  const Looks kept = play(true);
  // Two legs a box, about 28 boxes a floor and the burst: most legs are kept boxes put back.
  EXPECT_GT(KeptBoxes::reused() - before, 10u * 28u);
  node_looks::expectSame(kept, fresh);
}

}  // namespace
