// Long runs of the game's frames over loops whose events and ends fall between, on and beside
// frame times: every notification comes once, in the frame that reaches it, however many silent
// frames lie between.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/director.h"
#include "engine/skeleton.h"

using namespace stage;

namespace {

struct LoopCase {
  const char* what;
  float duration;
  std::vector<float> events;  // times in the loop, sorted
  float step;                 // frame time
  double startAt;             // track time reached in one long frame before the run
  int frames;
};

const LoopCase kLoops[] = {
    {"binary fractions, events on frame times", 0.5f, {0, 0.25f, 0.5f}, 0.125f, 0, 400},
    {"a 60 fps step over a 2.5 s loop", 2.5f, {0.4f, 1.7f}, 1.0f / 60, 0, 3000},
    {"a loop shorter than a frame", 0.01f, {0.005f}, 1.0f / 60, 0, 600},
    {"a loop of one 60 fps frame", 1.0f / 60, {}, 1.0f / 60, 0, 600},
    {"events at both ends of an odd loop", 0.35f, {0, 0.35f}, 1.0f / 60, 0, 2000},
    {"far into a long play", 1.2f, {0.3f, 0.9f}, 1.0f / 60, 100000.0625, 2000},
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.what; }

// A notification as the test sees it: the frame it came in, "complete" or the event's name, and
// the loop it belongs to.
struct Notice {
  int frame;
  std::string what;
  long loop;
  bool operator==(const Notice& o) const { return frame == o.frame && what == o.what && loop == o.loop; }
};

std::ostream& operator<<(std::ostream& os, const Notice& n) {
  return os << "{frame " << n.frame << ", " << n.what << ", loop " << n.loop << "}";
}

class SkeletonFrameTest : public ::testing::TestWithParam<LoopCase> {
 protected:
  void SetUp() override {
    Director::reset();
    scene_ = Scene::create();
    Director::getInstance()->runWithScene(scene_);
    Director::getInstance()->tick(0);
  }
  void TearDown() override { Director::reset(); }
  Scene* scene_ = nullptr;
};

TEST_P(SkeletonFrameTest, EveryEventAndLoopEndComesOnceInTheFrameThatReachesIt) {
  const LoopCase& c = GetParam();
  auto data = std::make_shared<SkeletonData>();
  AnimationData anim;
  anim.name = "Loop";
  anim.duration = c.duration;
  for (size_t i = 0; i < c.events.size(); ++i) {
    EventData ev;
    ev.name = "e" + std::to_string(i);
    ev.time = c.events[i];
    anim.events.push_back(ev);
  }
  data->animations.push_back(anim);
  SkeletonNode* node = SkeletonNode::createWithData(data);
  scene_->addChild(node);

  // The frames' times as the node adds them up.
  std::vector<double> times{0};
  if (c.startAt > 0) times.push_back(c.startAt);
  const size_t runFrom = times.size() - 1;
  for (int i = 0; i < c.frames; ++i) times.push_back(times.back() + static_cast<double>(c.step));

  // What should come: a loop's events at or after the frame's start and before its end, then its
  // completion in the frame that reaches the loop's end (an event on the end comes with it).
  const double d = c.duration;
  const double from = times[runFrom], to = times.back();
  std::vector<Notice> expected;
  auto frameOf = [&](double t, bool endInclusive) {
    for (size_t j = runFrom + 1; j < times.size(); ++j)
      if (endInclusive ? t <= times[j] : t < times[j]) return static_cast<int>(j);
    return -1;
  };
  for (long k = static_cast<long>(std::floor(from / d)); k * d < to; ++k) {
    for (size_t i = 0; i < c.events.size(); ++i) {
      const double at = k * d + c.events[i];
      const bool onEnd = c.events[i] >= c.duration;
      if (onEnd ? at <= from || at > to : at < from || at >= to) continue;
      expected.push_back({frameOf(at, onEnd), "e" + std::to_string(i), k});
    }
    if ((k + 1) * d > from && (k + 1) * d <= to) expected.push_back({frameOf((k + 1) * d, true), "complete", k});
  }
  // No threshold may sit so near a frame time that rounding decides its frame: the cases are
  // chosen so that the expectation above is exact.
  for (const Notice& n : expected)
    for (double t : times) {
      const long k = n.loop;
      const double at = n.what == "complete" ? (k + 1) * d : k * d + c.events[std::stoi(n.what.substr(1))];
      if (at != t) {
        ASSERT_GT(std::fabs(at - t), std::max(1e-9, 1e-13 * t)) << c.what;
      }
    }

  int frame = 0;
  std::vector<Notice> seen;
  node->setCompleteListener([&](TrackEntry*) { seen.push_back({frame, "complete", 0}); });
  node->setEventListener([&](TrackEntry*, const EventData& ev) { seen.push_back({frame, ev.name, 0}); });
  node->setAnimation(0, "Loop", true);
  if (c.startAt > 0) {
    frame = -1;
    Director::getInstance()->tick(static_cast<float>(c.startAt));
    seen.clear();
  }
  for (frame = static_cast<int>(runFrom) + 1; frame < static_cast<int>(times.size()); ++frame) {
    Director::getInstance()->tick(c.step);
    // Looked at now and then, the time is the frame's.
    if (frame % 13 == 0) {
      ASSERT_EQ(node->getCurrent(0)->getTrackTime(), static_cast<float>(times[frame])) << c.what;
    }
  }

  // The loop of each notice follows from the order: a completion closes a loop.
  long loop = static_cast<long>(std::floor(from / d));
  for (Notice& n : seen) {
    n.loop = loop;
    if (n.what == "complete") ++loop;
  }
  EXPECT_EQ(seen, expected) << c.what;
  EXPECT_EQ(node->getCurrent(0)->getTrackTime(), static_cast<float>(to)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Loops, SkeletonFrameTest, ::testing::ValuesIn(kLoops));

}  // namespace

namespace {

// Every bit of a time or place.
std::string exact(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%a", f);
  return buf;
}

// The same node, but a subclass: its update is called in every frame it runs, as before the
// scheduler counted silent frames itself.
class CalledEveryFrame : public SkeletonNode {
 public:
  using SkeletonNode::SkeletonNode;
  void update(float dt) override { SkeletonNode::update(dt); }
};

// Silent frames the scheduler counts against the same frames each passed to the node's update:
// mixed frame times, pauses, changes of time scale and of tracks, bones moved by hand, and looks
// now and then.
TEST(SkeletonCountedFrames, GiveWhatCallingTheUpdateInEveryFrameGives) {
  auto data = std::make_shared<SkeletonData>();
  for (const char* name : {"root", "arm"}) {
    BoneData b;
    b.name = name;
    b.parent = data->bones.empty() ? -1 : 0;
    b.x = 3;
    data->bones.push_back(b);
  }
  for (auto [name, duration, event] : {std::make_tuple("Idle", 1.5f, 0.6f), std::make_tuple("Walk", 0.7f, 0.1f)}) {
    AnimationData anim;
    anim.name = name;
    anim.duration = duration;
    EventData ev;
    ev.name = std::string(name) + "-step";
    ev.time = event;
    anim.events.push_back(ev);
    data->animations.push_back(anim);
  }
  for (int looks : {1, 7, 0}) {
    Director::reset();
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->tick(0);
    SkeletonNode* nodes[2] = {SkeletonNode::createWithData(data), stage::create<CalledEveryFrame>(data)};
    std::vector<std::string> seen[2];
    int frame = 0;
    for (int n = 0; n < 2; ++n) {
      std::vector<std::string>* log = &seen[n];
      nodes[n]->setCompleteListener(
          [log, &frame](TrackEntry* e) { log->push_back(std::to_string(frame) + " " + e->getAnimationName()); });
      nodes[n]->setEventListener([log, &frame](TrackEntry*, const EventData& ev) {
        log->push_back(std::to_string(frame) + " " + ev.name);
      });
      nodes[n]->setAnimation(1, "Idle", true);
      scene->addChild(nodes[n]);
    }
    for (frame = 1; frame <= 3000; ++frame) {
      for (SkeletonNode* n : nodes) {
        if (frame == 403) n->pause();  // with silent frames counted ahead
        if (frame == 460) n->resume();
        if (frame == 900) n->setTimeScale(1.5f);
        if (frame == 1300) n->addAnimation(1, "Walk", true, 0.25f);
        if (frame == 1800) n->setTimeScale(1);
        if (frame == 2100) n->findBone("arm")->x = 5;
        if (frame == 2500) n->setAnimation(2, "Walk", false);
      }
      Director::getInstance()->tick(frame % 7 == 0 ? 1.0f / 30 : frame > 2600 ? 0.0625f : 1.0f / 60);
      if ((looks && frame % looks == 0) || frame % 250 == 0 || frame == 2101) {
        for (int n = 0; n < 2; ++n) {
          std::string line = std::to_string(frame);
          for (int t : {1, 2})
            if (TrackEntry* e = nodes[n]->getCurrent(t))
              line += " " + e->getAnimationName() + "@" + exact(e->getTrackTime());
          if (frame % 250 == 0 || frame == 2101)
            line += " arm " + exact(nodes[n]->getBones()[1]->getWorldX());
          seen[n].push_back(line);
        }
      }
    }
    ASSERT_GT(seen[1].size(), 40u);
    EXPECT_EQ(seen[0], seen[1]) << "looked at every " << looks << " frames";
  }
  Director::reset();
}

}  // namespace
