#pragma once
// Engine-only scenes for the host's tests (no game code): one to drive with a script, one that
// shows every kind of thing the renderer draws.
#include <string>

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

}  // namespace hosttest
