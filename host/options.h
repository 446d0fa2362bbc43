#pragma once
// The command line of munchmill.
#include <string>
#include <vector>

#include "engine/seams.h"
#include "engine/settings.h"

namespace host {

struct Options {
  bool help = false;
  std::string script;      // --script FILE: a scripted session (headless unless --window)
  bool window = false;     // --window: run the script in the window
  bool realtime = false;   // --realtime: pace scripted frames at wall-clock speed
  double seconds = -1;     // --seconds N: run N seconds headless and report what happened
  std::string saveDir;     // --save DIR: where the settings store lives ("" the XDG data directory)
  std::string assets;      // --assets DIR ("" the build's asset folder)
  std::string config;      // --config FILE ("" none: every installation setting empty)
  stage::LogLevel logLevel = stage::LogLevel::Info;
  int readyFd = -1;        // --ready-fd N: a line goes to descriptor N after the first frame
};

// False with a message for a bad command line.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
std::string usage();
// Scripted headless runs (--script, --seconds) are test and replay runs: their commits survive a
// killed process but not a power cut. The window, and the game itself, sync every commit.
stage::Settings::Sync storeSync(const Options& opts);

}  // namespace host
