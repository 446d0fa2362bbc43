// The software renderer: placement, draw order, clipping, progress timers, colour, programs,
// labels, placeholders and PNG files.
#include "engine/render.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/progress_timer.h"
#include "engine/scene_dump.h"
#include "engine/shader.h"
#include "engine/sprite.h"
#include "engine/ui_scroll_view.h"
#include "tests/support/engine_test.h"

namespace stage {
namespace {

// Checks compare these values exactly, channel by channel. Black also stands for "nothing was
// drawn here", as a shot starts from a black frame.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);
const Color4B kBlack(0, 0, 0, 255);
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// ctest runs each test in a process of its own, side by side: every file gets the process's id.
std::string tempFile(const std::string& name) {
  return ::testing::TempDir() + "render_" + std::to_string(getpid()) + "_" + name;
}

// A test hangs nodes under the running scene, takes a shot and reads single pixels from it. The
// quarters picture has a different colour in each corner, so one pixel tells whether it was moved,
// mirrored or turned.
class RenderTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A 20 x 10 picture: red top-left, green top-right, blue bottom-left, white bottom-right.
    Image quad(20, 10);
    // Image rows run downwards, so y < 5 is the upper half, while design space has y upwards.
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) quad.set(x, y, y < 5 ? (x < 10 ? kRed : kGreen) : (x < 10 ? kBlue : kWhite));
    quadPath_ = tempFile("quad.png");
    // A fatal failure in SetUp keeps the test body from running, so no test draws from a picture
    // that was not written.
    ASSERT_TRUE(writePng(quad, quadPath_));
  }
  void TearDown() override {
    std::remove(quadPath_.c_str());
    EngineTest::TearDown();
  }

  // The running scene on a 200 x 200 design space, one pixel per unit.
  Image shot() {
    // Each shot gets a new frame, so a second shot in one test shows nothing left over from the
    // first.
    Image frame(200, 200);
    renderer_.render(scene(), Size(200, 200), frame);
    return frame;
  }
  // The pixel whose centre is nearest the design point.
  static Color4B at(const Image& img, float x, float y) { return img.at(static_cast<int>(x), static_cast<int>(200 - y)); }

  // x and y give the lower-left corner in the parent's space. Without a parent the layer goes
  // straight into the scene.
  LayerColor* box(Color4B c, float x, float y, float w, float h, Node* parent = nullptr) {
    LayerColor* l = LayerColor::create(c, w, h);
    l->setPosition(x, y);
    (parent ? parent : scene())->addChild(l);
    return l;
  }

  // One renderer serves all the shots of a test, so what it caches for one shot is still there for
  // the next.
  Renderer renderer_;
  std::string quadPath_;
};

// One sprite set-up and one pixel to look at. The probe is in design units with y upwards and is
// not turned or scaled along with the sprite.
struct Placement {
  const char* what;
  float scaleX, scaleY, rotation;
  Vec2 anchor;
  Vec2 probe;  // offset from the sprite's position
  Color4B expected;
};

TEST_F(RenderTest, SpritePicturesArePlacedByAnchorScaleAndRotation) {
  // The turned row: a clockwise quarter turn takes (x, y) to (y, -x), so the centre of the red
  // quarter moves from (-5, 2.5) to (2.5, 5). The doubled row probes (-15, 7), which the 20 x 10
  // picture reaches only when scaled. With the anchor at (0, 0) the picture spans 0..20 and 0..10
  // from the position, so 15 is in its right half and -3 is outside.
  const Placement cases[] = {
      {"plain, top-left", 1, 1, 0, {0.5f, 0.5f}, {-5, 2.5f}, kRed},
      {"plain, bottom-right", 1, 1, 0, {0.5f, 0.5f}, {5, -2.5f}, kWhite},
      {"mirrored on x", -1, 1, 0, {0.5f, 0.5f}, {-5, 2.5f}, kGreen},
      {"mirrored on y", 1, -1, 0, {0.5f, 0.5f}, {-5, 2.5f}, kBlue},
      {"doubled", 2, 2, 0, {0.5f, 0.5f}, {-15, 7}, kRed},
      {"turned 90 clockwise", 1, 1, 90, {0.5f, 0.5f}, {2.5f, 5}, kRed},
      {"anchored lower left", 1, 1, 0, {0, 0}, {15, 2.5f}, kWhite},
      {"anchored lower left, outside", 1, 1, 0, {0, 0}, {-3, 2.5f}, kBlack},
  };
  for (const Placement& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case's sprite sits at the same spot and would show through wherever the new one
    // leaves a pixel open.
    scene()->removeAllChildren();
    Sprite* s = Sprite::create(quadPath_);
    ASSERT_NE(s, nullptr);
    s->setPosition(100, 100);
    s->setAnchorPoint(c.anchor);
    s->setScale(c.scaleX, c.scaleY);
    s->setRotation(c.rotation);
    scene()->addChild(s);
    // For the first row this reads the point (95, 102.5), which is frame column 95 and row 97. The
    // picture's top-left corner is at column 90 and row 95, so this is its pixel (5, 2), in the
    // red quarter.
    EXPECT_EQ(at(shot(), 100 + c.probe.x, 100 + c.probe.y), c.expected);
  }
}

TEST_F(RenderTest, SheetFramesAreCutOutTurnedBackAndPlacedByTheirOffset) {
  // A sheet holding the quarters picture twice: as it is at (0, 0), and turned 90 degrees
  // clockwise (10 wide, 20 high) at (30, 0).
  Image sheet(40, 20, Color4B(0, 0, 0, 0));
  // One pass writes both copies, so they can't differ in content.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      Color4B c = y < 5 ? (x < 10 ? kRed : kGreen) : (x < 10 ? kBlue : kWhite);
      sheet.set(x, y, c);
      // A clockwise turn of a picture 10 high sends row y to column 9 - y and column x to row x.
      // The top-left pixel (0, 0) lands at (39, 0), the top right of the turned copy, and (19, 0)
      // lands at (39, 19), its bottom right.
      sheet.set(30 + (9 - y), x, c);
    }
  std::string path = tempFile("sheet.png");
  ASSERT_TRUE(writePng(sheet, path));
  Texture2D* texture = TextureCache::getInstance()->addImage(path);
  ASSERT_NE(texture, nullptr);

  // The rectangle is the area as it lies in the sheet, 10 wide and 20 high. The flag marks it as
  // turned, and the sprite has to show it upright again as 20 x 10.
  Sprite* turned = Sprite::createWithSpriteFrame(SpriteFrame::create(texture, Rect(30, 0, 10, 20), true));
  turned->setPosition(50, 100);
  scene()->addChild(turned);
  // Trimmed: a 40 x 30 picture whose 20 x 10 middle sits 5 right of and 3 below the centre.
  Sprite* trimmed = Sprite::createWithSpriteFrame(
      SpriteFrame::create(texture, Rect(0, 0, 20, 10), false, Vec2(5, -3), Size(40, 30)));
  trimmed->setPosition(150, 100);
  scene()->addChild(trimmed);
  // The content size is that of the untrimmed picture, not of the 20 x 10 cut. The anchor works on
  // this size, so the box spans x 130..170 and y 85..115 around (150, 100).
  ASSERT_EQ(trimmed->getContentSize(), Size(40, 30));

  Image img = shot();
  // Turned back, the frame spans x 40..60 and y 95..105, and these four probes are the centres of
  // its quarters. Left unturned it would be 10 wide and miss x 40..45, and a turn the wrong way
  // would swap the corners.
  EXPECT_EQ(at(img, 45, 102.5f), kRed);
  EXPECT_EQ(at(img, 55, 102.5f), kGreen);
  EXPECT_EQ(at(img, 45, 97.5f), kBlue);
  EXPECT_EQ(at(img, 55, 97.5f), kWhite);
  EXPECT_EQ(at(img, 150, 99.5f), kRed);    // picture spans x 145..165, y 92..102
  EXPECT_EQ(at(img, 160, 94.5f), kWhite);
  EXPECT_EQ(at(img, 140, 99.5f), kBlack);  // inside the content box, outside the trimmed picture
  std::remove(path.c_str());
}

TEST_F(RenderTest, FlippedSpriteMirrorsItsPictureOnly) {
  Sprite* s = Sprite::create(quadPath_);
  s->setPosition(100, 100);
  // Unlike a negative scale, a flip must leave the node's transform alone, because children
  // inherit that transform.
  s->setFlippedX(true);
  Sprite* child = Sprite::create(quadPath_);
  child->setAnchorPoint(Vec2(0, 0));
  child->setPosition(0, 20);  // above the parent's box, in its node space
  // The parent's lower-left corner is at (90, 95), so the child spans x 90..110 and y 115..125.
  // Mirroring it about the parent's middle would give the same box, so its colours alone show
  // whether the flip reached it.
  s->addChild(child);
  scene()->addChild(s);
  Image img = shot();
  EXPECT_EQ(at(img, 95, 102.5f), kGreen);
  EXPECT_EQ(at(img, 92, 122), kRed);  // the child keeps its own picture's sides
}

TEST_F(RenderTest, GlobalZBeatsTreeOrderAndNegativeLocalZGoesUnderTheParent) {
  LayerColor* parent = box(kRed, 50, 50, 40, 40);
  box(kGreen, 0, 0, 20, 20, parent)->setLocalZOrder(-1);  // under its parent: hidden
  box(kBlue, 20, 20, 20, 20, parent);                      // above its parent
  LayerColor* late = box(kWhite, 0, 0, 200, 30);
  late->setGlobalZOrder(-1);  // added last, but drawn first
  Image img = shot();
  // (55, 55) lies in both the parent and the green child, which spans 50..70. It reads red because
  // the negative local z put the child underneath.
  EXPECT_EQ(at(img, 55, 55), kRed);
  EXPECT_EQ(at(img, 85, 85), kBlue);
  EXPECT_EQ(at(img, 10, 10), kWhite);
  EXPECT_EQ(at(img, 60, 10), kWhite);  // the red layer starts at y 50
}

TEST_F(RenderTest, ClippingShowsChildrenInsideTheStencilBoxOrOutsideWhenInverted) {
  for (bool inverted : {false, true}) {
    SCOPED_TRACE(inverted ? "inverted" : "plain");
    scene()->removeAllChildren();
    Node* stencil = Node::create();
    // The stencil is a bare node that draws nothing. Its content box is the clipping shape, here x
    // and y from 80 to 120.
    stencil->setContentSize(Size(40, 40));
    stencil->setPosition(80, 80);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setInverted(inverted);
    scene()->addChild(clip);
    // The green layer covers the whole frame, so any black pixel is the work of the clipping.
    box(kGreen, 0, 0, 200, 200, clip);
    Image img = shot();
    EXPECT_EQ(at(img, 100, 100), inverted ? kBlack : kGreen);
    EXPECT_EQ(at(img, 20, 20), inverted ? kGreen : kBlack);
    // One pixel past the stencil's right edge at 120, which pins the edge as well as the side.
    EXPECT_EQ(at(img, 121, 100), inverted ? kGreen : kBlack);
  }
}

TEST_F(RenderTest, RotatedClippingNodeClipsToItsTurnedBox) {
  Node* stencil = Node::create();
  stencil->setContentSize(Size(100, 10));
  ClippingNode* clip = ClippingNode::create(stencil);
  clip->setPosition(100, 100);
  clip->setRotation(90);  // the 100 x 10 strip now runs downwards from (100, 100)
  scene()->addChild(clip);
  // The layer reaches 200 units to each side of the pivot, so it still covers both probes after
  // the turn.
  box(kGreen, -200, -200, 400, 400, clip);
  Image img = shot();
  // The turned strip covers x 100..110 and y 0..100. The first probe is inside it. The second,
  // (150, 103), would be inside the strip before the turn, so clipping to an unturned box fails
  // here.
  EXPECT_EQ(at(img, 103, 50), kGreen);
  EXPECT_EQ(at(img, 150, 103), kBlack);
}

TEST_F(RenderTest, ScrollViewClipsItsContentToTheView) {
  ui::ScrollView* view = ui::ScrollView::create();
  view->setContentSize(Size(50, 50));
  view->setInnerContainerSize(Size(50, 200));
  view->setPosition(Vec2(20, 20));
  scene()->addChild(view);
  box(kBlue, 0, 0, 50, 200, view);
  Image img = shot();
  EXPECT_EQ(at(img, 40, 40), kBlue);
  // A view 50 high placed at y 20 reaches no higher than 70, whatever its anchor, so nothing of
  // the content may show at y 100.
  EXPECT_EQ(at(img, 40, 100), kBlack);
}

TEST_F(RenderTest, ProgressTimersShowTheirBarOrSweep) {
  Image white(40, 40, kWhite);
  std::string path = tempFile("white.png");
  ASSERT_TRUE(writePng(white, path));

  ProgressTimer* bar = ProgressTimer::create(Sprite::create(path));
  bar->setType(ProgressTimer::Type::BAR);
  // The midpoint's x of 0 fixes the left edge as the place the bar grows from. The change rate of
  // (1, 0) lets the width follow the percentage and keeps the full height. At 50 per cent the
  // 40-wide picture, spanning 30..70, shows 30..50.
  bar->setMidpoint(Vec2(0, 0.5f));
  bar->setBarChangeRate(Vec2(1, 0));
  bar->setPercentage(50);
  bar->setPosition(50, 50);
  scene()->addChild(bar);

  ProgressTimer* radial = ProgressTimer::create(Sprite::create(path));
  radial->setType(ProgressTimer::Type::RADIAL);
  // A quarter of the sweep, clockwise from twelve o'clock, fills the upper-right quadrant around
  // (150, 150).
  radial->setPercentage(25);
  radial->setPosition(150, 150);
  scene()->addChild(radial);

  Image img = shot();
  EXPECT_EQ(at(img, 40, 50), kWhite);  // left half of the bar
  EXPECT_EQ(at(img, 60, 50), kBlack);
  EXPECT_EQ(at(img, 160, 160), kWhite);  // twelve to three o'clock
  // These two probes are in the neighbouring quadrants: the first catches a sweep that goes too
  // far, the second one that runs anticlockwise.
  EXPECT_EQ(at(img, 160, 140), kBlack);
  EXPECT_EQ(at(img, 140, 160), kBlack);
  std::remove(path.c_str());
}

TEST_F(RenderTest, OpacityAndColourTintThePicture) {
  LayerColor* half = box(Color4B(255, 255, 255, 128), 0, 0, 100, 100);
  (void)half;
  Sprite* tinted = Sprite::create(quadPath_);
  tinted->setPosition(150, 150);
  tinted->setColor(Color3B(0, 255, 255));  // red loses its red
  scene()->addChild(tinted);
  Image img = shot();
  // White at alpha 128 over black gives 255 * 128 / 255 = 128 in each colour channel, and the
  // frame itself stays opaque.
  EXPECT_EQ(at(img, 50, 50), Color4B(128, 128, 128, 255));
  EXPECT_EQ(at(img, 145, 152.5f), kBlack);        // red x cyan
  EXPECT_EQ(at(img, 155, 147.5f), Color4B(0, 255, 255, 255));  // white x cyan
}

// Each tint of a picture is made once and kept: a picture that fades and changes colour frame
// after frame (more tints than are kept) shows each frame's own.
TEST_F(RenderTest, APictureFadingFrameAfterFrameShowsEachFramesTint) {
  Sprite* fading = Sprite::create(quadPath_);
  fading->setPosition(100, 100);
  scene()->addChild(fading);
  for (int frame = 0; frame < 300; ++frame) {
    // The opacity falls from 255 to 6 over 250 frames and then starts again, so it does not reach
    // 0. Frames 250 to 279 ask for the tints of frames 0 to 29 once more, after some 250 others
    // have been made in between.
    const uint8_t opacity = static_cast<uint8_t>(255 - frame % 250);
    // The colour changes every 40 frames: white for 0 to 39, cyan for 40 to 79. Frame 50 thus has
    // opacity 205 in cyan and must read (0, 205, 205).
    const bool cyan = frame / 40 % 2 == 1;
    fading->setOpacity(opacity);
    fading->setColor(cyan ? Color3B(0, 255, 255) : Color3B(255, 255, 255));
    Image img = shot();
    // The white texel over the black clear: each channel of the tint at the opacity.
    ASSERT_EQ(at(img, 105, 97.5f), Color4B(cyan ? 0 : opacity, opacity, opacity, 255)) << "frame " << frame;
  }
}

TEST_F(RenderTest, ProgramColourMatrixReplacesTheTint) {
  // Swaps red and blue, and halves alpha, as a fragment stage of this shape does on the device.
  ShaderProgram* program = ShaderProgram::createWithFragment(
      "uniform mat3 u_swap;\nuniform float u_fade;\nvoid main() {\n"
      "  vec4 c = texture2D(u_texture, v_texCoord);\n"
      "  gl_FragColor = vec4(c.rgb * u_swap, c.a * u_fade);\n}\n");
  ProgramState* state = ProgramState::create(program);
  // The matrix is its own transpose, so it makes no difference whether the nine numbers are read
  // by rows or by columns. Red (1, 0, 0) becomes (0, 0, 1).
  const float swap[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
  state->setUniformMat3("u_swap", swap);
  // A fade of 1 leaves alpha whole, so the swapped colours can be compared exactly.
  state->setUniformFloat("u_fade", 1.0f);
  Sprite* s = Sprite::create(quadPath_);
  s->setPosition(100, 100);
  s->setProgramState(state);
  scene()->addChild(s);
  Image img = shot();
  // The upper-left quarter is red in the file and the lower-left one blue. Each must show the
  // other's colour.
  EXPECT_EQ(at(img, 95, 102.5f), kBlue);
  EXPECT_EQ(at(img, 95, 97.5f), kRed);
}

TEST_F(RenderTest, MissingPictureIsAPlaceholderOfItsNamesColourWithADarkerBorder) {
  // A picture that can't be found still yields a sprite, which has a size and can be placed like
  // any other.
  Sprite* s = Sprite::create("NoSuchPicture.png");
  s->setPosition(100, 100);
  s->setScale(4);  // 16 x 16 becomes 64 x 64 pixels
  scene()->addChild(s);
  Image img = shot();
  Color4B fill = placeholderColor("NoSuchPicture.png");
  Color4B inner = at(img, 100 - 28, 100);  // inside, left of the name
  // The placeholder spans x 68..132. This reads column 68, the outermost one, which belongs to the
  // border, while the inner probe at 72 is already past it.
  Color4B edge = at(img, 100 - 31.5f, 100);
  EXPECT_EQ(inner, fill);
  // The sums are compared because the exact shade of the border is left open. The channels are
  // widened to int before adding, so the sums can't wrap.
  EXPECT_LT(edge.r + edge.g + edge.b, fill.r + fill.g + fill.b);
  // Column 67, the first one outside the placeholder.
  EXPECT_EQ(at(img, 100 - 33, 100), kBlack);
  EXPECT_NE(placeholderColor("A.png"), placeholderColor("B.png"));
}

TEST_F(RenderTest, SheetPlaceholderLooksLeaveOpenOrVeilWhatLiesBelow) {
  // A sheet without its texture: every frame is drawn as a placeholder in the look it names.
  ValueMap frames;
  const struct {
    const char* name;
    const char* look;  // null: no "placeholder" key
  } rows[] = {{"Solid.png", nullptr}, {"Frame.png", "outline"}, {"Veil.png", "dim"}};
  for (const auto& r : rows) {
    ValueMap f;
    f["frame"] = Value("{{0,0},{40,40}}");
    // The key is left out for the first row, not set to an empty text, so that row covers the
    // default look.
    if (r.look) f["placeholder"] = Value(r.look);
    frames[r.name] = Value(std::move(f));
  }
  ValueMap dict;
  dict["frames"] = Value(std::move(frames));
  SheetData sheet;
  std::string error;
  ASSERT_TRUE(readSpriteSheet(dict, "looks.plist", sheet, &error)) << error;
  // No such file exists, so the size passed here is what the texture has to go by. It matches the
  // 40 x 40 frame rectangles.
  Texture2D* texture = TextureCache::getInstance()->addImage("looks-missing-texture.png", Size(40, 40));
  float x = 40;
  for (const SheetFrame& f : sheet.frames) {
    SpriteFrame* frame = SpriteFrame::create(texture, f.rect);
    // The placeholder takes its colour from the frame's name, which is what the check on Solid.png
    // relies on.
    frame->setName(f.name);
    frame->setPlaceholderLook(f.placeholderLook);
    // The white layer is added before its sprite and covers the same 40 x 40 square, so whatever
    // the look leaves open reads as white. Squares 60 apart leave gaps of 20 between them.
    box(kWhite, x - 20, 80, 40, 40);
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    sprite->setPosition(x, 100);
    scene()->addChild(sprite);
    x += 60;
  }
  Image img = shot();
  std::map<std::string, Color4B> inside;
  x = 40;
  // This walks the frames in the same order and with the same steps as the loop that placed them.
  // Results are kept by name, so the order in which the sheet lists its frames doesn't matter.
  for (const SheetFrame& f : sheet.frames) {
    inside[f.name] = at(img, x - 15, 100);  // inside the border, left of the caption
    x += 60;
  }
  EXPECT_EQ(inside["Solid.png"], placeholderColor("Solid.png"));
  const Color4B open = inside["Frame.png"];  // what lies below shows through (small text aside)
  // The lowest channel is tested, so a coloured tinge fails as much as a grey one.
  EXPECT_GE(std::min({open.r, open.g, open.b}), 240);
  const Color4B veil = inside["Veil.png"];
  // A veil must darken the white without covering it, so both ends of the range are excluded.
  EXPECT_LT(veil.r, 255);
  EXPECT_GT(veil.r, 0);
}

TEST_F(RenderTest, LabelDrawsShadowOutlineAndTextInTheirColours) {
  Label* l = Label::createWithTTF("HH", kFont, 60);
  l->setTextColor(Color4B(255, 0, 0, 255));
  l->enableOutline(Color4B(0, 255, 0, 255), 3);
  // The shadow is shifted 6 right and 6 down, farther than the 3-wide outline reaches, so part of
  // it stays uncovered.
  l->enableShadow(Color4B(0, 0, 255, 255), Size(6, -6));
  l->setPosition(100, 100);
  scene()->addChild(l);
  Image img = shot();
  size_t red = 0, green = 0, blue = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      Color4B c = img.at(x, y);
      // Pixels of the pure colour are counted. Smoothed edges are blends and count nowhere, which
      // is why the limits below are loose lower bounds.
      red += c == kRed;
      green += c == kGreen;
      blue += c == kBlue;
    }
  EXPECT_GT(red, 200u);
  EXPECT_GT(green, 50u);
  EXPECT_GT(blue, 20u);
  // The text lies inside the label's box.
  Rect b = l->getBoundingBox();
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.at(x, y) == kRed) {
        // The centre of pixel (x, y) in design space: half a pixel in, with y turned over. Row 0
        // is at y 199.5.
        ASSERT_TRUE(b.containsPoint(Vec2(x + 0.5f, 200 - y - 0.5f))) << x << "," << y;
      }
}

TEST_F(RenderTest, InvisibleNodesHideTheirSubtree) {
  LayerColor* parent = box(kRed, 0, 0, 100, 100);
  box(kGreen, 10, 10, 20, 20, parent);
  // The child's own flag stays set, so it must disappear through its parent alone.
  parent->setVisible(false);
  Image img = shot();
  EXPECT_EQ(at(img, 20, 20), kBlack);
  EXPECT_EQ(at(img, 50, 50), kBlack);
}

TEST_F(RenderTest, RunningSceneRendersAtTheWindowSizeOrAGivenSize) {
  box(kRed, 0, 0, 320, 568);  // the lower-left quarter of 640 x 1136
  // Without a size the frame takes that of the window, one pixel per design unit here.
  Image full = renderer_.renderRunningScene();
  ASSERT_EQ(full.width, 640);
  ASSERT_EQ(full.height, 1136);
  Image small = renderer_.renderRunningScene(64, 113);
  ASSERT_EQ(small.width, 64);
  // These reads use image rows counted from the top, unlike at(). At a tenth of the size red
  // covers columns 0..31 and roughly rows 57..112, so row 100 is near the bottom and row 10 is in
  // the empty upper half.
  EXPECT_EQ(small.at(10, 100), kRed);
  EXPECT_EQ(small.at(50, 100), kBlack);
  EXPECT_EQ(small.at(10, 10), kBlack);
}

TEST_F(RenderTest, TransitionShowsBothScenesUntilItHidesTheOutgoingOne) {
  box(kRed, 0, 0, 50, 50);
  Scene* incoming = Scene::create();
  LayerColor* green = LayerColor::create(kGreen, 50, 50);
  // Placed clear of the red square, so a single shot can show both scenes without one hiding the
  // other.
  green->setPosition(100, 0);
  incoming->addChild(green);
  TransitionScene* t = stage::create<TransitionScene>();
  ASSERT_TRUE(t->initWithDuration(1, incoming));
  director()->replaceScene(t);
  tickFrames(1);
  // While it runs, the transition is itself the running scene and the two others are drawn through
  // it.
  ASSERT_EQ(scene(), t);
  Image img = shot();
  EXPECT_EQ(at(img, 25, 25), kRed);
  EXPECT_EQ(at(img, 125, 25), kGreen);
  // In the dump both scenes stand one level below the transition, each labelled with its role.
  std::string dump = dumpRunningScene();
  EXPECT_NE(dump.find("\n  out: Scene "), std::string::npos) << dump;
  EXPECT_NE(dump.find("\n  in: Scene "), std::string::npos) << dump;
  t->hideOutShowIn();
  img = shot();
  EXPECT_EQ(at(img, 25, 25), kBlack);
  EXPECT_EQ(at(img, 125, 25), kGreen);
}

TEST_F(RenderTest, PngFilesRoundTripAndBadFilesAreRefused) {
  // An alpha of 4 makes the test strict: if colours were multiplied by alpha on the way, 1, 2 and
  // 3 would all become 0 and could not be brought back.
  Image img(3, 2, Color4B(1, 2, 3, 4));
  // The odd pixel sits in the last column of the last row, so swapped sides or a reversed row
  // order would show up as a difference.
  img.set(2, 1, Color4B(200, 100, 50, 255));
  std::string path = tempFile("roundtrip.png");
  ASSERT_TRUE(writePng(img, path));
  Image back;
  ASSERT_TRUE(readPng(path, back));
  EXPECT_EQ(compareImages(img, back, 0).differing, 0u);
  EXPECT_TRUE(compareImages(img, back, 0).sameSize);
  std::string error;
  EXPECT_FALSE(readPng(path + ".missing", back, &error));
  EXPECT_NE(error.find(".missing"), std::string::npos);
  std::remove(path.c_str());
}

// A PNG of a few bytes that declares any size: a header with a true checksum and an empty
// picture stream.
std::string headerOnlyPng(uint32_t w, uint32_t h) {
  auto crc = [](const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    // Read as unsigned char, so a byte such as 0x89 is not sign-extended before it is mixed in.
    for (unsigned char b : bytes) {
      c ^= b;
      // One bit at a time: 0 - (c & 1) is all ones when the low bit is set and 0 otherwise, so the
      // constant is mixed in just for a set bit, without a branch.
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  // PNG stores its numbers with the high byte first: 30000 is 0x7530 and becomes 00 00 75 30.
  auto be32 = [](uint32_t v) {
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
    return s;
  };
  auto chunk = [&](const std::string& type, const std::string& data) {
    // The length counts the data alone, while the checksum covers the type and the data. A mistake
    // in either would get the file refused for a reason other than its size.
    return be32(static_cast<uint32_t>(data.size())) + type + data + be32(crc(type + data));
  };
  // The explicit lengths matter because some of these strings contain zero bytes, at which a plain
  // literal would end.
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", be32(w) + be32(h) + std::string("\x08\x06\0\0\0", 5)) +
         chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", "");
}

TEST_F(RenderTest, PicturesBeyondTheLargestSideAreRefusedBeforeTheyAreRead) {
  struct Case {
    int w, h;
    bool read;
  };
  // The limit itself is still read, and one more in either direction is not. The other side is 1,
  // which keeps these pictures small although they are too long.
  const Case cases[] = {{kMaxPictureSide, 1, true}, {kMaxPictureSide + 1, 1, false}, {1, kMaxPictureSide + 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    const std::string path = tempFile("side.png");
    // Writing has no such limit, so the refused pictures are complete files and size is the sole
    // reason to refuse them.
    ASSERT_TRUE(writePng(Image(c.w, c.h, kRed), path));
    Image back;
    std::string error;
    EXPECT_EQ(readPng(path, back, &error), c.read) << error;
    if (!c.read) {
      EXPECT_NE(error.find("more than the 8192 x 8192 read"), std::string::npos) << error;
    }
    std::remove(path.c_str());
  }

  // 30000 x 30000 would be 3.6 GB; 32768 x 32768 is 2^32 bytes, 0 in 32 bits.
  for (uint32_t side : {30000u, 32768u}) {
    SCOPED_TRACE(side);
    const std::string path = tempFile("huge.png");
    { std::ofstream(path, std::ios::binary) << headerOnlyPng(side, side); }
    Image back;
    std::string error;
    // The file was written through a temporary stream, which closed it at the end of that
    // statement, so it is complete on disk here.
    EXPECT_FALSE(readPng(path, back, &error));
    EXPECT_NE(error.find(std::to_string(side) + " x " + std::to_string(side) + " pixels, more than"), std::string::npos)
        << error;

    // On screen it is the small placeholder, said once when loaded and once when drawn.
    clearLog();
    // Both passes use the same path. A texture kept from the first pass would stand in for the
    // second file, and its loading message would not appear.
    TextureCache::getInstance()->removeAllTextures();
    Sprite* s = Sprite::create(path);
    EXPECT_EQ(s->getContentSize(), Size(kMissingPictureSize, kMissingPictureSize));
    s->setPosition(100, 100);
    s->setScale(4);
    scene()->addChild(s);
    Image img = shot();
    EXPECT_EQ(at(img, 100 - 28, 100), placeholderColor(path));
    EXPECT_EQ(at(img, 100 - 33, 100), kBlack);
    int lines = 0;
    // The direct read above hands its message back through error, and the log was cleared after
    // it, so these lines come from the sprite's loading and drawing.
    for (const std::string& t : logTexts()) lines += t.find("more than") != std::string::npos;
    EXPECT_EQ(lines, 2);
    s->removeFromParent();
    // With the sprite gone and the caches empty, the second pass has to load and draw its own file
    // instead of showing what the first one left.
    renderer_.clearCaches();
    std::remove(path.c_str());
  }
}

TEST_F(RenderTest, SceneDumpListsNodesInDrawOrderWithTheirState) {
  Node* holder = Node::create();
  holder->setTag(7);
  holder->setName("holder");
  scene()->addChild(holder);
  Sprite* s = Sprite::create("Dump.png");
  s->setPosition(10.256f, -3);
  s->setScale(-1, 0.5f);
  // The z 2 child is added before the z -1 one, so the order in the dump can't come from the order
  // of adding.
  holder->addChild(s, 2);
  Label* l = Label::createWithTTF("say \"hi\"", kFont, 12);
  holder->addChild(l, -1);
  std::string dump = dumpSceneTree(holder);
  // The first line is the node the dump was asked for, without indent. Its children follow, two
  // spaces in.
  EXPECT_EQ(dump.substr(0, dump.find('\n')),
            "Node tag=7 name=\"holder\" z=0 gz=0 pos=(0,0) size=(0,0) scale=(1,1) rot=0 opacity=255 visible=1 actions=0");
  size_t labelLine = dump.find("  Label ");
  size_t spriteLine = dump.find("  Sprite ");
  ASSERT_NE(labelLine, std::string::npos);
  ASSERT_NE(spriteLine, std::string::npos);
  EXPECT_LT(labelLine, spriteLine);  // z -1 before z 2
  // Quotes inside a text are written with a backslash, so the end of the field stays recognisable.
  EXPECT_NE(dump.find("text=\"say \\\"hi\\\"\""), std::string::npos);
  // 10.256 is rounded to two decimals and whole numbers carry none. The size is the 16 x 16 of a
  // missing picture, before scaling.
  EXPECT_NE(dump.find("z=2 gz=0 pos=(10.26,-3) size=(16,16) scale=(-1,0.5) rot=0 opacity=255 visible=1 "
                      "picture=\"Dump.png\" actions=0"),
            std::string::npos)
      << dump;
}

}  // namespace
}  // namespace stage
