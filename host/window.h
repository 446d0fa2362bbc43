#pragma once
// The game's window (SDL2): shows the rendered frame scaled to the window, turns the mouse into
// touches in design units and the keys into the back key and the host's switches, and reports
// the window being minimised or losing focus.
#include <functional>
#include <memory>
#include <string>

#include "engine/base.h"
#include "engine/render.h"
#include "host/session.h"

namespace host {

struct WindowEvents {
  std::function<void(int phase, stage::Vec2 design)> touch;  // 0 began, 1 moved, 2 ended
  std::function<void()> back;
  std::function<void(bool background)> lifeCycle;  // minimised or focus lost / restored
  std::function<void(char key)> key;               // the host's switch keys (lower case)
  std::function<void()> screenshot;
  std::function<void()> quit;
};

class Window : public Input {
 public:
  // Whether a display can be opened; why says what is missing when not.
  static bool displayAvailable(std::string& why);

  Window();
  ~Window() override;
  // A window of the design aspect, as large as fits the screen (at most 1:1).
  bool open(const stage::Size& design, const std::string& title, std::string& error);
  void setTitle(const std::string& title);
  // Pixel size of the drawable area.
  int width() const { return width_; }
  int height() const { return height_; }

  // Handles every pending event through the handlers.
  void pump(const WindowEvents& events);
  // Renders the running scene at the window's size and shows it.
  void present(stage::Renderer& renderer);

  // Scripted input arrives as mouse and key events in the window's own queue, so it takes the
  // same road as a person's.
  void touchBegan(stage::Vec2 design) override;
  void touchMoved(stage::Vec2 design) override;
  void touchEnded(stage::Vec2 design) override;
  void backKey() override;

  // Whether focus changes count as going to the background (off for scripted window runs, where
  // a window manager's focus is not under the script's control).
  void setFocusMeansBackground(bool v) { focusBackground_ = v; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  stage::Size design_;
  int width_ = 0, height_ = 0;
  bool mouseDown_ = false;
  bool focusBackground_ = true;
  bool inBackground_ = false;
};

}  // namespace host
