#pragma once
// Golden files under tests/host/golden/. Tests compare with them; with MM_UPDATE_GOLDENS=1 in the
// environment they write them instead (a person regenerates on purpose; CI never sets it).
#include <string>

namespace stage {
struct Image;
}

namespace hosttest {

std::string goldenPath(const std::string& name);
// Adds a test failure naming the first differing line when the text differs.
void expectTextGolden(const std::string& name, const std::string& actual);
// Adds a test failure when more than maxDiffering pixels differ by more than tolerance in a channel.
void expectImageGolden(const std::string& name, const stage::Image& actual, int tolerance, size_t maxDiffering);

}  // namespace hosttest
