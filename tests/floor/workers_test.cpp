// The floor's workers: managers patrol from the building's start, seen once hired; the store
// manager's queue is refilled only once it ran dry; master chefs dress by level; clouds cross the
// tablet's sky.
#include <set>

#include "app/globals.h"
#include "engine/actions.h"
#include "engine/skeleton.h"
#include "tests/floor/building_fixture.h"

namespace {

using stage::SkeletonNode;
using stage::Vec2;

// Entries on track 1: the current one and those queued after it.
int queued(SkeletonNode* s) {
  int n = 0;
  for (stage::TrackEntry* e = s->getCurrent(1); e; e = e->getNext()) ++n;
  return n;
}

class WorkersTest : public BuildingTest {
 protected:
  void SetUp() override {
    BuildingTest::SetUp();
    // Every draw 0: managers start out facing right (scale 1), patrol after 0.1 s, rest 4 s.
    setRandomDraws({0});
  }
};

TEST_F(WorkersTest, AHiredManagerIsShownAndHisPatrolRanFromTheBuildingsStart) {
  openFloors(2, {1});
  openFloor();
  SkeletonNode* hired = floor_->Manager[0];
  SkeletonNode* working = floor_->Manager[1];
  EXPECT_FALSE(hired->isVisible());
  EXPECT_TRUE(working->isVisible());
  const double t0 = now();

  // Both walk, seen or not: left end, turn, right end, turn, the middle, then the rest.
  struct Mark {
    double at;
    Vec2 position;
    float scaleX;
    const char* animation;
  };
  const Mark marks[] = {
      {0.1 + 2.5, {55, 16}, -1, "Walk"},
      {0.1 + 7.0, {481, 16}, 1, "Walk"},
      {0.1 + 9.5, {255, 16}, 1, "Idle_EB"},
      {0.1 + 9.5 + 3.9, {255, 16}, 1, nullptr},
      {0.1 + 9.5 + 4.0 + 2.5, {55, 16}, -1, "Walk"},
  };
  for (const Mark& m : marks) {
    advanceTo(t0 + m.at + 0.02);
    for (SkeletonNode* s : {hired, working}) {
      SCOPED_TRACE(m.at);
      EXPECT_NEAR(s->getPositionX(), m.position.x, 5);
      EXPECT_FLOAT_EQ(s->getPositionY(), m.position.y);
      EXPECT_EQ(s->getScaleX(), m.scaleX);
      if (m.animation) {
        EXPECT_EQ(s->getCurrentAnimationName(1), m.animation);
      }
    }
  }

  floor_->ManagerShow(0, 7);
  EXPECT_TRUE(hired->isVisible());
  floor_->ManagerShow(-1, 0);
  EXPECT_TRUE(floor_->StoreManager->isVisible());
}

TEST_F(WorkersTest, TheStoreManagersQueueIsRefilledOnlyOnceItRanDry) {
  openFloors(1);
  openFloor();
  SkeletonNode* s = floor_->StoreManager;
  ASSERT_FALSE(s->isVisible());
  advance(1);
  EXPECT_EQ(queued(s), 1) << "hidden, he gets nothing queued";

  floor_->ManagerShow(-1, 0);
  frame();
  ASSERT_EQ(queued(s), 3);  // what plays, the random pick, "Idle_EB"
  EXPECT_EQ(s->getCurrent(1)->getNext()->getAnimationName(), "Idle_EB") << "draw 0 picks the first name";

  // The truck's collection sets its work animation: the queue goes with it and is refilled once.
  s->setAnimation(1, "Work2", true);
  frame();
  EXPECT_EQ(queued(s), 3);
  EXPECT_EQ(s->getCurrentAnimationName(1), "Work2");

  // Over a minute of varied picks the queue never grows beyond two after what plays, and is
  // refilled within a frame of running dry.
  setRandomDraws({0, 1, 2, 3});
  std::set<std::string> played;
  int dry = 0;
  for (int k = 0; k < framesFor(60); ++k) {
    frame();
    ASSERT_LE(queued(s), 3);
    dry = queued(s) == 1 ? dry + 1 : 0;
    ASSERT_LE(dry, 1);
    played.insert(s->getCurrentAnimationName(1));
  }
  EXPECT_GE(played.size(), 3u) << "the picks play in turn";
}

TEST_F(WorkersTest, MasterChefsDressByLevelAndNothingWalksThem) {
  struct Case {
    int level;
    const char* skin;
  };
  // Levels double, so 3 is never reached; 8 and beyond wear the last costume.
  const Case cases[] = {{2, "Skin2"}, {3, "Skin3"}, {4, "Skin4"}, {8, "Skin5"}, {16, "Skin5"}, {1, "Skin5"}};
  openFloors(2);
  openFloor();
  SkeletonNode* chef = floor_->MasterChef[1];
  EXPECT_FALSE(chef->isVisible());
  EXPECT_EQ(chef->getSkinName(), "Skin1");
  for (const Case& c : cases) {
    floor_->MasterChefShow(1, c.level);
    EXPECT_TRUE(chef->isVisible());
    EXPECT_EQ(chef->getSkinName(), c.skin) << c.level;
  }

  const Vec2 home = chef->getPosition();
  advance(20);
  EXPECT_EQ(chef->getPosition(), home) << "no code starts the chef's patrol";
  // Called, it walks 426 the way it faces (mirrored: to the right), rests and turns.
  floor_->MasterChefMovement(1);
  advance(3.5 + 0.05);
  EXPECT_NEAR(chef->getPositionX(), home.x + 426, 1);
  advance(4.1);
  EXPECT_EQ(chef->getScaleX(), 1);
}

TEST_F(WorkersTest, CloudsCrossTheTabletsSkyOnly) {
  openFloors(1);
  openFloor();
  EXPECT_FALSE(floor_->isScheduled("CloudCreate")) << "a phone has no clouds";

  isIpad = true;
  IpadDifference = 107;
  openFloor();
  ASSERT_TRUE(floor_->isScheduled("CloudCreate"));
  setRandomDraws({1234});
  advance(3.05);
  std::vector<stage::Sprite*> clouds = spritesShowing(floor_, "PA_IPad_Cloud.png");
  ASSERT_EQ(clouds.size(), 1u);
  stage::Sprite* cloud = clouds[0];
  cloud->retain();
  EXPECT_EQ(cloud->getParent(), floor_->FloorScrollView->getInnerContainer());
  EXPECT_FLOAT_EQ(cloud->getPositionY(), 821 + 1234 % 3020);
  // A draw this small moves it 1600 across in 12 s, then it goes.
  advance(3);
  EXPECT_NEAR(cloud->getPositionX(), -400 + 1600 * 3.05 / 12, 3);
  advance(9.1);
  EXPECT_EQ(cloud->getParent(), nullptr);
  cloud->release();
  isIpad = false;
  IpadDifference = 0;
}

}  // namespace
