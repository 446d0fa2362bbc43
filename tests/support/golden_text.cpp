/*
 * Compares a text with a stored golden file, or writes that file when the environment asks for it.
 * Both ways use the same path, and the comparison fails the test with the first differing line and
 * the whole dump.
 */
#include "tests/support/golden_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testsupport {

bool updatingGoldens() {
  const char* v = std::getenv("MM_UPDATE_GOLDENS");
  return v && std::string(v) == "1";
}

std::string goldenPath(const std::string& folder, const std::string& name) {
  return std::string(MM_SOURCE_DIR) + "/tests/" + folder + "/golden/" + name;
}

void expectTextGolden(const std::string& folder, const std::string& name, const std::string& actual) {
  const std::string path = goldenPath(folder, name);
  if (updatingGoldens()) {
    // Binary mode, as in the read below, keeps line endings as they are.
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
  // A text that runs out first counts as a difference and is shown as <end>.
  for (int line = 1;; ++line) {
    const bool me = static_cast<bool>(std::getline(e, el));
    const bool ma = static_cast<bool>(std::getline(a, al));
    if (!me && !ma) break;
    if (me != ma || el != al) {
      ADD_FAILURE() << name << " differs at line " << line << "\n  golden: " << (me ? el : "<end>")
                    << "\n  actual: " << (ma ? al : "<end>") << "\nwhole dump:\n" << actual;
      return;
    }
  }
  // Reached when each line matches but the texts don't, as when only one ends in a newline.
  ADD_FAILURE() << name << " differs (line endings?)";
}

}  // namespace testsupport
