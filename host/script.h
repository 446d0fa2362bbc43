#pragma once
// The command language of scripted sessions: one command a line, '#' starts a comment (outside
// quotes), arguments are separated by spaces, and "..." quotes an argument (\" and \\ inside).
// A UTF-8 byte-order mark at the top of the text is skipped.
//
//   wait SECONDS                 run the frames of that many virtual seconds
//   tap X Y                      touch down and up at a point (design units, origin bottom-left)
//   tap-text "TEXT"              tap the centre of the one visible label showing exactly TEXT
//   drag X1 Y1 X2 Y2 SECONDS     touch down, move evenly over SECONDS, lift
//   back                         the back key
//   background SECONDS           to the background, the wall clock moves on, back to the foreground
//   clock YYYY-MM-DD HH:MM:SS    set the wall clock (local time)
//   video complete|fail|never    how the Java part answers the next rewarded videos
//   purchase ok|fail|restore     how it answers the next purchases (restore: "already owned")
//   shot FILE.png                write a screenshot
//   tree FILE                    write the scene-tree dump
//   save FILE                    write the settings store as JSON
//   expect KEY VALUE             the stored value of a settings key must be VALUE
//   quit                         end the session
//   repeat COUNT COMMAND...      the command on the rest of the line, COUNT times (1 to 10000)
#include <optional>
#include <string>
#include <vector>

#include "engine/base.h"

namespace host {

struct Command {
  enum class Op { Wait, Tap, TapText, Drag, Back, Background, Clock, Video, Purchase, Shot, Tree, Save, Expect, Quit };
  Op op = Op::Quit;
  int line = 0;
  double seconds = 0;      // wait, drag, background
  stage::Vec2 from, to;    // tap (from), drag
  std::string text;        // tap-text's text, the file of shot/tree/save, expect's key, video/purchase word
  std::string value;       // expect's value
  int repeat = 1;          // how many times the command runs
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;  // clock
};

// Longest wait a script may ask for in one command (a day of frames).
constexpr double kMaxWaitSeconds = 86400;
// Most times one line may repeat its command.
constexpr int kMaxRepeat = 10000;

// One line. Returns false with a message for a bad line; a blank or comment line gives no command.
bool parseLine(const std::string& line, std::optional<Command>& out, std::string& error);

struct ScriptError {
  int line = 0;
  std::string message;
};
// A whole script; stops at the first bad line.
bool parseScript(const std::string& text, std::vector<Command>& out, ScriptError& error);

// The words of a line as the parser splits them (quotes removed); false for an unclosed quote.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error);

// The length of the well-formed UTF-8 sequence at s[i] (overlong forms, surrogates and code points
// past U+10FFFF are not), 0 when there is none.
size_t utf8Length(const std::string& s, size_t i);

// Text from a script or the store made safe for a terminal: control characters and bytes that are
// not UTF-8 become \xHH (C1 controls \u0080 to \u009f), the rest is kept as it is.
std::string printable(const std::string& text);

}  // namespace host
