#pragma once
// Engine-only scenes for the host's tests (no game code): one to drive with a script, one that
// shows every kind of thing the renderer draws; and the runners of a script and of the program.
#include <sstream>
#include <string>

namespace host {
class Session;
}

namespace stage {
class Label;
class Scene;
namespace ui {
class ScrollView;
}
}  // namespace stage

namespace hosttest {

extern const char* const kFont;  // the bundled DejaVu Sans

struct TapScene {
  stage::Scene* scene = nullptr;
  stage::Label* counter = nullptr;  // "Counter N": N taps on the "Play" button
  stage::ui::ScrollView* list = nullptr;
};
// A counter label, a "Play" button that counts, a scroll view of ten rows, a sprite moving to
// and fro.
TapScene buildTapScene();

// Pictures and skeleton files the showcase needs are written into dir.
stage::Scene* buildShowcaseScene(const std::string& dir);

// Parses text and runs it in session under the script name; a script that does not parse is a
// test failure and -1. err holds what the run wrote to it.
int runScript(host::Session& session, const std::string& text, const std::string& name, std::ostringstream& err);

struct HostRun {
  int status = -1;
  std::string output;  // stdout and stderr
};
// The munchmill program run with args; prefix: a command in front (env(1), a cd), if any.
HostRun runHost(const std::string& args, const std::string& prefix = "");

}  // namespace hosttest
