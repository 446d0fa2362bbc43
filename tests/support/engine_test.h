#pragma once
// The fixture every engine and game test starts from: a fresh director running an empty scene on
// the virtual frame clock (1/60 s), a wall clock that stands still until moved, a scripted random
// source, the captured log and a settings file of its own. Helpers drive input through the real
// dispatcher and find nodes in the running scene.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/base.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/seams.h"

namespace stage {
namespace test {

struct LogLine {
  LogLevel level;
  std::string tag;
  std::string text;
};

class EngineTest : public ::testing::Test {
 protected:
  // 2026-01-01 00:00:00 UTC, a Thursday.
  static constexpr std::time_t kStartTime = 1767225600;

  void SetUp() override;
  void TearDown() override;

  Director* director() const { return Director::getInstance(); }
  // The empty scene the fixture runs (or whatever scene runs now).
  Scene* scene() const { return Director::getInstance()->getRunningScene(); }

  // --- virtual time ---
  // Ticks whole frames until `seconds` of frame time have passed (rounded to the nearest frame).
  void advance(double seconds);
  void tickFrames(int frames);
  int framesFor(double seconds) const;

  // --- wall clock and randomness ---
  ManualClock& clock() { return *clock_; }
  // Replaces the draws the random source plays back (cycling).
  void setRandomDraws(std::vector<uint32_t> draws);
  ScriptedRandom& random() { return *random_; }

  // --- log ---
  const std::vector<LogLine>& logLines() const { return log_->lines; }
  std::vector<std::string> logTexts() const;
  bool logContains(const std::string& part) const;
  void clearLog() { log_->lines.clear(); }

  // --- settings ---
  const std::string& settingsPath() const { return settingsPath_; }

  // --- input, in window coordinates ---
  void touchDown(Vec2 p, int id = 0);
  void touchMove(Vec2 p, int id = 0);
  void touchUp(Vec2 p, int id = 0);
  void touchCancel(Vec2 p, int id = 0);
  void tapPoint(float x, float y) { tapPoint(Vec2(x, y)); }
  void tapPoint(Vec2 p, int id = 0);
  // Taps the world-space centre of the node's content box.
  void tapNode(const Node* node);
  static Vec2 worldCentre(const Node* node);
  void pressBack();

  // --- finding nodes in the running scene (depth first, in child order; root defaults to it) ---
  Node* findByTag(int tag, Node* root = nullptr) const;
  Node* findByName(const std::string& name, Node* root = nullptr) const;
  template <class T>
  T* findByTagAs(int tag, Node* root = nullptr) const { return dynamic_cast<T*>(findByTag(tag, root)); }
  template <class T>
  std::vector<T*> findAll(Node* root = nullptr) const {
    std::vector<T*> out;
    Node* r = root ? root : scene();
    if (r)
      r->enumerate([&](Node* n) {
        if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
      });
    return out;
  }

  // --- labels ---
  // Finding labels by their text lives with the labels (tests/support/label_find.h); the fixture's
  // findLabel(text) helper goes here.

 private:
  struct LogCapture {
    std::vector<LogLine> lines;
  };
  std::shared_ptr<ManualClock> clock_;
  std::shared_ptr<ScriptedRandom> random_;
  std::shared_ptr<LogCapture> log_;
  std::string tempDir_;
  std::string settingsPath_;
};

}  // namespace test
}  // namespace stage
