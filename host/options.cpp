/*
 * Turns the argument strings into an Options value, picks how firmly the store syncs for that kind
 * of run, and holds the help text. parseOptions walks the arguments once, left to right, then
 * tests the combinations that no single option can judge. It stops at the first problem with a
 * message and false, which leaves the result partly filled, so a caller must drop it then.
 * storeSync expects the Options of a parse that succeeded.
 */
#include "host/options.h"

#include <cmath>
#include <cstdlib>

namespace host {

bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  // Clears what an earlier call left, so every option not named keeps its default. An option given
  // twice is not an error: the last value wins.
  out = Options();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the option and moves i onto it, so the loop's own ++i then steps
    // past it. With "--save d --realtime", i goes from 0 to 1 here and the loop goes on at 2. An
    // empty value is refused because an empty string in Options means the option was not given.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = a + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so "--help --bogus" still fails on the unknown option.
      out.help = true;
    } else if (a == "--script") {
      if (!value(out.script)) return false;
    } else if (a == "--window") {
      out.window = true;
    } else if (a == "--realtime") {
      out.realtime = true;
    } else if (a == "--save") {
      if (!value(out.saveDir)) return false;
    } else if (a == "--assets") {
      if (!value(out.assets)) return false;
    } else if (a == "--config") {
      if (!value(out.config)) return false;
    } else if (a == "--seconds") {
      std::string n;
      if (!value(n)) return false;
      char* end = nullptr;
      double v = std::strtod(n.c_str(), &end);
      // The end test refuses leftovers such as "3s" and words with no number at all. NaN needs
      // isfinite, since both range comparisons are false for it. Refusing negatives keeps -1 free
      // to mean that no time was given.
      if (end != n.c_str() + n.size() || !std::isfinite(v) || v < 0 || v > 86400) {
        error = "--seconds needs a number of seconds from 0 to 86400, got '" + n + "'";
        return false;
      }
      out.seconds = v;
    } else if (a == "--ready-fd") {
      std::string n;
      if (!value(n)) return false;
      char* end = nullptr;
      long v = std::strtol(n.c_str(), &end, 10);
      // An overflowing number comes back from strtol as the largest or smallest long and fails the
      // range test, which also makes the cast to int below lossless.
      if (end != n.c_str() + n.size() || v < 0 || v > 65535) {
        error = "--ready-fd needs a file descriptor number, got '" + n + "'";
        return false;
      }
      out.readyFd = static_cast<int>(v);
    } else if (a == "--log") {
      std::string level;
      if (!value(level)) return false;
      if (level == "debug") out.logLevel = stage::LogLevel::Debug;
      else if (level == "info") out.logLevel = stage::LogLevel::Info;
      else if (level == "warn") out.logLevel = stage::LogLevel::Warn;
      else if (level == "error") out.logLevel = stage::LogLevel::Error;
      else {
        error = "--log needs debug, info, warn or error, got '" + level + "'";
        return false;
      }
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  // Tested after the loop, so the order of the two options on the command line does not matter.
  if (out.window && out.script.empty()) {
    error = "--window goes with --script (without a script the window opens anyway)";
    return false;
  }
  // The default is -1, so "--seconds 0" counts as given and clashes with a script too.
  if (out.seconds >= 0 && !out.script.empty()) {
    error = "--seconds and --script cannot be combined";
    return false;
  }
  return true;
}

stage::Settings::Sync storeSync(const Options& opts) {
  // The exact opposite of the windowed test in runProgram; change both together. No options gives
  // false and Full, a script alone gives true and Normal, and a script with --window gives Full
  // again.
  const bool headless = !opts.window && (!opts.script.empty() || opts.seconds >= 0);
  return headless ? stage::Settings::Sync::Normal : stage::Settings::Sync::Full;
}

std::string usage() {
  return R"(usage: munchmill [options]

Plays Munchmill in a window; mouse = touch, Escape or Backspace = the back key, minimising the
window sends the game to the background. Keys switch the Java part's next answers:
  V  rewarded videos: complete -> fail -> never complete -> complete ...
  P  purchases: succeed -> fail -> already owned -> succeed ...
  F12  screenshot (munchmill-shot-N.png in the current folder)

Options:
  --script FILE   run a scripted session headless on the virtual clock (see below)
  --window        run the script in the window instead
  --realtime      pace the scripted frames at 60 per wall-clock second
  --seconds N     run N seconds headless, then print the log, the Java calls and the settings
                  written
  --save DIR      keep the saved game (settings.db) in DIR
                  (default: $XDG_DATA_HOME/munchmill, else ~/.local/share/munchmill);
                  one munchmill at a time per folder
  --assets DIR    the game's asset folder (default: the source tree's assets/)
  --config FILE   the installation settings file (key = value lines; default: none)
  --log LEVEL     debug, info, warn or error (default info)
  --ready-fd N    write "first frame" and a newline to the open file descriptor N once the
                  first frame has run (the launch's end, for timing it), then close it
  --help          this text

Script commands (one a line, # comments, "..." quotes):
  wait SECONDS  tap X Y  tap-text "TEXT"  drag X1 Y1 X2 Y2 SECONDS  back  background SECONDS
  clock YYYY-MM-DD HH:MM:SS  video complete|fail|never  purchase ok|fail|restore
  shot FILE.png  tree FILE  save FILE  expect KEY VALUE  quit
  repeat COUNT COMMAND...  (the rest of the line COUNT times, e.g. repeat 70 tap 320 600)
Coordinates are design units (640 x 1136, origin bottom-left). The virtual wall clock starts at
the system's time and moves with the frames; `clock` sets it, and clock lines at the top of a
script take effect before the game launches (so a replay is exact). `save` writes JSON with
NaN, Infinity and -Infinity as bare words and bytes that are not UTF-8 as \udcXX.

The saved game: every change the game flushes is on disk when the flush returns, and survives a
power cut, in the window. Headless runs (--script without --window, --seconds) are test and
replay runs: their changes survive a killed munchmill but not a power cut.

Exit status: 0 done, 1 an expectation failed (expect, tap-text), 2 a bad command line or script
line, a script, asset folder or settings file that cannot be read, a file that cannot be
written or one of the saved game's files as a shot, tree or save, 3 no display for the window,
4 the save folder is in use by another munchmill.

Examples:
  munchmill                                   play in a window
  munchmill --seconds 3 --save /tmp/mm        three seconds headless with a fresh save
  munchmill --script play.txt --save /tmp/mm  replay a script headless
  printf 'wait 3\ntap 216 365\nwait 6\nshot floor.png\n' > s.txt && munchmill --script s.txt
)";
}

}  // namespace host
