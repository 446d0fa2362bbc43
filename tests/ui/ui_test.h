#pragma once
// The engine fixture with what the UI tests add: the assets folder, a fresh audio record,
// absolute virtual times and a picture file that exists.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "tests/support/engine_test.h"

namespace ui_test {

class UiTest : public stage::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    stage::FileUtils::getInstance()->setAssetRoot(MM_ASSET_DIR);
    stage::FileUtils::getInstance()->setSearchPaths({});
    stage::Audio::reset();
  }
  void TearDown() override {
    EngineTest::TearDown();
    stage::FileUtils::getInstance()->setSearchPaths({});
    stage::FileUtils::getInstance()->purgeCachedEntries();
    stage::Audio::reset();
  }

  // Seconds of frame time since the fixture's director started.
  double now() const { return stage::Director::getInstance()->getTotalTime(); }
  // Ticks until the virtual clock reads t (to the nearest frame).
  void advanceTo(double t) {
    double left = t - now();
    if (left > 0) advance(left);
  }
  void script(std::vector<uint32_t> draws) { setRandomDraws(std::move(draws)); }
  std::vector<std::string> effectsPlayed() const { return stage::Audio::getInstance()->playedEffects(); }

  // The name of a picture file that exists, written next to the test's settings file (a PNG
  // header of 12 x 12 is all the engine reads).
  std::string existingPicture() {
    std::string dir = settingsPath().substr(0, settingsPath().rfind('/'));
    std::string name = "UiTestPicture.png";
    std::ofstream out(dir + "/" + name, std::ios::binary);
    const unsigned char header[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                      'I',  'H', 'D', 'R', 0,    0,    0,    12,   0, 0, 0, 12};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out.close();
    stage::FileUtils::getInstance()->addSearchPath(dir, true);
    stage::FileUtils::getInstance()->purgeCachedEntries();
    return name;
  }
};

}  // namespace ui_test
