// The golden screenshot: a scene with every kind of thing the renderer draws, at half the window
// size, compared with the stored picture within a small tolerance.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/director.h"
#include "engine/node.h"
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

// One renderer keeps its drawing threads from frame to frame: frames of a changing scene, drawn
// by as many threads as each frame asks for, match a renderer on one thread frame for frame;
// a frame with nothing to draw is the clear colour in every pixel, whatever its height.
TEST_F(GoldenShot, AKeptPoolOfDrawingThreadsDrawsEveryFrameAsOneThreadDoes) {
  const std::string dir = ::testing::TempDir() + "showcase_pool";
  std::filesystem::create_directories(dir);
  director()->replaceScene(hosttest::buildShowcaseScene(dir));
  stage::Renderer kept, one;
  one.setThreads(1);
  for (int threads : {8, 3, 1, 6, 2}) {
    advance(0.25);  // particles fly, actions move things
    kept.setThreads(threads);
    stage::Image a = kept.renderRunningScene(317, 563);
    stage::Image b = one.renderRunningScene(317, 563);
    EXPECT_EQ(stage::compareImages(a, b, 0).differing, 0u) << threads << " threads";
    EXPECT_EQ(kept.lastStats().pixels, one.lastStats().pixels) << threads << " threads";
  }
  const stage::Color4B clear(10, 20, 30, 255);
  kept.setClearColor(clear);
  kept.setThreads(8);
  stage::Image empty(37, 45, stage::Color4B(1, 2, 3, 4));
  kept.render(stage::Scene::create(), stage::Size(37, 45), empty);
  EXPECT_EQ(stage::compareImages(empty, stage::Image(37, 45, clear), 0).differing, 0u);
}

}  // namespace
