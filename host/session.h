#pragma once
// A session drives the director frame by frame on the virtual clock, moves the wall clock and the
// Java part's clock with it, and carries out script commands. The window and the headless runs
// share it; they differ in how input reaches the engine and what happens around each frame.
#include <ctime>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/base.h"
#include "engine/render.h"
#include "engine/seams.h"
#include "host/script.h"

namespace javapart {
class JavaPart;
}
namespace stage {
class Node;
}

namespace host {

// The wall clock of a session: virtual (moved by the frames and by script commands) or the
// system's, shifted by what `clock` set.
class HostClock : public stage::WallClock {
 public:
  explicit HostClock(bool virtualTime);
  std::time_t now() override;
  void set(std::time_t t);
  void advance(double seconds);  // virtual time only
  bool isVirtual() const { return virtual_; }

 private:
  bool virtual_;
  double t_ = 0;
  double offset_ = 0;
};

// Where a session's touches and keys go: straight into the event dispatcher, or (the window)
// through the window's own event queue.
class Input {
 public:
  virtual ~Input() = default;
  virtual void touchBegan(stage::Vec2 design) = 0;
  virtual void touchMoved(stage::Vec2 design) = 0;
  virtual void touchEnded(stage::Vec2 design) = 0;
  virtual void backKey() = 0;
};

class DirectInput : public Input {
 public:
  void touchBegan(stage::Vec2 p) override;
  void touchMoved(stage::Vec2 p) override;
  void touchEnded(stage::Vec2 p) override;
  void backKey() override;
};

// Exit statuses of the program.
constexpr int kExitOk = 0;
constexpr int kExitExpectFailed = 1;
constexpr int kExitBadScript = 2;
constexpr int kExitNoDisplay = 3;
constexpr int kExitSaveInUse = 4;

// False with the reason when c is a shot, tree or save onto one of the protected files.
bool outputAllowed(const Command& c, const std::vector<std::string>& protectedFiles, std::string& message);

class Session {
 public:
  // java may be null (engine-only sessions: video and purchase commands then fail).
  Session(javapart::JavaPart* java, std::shared_ptr<HostClock> clock);
  ~Session();

  void setInput(Input* input) { input_ = input ? input : &direct_; }
  // Called around every frame (the window pumps its events before and presents after).
  std::function<void()> beforeFrame, afterFrame;
  // Called once, after the first frame's tick.
  std::function<void()> afterFirstFrame;
  // Sleep so frames run at the frame interval of wall time.
  void setRealtime(bool r) { realtime_ = r; }
  // Screenshot size in pixels; 0 x 0: the window size in design units.
  void setShotSize(int w, int h) { shotW_ = w; shotH_ = h; }
  // Files that shot, tree and save must never write: the saved game's (see output_guard.h).
  void setProtectedFiles(std::vector<std::string> files) { protected_ = std::move(files); }
  // Stops a running script after the current command (the window was closed).
  void requestStop() { stop_ = true; }
  bool stopRequested() const { return stop_; }

  // One frame of the frame interval: clocks, Java answers that are due, the director's tick.
  void frame();
  void runFrames(long count);
  void runSeconds(double seconds);

  // The app's life cycle: the Java activity pauses, the application delegate's hook (or, without
  // an application, the director pauses).
  void enterBackground();
  void enterForeground();

  // Runs a script; diagnostics ("NAME:LINE: message") go to err. Returns the exit status.
  int run(const std::vector<Command>& script, const std::string& scriptName, std::ostream& err);
  // One command; a non-zero status stops the script.
  int execute(const Command& c, std::string& message, bool& quit);

  stage::Renderer& renderer() { return renderer_; }
  HostClock& clock() { return *clock_; }

  // The visible labels showing exactly text in the running scene (transition scenes included).
  static std::vector<stage::Node*> visibleLabels(const std::string& text);
  // The texts of every visible label, for messages.
  static std::vector<std::string> visibleLabelTexts();
  // The settings store as a JSON object (key -> value of its stored type).
  static std::string settingsJson();
  // Whether a stored value reads as VALUE; message says what is stored when it does not.
  static bool storedValueIs(const std::string& key, const std::string& value, std::string& message);

 private:
  int executeOnce(const Command& c, std::string& message, bool& quit);
  void tap(stage::Vec2 p);
  void pace();

  javapart::JavaPart* java_;
  std::shared_ptr<HostClock> clock_;
  DirectInput direct_;
  Input* input_ = &direct_;
  stage::Renderer renderer_;
  bool realtime_ = false;
  bool stop_ = false;
  int shotW_ = 0, shotH_ = 0;
  std::vector<std::string> protected_;
  double nextFrameAt_ = 0;
};

}  // namespace host
