/*
 * Ties the shared golden helpers to the "host" folder and adds the comparison of rendered frames.
 * A picture is either written as the new golden or read back, compared within a tolerance and, on
 * failure, saved for a look.
 */
#include "tests/host/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/render.h"
#include "tests/support/golden_text.h"

namespace hosttest {

std::string goldenPath(const std::string& name) { return testsupport::goldenPath("host", name); }

void expectTextGolden(const std::string& name, const std::string& actual) {
  testsupport::expectTextGolden("host", name, actual);
}

void expectImageGolden(const std::string& name, const stage::Image& actual, int tolerance, size_t maxDiffering) {
  const std::string path = goldenPath(name);
  if (testsupport::updatingGoldens()) {
    ASSERT_TRUE(stage::writePng(actual, path));
    return;
  }
  stage::Image expected;
  std::string error;
  ASSERT_TRUE(stage::readPng(path, expected, &error)) << error << " (MM_UPDATE_GOLDENS=1 writes it)";
  stage::ImageDiff d = stage::compareImages(expected, actual, tolerance);
  // Size is settled first, as a pixel count means little across two sizes. ASSERT leaves only this
  // function; the calling test runs on.
  ASSERT_TRUE(d.sameSize) << name << ": golden " << expected.width << "x" << expected.height << ", actual "
                          << actual.width << "x" << actual.height;
  // Exactly maxDiffering still passes: a 320x568 frame with a limit of area / 500 allows 363
  // pixels and fails at 364.
  if (d.differing > maxDiffering) {
    std::string failed = ::testing::TempDir() + "actual_" + name;
    stage::writePng(actual, failed);
    ADD_FAILURE() << name << ": " << d.differing << " pixels differ by more than " << tolerance
                  << " (largest " << d.largest << "); the frame drawn is in " << failed;
  }
}

}  // namespace hosttest
