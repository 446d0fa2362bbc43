// The script language: a table of good lines with what they mean, and of bad lines with the
// message they give.
#include "host/script.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

using Op = Command::Op;

// One row of the good table: a line and the fields its command must hold. Fields a command does
// not use stand at zero or empty in its row, so the comparison also catches a parser that fills in
// something the line never said. The clock fields and the repeat count are not here; they have
// tests of their own below.
struct Good {
  const char* line;
  Op op;
  // Shared by wait, drag and background; the other rows expect 0.
  double seconds;
  // A tap's point is in from; only the drag row uses to.
  stage::Vec2 from, to;
  // Holds whatever single word or quoted text the command takes: a label, a file name, an outcome
  // such as "complete", or the key of expect.
  const char* text;
  // Only expect fills this. It may be empty on purpose: expect Name "" is a full command that asks
  // for an empty value.
  const char* value;
};

TEST(ScriptParser, GoodLinesGiveTheirCommands) {
  const Good cases[] = {
      {"wait 2.5", Op::Wait, 2.5, {}, {}, "", ""},
      {"  wait 0   # settle", Op::Wait, 0, {}, {}, "", ""},
      {"tap 320 568", Op::Tap, 0, {320, 568}, {}, "", ""},
      {"tap -1.5 1e2", Op::Tap, 0, {-1.5f, 100}, {}, "", ""},
      {"tap-text \"TAP TO START\"", Op::TapText, 0, {}, {}, "TAP TO START", ""},
      {"tap-text Play", Op::TapText, 0, {}, {}, "Play", ""},
      {"tap-text \"say \\\"hi\\\" \\\\ # not a comment\"", Op::TapText, 0, {}, {}, "say \"hi\" \\ # not a comment", ""},
      {"drag 10 20 30 40 0.5", Op::Drag, 0.5, {10, 20}, {30, 40}, "", ""},
      {"back", Op::Back, 0, {}, {}, "", ""},
      {"background 3600", Op::Background, 3600, {}, {}, "", ""},
      {"video complete", Op::Video, 0, {}, {}, "complete", ""},
      {"video never", Op::Video, 0, {}, {}, "never", ""},
      {"purchase restore", Op::Purchase, 0, {}, {}, "restore", ""},
      {"shot out/title.PNG", Op::Shot, 0, {}, {}, "out/title.PNG", ""},
      {"tree tree.txt", Op::Tree, 0, {}, {}, "tree.txt", ""},
      {"save \"my save.json\"", Op::Save, 0, {}, {}, "my save.json", ""},
      {"expect GameTotalCoin 300", Op::Expect, 0, {}, {}, "GameTotalCoin", "300"},
      {"expect Name \"two words\"", Op::Expect, 0, {}, {}, "Name", "two words"},
      {"expect Name \"\"", Op::Expect, 0, {}, {}, "Name", ""},
      {"quit", Op::Quit, 0, {}, {}, "", ""},
  };
  for (const Good& g : cases) {
    SCOPED_TRACE(g.line);
    // Made anew for each row, so a command left over from the row before cannot pass for this one.
    std::optional<Command> c;
    std::string error;
    ASSERT_TRUE(parseLine(g.line, c, error)) << error;
    // parseLine also returns true for a line without a command, so the optional is checked on its
    // own before it is dereferenced.
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->op, g.op);
    EXPECT_DOUBLE_EQ(c->seconds, g.seconds);
    EXPECT_EQ(c->from, g.from);
    EXPECT_EQ(c->to, g.to);
    EXPECT_EQ(c->text, g.text);
    EXPECT_EQ(c->value, g.value);
  }
}

// The six values all differ, so two fields swapped by the parser would show. 29 February is valid
// because 2024 is a leap year; the bad table has the same day in 2023.
TEST(ScriptParser, ClockReadsADateAndTime) {
  std::optional<Command> c;
  std::string error;
  ASSERT_TRUE(parseLine("clock 2024-02-29 23:59:58", c, error)) << error;
  EXPECT_EQ(c->op, Op::Clock);
  EXPECT_EQ(c->year, 2024);
  EXPECT_EQ(c->month, 2);
  EXPECT_EQ(c->day, 29);
  EXPECT_EQ(c->hour, 23);
  EXPECT_EQ(c->minute, 59);
  EXPECT_EQ(c->second, 58);
}

// Such a line is a success without a command, which is how a caller tells it from a bad line,
// where parseLine returns false.
TEST(ScriptParser, BlankAndCommentLinesGiveNothing) {
  for (const char* line : {"", "   ", "# a comment", "\t# indented comment"}) {
    std::optional<Command> c;
    std::string error;
    EXPECT_TRUE(parseLine(line, c, error)) << line;
    EXPECT_FALSE(c.has_value()) << line;
  }
}

struct Bad {
  const char* line;
  const char* message;
};

// The rows also fix which complaint wins. For clock, the shape is judged before the value:
// 2024-1-1 has the wrong shape, while 2024-13-01 has the right one and is no such date. After
// repeat, the inner command's own message is kept behind a "repeat: " prefix. Command names are
// case-sensitive, so Wait is unknown.
TEST(ScriptParser, BadLinesAreRefusedWithAClearMessage) {
  const Bad cases[] = {
      {"jump 3", "unknown command 'jump'"},
      {"Wait 1", "unknown command 'Wait'"},
      {"wait", "wait: expects SECONDS"},
      {"wait 1 2", "wait: expects SECONDS (too many arguments)"},
      {"wait soon", "wait: SECONDS 'soon' is not a number"},
      {"wait -1", "wait: SECONDS must not be negative"},
      {"wait nan", "wait: SECONDS 'nan' is not a number"},
      {"wait 1e9", "wait: SECONDS must be at most 86400"},
      {"tap 1", "tap: expects X Y"},
      {"tap 1 y", "tap: Y 'y' is not a number"},
      {"tap-text", "tap-text: expects \"TEXT\""},
      {"tap-text \"\"", "tap-text: TEXT must not be empty"},
      {"tap-text \"open", "unclosed quote"},
      {"tap-text \"a\"b", "a quoted argument must be followed by a space"},
      {"drag 1 2 3 4", "drag: expects X1 Y1 X2 Y2 SECONDS"},
      {"back now", "back: expects no arguments (too many arguments)"},
      {"background -5", "background: SECONDS must not be negative"},
      {"clock 2024-13-01 00:00:00", "clock: no such date '2024-13-01'"},
      {"clock 2023-02-29 00:00:00", "clock: no such date '2023-02-29'"},
      {"clock 2024-01-01 24:00:00", "clock: no such time '24:00:00'"},
      {"clock 2024-1-1 0:00:00", "clock: expects YYYY-MM-DD HH:MM:SS, got '2024-1-1 0:00:00'"},
      {"clock 2024-01-01", "clock: expects YYYY-MM-DD HH:MM:SS"},
      {"video maybe", "video: expects complete, fail or never, got 'maybe'"},
      {"purchase yes", "purchase: expects ok, fail or restore, got 'yes'"},
      {"shot picture.jpg", "shot: the file must end in .png, got 'picture.jpg'"},
      {"tree", "tree: expects FILE"},
      {"save a b", "save: expects FILE (too many arguments)"},
      {"expect GameTotalCoin", "expect: expects KEY VALUE"},
      {"quit 0", "quit: expects no arguments (too many arguments)"},
      {"repeat 3", "repeat: expects COUNT COMMAND..."},
      {"repeat x tap 1 2", "repeat: COUNT 'x' is not a number"},
      {"repeat 0 tap 1 2", "repeat: COUNT must be a whole number from 1 to 10000"},
      {"repeat 2.5 tap 1 2", "repeat: COUNT must be a whole number from 1 to 10000"},
      {"repeat 10001 tap 1 2", "repeat: COUNT must be a whole number from 1 to 10000"},
      {"repeat 2 tap 1", "repeat: tap: expects X Y"},
      {"repeat 2 jump", "repeat: unknown command 'jump'"},
      {"repeat 2 repeat 2 tap 1 2", "repeat: cannot repeat repeat"},
      {"repeat 2 clock 2024-01-01 00:00:00", "repeat: cannot repeat clock"},
  };
  for (const Bad& b : cases) {
    std::optional<Command> c;
    std::string error;
    EXPECT_FALSE(parseLine(b.line, c, error)) << b.line;
    // The whole text is compared, so a change of wording has to be made in the table too.
    EXPECT_EQ(error, b.message) << b.line;
  }
}

// A repeat gives one command with a count, not that many copies. Runs of spaces between words do
// not matter, but those inside quotes are kept. 10000 is the largest count taken; the bad table
// refuses 10001.
TEST(ScriptParser, ARepeatedLineIsItsCommandWithACount) {
  struct Case {
    const char* line;
    Op op;
    // 1 for a line without repeat.
    int repeat;
    const char* text;
  };
  const Case cases[] = {
      {"tap 1 2", Op::Tap, 1, ""},
      {"repeat 70 tap 320 600", Op::Tap, 70, ""},
      {"  repeat   2   tap-text \"Two  spaces # kept\"  # a comment", Op::TapText, 2, "Two  spaces # kept"},
      {"repeat 10000 wait 0.5", Op::Wait, 10000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::optional<Command> out;
    std::string error;
    ASSERT_TRUE(parseLine(c.line, out, error)) << error;
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->op, c.op);
    EXPECT_EQ(out->repeat, c.repeat);
    EXPECT_EQ(out->text, c.text);
  }
}

TEST(ScriptParser, AScriptStopsAtItsFirstBadLineWithItsNumber) {
  std::vector<Command> commands;
  ScriptError error;
  ASSERT_TRUE(parseScript("# start\nwait 1\r\n\ntap 1 2\nquit\n", commands, error));
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0].line, 2);
  EXPECT_EQ(commands[1].line, 4);
  EXPECT_EQ(commands[2].line, 5);

  EXPECT_FALSE(parseScript("wait 1\n\nwait x\nwhat\n", commands, error));
  EXPECT_EQ(error.line, 3);
  EXPECT_EQ(error.message, "wait: SECONDS 'x' is not a number");
}

// Were the mark kept, the first word would be the mark joined to wait, an unknown command.
TEST(ScriptParser, AByteOrderMarkAtTheTopIsSkipped) {
  std::vector<Command> commands;
  ScriptError error;
  ASSERT_TRUE(parseScript("\xEF\xBB\xBFwait 1\nquit\n", commands, error)) << error.message;
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].op, Op::Wait);
  EXPECT_EQ(commands[0].line, 1);
  // Only at the top: anywhere else it is part of the line.
  EXPECT_FALSE(parseScript("wait 1\n\xEF\xBB\xBFquit\n", commands, error));
  EXPECT_EQ(error.line, 2);
}

TEST(ScriptParser, PrintableTextEscapesControlsAndBytesThatAreNotUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain \"text\" \\ kept", "plain \"text\" \\ kept"},
      {"tab\tnewline\nbell\a", "tab\\x09newline\\x0abell\\x07"},
      {"\x1b[2Jclear", "\\x1b[2Jclear"},
      {"del\x7f", "del\\x7f"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8D\xA9", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8D\xA9"},  // é € 🍩
      {"c1 \xC2\x9B" "31m", "c1 \\u009b31m"},  // the one-byte terminal escape, as UTF-8
      {"nbsp \xC2\xA0", "nbsp \xC2\xA0"},
      {"lone \x80 and \xFF", "lone \\x80 and \\xff"},
      {"cut \xE2\x82", "cut \\xe2\\x82"},
      {"overlong \xC0\xAF", "overlong \\xc0\\xaf"},
      {"surrogate \xED\xA0\x80", "surrogate \\xed\\xa0\\x80"},
      {"beyond \xF4\x90\x80\x80", "beyond \\xf4\\x90\\x80\\x80"},
      {std::string("nul \0 byte", 10), "nul \\x00 byte"},
  };
  // A failure prints the escaped form, which cannot disturb the terminal as the raw text might.
  for (const auto& [text, shown] : cases) EXPECT_EQ(printable(text), shown) << shown;
}

}  // namespace
}  // namespace host
