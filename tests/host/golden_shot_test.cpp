// The golden screenshot: a scene with every kind of thing the renderer draws, at half the window
// size, compared with the stored picture within a small tolerance.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/director.h"
#include "engine/render.h"
#include "tests/host/golden.h"
#include "tests/host/test_scenes.h"
#include "tests/support/engine_test.h"

namespace {

class GoldenShot : public stage::test::EngineTest {};

TEST_F(GoldenShot, ShowcaseSceneMatchesTheGoldenPicture) {
  const std::string dir = ::testing::TempDir() + "showcase";
  std::filesystem::create_directories(dir);
  director()->replaceScene(hosttest::buildShowcaseScene(dir));
  advance(1.0);  // the particles fly for a second
  stage::Renderer renderer;
  stage::Image frame = renderer.renderRunningScene(320, 568);
  hosttest::expectImageGolden("showcase.png", frame, 24, frame.width * frame.height / 500);
}

TEST_F(GoldenShot, TheFrameIsTheSameForAnyNumberOfDrawingThreads) {
  const std::string dir = ::testing::TempDir() + "showcase_threads";
  std::filesystem::create_directories(dir);
  director()->replaceScene(hosttest::buildShowcaseScene(dir));
  advance(1.0);
  stage::Renderer one, several;
  one.setThreads(1);
  several.setThreads(5);
  stage::Image a = one.renderRunningScene(300, 531);
  stage::Image b = several.renderRunningScene(300, 531);
  EXPECT_EQ(stage::compareImages(a, b, 0).differing, 0u);
  EXPECT_EQ(one.lastStats().pixels, several.lastStats().pixels);
}

}  // namespace
