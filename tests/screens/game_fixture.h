#pragma once
// A launched game on the virtual clock: the engine fixture plus a real launch (first-install state,
// the four sprite sheets, the shared animations, the splash), a clean process around every test,
// and one timeline of what the game sent out: Java calls and audio calls with their virtual times.
// The floor tests use it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "app/config.h"
#include "app/entry.h"
#include "app/globals.h"
#include "bridge/bridge_globals.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/platform.h"
#include "engine/scene_dump.h"
#include "engine/settings.h"
#include "engine/sprite.h"
#include "floor/playarea.h"
#include "javapart/java.h"
#include "screens/main_screen.h"
#include "tests/support/engine_test.h"
#include "tests/support/golden_text.h"
#include "ui/multi_language.h"
#include "ui/reward_effects.h"

namespace gametest {

struct Event {
  double time;
  std::string what;  // "java <method>" or "audio <op> <file>"
};

class GameTest : public stage::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    clearProcess();
    for (size_t i = 0; i < factories_.size(); ++i) factories_[i] = Playarea::popupFactory(static_cast<Playarea::Opener>(i));
    auto javaTimes = javaTimes_;
    javapart::JavaRegistry::instance().setSink([javaTimes](const javapart::JCall& c) {
      stage::Director* d = stage::Director::existing();
      std::string what = "java " + c.name;
      for (const javapart::JValue& a : c.args) what += " " + a.text();
      javaTimes->push_back({d ? d->getTotalTime() : -1, what});
    });
  }

  void TearDown() override {
    javapart::JavaRegistry::instance().setSink(nullptr);
    for (size_t i = 0; i < factories_.size(); ++i) Playarea::popupFactory(static_cast<Playarea::Opener>(i)) = factories_[i];
    clearProcess();
    EngineTest::TearDown();
  }

  // Everything a process holds in memory goes; the test's settings file stays.
  void clearProcess() {
    resetGameProcess();
    javapart::JavaRegistry::instance().clear();
    javaTimes_->clear();
  }

  // The platform's start-up on a 640 x 1136 phone; the splash runs after the first tick.
  void launch(const std::string& config = "") {
    stage::Director::getInstance()->setFrameSize(stage::Size(640, 1136));
    LaunchOptions options;
    options.assetRoot = MM_ASSET_DIR;
    if (!config.empty()) {
      options.configPath = settingsPath() + ".conf";
      std::ofstream(options.configPath) << config;
    }
    ASSERT_TRUE(launchGame(options));
  }

  // A Java method that answers a fixed value (void methods answer nothing).
  void installJava(const char* name, const char* sig, javapart::JValue answer = {}) {
    javapart::JavaRegistry::instance().install(javapart::kActivityClass, name, sig,
                                               [answer](const javapart::JArgs&) { return answer; });
  }
  size_t javaCount(const char* name) const { return javapart::JavaRegistry::instance().countOf(javapart::kActivityClass, name); }

  // --- virtual time ---
  double now() const { return stage::Director::getInstance()->getTotalTime(); }
  void advanceTo(double t) {
    const int frames = framesFor(t - now());
    if (frames > 0) tickFrames(frames);
  }
  void frame() { tickFrames(1); }

  // A new title scene, made now (its own clock starts at the returned time) and shown next frame.
  MainScreen* openTitle(double* madeAt = nullptr) {
    stage::Scene* s = MainScreen::createScene();
    if (madeAt) *madeAt = now();
    director()->replaceScene(s);
    frame();
    return runningLayer<MainScreen>();
  }

  // --- what happens to the running scene ---
  template <class T>
  static T* childOf(stage::Node* parent) {
    for (stage::Node* n : parent->getChildren())
      if (auto* t = dynamic_cast<T*>(n)) return t;
    return nullptr;
  }
  // Sprites in root's subtree showing the picture.
  static std::vector<stage::Sprite*> spritesShowing(stage::Node* root, const std::string& picture) {
    std::vector<stage::Sprite*> out;
    root->enumerate([&](stage::Node* n) {
      auto* s = dynamic_cast<stage::Sprite*>(n);
      if (s && s->getPictureName() == picture) out.push_back(s);
    });
    return out;
  }
  bool effectPlayed(const std::string& file) const {
    for (const std::string& f : stage::Audio::getInstance()->playedEffects())
      if (f == file) return true;
    return false;
  }
  bool musicPlayed(const std::string& file) const {
    for (const stage::AudioCall& c : stage::Audio::getInstance()->getRecord())
      if (c.op == stage::AudioOp::PlayMusic && c.file == file) return true;
    return false;
  }
  template <class T>
  T* runningLayer() const {
    stage::Scene* s = scene();
    if (!s) return nullptr;
    for (stage::Node* n : s->getChildren())
      if (auto* t = dynamic_cast<T*>(n)) return t;
    return nullptr;
  }
  // Runs frames until the running scene holds a T (at most the given seconds).
  template <class T>
  T* runUntilLayer(double seconds) {
    for (int i = 0; i <= framesFor(seconds); ++i) {
      if (T* t = runningLayer<T>()) return t;
      frame();
    }
    return runningLayer<T>();
  }

  // The Java calls and audio calls so far, in time order (Java calls before audio calls of the
  // same frame time is not promised; compare by time).
  std::vector<Event> timeline() const {
    std::vector<Event> out(javaTimes_->begin(), javaTimes_->end());
    for (const stage::AudioCall& c : stage::Audio::getInstance()->getRecord()) {
      std::string what = std::string("audio ") + stage::audioOpName(c.op);
      if (!c.file.empty()) what += " " + c.file;
      out.push_back({c.time, what});
    }
    std::stable_sort(out.begin(), out.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
    return out;
  }
  static std::string describe(const std::vector<Event>& events) {
    std::ostringstream s;
    for (const Event& e : events) {
      char t[32];
      std::snprintf(t, sizeof t, "%8.3f ", e.time);
      s << t << e.what << "\n";
    }
    return s.str();
  }

  // --- goldens ---
  // Goldens live under tests/<folder>/golden/. MM_UPDATE_GOLDENS=1 writes them instead of
  // comparing (a person regenerates on purpose; CI never sets it).
  static void expectGolden(const std::string& folder, const std::string& name, const std::string& actual) {
    testsupport::expectTextGolden(folder, name, actual);
  }

  std::shared_ptr<std::vector<Event>> javaTimes_ = std::make_shared<std::vector<Event>>();

 private:
  std::array<Playarea::PopupFactory, static_cast<size_t>(Playarea::Opener::Count)> factories_;
};

}  // namespace gametest
