/*
 * Checks the property-list reader and writer, the conversions between kinds of Value, the reading
 * of points and rectangles from text, and FileUtils loading lists and dictionaries from disk. Most
 * tests wrap a fragment with doc(), parse it, and look at r.ok before r.root, because a refused
 * document leaves a null root and its reason in r.error. The PlistReader tests work on strings in
 * memory. The DictionaryFiles fixture alone writes files, and it clears the log before each load
 * so that the lines it counts belong to one call.
 */
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/value.h"
#include "tests/engine/media/media_test.h"

namespace stage {
namespace test {
namespace {

using Type = Value::Type;

std::string doc(const std::string& root) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">" + root + "</plist>";
}

// Writes all the openings and then all the closings, so each element sits inside the one before:
// depth 2 with array tags gives <array><array></array></array>.
std::string nested(const char* open, const char* close, int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

TEST(PlistReader, ReadsEveryKindOfValue) {
  PlistResult r = parsePlist(doc(
      "<dict>"
      "<key>s</key><string>Cup &amp; Cake</string>"
      "<key>i</key><integer>-42</integer>"
      "<key>big</key><integer>9000000000</integer>"
      "<key>r</key><real>2.5</real>"
      "<key>t</key><true/>"
      "<key>f</key><false/>"
      "<key>d</key><date>2026-01-01T00:00:00Z</date>"
      "<key>b</key><data>SGVs\nbG8=</data>"
      "<key>a</key><array><integer>1</integer><string>two</string><dict/></array>"
      "<key>m</key><dict><key>inner</key><real>-1e3</real></dict>"
      "<key>empty</key><string/>"
      "</dict>"));
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.root.getType(), Type::MAP);
  const ValueMap& m = r.root.asValueMap();
  EXPECT_EQ(m.at("s").asString(), "Cup & Cake");
  EXPECT_EQ(m.at("i").asInt(), -42);
  EXPECT_EQ(m.at("big").asInt64(), 9000000000LL);
  EXPECT_EQ(m.at("big").asInt(), 2147483647);  // clamped, not wrapped
  EXPECT_DOUBLE_EQ(m.at("r").asDouble(), 2.5);
  EXPECT_TRUE(m.at("t").asBool());
  EXPECT_FALSE(m.at("f").asBool());
  EXPECT_EQ(m.at("d").getType(), Type::DATE);
  EXPECT_EQ(m.at("d").asString(), "2026-01-01T00:00:00Z");
  EXPECT_EQ(m.at("b").getType(), Type::DATA);
  // The base64 text is broken by a newline after SGVs. The reader has to skip it: SGVs gives "Hel"
  // and bG8= gives "lo".
  EXPECT_EQ(m.at("b").asString(), "Hello");
  const ValueVector& a = m.at("a").asValueVector();
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].asInt(), 1);
  EXPECT_EQ(a[1].asString(), "two");
  EXPECT_EQ(a[2].getType(), Type::MAP);
  EXPECT_DOUBLE_EQ(m.at("m").asValueMap().at("inner").asDouble(), -1000);
  // A self-closed string still makes an entry, with empty text, instead of being dropped.
  EXPECT_EQ(m.at("empty").asString(), "");
}

TEST(PlistReader, ConversionsAreLenientAndNeverFail) {
  EXPECT_EQ(Value("12").asInt(), 12);
  EXPECT_FLOAT_EQ(Value("0.5").asFloat(), 0.5f);
  // The fraction is dropped, not rounded.
  EXPECT_EQ(Value(2.9).asInt(), 2);
  EXPECT_EQ(Value(1e300).asInt(), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so the literal -2147483648
  // would have a wider type.
  EXPECT_EQ(Value(-1e300).asInt(), -2147483647 - 1);
  // Casting a NaN to int is undefined in C++, so the conversion has to catch it first; the agreed
  // answer is 0.
  EXPECT_EQ(Value(std::nan("")).asInt(), 0);
  EXPECT_EQ(Value(true).asString(), "true");
  EXPECT_EQ(Value(0.1).asString(), "0.1");
  EXPECT_TRUE(Value().asValueMap().empty());
  EXPECT_TRUE(Value(3).asValueVector().empty());
  EXPECT_EQ(Value(ValueMap{}).asString(), "");
}

TEST(PlistReader, DepthIsBoundedAtTheLimit) {
  // The limit counts the arrays alone, not the plist element that doc() puts around them: exactly
  // kMaxPlistDepth pass and one more is refused.
  PlistResult atLimit = parsePlist(doc(nested("<array>", "</array>", kMaxPlistDepth)));
  EXPECT_TRUE(atLimit.ok) << atLimit.error;
  PlistResult tooDeep = parsePlist(doc(nested("<array>", "</array>", kMaxPlistDepth + 1)));
  EXPECT_FALSE(tooDeep.ok);
  EXPECT_NE(tooDeep.error.find("deeper"), std::string::npos) << tooDeep.error;
  // Far past the limit: refused, not a stack overflow.
  PlistResult huge = parsePlist(doc(nested("<dict><key>k</key>", "</dict>", 100000)));
  // Only the refusal is checked, not its reason, since the innermost dict also holds a key without
  // a value.
  EXPECT_FALSE(huge.ok);
}

struct Malformed {
  const char* name;
  // Owned text, because doc() returns a temporary and a pointer into it would dangle once the
  // table is built.
  std::string text;
  const char* why;  // part of the error text
};

TEST(PlistReader, MalformedDocumentsGiveAReasonNotACrash) {
  // The first three texts fail as XML: "unclosed" ends its plist element while the dict is still
  // open. The others are well-formed XML that breaks a rule of the format. Each last column is
  // searched for as part of the error, so rewording a message in the reader can break a row here.
  const std::vector<Malformed> cases = {
      {"empty input", "", "XML"},
      {"not XML", "hello", "XML"},
      {"unclosed", doc("<dict><key>a</key>"), "XML"},
      {"no plist element", "<dict/>", "no <plist>"},
      {"empty plist", doc(""), "empty"},
      {"unknown element", doc("<dict><key>a</key><float>1</float></dict>"), "unknown element"},
      {"key without value", doc("<dict><key>a</key></dict>"), "without a value"},
      {"value without key", doc("<dict><string>x</string></dict>"), "without <key>"},
      {"bad integer", doc("<integer>12abc</integer>"), "integer"},
      {"empty integer", doc("<integer></integer>"), "integer"},
      {"integer out of range", doc("<integer>99999999999999999999999</integer>"), "integer"},
      {"bad real", doc("<real>one</real>"), "real"},
      {"bad base64", doc("<data>@@@</data>"), "base64"},
      {"data after padding", doc("<data>QQ==QQ</data>"), "base64"},
  };
  for (const Malformed& c : cases) {
    PlistResult r = parsePlist(c.text);
    EXPECT_FALSE(r.ok) << c.name;
    // A failure must not leave the part of the tree read so far.
    EXPECT_TRUE(r.root.isNull()) << c.name;
    EXPECT_NE(r.error.find(c.why), std::string::npos) << c.name << ": " << r.error;
  }
}

TEST(PlistReader, WrittenTextReadsBackTheSame) {
  ValueMap inner{{"x", Value(1.25)}, {"name", Value("a<b>&\"c\"")}};
  // The bytes need an explicit length of 3: built from the bare literal, the string would end at
  // its leading zero. The markup characters in inner's name only survive if the writer escapes
  // them, and 1.25 is exact in binary, so it can be compared for equality after the trip through
  // text.
  ValueMap m{{"int", Value(7)},
             {"neg", Value(-3)},
             {"flag", Value(true)},
             {"list", Value(ValueVector{Value("p"), Value(ValueMap(inner))})},
             {"bytes", Value::data(std::string("\0\x01\xff", 3))},
             {"when", Value::date("2026-12-27T14:00:00Z")}};
  Value original(m);
  PlistResult r = parsePlist(writePlist(original));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.root, original);
}

TEST(PlistReader, GeometryTexts) {
  float x, y, w, h;
  EXPECT_TRUE(parseVec2Text("{12,-3.5}", x, y));
  EXPECT_FLOAT_EQ(x, 12);
  EXPECT_FLOAT_EQ(y, -3.5f);
  EXPECT_TRUE(parseRectText("{{1, 2}, {30, 40}}", x, y, w, h));
  EXPECT_FLOAT_EQ(w, 30);
  EXPECT_FLOAT_EQ(h, 40);
  // The largest float reads; a double beyond it would narrow to an infinity.
  EXPECT_TRUE(parseVec2Text("{3.4028234e38,-3.4028234e38}", x, y));
  EXPECT_EQ(x, 3.4028234e38f);
  // Two kinds of overflow are refused: 1e999 is too large even for a double, while 1e39 fits a
  // double but not a float.
  for (const char* bad : {"", "{1}", "{1,2,3}", "{{1,2},{3,4}", "{a,b}", "}1,2{", "{1e999,2}", "{1e39,0}", "{0,-1e39}"})
    EXPECT_FALSE(parseVec2Text(bad, x, y)) << bad;
  for (const char* bad : {"{1,2,3,4}", "{{1,2},{3}}", "{{1,2},{3,4}}}", "{{1,2}{3,4,5}}", "{{0,1e39},{4,4}}"})
    EXPECT_FALSE(parseRectText(bad, x, y, w, h)) << bad;
}

// Whole numbers take a shorter way than strtod: every number must still read bit for bit as
// strtod narrowed to float reads it, whichever way it takes.
TEST(PlistReader, GeometryNumbersReadAsStrtodReadsThem) {
  auto reference = [](const std::string& token, float& out) {
    char* end = nullptr;
    const double d = std::strtod(token.c_str(), &end);
    // Refuses a token from which nothing was read, one with text left over, and one beyond the
    // float range. The comparison is negated so that a NaN, for which <= is false, is refused too.
    if (end == token.c_str() || *end || !(std::fabs(d) <= static_cast<double>(FLT_MAX))) return false;
    out = static_cast<float>(d);
    return true;
  };
  // Includes the places where rounding shows: 16777217 is 2^24 + 1, the first whole number a float
  // cannot hold, and reads as 16777216, while -16777219 reads as -16777220. Digit strings of 15,
  // 16 and 20 digits cover long whole numbers, and the last token is FLT_MAX written out.
  const char* tokens[] = {"0", "-0", "7", "007", "-12", "16777217", "-16777219", "123456789012345",
                          "-999999999999999", "1234567890123456", "99999999999999999999", "12.5", "1e3", "5.",
                          "0x1A", "+5", "1e-45", "-0.0", "340282346638528859811704183484516925440"};
  for (const char* token : tokens) {
    float want = 0, x = 1, y = 1;
    const bool ok = reference(token, want);
    const std::string text = std::string("{") + token + ", 0}";
    ASSERT_EQ(parseVec2Text(text, x, y), ok) << text;
    if (!ok) continue;
    // Compares bytes because == holds 0 and -0 to be equal, and the sign of "-0" must survive.
    EXPECT_EQ(std::memcmp(&x, &want, sizeof x), 0) << text << ": " << x << " against " << want;
  }
  // Glued to what follows, a number is read by strtod as far as it goes.
  float x, y;
  // No comma is needed here: strtod stops at the minus sign, and the second number starts there.
  EXPECT_TRUE(parseVec2Text("{5-3}", x, y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, -3);
  for (const char* bad : {"{-,1}", "{--5,1}", "{12abc,1}", "{1,2x}"}) EXPECT_FALSE(parseVec2Text(bad, x, y)) << bad;
}

TEST(PlistReader, KeysOutOfOrderOrRepeatedKeepTheLastValueOfEach) {
  PlistResult r = parsePlist(doc(
      "<dict><key>b</key><integer>1</integer><key>a</key><integer>2</integer>"
      "<key>c</key><dict><key>x</key><true/></dict><key>b</key><string>3</string>"
      "<key>c</key><array><integer>4</integer></array></dict>"));
  ASSERT_TRUE(r.ok) << r.error;
  const ValueMap& m = r.root.asValueMap();
  // Five entries carry three names. The later value wins even when its kind differs: b goes from
  // an integer to a string, and c from a dictionary to an array.
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m.at("a"), Value(2));
  EXPECT_EQ(m.at("b"), Value("3"));
  EXPECT_EQ(m.at("c"), Value(ValueVector{Value(4)}));
}

class DictionaryFiles : public MediaTest {};

TEST_F(DictionaryFiles, MissingMalformedOrWrongRootGiveAnEmptyDictionaryAndOneLogLine) {
  FileUtils* files = FileUtils::getInstance();
  files->setAssetRoot(scratch_);
  writeFile("bad.plist", "<plist><dict><key>a</key>");
  writeFile("list.plist", plist("<array><integer>1</integer></array>"));
  writeFile("good.plist", plist("<dict><key>a</key><integer>5</integer></dict>"));

  struct Case {
    const char* file;
    const char* logged;
  };
  for (const Case& c : {Case{"nowhere.plist", "not found"}, Case{"bad.plist", "malformed"},
                        Case{"list.plist", "does not hold a dictionary"}}) {
    clearLog();
    EXPECT_TRUE(files->getValueMapFromFile(c.file).empty()) << c.file;
    // Asserted, not just expected, because the next lines index the first log line.
    ASSERT_EQ(logLines().size(), 1u) << c.file;
    EXPECT_NE(logLines()[0].text.find(c.file), std::string::npos) << logLines()[0].text;
    EXPECT_NE(logLines()[0].text.find(c.logged), std::string::npos) << logLines()[0].text;
  }
  clearLog();
  EXPECT_EQ(files->getValueMapFromFile("good.plist").at("a").asInt(), 5);
  // The same file that was refused as a dictionary is good when a list is asked for, and neither
  // successful load may log.
  EXPECT_EQ(files->getValueVectorFromFile("list.plist").size(), 1u);
  EXPECT_TRUE(logLines().empty());
}

}  // namespace
}  // namespace test
}  // namespace stage
