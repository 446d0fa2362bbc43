// The renderer's drawing threads draw bands while the tree is still being walked: whatever the
// global z orders, and when a frame has more draws than the last one, the frame is the one that
// one thread draws, and the one of a tree already in global z order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/node.h"
#include "engine/render.h"
#include "engine/sprite.h"
#include "tests/support/engine_test.h"

namespace stage {
namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kNodes = 1500;  // more draws than a first frame has room for

// Node i of the crowd: overlapping placeholders (some faded, tinted or turned), colour layers and
// labels, spread over the frame.
Node* crowdNode(int i) {
  Node* n;
  if (i % 10 == 9) {
    n = Label::createWithTTF("L" + std::to_string(i), kFont, 14);
  } else if (i % 10 == 4) {
    n = LayerColor::create(Color4B(static_cast<uint8_t>(i * 7), 90, 200, 120), 30, 12);
  } else {
    Sprite* s = Sprite::create("Tile_" + std::to_string(i % 9) + ".png");
    s->setScale(1.5f);
    if (i % 3 == 0) s->setOpacity(190);
    if (i % 5 == 2) s->setRotation(static_cast<float>(i % 90));
    if (i % 8 == 1) s->setColor(Color3B(250, 120, 60));
    n = s;
  }
  n->setPosition(static_cast<float>(i * 37 % 300), static_cast<float>(i * 53 % 480));
  return n;
}

Scene* crowd(const std::vector<int>& order, const std::function<float(int)>& globalZ) {
  Scene* scene = Scene::create();
  Node* layer = Node::create();
  scene->addChild(layer);
  for (int i : order) {
    Node* n = crowdNode(i);
    n->setGlobalZOrder(globalZ(i));
    layer->addChild(n);
  }
  return scene;
}

class RenderThreadsTest : public test::EngineTest {};

TEST_F(RenderThreadsTest, StreamedFramesAreOneThreadsFrameInGlobalZOrder) {
  struct Case {
    const char* what;
    std::function<float(int)> z;
  };
  const Case cases[] = {
      {"tree order", [](int) { return 0.0f; }},
      {"some nodes lifted", [](int i) { return i % 7 == 3 ? 2.0f : (i % 11 == 5 ? 1.0f : 0.0f); }},
      {"a late node sunk under all", [](int i) { return i == 1300 ? -1.0f : 0.0f; }},
      {"the first node lifted", [](int i) { return i == 0 ? 4.0f : 0.0f; }},
  };
  std::vector<int> treeOrder(kNodes);
  std::iota(treeOrder.begin(), treeOrder.end(), 0);
  const Size design(300, 500);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same nodes added in global z order (ties in tree order), with no global z.
    std::vector<int> sorted = treeOrder;
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) { return c.z(a) < c.z(b); });
    Scene* expectedScene = crowd(sorted, [](int) { return 0.0f; });
    expectedScene->retain();
    Renderer reference;
    reference.setThreads(1);
    Image expected(300, 500);
    reference.render(expectedScene, design, expected);

    Scene* scene = crowd(treeOrder, c.z);
    scene->retain();
    Renderer one, several;
    one.setThreads(1);
    several.setThreads(8);
    for (int frame = 0; frame < 2; ++frame) {  // the first frame's stream grows while drawn
      Image a(300, 500), b(300, 500);
      one.render(scene, design, a);
      several.render(scene, design, b);
      EXPECT_EQ(compareImages(a, expected, 0).differing, 0u) << "frame " << frame;
      EXPECT_EQ(compareImages(b, expected, 0).differing, 0u) << "frame " << frame;
      EXPECT_EQ(one.lastStats().pixels, reference.lastStats().pixels);
      EXPECT_EQ(several.lastStats().pixels, reference.lastStats().pixels);
      EXPECT_EQ(several.lastStats().drawn, static_cast<size_t>(kNodes));
    }
    scene->release();
    expectedScene->release();
  }
}

}  // namespace
}  // namespace stage
