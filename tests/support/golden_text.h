#pragma once
// Text goldens (scene-tree dumps and the like) under tests/<folder>/golden/. With
// MM_UPDATE_GOLDENS=1 the golden is written instead of compared: a person regenerates on
// purpose; CI never sets it.
#include <string>

namespace testsupport {

bool updatingGoldens();
// The golden file tests/<folder>/golden/<name> of the source tree.
std::string goldenPath(const std::string& folder, const std::string& name);
// Compares actual with the golden; a difference fails the test at its first differing line.
void expectTextGolden(const std::string& folder, const std::string& name, const std::string& actual);

}  // namespace testsupport
