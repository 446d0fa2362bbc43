#include "tests/host/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/render.h"

namespace hosttest {

std::string goldenPath(const std::string& name) { return std::string(MM_SOURCE_DIR) + "/tests/host/golden/" + name; }

bool updatingGoldens() {
  const char* v = std::getenv("MM_UPDATE_GOLDENS");
  return v && std::string(v) == "1";
}

void expectTextGolden(const std::string& name, const std::string& actual) {
  const std::string path = goldenPath(name);
  if (updatingGoldens()) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing golden " << path << " (MM_UPDATE_GOLDENS=1 writes it)";
  std::ostringstream s;
  s << in.rdbuf();
  const std::string expected = s.str();
  if (expected == actual) return;
  std::istringstream e(expected), a(actual);
  std::string el, al;
  int line = 0;
  while (true) {
    ++line;
    bool me = static_cast<bool>(std::getline(e, el)), ma = static_cast<bool>(std::getline(a, al));
    if (!me && !ma) break;
    if (el != al || me != ma) {
      ADD_FAILURE() << name << " differs at line " << line << "\n  golden: " << (me ? el : "<end>")
                    << "\n  actual: " << (ma ? al : "<end>") << "\nwhole dump:\n" << actual;
      return;
    }
  }
  ADD_FAILURE() << name << " differs (line endings?)";
}

void expectImageGolden(const std::string& name, const stage::Image& actual, int tolerance, size_t maxDiffering) {
  const std::string path = goldenPath(name);
  if (updatingGoldens()) {
    ASSERT_TRUE(stage::writePng(actual, path));
    return;
  }
  stage::Image expected;
  std::string error;
  ASSERT_TRUE(stage::readPng(path, expected, &error)) << error << " (MM_UPDATE_GOLDENS=1 writes it)";
  stage::ImageDiff d = stage::compareImages(expected, actual, tolerance);
  ASSERT_TRUE(d.sameSize) << name << ": golden " << expected.width << "x" << expected.height << ", actual "
                          << actual.width << "x" << actual.height;
  if (d.differing > maxDiffering) {
    std::string failed = ::testing::TempDir() + "actual_" + name;
    stage::writePng(actual, failed);
    ADD_FAILURE() << name << ": " << d.differing << " pixels differ by more than " << tolerance
                  << " (largest " << d.largest << "); the frame drawn is in " << failed;
  }
}

}  // namespace hosttest
