/*
 * Drives real skeleton nodes through the director in fixed frame steps and checks loading,
 * animation tracks, listener calls and bone poses. The fixture gives each test a fresh scene and
 * an empty data cache, turns the small inline JSON into a node on that scene, and gathers listener
 * calls and log lines as strings. Track tests set or queue animations, tick the director and
 * compare the gathered strings or the entry times with exact values. A node's clock moves only
 * while it is in the running scene, so it must be added before the ticks count.
 */
#include "engine/skeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/director.h"
#include "engine/files.h"
#include "engine/seams.h"

using namespace stage;

namespace {

// Durations and times are binary fractions, and so is the frame step, so every comparison is exact.
const char* kSkeleton = R"({
  "skeleton": {"x": -50, "y": 0, "width": 100, "height": 200},
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "x": 10, "y": 20},
    {"name": "arm", "parent": "body", "x": 30, "y": 0, "rotation": 90},
    {"name": "hand", "parent": "arm", "x": 8, "y": 0, "scaleX": 2}
  ],
  "slots": [
    {"name": "torso", "bone": "body", "attachment": "torso"},
    {"name": "glove", "bone": "hand"}
  ],
  "skins": [
    {"name": "default", "attachments": [{"slot": "torso", "name": "torso", "width": 40, "height": 60}]},
    {"name": "Skin1", "attachments": [{"slot": "torso", "name": "torso", "region": "torso_red",
                                        "width": 44, "height": 60},
                                       {"slot": "glove", "name": "mitten", "width": 8, "height": 8}]}
  ],
  "animations": [
    {"name": "Walk", "duration": 0.5, "events": [{"name": "end", "time": 0.5}, {"name": "zero", "time": 0},
                                                 {"name": "mid", "time": 0.25, "int": 7, "string": "s"}]},
    {"name": "Idle_EB", "duration": 1.0},
    {"name": "Idle", "duration": 0.75},
    {"name": "Jump", "duration": 0.25},
    {"name": "Flash", "duration": 0}
  ]
})";

constexpr float kStep = 0.125f;

class SkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The director and the skeleton cache are static state that outlives a test, so both are
    // emptied before anything is built on them.
    Director::reset();
    SkeletonData::clearCache();
    FileUtils::getInstance()->setAssetRoot(MM_ASSET_DIR);
    FileUtils::getInstance()->setSearchPaths({});
    // Finer than the Info level that TearDown() restores, so checks that nothing was logged cover
    // debug lines too.
    setLogLevel(LogLevel::Debug);
    // The tag is joined to the text as "tag: line", which lets a test search for a whole tag such
    // as "skeleton:".
    setLogSink([this](LogLevel, const std::string& tag, const std::string& line) {
      log_.push_back(tag + ": " + line);
    });
    scene_ = Scene::create();
    Director::getInstance()->runWithScene(scene_);
    // One frame of zero length runs with the scene in place, so no time is used up before the test
    // starts.
    Director::getInstance()->tick(0);
  }
  void TearDown() override {
    // The sink captures this. It has to go before the fixture is destroyed, or the next line
    // logged anywhere would write to a dead log_.
    setLogSink(nullptr);
    setLogLevel(LogLevel::Info);
    Director::reset();
    SkeletonData::clearCache();
  }

  // Parses kSkeleton with no atlas text and at scale 1, so positions come out as written. The
  // scene keeps the node alive: a test that takes it off the scene and still needs it must
  // retain() it first.
  SkeletonNode* make() {
    std::string error;
    auto data = SkeletonData::parse(kSkeleton, "", 1, &error);
    // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used in
    // a method that returns a pointer.
    EXPECT_TRUE(data) << error;
    SkeletonNode* node = SkeletonNode::createWithData(data);
    scene_->addChild(node);
    return node;
  }

  // Records every notification as "start:Walk", "event:Walk:mid", ...
  void listen(SkeletonNode* node) {
    // The node holds one listener of each kind. A test that sets its own afterwards replaces the
    // one given here, and must push to seen_ itself if it still wants the line. All four write to
    // the same vector, so its order is the order of the calls across kinds.
    node->setStartListener([this](TrackEntry* e) { seen_.push_back("start:" + e->getAnimationName()); });
    node->setEndListener([this](TrackEntry* e) { seen_.push_back("end:" + e->getAnimationName()); });
    node->setCompleteListener([this](TrackEntry* e) { seen_.push_back("complete:" + e->getAnimationName()); });
    node->setEventListener([this](TrackEntry* e, const EventData& ev) {
      seen_.push_back("event:" + e->getAnimationName() + ":" + ev.name);
    });
  }

  // Runs n separate frames, not one frame of n * dt. ticks(10) and ticks(1, 1.25f) cover the same
  // time, but the second makes one update deal with all the loops in it.
  void ticks(int n, float dt = kStep) {
    for (int i = 0; i < n; ++i) Director::getInstance()->tick(dt);
  }

  // Searches the lines gathered since SetUp(), tag included, for a part of the text.
  // EXPECT_FALSE(logged("skeleton:")) therefore means that no line with that tag was written.
  bool logged(const std::string& part) const {
    for (const auto& l : log_)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  // Set in SetUp(), usable until TearDown() resets the director, and not released by the fixture.
  Scene* scene_ = nullptr;
  std::vector<std::string> log_;
  std::vector<std::string> seen_;
};

// ------------------------------------------------------------------------------------------------
// Files

TEST_F(SkeletonTest, TheHintCharactersFilesHaveItsSkinAndAnimations) {
  SkeletonNode* node = SkeletonNode::createWithFile("old_man_Popup2.json", "old_man_Popup2.atlas", 0.64f);
  EXPECT_TRUE(node->setSkin("Skin1"));
  for (const char* name : {"Idle_EB", "Random_1", "Random_2"}) {
    // Has to stay a fatal check: the next line dereferences what findAnimation() returns.
    ASSERT_TRUE(node->hasAnimation(name)) << name;
    EXPECT_GT(node->getSkeletonData().findAnimation(name)->duration, 1.0f) << name;
  }
  EXPECT_EQ(node->getFirstAnimationName(), "Idle_EB");
  EXPECT_GT(node->getBounds().size.height, 0);
  // Checked last, so that it covers the load and the skin change as well as the lookups.
  EXPECT_FALSE(logged("skeleton:"));
}

TEST_F(SkeletonTest, EverySkeletonAssetLoadsWithAllItsPictureRegions) {
  // Counts the pairs that were really checked. Without the minimum at the end, a directory holding
  // no such pair would pass without testing anything.
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(MM_ASSET_DIR)) {
    if (entry.path().extension() != ".json") continue;
    std::filesystem::path atlas = entry.path();
    atlas.replace_extension(".atlas");
    // A .json without an .atlas of the same stem is not taken for a skeleton and is left out.
    if (!std::filesystem::exists(atlas)) continue;
    ++count;
    std::string json = FileUtils::getInstance()->getStringFromFile(entry.path().string());
    std::string atlasText = FileUtils::getInstance()->getStringFromFile(atlas.string());
    std::string error;
    // parse() is called directly, since createWithFile() returns a node even when loading fails
    // and would not hand over the reason.
    auto data = SkeletonData::parse(json, atlasText, 1, &error);
    ASSERT_TRUE(data) << entry.path() << ": " << error;
    EXPECT_FALSE(data->animations.empty()) << entry.path();
    EXPECT_FALSE(data->skins.empty()) << entry.path();
    // A region missing from the atlas does not make parse() fail: kSkeleton loads with attachments
    // and no atlas at all. So each attachment's region is looked up here.
    for (const auto& skin : data->skins)
      for (const auto& att : skin.attachments)
        EXPECT_TRUE(data->atlas.findRegion(att.region)) << entry.path() << " " << att.region;
  }
  // The hint character, instructor, master chef, managers 1..11, truck and the two contest chefs.
  EXPECT_GE(count, 17);
}

TEST_F(SkeletonTest, TheFilesTheScreensNameHaveTheAnimationsTheyPlay) {
  // file is the stem shared by the .json and the .atlas. An empty skins list means that no skin is
  // asked for.
  struct Row {
    const char* file;
    std::vector<const char*> animations;
    std::vector<const char*> skins;
  };
  const Row rows[] = {
      {"old_man_Popup", {"Random_1", "Random_2", "Random_3", "Idle_EB", "Idle"}, {"Skin1"}},
      {"old_man", {"Idle_EB", "Idle", "Walk"}, {"Skin1", "Skin2", "Skin3", "Skin4", "Skin5"}},
      {"Chef_1", {"Idle_EB", "Random", "Work1", "Work2", "Work3", "Work4", "Idle"}, {}},
      {"Chef_2", {"Walk", "Idle_EB", "Idle"}, {}},
      {"Chef_11", {"Walk", "Idle_EB", "Idle"}, {}},
      {"Truck", {"Run", "Idle"}, {}},
      {"old_man_chef", {"Idle_EB"}, {}},
      {"old_women_chef", {"Idle_EB"}, {}},
  };
  for (const auto& row : rows) {
    std::string base = row.file;
    // Not added to the scene, because names and skins can be checked without running a frame.
    SkeletonNode* node = SkeletonNode::createWithFile(base + ".json", base + ".atlas", 1);
    for (const char* a : row.animations) EXPECT_TRUE(node->hasAnimation(a)) << base << " " << a;
    for (const char* s : row.skins) EXPECT_TRUE(node->setSkin(s)) << base << " " << s;
  }
  EXPECT_FALSE(logged("skeleton:"));
}

TEST_F(SkeletonTest, NodesOfTheSameFilesShareOneLoad) {
  auto* a = SkeletonNode::createWithFile("Chef_1.json", "Chef_1.atlas", 1);
  auto* b = SkeletonNode::createWithFile("Chef_1.json", "Chef_1.atlas", 1);
  auto* c = SkeletonNode::createWithFile("Chef_1.json", "Chef_1.atlas", 0.5f);
  // The load scale is part of what makes two loads the same: a and b ask for scale 1 and get one
  // object, c asks for 0.5 and gets its own.
  EXPECT_EQ(a->getSharedData(), b->getSharedData());
  EXPECT_NE(a->getSharedData(), c->getSharedData());
  // One entry for scale 1 and one for 0.5. The exact count relies on the cache being empty when
  // the test begins.
  EXPECT_EQ(SkeletonData::cacheSize(), 2u);
  // The load scale applies to positions and sizes.
  EXPECT_FLOAT_EQ(c->getBounds().size.height * 2, a->getBounds().size.height);
}

TEST_F(SkeletonTest, AMissingFileGivesAnEmptySkeletonAndALogLine) {
  SkeletonNode* node = SkeletonNode::createWithFile("nobody.json", "nobody.atlas", 1);
  // Callers get a node and not null even without a file. The checks below show that it then
  // answers queries with null or an empty name.
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(logged("Skeleton file not found: nobody.json"));
  EXPECT_EQ(node->setAnimation(0, "Idle_EB", true), nullptr);
  EXPECT_EQ(node->getFirstAnimationName(), "");
  EXPECT_EQ(node->findBone("root"), nullptr);
}

TEST_F(SkeletonTest, FaultyFilesAreRefusedWithAReason) {
  // The brackets are never closed, yet the expected reason is the depth. The parser must give up
  // on nesting before it runs out of text.
  std::string deep(100, '[');
  std::string many = R"({"bones": [)";
  // The <= makes kMaxItems + 1 bones, one more than allowed. Their names are numbered, so the
  // duplicate name check cannot be what refuses them.
  for (size_t i = 0; i <= SkeletonData::kMaxItems; ++i) many += (i ? "," : "") + std::string(R"({"name": "b)") + std::to_string(i) + "\"}";
  many += "]}";
  // what serves twice, as the label of a failed check and as a part the error text must contain.
  // atlas is filled only in the rows whose fault lies there.
  struct Row {
    const char* what;
    std::string json;
    std::string atlas;
  } rows[] = {
      {"not JSON", "{\"bones\": [", ""},
      {"not an object", "[1, 2]", ""},
      {"nested too deeply", deep, ""},
      {"too many", many, ""},
      {"is not an earlier bone", R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})", ""},
      {"duplicate name", R"({"bones": [{"name": "a"}, {"name": "a"}]})", ""},
      {"no bone", R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})", ""},
      {"no slot", R"({"skins": [{"name": "k", "attachments": [{"slot": "s", "name": "n"}]}]})", ""},
      {"out of range", R"({"animations": [{"name": "a", "duration": -1}]})", ""},
      {"out of range", R"({"animations": [{"name": "a", "duration": 1, "events": [{"name": "e", "time": 2}]}]})", ""},
      {"out of range", R"({"bones": [{"name": "a", "x": 1e300}]})", ""},
      {"is not a number", R"({"bones": [{"name": "a", "x": "1"}]})", ""},
      {"is not an integer", R"({"animations": [{"name": "a", "duration": 1, "events": [{"name": "e", "int": 1.5}]}]})", ""},
      {"is empty", R"({"animations": [{"name": ""}]})", ""},
      {"is not a list", R"({"slots": {}})", ""},
      {"atlas: not JSON", "{}", "pages"},
      {"duplicate name", "{}", R"({"pages": [{"file": "p.png", "regions": [{"name": "r"}, {"name": "r"}]}]})"},
  };
  // Each row must fail for its own reason. Bone "b" does exist, but after its child, and parents
  // have to come first. An event at 2 in an animation of 1 second is out of range, while
  // kSkeleton's event at 0.5 in the 0.5 s "Walk" loads, so the end itself is allowed.
  for (const auto& row : rows) {
    std::string error;
    EXPECT_EQ(SkeletonData::parse(row.json, row.atlas, 1, &error), nullptr) << row.what;
    EXPECT_NE(error.find(row.what), std::string::npos) << row.what << " / got: " << error;
  }
  std::string error;
  // NaN compares false with every number, so a plain test such as scale <= 0 would let it through.
  // It has to be refused as a case of its own.
  EXPECT_EQ(SkeletonData::parse("{}", "", NAN, &error), nullptr);
}

// ------------------------------------------------------------------------------------------------
// Tracks

TEST_F(SkeletonTest, SetAnimationReplacesTheTrackAndDropsItsQueue) {
  SkeletonNode* node = make();
  listen(node);
  ASSERT_NE(node->setAnimation(1, "Walk", true), nullptr);
  node->addAnimation(1, "Jump", false, 0);
  EXPECT_TRUE(node->hasQueued(1));
  ticks(1);
  // "Walk" stands at 0.125 s, short of its "mid" event at 0.25. Only "zero" has been notified, and
  // the replacement ends the entry without a complete.
  node->setAnimation(1, "Idle", false);
  EXPECT_EQ(node->getCurrentAnimationName(1), "Idle");
  EXPECT_FALSE(node->hasQueued(1));
  EXPECT_EQ(node->getCurrent(0), nullptr);  // other tracks untouched
  // Track 0 is empty, so the shown name comes from track 1.
  EXPECT_EQ(node->getShownAnimationName(), "Idle");
  // 2.5 s, well past the 0.75 s of "Idle", so a "Jump" left in the queue would have shown itself.
  ticks(20);
  // The dropped "Jump" never starts.
  EXPECT_EQ(seen_, (std::vector<std::string>{"start:Walk", "event:Walk:zero", "end:Walk", "start:Idle",
                                               "complete:Idle"}));
  // A finished entry without a queue stays current, holding its end.
  ASSERT_NE(node->getCurrent(1), nullptr);
  EXPECT_TRUE(node->getCurrent(1)->isComplete());
  // The animation time stays at the duration although 2.5 s have gone by.
  EXPECT_EQ(node->getCurrent(1)->getAnimationTime(), 0.75f);
}

// When does a queued entry start, counted from the moment its predecessor was set?
TEST_F(SkeletonTest, QueuedEntriesStartAtTheirPredecessorsEndPlusDelay) {
  // A looping predecessor gives way at its next loop end: with 2.5 s played of a 1 s loop that is
  // 3.0. A negative delay cannot reach back before the predecessor's start: "Jump" ends at 0.25,
  // and a delay of -1 gives 0 instead of -0.75. After a finished entry the delay counts from the
  // queueing: queued at 1.0 with delay 0.5, the entry starts at 1.5.
  struct Row {
    const char* what;
    const char* first;
    bool loop;
    float playedBefore;  // seconds the first one played before the queueing
    float delay;
    float expectedStart;
  } rows[] = {
      {"after one loop of a looping entry", "Idle_EB", true, 0, 0, 1.0f},
      {"negative delay after a loop", "Idle_EB", true, 0, -0.25f, 0.75f},
      {"at the end of the loop in progress", "Idle_EB", true, 2.5f, 0, 3.0f},
      {"at the end of a non-looping entry", "Idle_EB", false, 0, 0, 1.0f},
      {"end plus delay", "Idle_EB", false, 0, 0.5f, 1.5f},
      {"end minus a little", "Idle_EB", false, 0, -0.25f, 0.75f},
      {"never before the predecessor starts", "Jump", false, 0, -1.0f, 0},
      {"at once after a finished entry", "Jump", false, 1.0f, 0, 1.0f},
      {"delay after a finished entry", "Jump", false, 1.0f, 0.5f, 1.5f},
  };
  for (const auto& row : rows) {
    SkeletonNode* node = make();
    node->setAnimation(1, row.first, row.loop);
    // The cast drops any fraction, so playedBefore must be a multiple of kStep: 2.5 s gives 20
    // frames.
    int n = static_cast<int>(row.playedBefore / kStep);
    ticks(n);
    ASSERT_NE(node->addAnimation(1, "Walk", false, row.delay), nullptr);
    float clock = n * kStep;
    // Negative means not started yet. Zero cannot serve for that, since one row expects a start at
    // 0.
    float started = -1;
    // At most 80 frames, which is 10 s. If the entry never starts, started stays -1 and the
    // comparison fails instead of the loop hanging.
    for (int i = 0; i < 80 && started < 0; ++i) {
      ticks(1);
      clock += kStep;
      // The change is noticed only after the tick, so the time already played is taken off. With
      // the delay of -1, "Walk" has 0.125 s on its track when the clock shows 0.125, which gives a
      // start of 0.
      if (node->getCurrentAnimationName(1) == "Walk") started = clock - node->getCurrent(1)->getTrackTime();
    }
    EXPECT_EQ(started, row.expectedStart) << row.what;
    // Each row makes its own node. Left on the scene, it would go on playing through the rows that
    // follow.
    node->removeFromParent();
  }
}

TEST_F(SkeletonTest, TheManagersRestPlaysOneIdleBetweenTwoIdleEB) {
  // "Idle_EB" once, then "Idle" (looping, delay 0) and "Idle_EB" (looping, delay 0).
  SkeletonNode* node = make();
  listen(node);
  node->setAnimation(1, "Idle_EB", false);
  // A looping entry with something queued behind it gives way at its loop end, so this "Idle"
  // plays just once, from 1.0 to 1.75. The "Idle_EB" after it has nothing behind it and goes on
  // looping.
  node->addAnimation(1, "Idle", true, 0);
  node->addAnimation(1, "Idle_EB", true, 0);
  std::vector<std::pair<float, std::string>> starts;
  float clock = 0;
  // Replaces the listener from listen(), and only after the first "Idle_EB" was set. That start
  // was notified inside setAnimation() and so is not in the list.
  node->setStartListener([&](TrackEntry* e) { starts.push_back({clock, e->getAnimationName()}); });
  for (int i = 0; i < 40; ++i) {
    // Raised before the tick, because the listener runs inside the tick and should note the time
    // at the end of that frame.
    clock += kStep;
    ticks(1);
  }
  EXPECT_EQ(starts, (std::vector<std::pair<float, std::string>>{{1.0f, "Idle"}, {1.75f, "Idle_EB"}}));
  EXPECT_EQ(node->getCurrentAnimationName(1), "Idle_EB");
  EXPECT_FALSE(node->hasQueued(1));
}

TEST_F(SkeletonTest, AnIdleLoopFedWhenNothingIsQueuedPlaysWithoutGaps) {
  // The store manager's rule: each frame, when the track has no entry or nothing queued, queue a
  // one-shot animation and then a non-looping "Idle_EB".
  SkeletonNode* node = make();
  node->setAnimation(1, "Idle_EB", true);
  const char* picks[] = {"Jump", "Walk", "Idle"};
  int pick = 0;
  std::vector<std::pair<double, std::string>> starts;
  double clock = 0;
  // Taking off the track time gives the exact moment of the start, even if it fell inside the
  // frame.
  node->setStartListener([&](TrackEntry* e) { starts.push_back({clock - e->getTrackTime(), e->getAnimationName()}); });
  for (int i = 0; i < 200; ++i) {
    // False while either of the two added entries still waits. Once the trailing "Idle_EB" becomes
    // current the queue is empty, and the next pair goes in well before that second is over.
    if (!node->getCurrent(1) || !node->hasQueued(1)) {
      node->addAnimation(1, picks[pick++ % 3], false, 0);
      node->addAnimation(1, "Idle_EB", false, 0);
    }
    clock += kStep;
    ticks(1);
  }
  // Guards the loop below, which would pass on an empty list. A round of three picks, each
  // followed by "Idle_EB", takes 4.5 s, so the 25 s played give many more than 8 starts.
  ASSERT_GE(starts.size(), 8u);
  // Each entry starts exactly when the one before ends.
  double expected = 1.0;  // after one loop of the first "Idle_EB"
  for (size_t i = 0; i < starts.size(); ++i) {
    EXPECT_DOUBLE_EQ(starts[i].first, expected) << i;
    const std::string& name = starts[i].second;
    // Even places hold the picks in turn and odd ones "Idle_EB": i = 4 gives picks[2], which is
    // "Idle".
    EXPECT_EQ(name, i % 2 ? "Idle_EB" : picks[(i / 2) % 3]) << i;
    // The sums run 1.0, 1.25, 2.25, 2.75 and so on: "Jump", "Idle_EB", "Walk", "Idle_EB".
    expected += node->getSkeletonData().findAnimation(name)->duration;
  }
}

TEST_F(SkeletonTest, AddingToAnEmptyTrackStartsAtOnceAndWaitsOutTheDelay) {
  SkeletonNode* node = make();
  listen(node);
  node->addAnimation(2, "Jump", false, 0.25f);
  ASSERT_NE(node->getCurrent(2), nullptr);
  EXPECT_EQ(seen_, std::vector<std::string>{"start:Jump"});
  // The delay is held as negative track time. The entry is current and its start is notified at
  // once, then two steps bring it from -0.25 to 0 and two more play its 0.25 s.
  EXPECT_EQ(node->getCurrent(2)->getTrackTime(), -0.25f);
  ticks(2);
  EXPECT_FALSE(node->getCurrent(2)->isComplete());
  ticks(2);
  EXPECT_TRUE(node->getCurrent(2)->isComplete());
}

TEST_F(SkeletonTest, ListenersSeeEventsThenCompleteThenEndThenTheNextStart) {
  SkeletonNode* node = make();
  listen(node);
  node->setAnimation(0, "Walk", true);
  node->addAnimation(0, "Jump", false, 0);  // after one loop
  ticks(4);  // 0.5 s: the first loop ends and "Jump" starts
  ticks(4);
  // Events come in time order although kSkeleton lists "end" first. The event at 0.5 belongs to
  // the loop that ends there and so comes before its complete. "Jump" takes over at that same
  // moment, so no "zero" of a second loop is heard.
  EXPECT_EQ(seen_, (std::vector<std::string>{
                       "start:Walk", "event:Walk:zero", "event:Walk:mid", "event:Walk:end", "complete:Walk",
                       "end:Walk", "start:Jump", "complete:Jump"}));
  const TrackEntry* e = node->getCurrent(0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->getAnimationName(), "Jump");
}

TEST_F(SkeletonTest, ALoopingEntryCompletesEveryLoopAndReplaysItsEvents) {
  SkeletonNode* node = make();
  listen(node);
  node->setAnimation(0, "Walk", true);
  ticks(1, 1.25f);  // two and a half loops in one frame
  // The frame stops at 0.25 in the third loop. The "mid" event at that very time is not notified
  // yet but left to the next frame.
  EXPECT_EQ(seen_, (std::vector<std::string>{"start:Walk", "event:Walk:zero", "event:Walk:mid", "event:Walk:end",
                                               "complete:Walk", "event:Walk:zero", "event:Walk:mid",
                                               "event:Walk:end", "complete:Walk", "event:Walk:zero"}));
  EXPECT_EQ(node->getCurrent(0)->getAnimationTime(), 0.25f);
  std::vector<int> ints;
  node->setEventListener([&](TrackEntry*, const EventData& ev) { ints.push_back(ev.intValue); });
  // Covers 0.25 to 0.375 of the loop and so picks up the "mid" that the long frame left.
  ticks(1);
  EXPECT_EQ(ints, std::vector<int>{7});  // "mid" carries its int
}

TEST_F(SkeletonTest, ListenersMayChangeTracksAndRemoveTheNode) {
  SkeletonNode* node = make();
  listen(node);
  node->setCompleteListener([&](TrackEntry* e) {
    seen_.push_back("complete:" + e->getAnimationName());
    // Replaces the track from inside the notification about that same track, so the update must
    // not go on using the finished entry.
    if (e->getAnimationName() == "Jump") node->setAnimation(0, "Idle", false);
    // Drops the scene's hold on the node in the middle of its own update. The test keeps no
    // reference, so node must not be touched after the ticks.
    if (e->getAnimationName() == "Idle") node->removeFromParent();
  });
  node->setAnimation(0, "Jump", false);
  ticks(12);
  // There is no "end:Idle": taking the node off the scene does not notify an end.
  EXPECT_EQ(seen_, (std::vector<std::string>{"start:Jump", "complete:Jump", "end:Jump", "start:Idle",
                                               "complete:Idle"}));
  EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(SkeletonTest, AZeroLengthAnimationCompletesOnceAndHandsOver) {
  SkeletonNode* node = make();
  listen(node);
  // Looping over zero seconds would never use up a frame's time. Such an entry completes once and
  // then hands over to the queue within the same frame.
  node->setAnimation(0, "Flash", true);
  node->addAnimation(0, "Jump", false, 0);
  ticks(1);
  EXPECT_EQ(seen_, (std::vector<std::string>{"start:Flash", "complete:Flash", "end:Flash", "start:Jump"}));
}

TEST_F(SkeletonTest, ALongFrameOverATinyLoopNotifiesABoundedNumberOfLoops) {
  std::string error;
  // 1e-40 is above zero but smaller than any normal float. A million seconds of it would be 1e46
  // loops, more than a float can hold, let alone notify one by one.
  auto data = SkeletonData::parse(R"({"animations": [{"name": "Tick", "duration": 1e-40}, {"name": "Tock", "duration": 1}]})",
                                  "", 1, &error);
  ASSERT_TRUE(data) << error;
  SkeletonNode* node = SkeletonNode::createWithData(data);
  scene_->addChild(node);
  int completes = 0;
  node->setCompleteListener([&](TrackEntry*) { ++completes; });
  node->setAnimation(0, "Tick", true);
  ticks(1, 1e6f);
  EXPECT_LE(completes, 70);
  ticks(1, 1.0f);
  // The limit is for each frame, so the second long frame may add as many again.
  EXPECT_LE(completes, 140);
  // At a million seconds, adding 1e-40 no longer changes a float. The next loop end must still be
  // found, so that "Tock" starts within one frame.
  node->addAnimation(0, "Tock", false, 0);
  ticks(1);
  EXPECT_EQ(node->getCurrentAnimationName(0), "Tock");
}

TEST_F(SkeletonTest, ClearingTracksEndsTheirEntries) {
  SkeletonNode* node = make();
  listen(node);
  node->setAnimation(0, "Walk", true);
  node->setAnimation(1, "Idle", true);
  node->addAnimation(1, "Jump", false, 0);
  node->clearTrack(1);
  EXPECT_EQ(node->getCurrent(1), nullptr);
  EXPECT_FALSE(node->hasQueued(1));
  EXPECT_NE(node->getCurrent(0), nullptr);
  node->clearTracks();
  EXPECT_EQ(node->getCurrent(0), nullptr);
  // The queued "Jump" vanishes without a word, as it never started. "event:Walk:zero" is missing
  // because no frame has run: starts and ends are notified inside the calls, events during ticks.
  EXPECT_EQ(seen_, (std::vector<std::string>{"start:Walk", "start:Idle", "end:Idle", "end:Walk"}));
  ticks(10);
  EXPECT_EQ(seen_.size(), 4u);
}

TEST_F(SkeletonTest, UnknownNamesAreLoggedAndIgnored) {
  SkeletonNode* node = make();
  node->setAnimation(1, "Idle", true);
  node->addAnimation(1, "Jump", false, 0);
  // The name must be looked up before the track is changed, since the current "Idle" and the
  // queued "Jump" both have to survive the failed call.
  EXPECT_EQ(node->setAnimation(1, "Dance", true), nullptr);
  EXPECT_EQ(node->addAnimation(1, "Dance", true, 0), nullptr);
  EXPECT_TRUE(logged("animation not found: Dance"));
  EXPECT_EQ(node->getCurrentAnimationName(1), "Idle");
  ASSERT_TRUE(node->hasQueued(1));
  EXPECT_EQ(node->getCurrent(1)->getNext()->getAnimationName(), "Jump");
  EXPECT_EQ(node->getCurrent(1)->getNext()->getNext(), nullptr);

  // Tracks run from 0 to kMaxTracks - 1, so both calls are just outside the range.
  EXPECT_EQ(node->setAnimation(-1, "Idle", true), nullptr);
  EXPECT_EQ(node->setAnimation(SkeletonNode::kMaxTracks, "Idle", true), nullptr);
  EXPECT_TRUE(node->setSkin("Skin1"));
  EXPECT_FALSE(node->setSkin("Skin9"));
  EXPECT_EQ(node->getSkinName(), "Skin1");
  EXPECT_EQ(node->findBone("tail"), nullptr);
  EXPECT_EQ(node->findSlot("tail"), nullptr);
}

TEST_F(SkeletonTest, TimeScaleAndTheRunningSceneDriveTheClock) {
  SkeletonNode* node = make();
  node->setAnimation(0, "Idle_EB", true);
  node->setTimeScale(2);
  ticks(2);
  // Two steps make 0.25 s, doubled by the time scale.
  EXPECT_EQ(node->getCurrent(0)->getTrackTime(), 0.5f);
  node->setTimeScale(1);

  // Off the scene nothing advances; back on it, play goes on.
  node->retain();
  node->removeFromParent();
  ticks(4);
  EXPECT_EQ(node->getCurrent(0)->getTrackTime(), 0.5f);
  scene_->addChild(node);
  // The scene holds the node again, so the reference taken before the removal can be given back.
  // Any earlier, the node could have been destroyed.
  node->release();
  ticks(2);
  // The two new steps add 0.25 s to the 0.5 from before. The four frames spent off the scene count
  // for nothing.
  EXPECT_EQ(node->getCurrent(0)->getTrackTime(), 0.75f);
}

// ------------------------------------------------------------------------------------------------
// Pose

TEST_F(SkeletonTest, BonesAndSlotsHaveWorldPositions) {
  SkeletonNode* node = make();
  node->setPosition(100, 50);
  node->setScale(2);
  Bone* hand = node->findBone("hand");
  ASSERT_NE(hand, nullptr);
  // body (10, 20); arm 30 to the right of it, turned 90 degrees; hand 8 along the arm.
  EXPECT_NEAR(hand->getWorldX(), 40, 1e-4);
  EXPECT_NEAR(hand->getWorldY(), 28, 1e-4);
  EXPECT_NEAR(hand->getWorldRotation(), 90, 1e-4);
  // This is the bone's own scaleX. The node is scaled by 2 as well, but that does not enter here,
  // or the result would be 4.
  EXPECT_NEAR(hand->getWorldScaleX(), 2, 1e-4);
  // Here the node's scale and position do count: 40 * 2 + 100 = 180 and 28 * 2 + 50 = 106.
  Vec2 world = node->getBoneWorldPosition("hand");
  EXPECT_NEAR(world.x, 180, 1e-3);
  EXPECT_NEAR(world.y, 106, 1e-3);

  Slot* torso = node->findSlot("torso");
  ASSERT_NE(torso, nullptr);
  EXPECT_EQ(torso->getBone()->getName(), "body");
  EXPECT_EQ(torso->getWorldPosition(), Vec2(10, 20));
  // The default skin until another is set.
  ASSERT_NE(torso->getAttachment(), nullptr);
  EXPECT_EQ(torso->getAttachment()->width, 40);
  // The slot keeps its attachment name, and only the skin in which the name is looked up changes,
  // so the pointer from findSlot() can be used further.
  node->setSkin("Skin1");
  EXPECT_EQ(torso->getAttachment()->region, "torso_red");
  Slot* glove = node->findSlot("glove");
  // Skin1 has a "mitten" for this slot, but the slot names no attachment in the setup pose and
  // shows nothing until one is named.
  EXPECT_EQ(glove->getAttachment(), nullptr);
  glove->setAttachmentName("mitten");
  EXPECT_EQ(glove->getAttachment()->width, 8);

  // The setup pose undoes local changes.
  node->findBone("arm")->rotation = 0;
  // With the arm no longer turned, the offsets add up along x: 10 + 30 + 8 = 48. The new position
  // is there without a tick in between.
  EXPECT_NEAR(node->findBone("hand")->getWorldX(), 48, 1e-4);
  node->setToSetupPose();
  EXPECT_NEAR(node->findBone("hand")->getWorldX(), 40, 1e-4);
  // Attachment names go back as well as bone values, and this slot began without one.
  EXPECT_EQ(glove->getAttachmentName(), "");
}

}  // namespace
