#include "host/program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>

#include <unistd.h>

#include "app/entry.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "engine/seams.h"
#include "engine/settings.h"
#include "host/kill_switch.h"
#include "host/options.h"
#include "host/output_guard.h"
#include "host/promotion.h"
#include "host/script.h"
#include "host/session.h"
#include "host/window.h"
#include "javapart/java.h"
#include "javapart/java_part.h"
#include "javapart/natives.h"

#ifndef MM_ASSET_DIR
#define MM_ASSET_DIR "assets"
#endif

namespace host {

namespace {

const stage::Size kDesign(640, 1136);

const char* videoWord(javapart::VideoOutcome v) {
  switch (v) {
    case javapart::VideoOutcome::Complete: return "complete";
    case javapart::VideoOutcome::Fail: return "fail";
    case javapart::VideoOutcome::Never: return "never complete";
  }
  return "?";
}

const char* purchaseWord(javapart::PurchaseOutcome p) {
  switch (p) {
    case javapart::PurchaseOutcome::Succeed: return "succeed";
    case javapart::PurchaseOutcome::Fail: return "fail";
    case javapart::PurchaseOutcome::AlreadyOwned: return "already owned";
    case javapart::PurchaseOutcome::Never: return "no answer";
  }
  return "?";
}

const char* levelWord(stage::LogLevel level) {
  switch (level) {
    case stage::LogLevel::Debug: return "debug";
    case stage::LogLevel::Info: return "info";
    case stage::LogLevel::Warn: return "warn";
    case stage::LogLevel::Error: return "error";
  }
  return "?";
}

// The whole of a file; false with the system's reason (a folder is refused by read(2) itself).
bool readText(const std::string& path, std::string& out, std::string& why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  out.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

// A folder whose entries can be listed and opened.
bool readableFolder(const std::string& path, std::string& why) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    why = std::strerror(ENOTDIR);
    return false;
  }
  if (::access(path.c_str(), R_OK | X_OK) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

std::map<std::string, std::string> settingsSnapshot() {
  std::map<std::string, std::string> m;
  for (const auto& e : stage::Settings::getInstance()->entries()) m[e.key] = e.type + " " + e.value;
  return m;
}

// The sinks below may be called from the Java part's thread as well as the engine's.
std::mutex& outputMutex() {
  static std::mutex m;
  return m;
}

// Restores what the program changed in the process's services when it ends. The engine drains
// its autorelease pool at each frame: a session that ends before its first frame drains it here.
// Declared before the Java part, so that its thread has stopped when the store closes: closing
// folds the store's log into its file, and the next launch has nothing to replay.
struct ServiceGuard {
  ~ServiceGuard() {
    stage::AutoreleasePool::instance().drain();
    stage::Settings::closeInstance();
    stage::Settings::setSync(stage::Settings::Sync::Full);
    stage::setLogSink(nullptr);
    stage::setPlatformSink(stage::PlatformSink());
    javapart::JavaRegistry::instance().setSink(nullptr);
  }
};

}  // namespace

int runProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options opts;
  std::string error;
  if (!parseOptions(args, opts, error)) {
    err << "munchmill: " << printable(error) << "\n(munchmill --help lists the options)\n";
    return kExitBadScript;
  }
  if (opts.help) {
    out << usage();
    return kExitOk;
  }
  stage::setLogLevel(opts.logLevel);
  ServiceGuard guard;

  // What the command line names must be there before anything starts: the game itself would
  // only log each missing picture or setting.
  std::vector<Command> script;
  if (!opts.script.empty()) {
    std::string text, why;
    if (!readText(opts.script, text, why)) {
      err << "munchmill: cannot read the script " << printable(opts.script) << ": " << why << "\n";
      return kExitBadScript;
    }
    ScriptError bad;
    if (!parseScript(text, script, bad)) {
      err << printable(opts.script + ":" + std::to_string(bad.line) + ": " + bad.message) << "\n";
      return kExitBadScript;
    }
  }
  if (!opts.assets.empty()) {
    std::string why;
    if (!readableFolder(opts.assets, why)) {
      err << "munchmill: cannot read the asset folder " << printable(opts.assets) << ": " << why << "\n";
      return kExitBadScript;
    }
  }
  if (!opts.config.empty()) {
    std::string text, why;
    if (!readText(opts.config, text, why)) {
      err << "munchmill: cannot read the settings file " << printable(opts.config) << ": " << why << "\n";
      return kExitBadScript;
    }
  }

  const bool timed = opts.seconds >= 0;
  const bool windowed = opts.window || (opts.script.empty() && !timed);

  // The saved game.
  std::filesystem::path saveDir = opts.saveDir.empty()
                                      ? std::filesystem::path(stage::Settings::defaultPath("munchmill")).parent_path()
                                      : std::filesystem::path(opts.saveDir);
  std::error_code ec;
  std::filesystem::create_directories(saveDir, ec);
  if (ec) {
    err << "munchmill: cannot make the save folder " << printable(saveDir.string()) << ": " << ec.message() << "\n";
    return kExitBadScript;
  }
  const std::string savePath = (saveDir / "settings.db").string();
  stage::Settings::setPath(savePath);
  // A script that would write over the saved game is refused before the game starts.
  const std::vector<std::string> storeFiles = storeFilesOf(savePath);
  for (const Command& c : script) {
    std::string message;
    if (!outputAllowed(c, storeFiles, message)) {
      err << printable(opts.script + ":" + std::to_string(c.line) + ": " + message) << "\n";
      return kExitBadScript;
    }
  }
  stage::Settings::setSync(storeSync(opts));
  if (timed) {
    stage::setLogSink([&out](stage::LogLevel level, const std::string& tag, const std::string& line) {
      std::lock_guard<std::mutex> lock(outputMutex());
      out << "log " << levelWord(level) << " [" << tag << "] " << line << "\n";
    });
  }
  // Opened once, here, for the whole run: a second process on the same save stops before anything
  // starts, and a save that cannot be used is said once.
  stage::Settings* store = stage::Settings::getInstance();
  if (store->storage() == stage::Settings::Storage::InUse) {
    err << "munchmill: the saved game in " << printable(saveDir.string())
        << " is in use by another munchmill; close that one first or give this one another --save folder\n";
    return kExitSaveInUse;
  }
  // Elsewhere the store's own log line has gone to stderr already.
  if (store->storage() == stage::Settings::Storage::Memory && timed)
    err << "munchmill: the saved game " << printable(savePath) << " cannot be used (" << store->storageProblem()
        << "); this run keeps its progress in memory only and leaves the file untouched\n";

  std::unique_ptr<Window> window;
  if (windowed) {
    std::string why;
    window = std::make_unique<Window>();
    if (!Window::displayAvailable(why) || !window->open(kDesign, "Munchmill", why)) {
      err << "munchmill: " << why << ".\n"
          << "Run it headless instead:\n"
          << "  munchmill --seconds 5                 five seconds of the game, with its log and Java calls\n"
          << "  munchmill --script FILE               a scripted session (see munchmill --help)\n"
          << "or give it a display, e.g. xvfb-run -a munchmill\n";
      return kExitNoDisplay;
    }
  }

  // What the platform shows outside the game's window goes to stderr.
  stage::PlatformSink sink;
  sink.onMessageBox = [&err](const stage::MessageBoxRecord& m) {
    std::lock_guard<std::mutex> lock(outputMutex());
    err << "message box: [" << m.title << "] " << m.text << "\n";
  };
  sink.onOpenURL = [&err](const std::string& url) {
    std::lock_guard<std::mutex> lock(outputMutex());
    err << "open URL: " << url << "\n";
  };
  stage::setPlatformSink(sink);

  const bool showJava = timed || windowed || opts.logLevel == stage::LogLevel::Debug;
  std::ostream& javaOut = timed ? out : err;
  if (showJava) {
    javapart::JavaRegistry::instance().setSink([&javaOut](const javapart::JCall& call) {
      std::lock_guard<std::mutex> lock(outputMutex());
      javaOut << "java: " << call.text() << "\n";
    });
  }

  const std::map<std::string, std::string> before = timed ? settingsSnapshot() : std::map<std::string, std::string>();

  stage::Director* director = stage::Director::getInstance();
  if (window) director->setFrameSize(stage::Size(static_cast<float>(window->width()), static_cast<float>(window->height())));
  else director->setFrameSize(kDesign);

  // Declared before the Java part, whose end waits for the pictures' download: the scenes it
  // draws go with this, on this thread.
  PromotionPictures promotion(saveDir, [&err](const std::string& line) {
    std::lock_guard<std::mutex> lock(outputMutex());
    err << line;
  });
  javapart::JavaPartConfig javaConfig;
  javaConfig.crossPromotion = promotion.promotion();
  javapart::JavaPart java(javapart::exportedNatives(), javapart::Threading::Worker, javaConfig);
  java.install();
  // A person playing in the window lives on the system clock; scripts and timed runs on the virtual one.
  auto clock = std::make_shared<HostClock>(!(windowed && script.empty()));
  Session session(&java, clock);
  session.setProtectedFiles(storeFiles);
  if (opts.readyFd >= 0) {
    session.afterFirstFrame = [fd = opts.readyFd] {
      static const char line[] = "first frame\n";
      ssize_t ignored = ::write(fd, line, sizeof line - 1);
      (void)ignored;  // a reader that went away is no concern of the game's
      ::close(fd);
    };
  }

  // A script's leading clock lines set the time the launch itself sees (first-install stamps, the
  // day's flags), so a replay starts from the same moment.
  size_t firstCommand = 0;
  for (; firstCommand < script.size() && script[firstCommand].op == Command::Op::Clock; ++firstCommand) {
    bool quit = false;
    std::string message;
    session.execute(script[firstCommand], message, quit);
  }
  script.erase(script.begin(), script.begin() + static_cast<long>(firstCommand));

  StoreKillSwitch killSwitch;
  if (!killSwitch.arm(error)) {
    err << "munchmill: " << printable(error) << "\n";
    return kExitBadScript;
  }
  if (killSwitch.armed()) session.afterFrame = [&killSwitch] { killSwitch.check(); };

  LaunchOptions launch;
  launch.savePath = "";  // the store opened above
  launch.assetRoot = opts.assets.empty() ? std::string(MM_ASSET_DIR) : opts.assets;
  launch.configPath = opts.config;
  if (!launchGame(launch)) {
    err << "munchmill: the game's launch failed\n";
    return kExitExpectFailed;
  }
  java.start();

  if (timed) {
    session.runSeconds(opts.seconds);
    out << "java answers:\n";
    for (const std::string& line : java.nativeLog()) out << "  " << line << "\n";
    out << "settings written:\n";
    for (const auto& [key, value] : settingsSnapshot()) {
      auto it = before.find(key);
      if (it == before.end() || it->second != value) out << "  " << key << " = " << value << "\n";
    }
    out << "ran " << director->getFrameCount() << " frames\n";
    killSwitch.finish(err);
    return kExitOk;
  }

  if (!windowed) {
    session.setRealtime(opts.realtime);
    const int status = session.run(script, opts.script, err);
    killSwitch.finish(err);
    return status;
  }

  // --- the window ---
  uint64_t answersShown = 0;
  std::string lastEvent = "started";
  int shots = 0;
  auto title = [&] {
    javapart::JavaPartConfig c = java.config();
    window->setTitle("Munchmill - videos: " + std::string(videoWord(c.video)) + ", purchases: " +
                     purchaseWord(c.purchase) + " - " + lastEvent);
  };
  auto event = [&](const std::string& what) {
    lastEvent = what;
    {
      std::lock_guard<std::mutex> lock(outputMutex());
      err << what << "\n";
    }
    title();
  };
  WindowEvents events;
  events.touch = [&](int phase, stage::Vec2 p) {
    if (phase != 1)
      stage::logTagged(stage::LogLevel::Debug, "host", "touch %s at %.0f,%.0f", phase == 0 ? "began" : "ended",
                       static_cast<double>(p.x), static_cast<double>(p.y));
    stage::EventDispatcher* d = director->getEventDispatcher();
    if (phase == 0) d->touchBegan(0, p);
    else if (phase == 1) d->touchMoved(0, p);
    else d->touchEnded(0, p);
  };
  events.back = [&] {
    DirectInput().backKey();
    event("back key");
  };
  events.lifeCycle = [&](bool background) {
    if (background) session.enterBackground();
    else session.enterForeground();
    event(background ? "to the background" : "back to the foreground");
  };
  events.key = [&](char k) {
    javapart::JavaPartConfig c = java.config();
    if (k == 'v') {
      c.video = c.video == javapart::VideoOutcome::Complete ? javapart::VideoOutcome::Fail
                : c.video == javapart::VideoOutcome::Fail   ? javapart::VideoOutcome::Never
                                                            : javapart::VideoOutcome::Complete;
      java.setConfig(c);
      event(std::string("next videos: ") + videoWord(c.video));
    } else if (k == 'p') {
      c.purchase = c.purchase == javapart::PurchaseOutcome::Succeed ? javapart::PurchaseOutcome::Fail
                   : c.purchase == javapart::PurchaseOutcome::Fail  ? javapart::PurchaseOutcome::AlreadyOwned
                                                                    : javapart::PurchaseOutcome::Succeed;
      java.setConfig(c);
      event(std::string("next purchases: ") + purchaseWord(c.purchase));
    }
  };
  events.screenshot = [&] {
    std::string file = "munchmill-shot-" + std::to_string(++shots) + ".png";
    std::string why;
    if (!storeFileAt(file, storeFiles).empty())
      event("screenshot refused: " + file + " leads to the saved game");
    else if (stage::writePng(session.renderer().renderRunningScene(window->width(), window->height()), file, &why))
      event("screenshot " + file);
    else
      event("screenshot failed: " + why);
  };
  bool quit = false;
  events.quit = [&] {
    quit = true;
    session.requestStop();
  };
  session.beforeFrame = [&] { window->pump(events); };
  session.afterFrame = [&] {
    window->present(session.renderer());
    for (const std::string& answer : java.nativeLogSince(answersShown)) event("java answer: " + answer);
  };
  session.setRealtime(true);
  title();

  if (!script.empty()) {
    window->setFocusMeansBackground(false);
    session.setInput(window.get());
    session.setShotSize(window->width(), window->height());
    return session.run(script, opts.script, err);
  }
  while (!quit) session.frame();
  return kExitOk;
}

}  // namespace host
