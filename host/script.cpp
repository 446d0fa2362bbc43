/*
 * Turns script text into Command values, checking syntax and ranges without running anything.
 * parseScript cuts the text into numbered lines and gives each to parseLine, which has splitWords
 * break it into words, picks the command by the first word and checks the argument count before it
 * reads the arguments. A Command is built in a local variable and handed out only once it has
 * passed, so a bad line leaves no half-filled result. utf8Length and printable serve output
 * instead: they make text fit to show on a terminal. The functions share no state.
 */
#include "host/script.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace host {

namespace {

// The whole word must be used up by strtod, so "12x" fails, while forms such as "1e3" pass. The
// finite check turns away "inf", "nan" and overflow such as "1e999". On failure out is left as it
// was.
bool number(const std::string& word, double& out) {
  if (word.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(word.c_str(), &end);
  if (end != word.c_str() + word.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Exactly `digits` decimal digits.
bool digitsOf(const std::string& s, size_t pos, size_t digits, int& out) {
  // Checking the length first keeps the loop inside the string. Signs and spaces are not digits,
  // so "+123" is no four-digit year and the result is never negative.
  if (pos + digits > s.size()) return false;
  int v = 0;
  for (size_t i = pos; i < pos + digits; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

// 2024 and 2000 are leap years; 1900 is not, as it divides by 100 but not by 400.
bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The fields of c are filled while the text is still being checked, so after a failure c may hold
// part of a date. The caller must drop it then, as parseLine does.
bool parseClock(const std::string& date, const std::string& time, Command& c, std::string& error) {
  // The size tests come first because the && chain then makes the fixed positions after them valid
  // to index.
  bool shape = date.size() == 10 && date[4] == '-' && date[7] == '-' && time.size() == 8 &&
               time[2] == ':' && time[5] == ':' && digitsOf(date, 0, 4, c.year) &&
               digitsOf(date, 5, 2, c.month) && digitsOf(date, 8, 2, c.day) &&
               digitsOf(time, 0, 2, c.hour) && digitsOf(time, 3, 2, c.minute) &&
               digitsOf(time, 6, 2, c.second);
  if (!shape) {
    error = "clock: expects YYYY-MM-DD HH:MM:SS, got '" + date + " " + time + "'";
    return false;
  }
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (c.year < 1970 || c.month < 1 || c.month > 12) {
    error = "clock: no such date '" + date + "'";
    return false;
  }
  // For February 2024 this gives 28 + 1 = 29, for February 2023 it stays 28. The month was checked
  // above, so the index lies within 0 to 11.
  int last = days[c.month - 1] + (c.month == 2 && leapYear(c.year) ? 1 : 0);
  if (c.day < 1 || c.day > last) {
    error = "clock: no such date '" + date + "'";
    return false;
  }
  // Only upper limits are needed, as digitsOf cannot give a negative number. A leap second, 60, is
  // refused.
  if (c.hour > 23 || c.minute > 59 || c.second > 59) {
    error = "clock: no such time '" + time + "'";
    return false;
  }
  return true;
}

bool endsWithPng(const std::string& file) {
  // Five characters are the least that leave a name in front of the extension: ".png" alone is
  // refused, "a.PNG" passes.
  if (file.size() < 5) return false;
  std::string ext = file.substr(file.size() - 4);
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext == ".png";
}

}  // namespace

bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    // A '#' starts a comment only where a word could start; inside a word it is an ordinary
    // character, so a#b is one word.
    if (c == '#') break;
    std::string word;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        // A backslash escapes only a quote or another backslash. Before any other character it is
        // kept, so "a\b" in quotes stays three characters long.
        if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) q = line[i++];
        word += q;
      }
      if (!closed) {
        error = "unclosed quote";
        return false;
      }
      // Refuses text glued to a closing quote, such as "a"b, which would otherwise become two
      // words unnoticed. A comment may follow directly.
      if (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '#') {
        error = "a quoted argument must be followed by a space";
        return false;
      }
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
    }
    // A quoted empty string is pushed too, so "" counts as an argument. That lets expect compare
    // with an empty value.
    words.push_back(word);
  }
  return true;
}

// True with an empty out means there was nothing to do on the line; false means error is set.
// Callers have to tell the two apart. The line number is left at 0 for parseScript to fill in.
bool parseLine(const std::string& line, std::optional<Command>& out, std::string& error) {
  out.reset();
  std::vector<std::string> w;
  if (!splitWords(line, w, error)) return false;
  if (w.empty()) return true;

  const std::string& name = w[0];
  const size_t args = w.size() - 1;
  Command c;
  // Has to run before the helpers below, which index w without a bounds check. The commands keep
  // that order by chaining the checks with ||, which stops at the first failure.
  auto arity = [&](size_t n, const char* usage) {
    if (args == n) return true;
    error = name + ": expects " + usage + (args < n ? "" : " (too many arguments)");
    return false;
  };
  auto num = [&](size_t i, double& v, const char* what) {
    if (number(w[i], v)) return true;
    error = name + ": " + what + " '" + w[i] + "' is not a number";
    return false;
  };
  auto seconds = [&](size_t i, double max) {
    if (!num(i, c.seconds, "SECONDS")) return false;
    if (c.seconds < 0) {
      error = name + ": SECONDS must not be negative";
      return false;
    }
    if (c.seconds > max) {
      std::ostringstream s;
      s << name << ": SECONDS must be at most " << max;
      error = s.str();
      return false;
    }
    return true;
  };
  auto point = [&](size_t i, stage::Vec2& p) {
    double x = 0, y = 0;
    if (!num(i, x, "X") || !num(i + 1, y, "Y")) return false;
    p = stage::Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
  };

  if (name == "repeat") {
    double count = 0;
    if (args < 2) {
      error = "repeat: expects COUNT COMMAND...";
      return false;
    }
    if (!num(1, count, "COUNT")) return false;
    if (count != static_cast<int>(count) || count < 1 || count > kMaxRepeat) {
      std::ostringstream s;
      s << "repeat: COUNT must be a whole number from 1 to " << kMaxRepeat;
      error = s.str();
      return false;
    }
    // Refusing a nested repeat keeps the recursion below one level deep and stops counts from
    // multiplying past kMaxRepeat.
    if (w[2] == "repeat" || w[2] == "clock") {
      error = "repeat: cannot repeat " + w[2];
      return false;
    }
    // The command is the rest of the line as written, quotes and all.
    size_t at = 0;
    // Steps over "repeat" and COUNT in the raw line. From repeat 3 tap-text "A B" it leaves
    // tap-text "A B" with its quotes; joining the split words again would turn the text into two
    // arguments.
    for (int word = 0; word < 2; ++word) {
      while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
      while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    }
    std::optional<Command> inner;
    if (!parseLine(line.substr(at), inner, error)) {
      error = "repeat: " + error;
      return false;
    }
    if (!inner) {
      error = "repeat: expects COUNT COMMAND...";
      return false;
    }
    out = inner;
    // The repetition is stored as a count on the one command, so a script of many repeats does not
    // grow the command list.
    out->repeat = static_cast<int>(count);
    return true;
  }
  if (name == "wait") {
    c.op = Command::Op::Wait;
    if (!arity(1, "SECONDS") || !seconds(1, kMaxWaitSeconds)) return false;
  } else if (name == "tap") {
    c.op = Command::Op::Tap;
    if (!arity(2, "X Y") || !point(1, c.from)) return false;
  } else if (name == "tap-text") {
    c.op = Command::Op::TapText;
    if (!arity(1, "\"TEXT\"")) return false;
    c.text = w[1];
    if (c.text.empty()) {
      error = "tap-text: TEXT must not be empty";
      return false;
    }
  } else if (name == "drag") {
    c.op = Command::Op::Drag;
    if (!arity(5, "X1 Y1 X2 Y2 SECONDS") || !point(1, c.from) || !point(3, c.to) ||
        !seconds(5, kMaxWaitSeconds))
      return false;
  } else if (name == "back") {
    c.op = Command::Op::Back;
    if (!arity(0, "no arguments")) return false;
  } else if (name == "background") {
    c.op = Command::Op::Background;
    // The limit is ten years of 366 days, 316224000 seconds, far above that of wait: a session
    // passes background time in one step and runs no frames for it.
    if (!arity(1, "SECONDS") || !seconds(1, 10.0 * 366 * 86400)) return false;
  } else if (name == "clock") {
    c.op = Command::Op::Clock;
    if (!arity(2, "YYYY-MM-DD HH:MM:SS") || !parseClock(w[1], w[2], c, error)) return false;
  } else if (name == "video") {
    c.op = Command::Op::Video;
    if (!arity(1, "complete|fail|never")) return false;
    c.text = w[1];
    // Session::executeOnce takes whatever is neither of the first two words as the third, so a new
    // word needs a change there as well as here. The same holds for purchase.
    if (c.text != "complete" && c.text != "fail" && c.text != "never") {
      error = "video: expects complete, fail or never, got '" + c.text + "'";
      return false;
    }
  } else if (name == "purchase") {
    c.op = Command::Op::Purchase;
    if (!arity(1, "ok|fail|restore")) return false;
    c.text = w[1];
    if (c.text != "ok" && c.text != "fail" && c.text != "restore") {
      error = "purchase: expects ok, fail or restore, got '" + c.text + "'";
      return false;
    }
  } else if (name == "shot") {
    c.op = Command::Op::Shot;
    if (!arity(1, "FILE.png")) return false;
    c.text = w[1];
    if (!endsWithPng(c.text)) {
      error = "shot: the file must end in .png, got '" + c.text + "'";
      return false;
    }
  } else if (name == "tree" || name == "save") {
    c.op = name == "tree" ? Command::Op::Tree : Command::Op::Save;
    if (!arity(1, "FILE")) return false;
    c.text = w[1];
    if (c.text.empty()) {
      error = name + ": FILE must not be empty";
      return false;
    }
  } else if (name == "expect") {
    c.op = Command::Op::Expect;
    if (!arity(2, "KEY VALUE")) return false;
    c.text = w[1];
    c.value = w[2];
    if (c.text.empty()) {
      error = "expect: KEY must not be empty";
      return false;
    }
  } else if (name == "quit") {
    c.op = Command::Op::Quit;
    if (!arity(0, "no arguments")) return false;
  } else {
    error = "unknown command '" + name + "'";
    return false;
  }
  out = c;
  return true;
}

// On failure out keeps the commands before the bad line, so the return value decides whether the
// list may be used.
bool parseScript(const std::string& text, std::vector<Command>& out, ScriptError& error) {
  out.clear();
  // Editors on some systems start a UTF-8 file with a byte-order mark.
  static const std::string kBom = "\xEF\xBB\xBF";
  std::istringstream in(text.compare(0, kBom.size(), kBom) == 0 ? text.substr(kBom.size()) : text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // getline removes only the line feed; a file with CRLF line ends would otherwise leave a
    // carriage return on each line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::optional<Command> c;
    std::string message;
    if (!parseLine(line, c, message)) {
      error.line = number;
      error.message = message;
      return false;
    }
    // Blank and comment lines raise the number but add no command, so messages still point at the
    // line an editor shows.
    if (c) {
      c->line = number;
      out.push_back(*c);
    }
  }
  return true;
}

// The index must lie within the string, as the first byte is read before any length check.
size_t utf8Length(const std::string& s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n;
  unsigned min;
  if (c < 0x80) return 1;
  // C0 and C1 could only start overlong forms, and F5 and above only code points past the limit,
  // so they are refused along with stray continuation bytes.
  if (c >= 0xC2 && c <= 0xDF) n = 2, min = 0x80;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, min = 0x800;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, min = 0x10000;
  else return 0;
  if (i + n > s.size()) return 0;
  // The mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for n = 2, 3 or 4. For
  // E2 82 AC the value goes 0x2, 0x82, 0x20AC.
  unsigned cp = c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const unsigned char t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (t & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
  if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return n;
}

std::string printable(const std::string& text) {
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t n = utf8Length(text, i);
    // Only one byte is escaped before decoding starts again at the next, so a broken sequence does
    // not swallow valid text after it. This test must come first, since the branches below rely on
    // n being above 0.
    if (n == 0 || c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      ++i;
    } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      const unsigned char t = static_cast<unsigned char>(text[i + 1]);
      out += "\\u00";
      out += kHex[t >> 4];
      out += kHex[t & 0xF];
      i += 2;
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

}  // namespace host
