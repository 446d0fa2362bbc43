#pragma once
// How the platform starts the game. On a device the engine calls the start hook when the library
// is loaded and the delegate's hooks when rendering starts; a host program calls launchGame() and
// then ticks the director.
#include <string>

class AppDelegate;

extern "C" {
// The start hook: makes a new application delegate (destroying an earlier one).
void munchmill_app_init(void);
}

// The delegate made by the start hook, or null before it ran.
AppDelegate* appDelegate();
// Destroys the delegate (hosts and tests between runs).
void destroyAppDelegate();
// Everything the process holds in memory goes, as at a process's end: the delegate, the director
// with its scenes, audio, the frame cache, the platform's records, the search paths, the
// installation settings and every process-wide value back at its load-time value. The settings
// file stays. The Java part is the caller's to reset.
void resetGameProcess();

// The title of the view the platform creates when it has none yet.
constexpr const char kViewTitle[] = "AndroidSampleProject";

struct LaunchOptions {
  std::string savePath;    // the settings store file; "" keeps the store's current path
  std::string assetRoot;   // the folder of the app's assets; "" keeps the current root
  std::string configPath;  // the installation's settings file (app/config.h); "" or missing: empty values
};

// The platform's start-up: the start hook, the installation settings, the GL context attributes,
// then the launch hook. Returns the launch hook's result. The window's frame size must be on the
// director before (Director::setFrameSize); afterwards the caller ticks the director and calls the
// delegate's background and foreground hooks when the window leaves and comes back.
bool launchGame(const LaunchOptions& options);
