// Writes the placeholder sprite sheets "Munchmill-1.plist" .. "Munchmill-4.plist" from the picture
// table (see the head of assets/pictures.tsv). Frames are packed on shelves in table order, so the
// output depends on the table alone. A sheet whose text is unchanged is not rewritten.
//
//   mm_sheetgen TABLE OUTDIR
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/value.h"

namespace {

// Turns the picture table into one property list per sheet, computing where each picture goes
// without producing any image. main runs the stages in order: readTable checks the rows, then
// sheetText packs and serialises one sheet at a time and writeIfChanged puts its text on disk. A
// bad row stops the run before anything is written. A picture's place depends on the earlier rows
// of the same sheet, so reordering the table moves frames.
constexpr int kSheets = 4;
constexpr int kMaxWidth = 2048;
constexpr int kPadding = 2;

struct Picture {
  std::string name;
  int width = 0, height = 0, sheet = 1;
  std::string look;  // placeholder look: "", "outline" or "dim"
  int line = 0;
};

// Accepts 1 to 100000 with nothing after the digits: "12x", "0" and "" fail, and a number too
// large for long is clamped by strtol and fails the upper bound. out is written only on success.
bool parseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end || v <= 0 || v > 100000) return false;
  out = static_cast<int>(v);
  return true;
}

// getline yields no cell after a final tab, so a row ending in one tab counts as if the tab were
// absent; an empty cell between two tabs is kept.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, '\t')) out.push_back(cell);
  return out;
}

// Goes on after a bad row, so one run reports the faulty lines together, and returns false at the
// end.
bool readTable(const std::string& path, std::vector<Picture>& out) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "mm_sheetgen: cannot read %s\n", path.c_str());
    return false;
  }
  std::set<std::string> seen;
  std::string line;
  int n = 0;
  bool ok = true;
  while (std::getline(in, line)) {
    ++n;
    // With CRLF line ends the '\r' would otherwise stick to the last cell and fail its check.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells = splitTabs(line);
    Picture p;
    p.line = n;
    if (cells.size() == 5) p.look = cells[4];
    // The count is tested first because the later terms index the cells. A row without a sheet
    // cell keeps the default sheet 1.
    if (cells.size() < 3 || cells.size() > 5 || cells[0].empty() || !parseInt(cells[1], p.width) ||
        !parseInt(cells[2], p.height) || (cells.size() >= 4 && (!parseInt(cells[3], p.sheet) || p.sheet > kSheets)) ||
        !(p.look.empty() || p.look == "outline" || p.look == "dim")) {
      std::fprintf(stderr, "%s:%d: expected NAME<TAB>WIDTH<TAB>HEIGHT[<TAB>SHEET 1-4[<TAB>outline|dim]]\n",
                   path.c_str(), n);
      ok = false;
      continue;
    }
    p.name = cells[0];
    // One set serves all sheets, so a name may not recur even on another sheet.
    if (!seen.insert(p.name).second) {
      std::fprintf(stderr, "%s:%d: \"%s\" is listed twice\n", path.c_str(), n, p.name.c_str());
      ok = false;
      continue;
    }
    out.push_back(p);
  }
  return ok;
}

std::string vec(int a, int b) { return "{" + std::to_string(a) + "," + std::to_string(b) + "}"; }

// Widths 1000, 1000, 100 with heights 50, 80, 30 land at (0,0), (1002,0) and (0,82): the third
// would end at 2104, past 2048, so it opens a shelf below the tallest picture plus padding. The
// size comes out as 2002 x 112; a sheet without pictures gets 1 x 1.
std::string sheetText(int sheet, const std::vector<Picture>& pictures) {
  stage::ValueMap frames;
  int x = 0, y = 0, shelf = 0, usedW = 1, usedH = 1;
  for (const Picture& p : pictures) {
    if (p.sheet != sheet) continue;
    // With x at 0 a picture wider than the limit is still placed, since a new shelf would give it
    // no more room.
    if (x > 0 && x + p.width > kMaxWidth) {
      x = 0;
      y += shelf + kPadding;
      shelf = 0;
    }
    stage::ValueMap f;
    f["frame"] = stage::Value("{" + vec(x, y) + "," + vec(p.width, p.height) + "}");
    f["offset"] = stage::Value(vec(0, 0));
    f["rotated"] = stage::Value(false);
    f["sourceColorRect"] = stage::Value("{" + vec(0, 0) + "," + vec(p.width, p.height) + "}");
    f["sourceSize"] = stage::Value(vec(p.width, p.height));
    if (!p.look.empty()) f["placeholder"] = stage::Value(p.look);
    frames[p.name] = stage::Value(std::move(f));
    usedW = std::max(usedW, x + p.width);
    usedH = std::max(usedH, y + p.height);
    shelf = std::max(shelf, p.height);
    x += p.width + kPadding;
  }
  std::string texture = "Munchmill-" + std::to_string(sheet) + ".png";
  stage::ValueMap meta;
  meta["format"] = stage::Value(2);
  meta["size"] = stage::Value(vec(usedW, usedH));
  meta["textureFileName"] = stage::Value(texture);
  meta["realTextureFileName"] = stage::Value(texture);
  stage::ValueMap root;
  root["frames"] = stage::Value(std::move(frames));
  root["metadata"] = stage::Value(std::move(meta));
  return stage::writePlist(stage::Value(std::move(root)));
}

bool writeIfChanged(const std::string& path, const std::string& text) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::ostringstream os;
      os << in.rdbuf();
      if (os.str() == text) return true;
    }
  }
  // Several build trees may run this at once: write aside, then rename over.
  std::string tmp = path + ".tmp." + std::to_string(::getpid());
  {
    // The inner block closes the stream, which flushes the text before the rename.
    std::ofstream out(tmp, std::ios::binary);
    out << text;
    if (!out) {
      std::fprintf(stderr, "mm_sheetgen: cannot write %s\n", tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "mm_sheetgen: cannot replace %s\n", path.c_str());
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mm_sheetgen TABLE OUTDIR\n");
    return 2;
  }
  std::vector<Picture> pictures;
  if (!readTable(argv[1], pictures)) return 1;
  std::string dir = argv[2];
  for (int sheet = 1; sheet <= kSheets; ++sheet) {
    std::string path = dir + "/Munchmill-" + std::to_string(sheet) + ".plist";
    if (!writeIfChanged(path, sheetText(sheet, pictures))) return 1;
  }
  return 0;
}
