#pragma once
// What the scripted sessions share: a host session run in process on the virtual clock, its wall
// clock set to a fixed day, the stand-in Java part answering on its worker thread, and the way
// from the title to a floor past its first run.
#include <memory>
#include <sstream>
#include <string>

#include "core/store_io.h"
#include "floor/playarea.h"
#include "host/script.h"
#include "host/session.h"
#include "javapart/java_part.h"
#include "javapart/natives.h"
#include "tests/host/test_scenes.h"
#include "tests/screens/game_fixture.h"

namespace hosttest {

template <class Base = gametest::GameTest>
class ScriptedSession : public Base {
 protected:
  void TearDown() override {
    session_.reset();
    java_.reset();
    Base::TearDown();
  }

  // The session, at 2026-01-05 10:00:00; without the Java part, the game's calls to it go nowhere.
  void StartSession(bool withJava = true) {
    if (withJava) {
      java_ = std::make_unique<javapart::JavaPart>(javapart::exportedNatives(), javapart::Threading::Worker);
      java_->install();
    }
    session_ = std::make_unique<host::Session>(java_.get(), std::make_shared<host::HostClock>(true));
    ASSERT_EQ(run("clock 2026-01-05 10:00:00\n"), host::kExitOk) << err_.str();
  }

  // Runs a script's text in the session; what it wrote to stderr is in err_.
  int run(const std::string& text) {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return runScript(*session_, text, name + ".txt", err_);
  }

  // A script line that taps the centre of n.
  static std::string tapAt(const stage::Node* n, const char* comment) {
    const stage::Vec2 p = Base::worldCentre(n);
    std::ostringstream s;
    s << "tap " << p.x << " " << p.y << "   # " << comment << "\n";
    return s.str();
  }

  // After launch(): the walk-through and the first run's parked buttons marked as done.
  static void SkipFirstRun() {
    for (const char* done : {"isAutoCollectHintRunning", "isPlayareaWalkThroughHintRunning"}) savestore::setBool(done, false);
  }

  // What was set is flushed, then the title's play button: the floor, or null.
  Playarea* PlayFromTitle() {
    savestore::flush();
    if (run("wait 3\ntap 216 365\nwait 7\n") != host::kExitOk) return nullptr;
    return this->template runningLayer<Playarea>();
  }

  // The stand-in Java part of a session started with it.
  javapart::JavaPart& java() { return *java_; }

  std::ostringstream err_;

 private:
  std::unique_ptr<javapart::JavaPart> java_;
  std::unique_ptr<host::Session> session_;
};

}  // namespace hosttest
