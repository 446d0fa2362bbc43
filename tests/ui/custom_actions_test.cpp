// Sequence steps of the game and the hue sprite.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/render.h"
#include "engine/shader.h"
#include "engine/sprite.h"
#include "tests/ui/ui_test.h"
#include "ui/custom_actions.h"

using namespace stage;

namespace {

class CustomActionsTest : public ui_test::UiTest {};

TEST_F(CustomActionsTest, TagAndZOrderChangesActInTheTickTheyStart) {
  Node* parent = Node::create();
  scene()->addChild(parent);
  Node* n = Node::create();
  parent->addChild(n);
  int tagSeen = 0, zSeen = 0;
  float globalSeen = 0;
  double t0 = now(), at = -1;
  // The three changes after the delay take no time of their own, so they and the callback all run
  // in the tick that ends the delay. The callback records what it sees there, which proves the
  // order as well as the values.
  n->runAction(Sequence::create(DelayTime::create(0.5f), TagChange::create(77u), ZorderLocal::create(12u),
                                ZorderGlobal::create(40u), CallFunc::create([&] {
                                  tagSeen = n->getTag();
                                  zSeen = n->getLocalZOrder();
                                  globalSeen = n->getGlobalZOrder();
                                  at = now();
                                })));
  // One reading just before the half second and one on it; -1 is the tag of a node that was never
  // given one.
  advanceTo(t0 + 0.49);
  EXPECT_EQ(n->getTag(), -1);
  advanceTo(t0 + 0.5);
  EXPECT_EQ(tagSeen, 77);
  EXPECT_EQ(zSeen, 12);
  EXPECT_EQ(globalSeen, 40);
  EXPECT_NEAR(at - t0, 0.5, 1e-4);

  // Clones carry their values.
  Node* other = Node::create();
  parent->addChild(other);
  // Only the clone is run, so the value has to come across in the copy.
  other->runAction(TagChange::create(5u)->clone());
  other->runAction(ZorderLocal::create(3u)->clone());
  advance(1.0 / 60);
  EXPECT_EQ(other->getTag(), 5);
  EXPECT_EQ(other->getLocalZOrder(), 3);
}

TEST_F(CustomActionsTest, ImageChangeSwapsWhenItsStepEnds) {
  Texture2D* sheet = TextureCache::getInstance()->addImage("TestSheet.png", Size(64, 64));
  // Both frames share one sheet and differ only in their rectangle, so the checks tell them apart
  // by frame and not by texture.
  SpriteFrame* on = SpriteFrame::create(sheet, Rect(0, 0, 8, 8));
  SpriteFrame* off = SpriteFrame::create(sheet, Rect(8, 0, 8, 8));
  SpriteFrameCache::getInstance()->addSpriteFrame(on, "LampOn.png");
  SpriteFrameCache::getInstance()->addSpriteFrame(off, "LampOff.png");

  Sprite* lamp = Sprite::createWithSpriteFrame(off);
  scene()->addChild(lamp);
  double t0 = now(), nextStep = -1;
  bool onAtNextStep = false;
  // The swap belongs to the end of its 0.5 s and not to the start. The callback behind it checks
  // that the next step, in that same tick, already finds the new picture.
  lamp->runAction(Sequence::create(ImageChange::create("LampOn.png", 0.5f), CallFunc::create([&] {
                                     nextStep = now();
                                     onAtNextStep = lamp->isFrameDisplayed(on);
                                   })));
  advanceTo(t0 + 0.49);
  EXPECT_TRUE(lamp->isFrameDisplayed(off));
  advanceTo(t0 + 0.5);
  EXPECT_TRUE(lamp->isFrameDisplayed(on));
  EXPECT_NEAR(nextStep - t0, 0.5, 1e-4);
  EXPECT_TRUE(onAtNextStep);

  // With no delay the swap happens in the tick the step starts, and clones do the same.
  lamp->runAction(ImageChange::create("LampOff.png")->clone());
  advance(1.0 / 60);
  EXPECT_TRUE(lamp->isFrameDisplayed(off));
  // The frame cache is shared by the whole process, so names added here are taken out again to
  // keep them from other tests.
  SpriteFrameCache::getInstance()->removeSpriteFrameByName("LampOn.png");
  SpriteFrameCache::getInstance()->removeSpriteFrameByName("LampOff.png");
}

TEST_F(CustomActionsTest, ImageChangePrefersTheFileOverTheCachedFrame) {
  // A picture that exists as a file in the assets and, here, also as a cached frame.
  const std::string name = existingPicture();
  Texture2D* sheet = TextureCache::getInstance()->addImage("TestSheet.png", Size(64, 64));
  SpriteFrame* frame = SpriteFrame::create(sheet, Rect(0, 0, 8, 8));
  SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
  Sprite* target = Sprite::create();
  scene()->addChild(target);
  target->runAction(ImageChange::create(name));
  advance(1.0 / 60);
  // The name leads to both a file and a frame; showing the frame would mean the cache was asked
  // first. The texture's own file name below confirms where the picture came from.
  EXPECT_FALSE(target->isFrameDisplayed(frame));
  EXPECT_EQ(target->getPictureName(), name);
  EXPECT_EQ(target->getTexture()->getFileName(), name);
  SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
}

// A picture swap run again and again keeps what it found while its source stays: at every start
// it must show what a new swap of that name shows, whatever happens to the name in between.
TEST_F(CustomActionsTest, ARepeatedImageChangeShowsWhatANewOneShowsAtEveryStart) {
  const std::string name = "UiTestPicture.png";  // existingPicture() writes its file
  auto* cache = SpriteFrameCache::getInstance();
  Texture2D* sheet = TextureCache::getInstance()->addImage("SwapSheet.png", Size(64, 64));
  // The x also sets the height: 8 gives a frame 16 tall and 16 gives one 24 tall. Frames made for
  // different steps thus differ in rectangle and size, and a stale one can't pass for the current
  // one.
  auto frameAt = [&](float x) { return SpriteFrame::create(sheet, Rect(x, 0, 8, 8 + x)); };
  struct Change {
    const char* what;
    std::function<void()> change;
  };
  // The steps build on each other, so their order matters: the name goes from nothing to a frame,
  // another frame, nothing, a frame again and then a file. The steps that change nothing check
  // that what was kept still holds, and the one for another name that an unrelated change does no
  // harm.
  const std::vector<Change> changes = {
      {"nothing of that name", [] {}},
      {"a frame of that name", [&] { cache->addSpriteFrame(frameAt(8), name); }},
      {"nothing new", [] {}},
      {"another frame under it", [&] { cache->addSpriteFrame(frameAt(16), name); }},
      {"another name added", [&] { cache->addSpriteFrame(frameAt(24), "Other.png"); }},
      {"the name removed", [&] { cache->removeSpriteFrameByName(name); }},
      {"the frame back", [&] { cache->addSpriteFrame(frameAt(32), name); }},
      {"a file of that name", [&] { existingPicture(); }},
      {"nothing new with the file", [] {}},
      {"another frame under the file's name", [&] { cache->addSpriteFrame(frameAt(40), name); }},
  };
  Sprite* kept = Sprite::create();
  Sprite* fresh = Sprite::create();
  scene()->addChild(kept);
  scene()->addChild(fresh);
  // The one action is run again in every round, and a created action is autoreleased. The
  // reference keeps it alive between the rounds.
  const Ref<ImageChange> swap(ImageChange::create(name));
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.change();
    // The record of missing pictures is emptied before each of the two swaps, so each answer
    // belongs to one swap alone.
    clearMissingPictures();
    kept->runAction(swap.get());
    advance(1.0 / 60);
    const bool keptMissing = missingPictures().count(name) != 0;
    clearMissingPictures();
    fresh->runAction(ImageChange::create(name));
    advance(1.0 / 60);
    // The new swap is the measure: nothing here says what a step should show, only that the kept
    // swap shows the same, down to reporting the picture missing.
    EXPECT_EQ(keptMissing, missingPictures().count(name) != 0);
    EXPECT_EQ(kept->getPictureName(), fresh->getPictureName());
    EXPECT_EQ(kept->getTexture(), fresh->getTexture());
    EXPECT_EQ(kept->getTextureRect(), fresh->getTextureRect());
    EXPECT_EQ(kept->getContentSize(), fresh->getContentSize());
  }
  clearMissingPictures();
  cache->removeSpriteFrameByName(name);
  cache->removeSpriteFrameByName("Other.png");
}

// Multiplies a matrix stored row by row with a colour as a column: the first three numbers make
// the new red, the next three the green and the last three the blue. Results are not clamped, so
// they may leave 0 to 1.
std::array<float, 3> apply(const std::array<float, 9>& m, std::array<float, 3> c) {
  return {m[0] * c[0] + m[1] * c[1] + m[2] * c[2], m[3] * c[0] + m[4] * c[1] + m[5] * c[2],
          m[6] * c[0] + m[7] * c[1] + m[8] * c[2]};
}

// One swap run in turn on several targets swaps the picture of the one it runs on now.
TEST_F(CustomActionsTest, ASwapRunAgainGoesToItsNewTarget) {
  Texture2D* sheet = TextureCache::getInstance()->addImage("TargetSheet.png", Size(64, 64));
  SpriteFrame* on = SpriteFrame::create(sheet, Rect(0, 0, 8, 8));
  SpriteFrame* off = SpriteFrame::create(sheet, Rect(8, 0, 8, 8));
  SpriteFrameCache::getInstance()->addSpriteFrame(on, "TargetOn.png");
  Sprite* a = Sprite::createWithSpriteFrame(off);
  Sprite* b = Sprite::createWithSpriteFrame(off);
  Node* plain = Node::create();
  for (Node* n : {static_cast<Node*>(a), static_cast<Node*>(b), plain}) scene()->addChild(n);
  const Ref<ImageChange> swap(ImageChange::create("TargetOn.png"));
  // The plain node is no sprite, so in its round neither sprite may change. Coming back to the
  // first sprite at the end shows that the swap follows its present target and not the one before.
  for (Node* target : {static_cast<Node*>(a), plain, static_cast<Node*>(b), static_cast<Node*>(a)}) {
    // Both go back to the other frame first; otherwise a swap left from an earlier round would
    // look like one made now.
    a->setSpriteFrame(off);
    b->setSpriteFrame(off);
    target->runAction(swap.get());
    advance(1.0 / 60);
    for (Sprite* s : {a, b}) EXPECT_EQ(s->isFrameDisplayed(on), s == target);
  }
  SpriteFrameCache::getInstance()->removeSpriteFrameByName("TargetOn.png");
}

TEST_F(CustomActionsTest, HueMatrixTurnsAroundTheGreyAxis) {
  const std::array<float, 9> identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
  // No turn and a full turn must both give the identity, the second within float rounding.
  for (float h : {0.0f, 2 * kPi}) {
    SCOPED_TRACE(h);
    std::array<float, 9> m = SpriteWithHue::hueMatrix(h);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], identity[i], 2e-6);
  }
  for (float h : {0.2f, 1.0f, 3.14159f, 6.2f}) {
    SCOPED_TRACE(h);
    std::array<float, 9> m = SpriteWithHue::hueMatrix(h);
    // Greys lie on the axis of the turn, so each of them must come out unchanged at any angle.
    for (float g : {0.0f, 0.5f, 1.0f}) {
      auto out = apply(m, {g, g, g});
      for (float v : out) EXPECT_NEAR(v, g, 1e-5);
    }
    // A pure colour is turned, not kept.
    auto red = apply(m, {1, 0, 0});
    // The angle nearest a full turn, 6.2, still moves red by about 0.1 over the three channels, so
    // 0.05 separates a turn from none.
    EXPECT_GT(std::fabs(red[0] - 1) + std::fabs(red[1]) + std::fabs(red[2]), 0.05f);
  }
  // Half a turn sends red onto its opposite around the grey axis: (1/3, 1/3, 1/3) + ((1/3, 1/3, 1/3) - red).
  auto turned = apply(SpriteWithHue::hueMatrix(kPi), {1, 0, 0});
  EXPECT_NEAR(turned[0], -1.0f / 3, 1e-5);
  EXPECT_NEAR(turned[1], 2.0f / 3, 1e-5);
  EXPECT_NEAR(turned[2], 2.0f / 3, 1e-5);
}

// The turn has a direction: a third of a turn sends each channel on to the next (red to blue,
// blue to green), and a known colour lands where the turn's own geometry puts it.
TEST_F(CustomActionsTest, HueTurnsColoursOneWayRound) {
  struct Row {
    float h;
    std::array<float, 3> in, out;
  };
  // In the second row each channel takes the value of the next one: red gets 0.5 from green, green
  // gets 0.2 from blue and blue gets 1 from red. The negative angle sends red to green instead,
  // which a matrix turning the other way would fail. The last row is no multiple of a third, and
  // its green is below zero because the matrix doesn't clamp.
  const Row rows[] = {
      {2 * kPi / 3, {1, 0, 0}, {0, 0, 1}},
      {2 * kPi / 3, {1, 0.5f, 0.2f}, {0.5f, 0.2f, 1}},
      {-2 * kPi / 3, {1, 0, 0}, {0, 1, 0}},
      {0.5f, {1, 0, 0}, {0.9183884f, -0.2359907f, 0.3176023f}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.h);
    auto out = apply(SpriteWithHue::hueMatrix(r.h), {r.in[0], r.in[1], r.in[2]});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], r.out[i], 2e-6) << i;
  }
}

// The same turn, drawn: the sprite's program takes the matrix the way round the drawing uses it.
TEST_F(CustomActionsTest, AHueSpriteDrawsRedAsBlueAfterAThirdOfATurn) {
  Image picture(4, 4);
  // The left half is pure red and the right half is 255, 128, 51, which is the 1, 0.5, 0.2 of the
  // test above in bytes. The mixed colour would show a transposed matrix even where a single
  // channel might be misread.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) picture.set(x, y, x < 2 ? Color4B(255, 0, 0, 255) : Color4B(255, 128, 51, 255));
  // Placed beside the settings file, so it lies in the test's own folder.
  const std::string path = settingsPath() + ".hue.png";
  ASSERT_TRUE(writePng(picture, path));
  SpriteWithHue* s = SpriteWithHue::create(path);
  // A sprite is placed by its centre, so the 4 by 4 picture covers 8 to 12 both ways. Column 9
  // then falls in its red half and column 11 in the mixed one.
  s->setPosition(10, 10);
  s->setHue(2 * kPi / 3);
  scene()->addChild(s);
  Renderer renderer;
  Image frame(20, 20);
  renderer.render(scene(), Size(20, 20), frame);
  auto near = [](Color4B a, Color4B b) {
    // One step of difference per channel allows for rounding, since a half is 127.5 in bytes;
    // alpha must match exactly.
    return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1 && a.a == b.a;
  };
  const Color4B left = frame.at(9, 10), right = frame.at(11, 10);
  EXPECT_TRUE(near(left, Color4B(0, 0, 255, 255))) << int(left.r) << " " << int(left.g) << " " << int(left.b);
  EXPECT_TRUE(near(right, Color4B(128, 51, 255, 255))) << int(right.r) << " " << int(right.g) << " " << int(right.b);
  std::remove(path.c_str());
}

TEST_F(CustomActionsTest, HueSpriteHandsTheMatrixToItsProgram) {
  Texture2D* sheet = TextureCache::getInstance()->addImage("TestSheet.png", Size(64, 64));
  SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(sheet, Rect(0, 0, 8, 8)), "Light.png");
  SpriteWithHue* light = SpriteWithHue::createWithSpriteFrameName("Light.png");
  SpriteWithHue* second = SpriteWithHue::create("Light2.png");
  EXPECT_EQ(light->getHue(), 0);
  // Looked up only after the sprites are made, and both must hold this same program. Their hues
  // stay apart because the matrix is set on each sprite's program state.
  ShaderProgram* program = ProgramCache::getInstance()->getProgram("hue_program");
  ASSERT_NE(program, nullptr);
  EXPECT_TRUE(program->usesStandardVertex());
  ASSERT_NE(light->getProgramState(), nullptr);
  EXPECT_EQ(light->getProgramState()->getProgram(), program);
  EXPECT_EQ(second->getProgramState()->getProgram(), program);  // made once, shared

  auto u = light->getProgramState()->getUniformMat3("u_hue");
  // Indices 0, 4 and 8 are the diagonal, so a sprite with hue 0 starts with the identity.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(u[i], (i % 4 == 0) ? 1 : 0, 1e-6);
  EXPECT_EQ(light->getProgramState()->getUniformFloat("u_alpha"), 1);

  light->setHue(1.5f);
  auto expected = SpriteWithHue::hueMatrix(1.5f);
  u = light->getProgramState()->getUniformMat3("u_hue");
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(u[i], expected[i]);

  light->setOpacity(128);
  u = light->getProgramState()->getUniformMat3("u_hue");
  float a = 128.0f / 255.0f;
  // Opacity scales the whole matrix as well as u_alpha, here by 128 / 255, about 0.502. It must
  // reach the program without the hue being set again, and getHue must still give the plain angle.
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(u[i], expected[i] * a);
  EXPECT_FLOAT_EQ(light->getProgramState()->getUniformFloat("u_alpha"), a);
  EXPECT_FLOAT_EQ(light->getHue(), 1.5f);

  // Hues set again and in turn, the zero of either sign too: each time the turn of the hue it has
  // now at the opacity it has now, bit for bit.
  for (float h : {0.2f, 0.7f, 0.7f, 0.2f, 0.0f, -0.0f, 1.5f}) {
    light->setHue(h);
    std::array<float, 9> want = SpriteWithHue::hueMatrix(h);
    // The opacity of 128 set above still holds, so every expected matrix carries the same factor.
    for (float& v : want) v *= a;
    u = light->getProgramState()->getUniformMat3("u_hue");
    // Compared as bytes because == takes 0.0 and -0.0 as equal. With 0.7 set twice and 0.2 coming
    // back later, a matrix kept from another hue would show here.
    EXPECT_EQ(std::memcmp(u.data(), want.data(), sizeof want), 0) << h;
  }
  SpriteFrameCache::getInstance()->removeSpriteFrameByName("Light.png");
}

}  // namespace
