/*
 * Plays script commands against the running game. run takes them in order, execute handles
 * repetition and executeOnce carries out one command, mostly by sending input and then calling
 * frame, which moves the clocks on by one animation interval, lets the Java part answer and ticks
 * the director. The engine reads its wall clock from the session's HostClock, which the
 * constructor installs. stop_ is looked at between frames, repetitions and commands, so a session
 * can end midway. A failure travels back as a status and a message, which run prints with the
 * script's line.
 */
#include "host/session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/scene_dump.h"
#include "engine/settings.h"
#include "host/output_guard.h"
#include "host/stored_values.h"
#include "javapart/java_part.h"

namespace host {

using stage::Director;
using stage::Vec2;

// --- clock --------------------------------------------------------------------------------------

HostClock::HostClock(bool virtualTime) : virtual_(virtualTime) {
  // Virtual time starts at the real time of day and from then on moves only through advance and
  // set.
  t_ = static_cast<double>(std::time(nullptr));
}

std::time_t HostClock::now() {
  if (virtual_) return static_cast<std::time_t>(std::floor(t_));
  // Real mode keeps no time of its own, just the distance to the system clock, so the time goes on
  // running after a set. Setting it one hour ahead stores 3600.
  return static_cast<std::time_t>(std::floor(static_cast<double>(std::time(nullptr)) + offset_));
}

void HostClock::set(std::time_t t) {
  if (virtual_) t_ = static_cast<double>(t);
  else offset_ = static_cast<double>(t) - static_cast<double>(std::time(nullptr));
}

// Does nothing in real mode, where the system clock moves by itself. Fractions add up in t_, so
// steps of 1/60 second make whole seconds although now reports only those.
void HostClock::advance(double seconds) {
  if (virtual_ && seconds > 0) t_ += seconds;
}

// --- input --------------------------------------------------------------------------------------

void DirectInput::touchBegan(Vec2 p) { Director::getInstance()->getEventDispatcher()->touchBegan(0, p); }
// Began, moved and ended all use touch id 0, so they form one finger's gesture and must come in
// that order.
void DirectInput::touchMoved(Vec2 p) { Director::getInstance()->getEventDispatcher()->touchMoved(0, p); }
void DirectInput::touchEnded(Vec2 p) { Director::getInstance()->getEventDispatcher()->touchEnded(0, p); }
// Press and release are both sent before the next frame, so the game never sees the key held over
// a frame.
void DirectInput::backKey() {
  stage::EventDispatcher* events = Director::getInstance()->getEventDispatcher();
  events->keyPressed(stage::KeyCode::BACK);
  events->keyReleased(stage::KeyCode::BACK);
}

// --- session ------------------------------------------------------------------------------------

Session::Session(javapart::JavaPart* java, std::shared_ptr<HostClock> clock)
    : java_(java), clock_(std::move(clock)) {
  // Without a clock from the caller the session runs on virtual time. The shared pointer is also
  // given to the engine, and the destructor withdraws it there.
  if (!clock_) clock_ = std::make_shared<HostClock>(true);
  stage::setWallClock(clock_);
}

Session::~Session() { stage::setWallClock(nullptr); }

// Sleeps until the next frame is due, in real-time sessions only; others run as fast as they can.
// Due times are planned from the previous due time and not from the end of the sleep, so a sleep
// that lasts 2 ms too long shortens the next one.
void Session::pace() {
  if (!realtime_) return;
  using clock = std::chrono::steady_clock;
  double now = std::chrono::duration<double>(clock::now().time_since_epoch()).count();
  double interval = Director::getInstance()->getAnimationInterval();
  // Starts the plan afresh on the first frame or when more than a quarter second behind. Otherwise
  // a long stall would be followed by a burst of frames without any sleep; smaller delays are
  // still caught up.
  if (nextFrameAt_ == 0 || now - nextFrameAt_ > 0.25) nextFrameAt_ = now;
  nextFrameAt_ += interval;
  if (nextFrameAt_ > now) std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameAt_ - now));
}

// One step of the session, and its order matters: the time moves first, so that the Java part's
// answers and the tick both see the new time, and the pause comes last, after the hooks.
void Session::frame() {
  Director* director = Director::getInstance();
  const double dt = director->getAnimationInterval();
  clock_->advance(dt);
  if (java_) {
    java_->advance(dt);
    // Answers due by now reach the natives before the frame, so a run replays exactly.
    java_->waitIdle();
  }
  if (beforeFrame) beforeFrame();
  director->tick();
  // The hook is moved out and cleared before it is called, so it runs once even if it runs frames
  // itself, and it may set a new hook without that being wiped.
  if (afterFirstFrame) {
    auto once = std::move(afterFirstFrame);
    afterFirstFrame = nullptr;
    once();
  }
  if (afterFrame) afterFrame();
  pace();
}

void Session::runFrames(long count) {
  for (long i = 0; i < count && !stop_; ++i) frame();
}

// Rounds to the nearest frame: at 1/60 second, 0.5 seconds are 30 frames and 0.005 seconds are
// none.
void Session::runSeconds(double seconds) {
  double interval = Director::getInstance()->getAnimationInterval();
  // Written as a negated test so that it catches NaN as well as zero and negative intervals, which
  // would spoil the division.
  if (!(interval > 0)) interval = 1.0 / 60;
  runFrames(std::lround(seconds / interval));
}

// The Java part is paused before the game here and resumed after it in enterForeground, so the two
// calls mirror each other. Without an Application object the director itself is paused and
// resumed.
void Session::enterBackground() {
  if (java_) java_->activityPaused();
  if (stage::Application* app = stage::Application::getInstance()) app->applicationDidEnterBackground();
  else Director::getInstance()->pause();
}

void Session::enterForeground() {
  if (stage::Application* app = stage::Application::getInstance()) app->applicationWillEnterForeground();
  else Director::getInstance()->resume();
  if (java_) java_->activityResumed();
}

// The frame in between lets the game see the finger down before it lifts; the second frame lets it
// act on the release.
void Session::tap(Vec2 p) {
  input_->touchBegan(p);
  frame();
  input_->touchEnded(p);
  frame();
}

namespace {

// Visible nodes of the running scene in tree order, a transition's scenes included.
void visitVisible(stage::Node* node, const std::function<void(stage::Node*)>& fn) {
  // A hidden node ends the walk for its whole subtree, so a label that is itself visible under a
  // hidden parent is not found.
  if (!node || !node->isVisible()) return;
  fn(node);
  if (auto* t = dynamic_cast<stage::TransitionScene*>(node)) {
    // A transition's scenes may hang outside its list of children. The parent test leaves those
    // that are children to the loop below; visiting them twice would make tap-text count one label
    // as two.
    if (t->getOutScene() && t->getOutScene()->getParent() != node) visitVisible(t->getOutScene(), fn);
    if (t->getInScene() && t->getInScene()->getParent() != node) visitVisible(t->getInScene(), fn);
  }
  for (stage::Node* child : node->getChildren()) visitVisible(child, fn);
}

bool writeFile(const std::string& path, const std::string& text, std::string& message) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closed before the check because buffered text may only fail when it is flushed, on a full disk
  // for example.
  out.close();
  if (!out) {
    message = "cannot write " + path;
    return false;
  }
  return true;
}

std::string quote(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// The result holds plain pointers that keep no node alive, so use them before another frame can
// change the scene.
std::vector<stage::Node*> Session::visibleLabels(const std::string& text) {
  std::vector<stage::Node*> found;
  visitVisible(Director::getInstance()->getRunningScene(), [&](stage::Node* n) {
    if (auto* label = dynamic_cast<stage::Label*>(n))
      if (label->getString() == text) found.push_back(label);
  });
  return found;
}

std::vector<std::string> Session::visibleLabelTexts() {
  std::vector<std::string> texts;
  visitVisible(Director::getInstance()->getRunningScene(), [&](stage::Node* n) {
    if (auto* label = dynamic_cast<stage::Label*>(n)) texts.push_back(label->getString());
  });
  return texts;
}

std::string Session::settingsJson() { return host::settingsJson(stage::Settings::getInstance()->entries()); }

bool Session::storedValueIs(const std::string& key, const std::string& value, std::string& message) {
  // A copy of the entries, which keeps found valid until the comparison. A key that is not stored
  // leaves found null, and that is passed on.
  const auto entries = stage::Settings::getInstance()->entries();
  const stage::Settings::Entry* found = nullptr;
  for (const auto& e : entries)
    if (e.key == key) found = &e;
  return host::storedValueIs(found, key, value, message);
}

// Only commands that write files are tested, and an empty answer from storeFileAt counts as no
// conflict. The message is set only on refusal.
bool outputAllowed(const Command& c, const std::vector<std::string>& protectedFiles, std::string& message) {
  using Op = Command::Op;
  if (c.op != Op::Shot && c.op != Op::Tree && c.op != Op::Save) return true;
  const std::string hit = storeFileAt(c.text, protectedFiles);
  if (hit.empty()) return true;
  const char* name = c.op == Op::Shot ? "shot" : c.op == Op::Tree ? "tree" : "save";
  message = std::string(name) + ": " + c.text + " would write over the saved game's file " + hit;
  return false;
}

// Repeats until the first failure or quit. The first round does not look at stop_, and a repeat
// below 1 still runs once.
int Session::execute(const Command& c, std::string& message, bool& quit) {
  for (int i = 0; i < std::max(1, c.repeat); ++i) {
    if (i > 0 && stop_) break;
    const int status = executeOnce(c, message, quit);
    if (status != kExitOk || quit) return status;
  }
  return kExitOk;
}

int Session::executeOnce(const Command& c, std::string& message, bool& quit) {
  Director* director = Director::getInstance();
  using Op = Command::Op;
  // Checked at the write itself too: a link may have appeared since the start.
  if (!outputAllowed(c, protected_, message)) return kExitBadScript;
  switch (c.op) {
    case Op::Wait:
      runSeconds(c.seconds);
      break;
    case Op::Tap:
      tap(c.from);
      break;
    case Op::TapText: {
      std::vector<stage::Node*> labels = visibleLabels(c.text);
      // Exactly one match is required, since with several the tap would have to guess. The message
      // for no match lists the labels that are visible, which shows a misspelt text at once.
      if (labels.size() != 1) {
        std::ostringstream s;
        if (labels.empty()) {
          s << "tap-text: no visible label shows " << quote(c.text) << " (visible:";
          for (const std::string& t : visibleLabelTexts()) s << " " << quote(t);
          s << ")";
        } else {
          s << "tap-text: " << labels.size() << " visible labels show " << quote(c.text);
        }
        message = s.str();
        return kExitExpectFailed;
      }
      stage::Node* label = labels[0];
      stage::Size size = label->getContentSize();
      // The centre is given in the label's own coordinates, (100, 20) for one of 200 by 40, and
      // then converted, so moved or scaled parents are accounted for.
      tap(label->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
      break;
    }
    case Op::Drag: {
      input_->touchBegan(c.from);
      frame();
      double interval = director->getAnimationInterval();
      // At least one step, so a drag of 0 seconds still moves before it lifts. At 1/60 second, 0.5
      // seconds give 30 steps, and 32 frames with those for touch down and lift.
      long steps = std::max(1L, std::lround(c.seconds / (interval > 0 ? interval : 1.0 / 60)));
      for (long i = 1; i <= steps && !stop_; ++i) {
        // Counting from 1 makes the last t exactly 1, so the final move lands on the end point:
        // four steps give 0.25, 0.5, 0.75 and 1.
        float t = static_cast<float>(i) / static_cast<float>(steps);
        input_->touchMoved(c.from + (c.to - c.from) * t);
        frame();
      }
      input_->touchEnded(c.to);
      frame();
      break;
    }
    case Op::Back:
      input_->backKey();
      frame();
      break;
    case Op::Background:
      // The time passes in one step between pause and resume, with no frames run for it. Java
      // answers that fall due are waited for before the game returns, and the frame at the end
      // lets it react.
      enterBackground();
      clock_->advance(c.seconds);
      if (java_) {
        java_->advance(c.seconds);
        java_->waitIdle();
      }
      enterForeground();
      frame();
      break;
    case Op::Clock: {
      std::tm tm{};
      // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
      tm.tm_year = c.year - 1900;
      tm.tm_mon = c.month - 1;
      tm.tm_mday = c.day;
      tm.tm_hour = c.hour;
      tm.tm_min = c.minute;
      tm.tm_sec = c.second;
      // A negative value marks daylight saving as unknown, as the script gives only the local
      // time.
      tm.tm_isdst = -1;
      clock_->set(stage::makeTime(tm));
      break;
    }
    case Op::Video:
    case Op::Purchase: {
      if (!java_) {
        message = (c.op == Op::Video ? "video" : "purchase") + std::string(": no Java part in this session");
        return kExitBadScript;
      }
      // Works on a copy and changes one field, so setting the video outcome leaves the purchase
      // outcome alone and the other way round.
      javapart::JavaPartConfig config = java_->config();
      if (c.op == Op::Video) {
        config.video = c.text == "complete" ? javapart::VideoOutcome::Complete
                       : c.text == "fail"   ? javapart::VideoOutcome::Fail
                                            : javapart::VideoOutcome::Never;
      } else {
        config.purchase = c.text == "ok"     ? javapart::PurchaseOutcome::Succeed
                          : c.text == "fail" ? javapart::PurchaseOutcome::Fail
                                             : javapart::PurchaseOutcome::AlreadyOwned;
      }
      java_->setConfig(config);
      break;
    }
    case Op::Shot: {
      // No frame is run first, so the picture shows the scene as the previous command left it.
      stage::Image image = renderer_.renderRunningScene(shotW_, shotH_);
      std::string error;
      if (!stage::writePng(image, c.text, &error)) {
        message = "shot: " + error;
        return kExitBadScript;
      }
      break;
    }
    case Op::Tree:
      if (!writeFile(c.text, stage::dumpRunningScene(), message)) return kExitBadScript;
      break;
    case Op::Save:
      if (!writeFile(c.text, settingsJson(), message)) return kExitBadScript;
      break;
    case Op::Expect:
      if (!storedValueIs(c.text, c.value, message)) {
        message = "expect: " + message;
        return kExitExpectFailed;
      }
      break;
    case Op::Quit:
      // Quitting is no failure: the status stays kExitOk, and the flag alone makes execute and run
      // end.
      quit = true;
      break;
  }
  return kExitOk;
}

// Returns the status of the first failing command and skips the rest. Ending by quit, by stop_ or
// at the end of the script gives kExitOk.
int Session::run(const std::vector<Command>& script, const std::string& scriptName, std::ostream& err) {
  for (const Command& c : script) {
    if (stop_) break;
    bool quit = false;
    std::string message;
    int status = execute(c, message, quit);
    if (status != kExitOk) {
      // The message can quote script text or stored values, so the whole line goes through
      // printable before it reaches the terminal.
      err << printable(scriptName + ":" + std::to_string(c.line) + ": " + message) << "\n";
      return status;
    }
    if (quit) break;
  }
  return kExitOk;
}

}  // namespace host
