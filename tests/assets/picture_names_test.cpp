// Every picture name the game's code spells out is a placeholder of the picture table or a file
// of its own in assets/; every name pattern ("%d", "%s") has at least one placeholder. The pictures
// the Java part downloads (the cross-promotion's) are paths handed over at run time, never spelled
// out here.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kGameFolders[] = {"core", "app", "bridge", "ui", "floor", "progression", "shop", "events", "screens"};

// The names of the table's rows (see the head of assets/pictures.tsv).
std::set<std::string> tableNames(const fs::path& table) {
  std::set<std::string> names;
  std::ifstream in(table);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    names.insert(line.substr(0, line.find('\t')));
  }
  return names;
}

struct Use {
  std::string name;
  std::string where;  // file:line
};

// The ".png" string literals of a source text, outside line comments; a bare ".png" is the end
// of a name put together from pieces, which the patterns' own test cannot see.
std::vector<Use> literalsIn(const std::string& text, const std::string& file) {
  static const std::regex literal("\"([^\"\\\\]*\\.png)\"");
  std::vector<Use> out;
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    const size_t code = line.find_first_not_of(" \t");
    if (code != std::string::npos && line.compare(code, 2, "//") == 0) continue;
    const std::string beforeComment = line.substr(0, line.find("// "));
    for (std::sregex_iterator m(beforeComment.begin(), beforeComment.end(), literal), end; m != end; ++m) {
      const std::string name = (*m)[1];
      if (name != ".png") out.push_back({name, file + ":" + std::to_string(n)});
    }
  }
  return out;
}

// A printf pattern as a regular expression over names.
std::regex patternOf(const std::string& name) {
  std::string rx;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '%' && i + 1 < name.size()) {
      size_t j = i + 1;
      while (j < name.size() && (std::isdigit(static_cast<unsigned char>(name[j])) || name[j] == '.')) ++j;
      rx += name[j] == 's' ? ".+" : "[0-9]+";
      i = j;
    } else {
      if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) rx += '\\';
      rx += c;
    }
  }
  return std::regex(rx);
}

TEST(PictureNames, TheLiteralsOfASourceTextAreFoundOutsideComments) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"a = TPSprite::create(\"A.png\");", {"A.png"}},
      {"Picture(\"x\", \"B_%d.png\"), Picture(\"y\", \"C.png\")", {"B_%d.png", "C.png"}},
      {"// \"Commented.png\"", {}},
      {"f(\"D.png\");  // not \"E.png\"", {"D.png"}},
      {"P(\"Piece_\" + std::to_string(k) + \".png\")", {}},
      {"\"NotAPicture.plist\"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const Use& u : literalsIn(c.text, "f")) got.push_back(u.name);
    EXPECT_EQ(got, c.names) << c.text;
  }
}

TEST(PictureNames, APatternMatchesTheNamesItFormats) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"B_%d.png", "B_7.png", true},      {"B_%d.png", "B_12.png", true},  {"B_%d.png", "B_.png", false},
      {"B_%d.png", "BX7.png", false},     {"I_%s.png", "I_Coin.png", true}, {"M%02d.png", "M03.png", true},
      {"D_%d_G.png", "D_1_G.png", true},  {"D_%d_G.png", "D_1.png", false},
  };
  for (const Case& c : cases) EXPECT_EQ(std::regex_match(c.name, patternOf(c.pattern)), c.matches) << c.pattern << " " << c.name;
}

TEST(PictureNames, EveryPictureTheCodeNamesHasAPlaceholderOrAFile) {
  const fs::path source(MM_SOURCE_DIR);
  const fs::path assets(MM_ASSET_DIR);
  const std::set<std::string> table = tableNames(assets / "pictures.tsv");
  ASSERT_GT(table.size(), 100u);
  size_t uses = 0;
  for (const char* folder : kGameFolders) {
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(source / folder)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(e.path());
      std::stringstream text;
      text << in.rdbuf();
      for (const Use& u : literalsIn(text.str(), fs::relative(e.path(), source).string())) {
        ++uses;
        if (u.name.find('%') == std::string::npos) {
          EXPECT_TRUE(table.count(u.name) || fs::exists(assets / u.name)) << u.where << ": \"" << u.name << "\"";
          continue;
        }
        const std::regex pattern = patternOf(u.name);
        bool any = false;
        for (const std::string& name : table) any = any || std::regex_match(name, pattern);
        EXPECT_TRUE(any) << u.where << ": no placeholder of the pattern \"" << u.name << "\"";
      }
    }
  }
  EXPECT_GT(uses, 100u);
}

}  // namespace
