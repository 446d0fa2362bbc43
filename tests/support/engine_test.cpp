/*
 * Builds and takes down the world each engine test runs in, and drives it by hand. SetUp resets
 * the director and puts in a manual wall clock, scripted random draws, a capturing log sink and a
 * settings file in a new folder before it runs an empty scene; TearDown undoes these. Frame time
 * passes only through ticks and is separate from the wall clock, so a test that needs both must
 * move both. Touches and keys go through the director's event dispatcher, and the find helpers
 * walk the running scene unless given a root.
 */
#include "tests/support/engine_test.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/events.h"
#include "engine/settings.h"

namespace stage {
namespace test {

void EngineTest::SetUp() {
  Director::reset();
  Director* d = Director::getInstance();
  d->setFrameSize(Size(640, 1136));
  // Frame and design size are equal, so window coordinates and world coordinates match and a
  // node's world centre can be used directly as a touch point.
  d->setDesignResolutionSize(640, 1136, ResolutionPolicy::ExactFit);
  d->setAnimationInterval(1.0f / 60.0f);

  clock_ = std::make_shared<ManualClock>(kStartTime);
  setWallClock(clock_);
  random_ = std::make_shared<ScriptedRandom>(std::vector<uint32_t>{0});
  setRandomSource(random_);

  log_ = std::make_shared<LogCapture>();
  // The sink holds its own reference to the capture rather than the fixture, so a line logged late
  // still has somewhere to go.
  std::shared_ptr<LogCapture> capture = log_;
  setLogLevel(LogLevel::Debug);
  setLogSink([capture](LogLevel level, const std::string& tag, const std::string& line) {
    capture->lines.push_back({level, tag, line});
  });

  // mkdtemp writes the folder's name over the X's, so the pattern must be a writable array.
  char pattern[] = "/tmp/mm-test-XXXXXX";
  if (const char* dir = ::mkdtemp(pattern)) tempDir_ = dir;
  settingsPath_ = tempDir_ + "/settings.db";
  Settings::setPath(settingsPath_);

  d->runWithScene(Scene::create());
}

void EngineTest::TearDown() {
  Director::reset();
  // Closes the test's store before its folder goes.
  Settings::setPath(tempDir_ + "/closed.db");
  // With an error code, a folder that can't be removed doesn't throw out of the teardown.
  std::error_code ec;
  if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_, ec);
  setLogSink(nullptr);
  setLogLevel(LogLevel::Info);
  setRandomSource(nullptr);
  setWallClock(nullptr);
}

int EngineTest::framesFor(double seconds) const {
  const double interval = director()->getAnimationInterval();
  // Rounds because the interval is a float near 1/60: 0.5 s gives 30 frames, where cutting off
  // could give 29.
  return static_cast<int>(std::lround(seconds / interval));
}

void EngineTest::advance(double seconds) { tickFrames(framesFor(seconds)); }

void EngineTest::tickFrames(int frames) {
  for (int i = 0; i < frames; ++i) Director::getInstance()->tick();
}

void EngineTest::setRandomDraws(std::vector<uint32_t> draws) {
  random_ = std::make_shared<ScriptedRandom>(std::move(draws));
  setRandomSource(random_);
}

std::vector<std::string> EngineTest::logTexts() const {
  std::vector<std::string> out;
  for (const LogLine& l : log_->lines) out.push_back(l.text);
  return out;
}

bool EngineTest::logContains(const std::string& part) const {
  for (const LogLine& l : log_->lines)
    if (l.text.find(part) != std::string::npos) return true;
  return false;
}

void EngineTest::touchDown(Vec2 p, int id) { director()->getEventDispatcher()->touchBegan(id, p); }
void EngineTest::touchMove(Vec2 p, int id) { director()->getEventDispatcher()->touchMoved(id, p); }
void EngineTest::touchUp(Vec2 p, int id) { director()->getEventDispatcher()->touchEnded(id, p); }
void EngineTest::touchCancel(Vec2 p, int id) { director()->getEventDispatcher()->touchCancelled(id, p); }

void EngineTest::tapPoint(Vec2 p, int id) {
  touchDown(p, id);
  touchUp(p, id);
}

Vec2 EngineTest::worldCentre(const Node* node) {
  const Size& s = node->getContentSize();
  return node->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

void EngineTest::tapNode(const Node* node) {
  // The assertion returns from this helper only; the calling test goes on, with the failure
  // recorded.
  ASSERT_NE(node, nullptr) << "tapNode on a missing node";
  tapPoint(worldCentre(node));
}

void EngineTest::pressBack() {
  director()->getEventDispatcher()->keyPressed(KeyCode::BACK);
  director()->getEventDispatcher()->keyReleased(KeyCode::BACK);
}

Node* EngineTest::findByTag(int tag, Node* root) const {
  Node* r = root ? root : scene();
  Node* found = nullptr;
  if (r)
    r->enumerate([&](Node* n) {
      // The walk goes on to its end, so the check on found keeps the first match.
      if (!found && n->getTag() == tag) found = n;
    });
  return found;
}

Node* EngineTest::findByName(const std::string& name, Node* root) const {
  Node* r = root ? root : scene();
  Node* found = nullptr;
  if (r)
    r->enumerate([&](Node* n) {
      if (!found && n->getName() == name) found = n;
    });
  return found;
}

}  // namespace test
}  // namespace stage
