/*
 * Builds two node trees in code and gives tests one way to run a script in-process and another to
 * run the host binary as a child process. Neither builder runs its scene; the caller gets the root
 * and decides what to do with it. The showcase first writes its picture and skeleton files, then
 * creates the nodes that load them, so that order must stay. Both runners return an int status in
 * which -1 stands for a run that gave no usable result.
 */
#include "tests/host/test_scenes.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/clipping_node.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/progress_timer.h"
#include "engine/render.h"
#include "engine/shader.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_scroll_view.h"
#include "engine/value.h"
#include "host/script.h"
#include "host/session.h"

namespace hosttest {

using namespace stage;

// The header's extern declaration gives this const pointer external linkage; a namespace-scope
// const would otherwise be private to this translation unit.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Returns the root together with the two nodes a test reads back. Both are children of the
// returned scene, so they are meant to be used while that scene is alive.
TapScene buildTapScene() {
  TapScene t;
  t.scene = Scene::create();
  t.scene->addChild(LayerColor::create(Color4B(40, 40, 60, 255)), -1, 1);

  t.counter = Label::createWithTTF("Counter 0", kFont, 40);
  t.counter->setPosition(320, 1000);
  t.counter->setName("counter");
  t.scene->addChild(t.counter, 1);

  ui::Button* play = ui::Button::create("PlayButton.png");
  play->setScale(10);
  play->setPosition(Vec2(320, 800));
  play->setTitleText("Play");
  play->setTag(5);
  Label* counter = t.counter;
  // The count is on the heap because the listener runs long after this function returns. Copies of
  // the listener share the one count, and the pointer lets a non-mutable lambda change it.
  auto taps = std::make_shared<int>(0);
  play->addTouchEventListener([counter, taps](Object*, ui::Widget::TouchEventType type) {
    // Counting at ENDED makes one press and release a single tap, whatever events come before it.
    // The increment comes first, so the first tap shows "Counter 1".
    if (type == ui::Widget::TouchEventType::ENDED) counter->setString("Counter " + std::to_string(++*taps));
  });
  t.scene->addChild(play, 2);

  t.list = ui::ScrollView::create();
  t.list->setDirection(ui::ScrollView::Direction::VERTICAL);
  t.list->setContentSize(Size(300, 400));
  t.list->setInnerContainerSize(Size(300, 1000));
  t.list->setPosition(Vec2(170, 200));
  t.list->setName("list");
  for (int i = 0; i < 10; ++i) {
    Label* row = Label::createWithTTF("Row " + std::to_string(i + 1), kFont, 30);
    // Row 1 sits at y 950 and Row 10 at y 50, one per 100 units of the 1000-unit inner height.
    // Tags run from 100 to 109.
    row->setPosition(150, 1000 - 50 - 100 * i);
    t.list->addChild(row, 0, 100 + i);
  }
  // At the top the 400-unit view covers inner y 600 to 1000, which holds Rows 1 to 4 (950, 850,
  // 750, 650). The other rows need a scroll.
  t.list->jumpToTop();
  t.scene->addChild(t.list, 3);

  Sprite* mover = Sprite::create("Mover.png");
  mover->setPosition(100, 600);
  mover->setScale(3);
  // The two moves cancel out, so x swings between 100 and 200 in a two-second cycle and does not
  // drift however long the scene runs.
  mover->runAction(RepeatForever::create(
      Sequence::create({MoveBy::create(1, Vec2(100, 0)), MoveBy::create(1, Vec2(-100, 0))})));
  t.scene->addChild(mover, 4, "mover");
  return t;
}

namespace {

// Replaces any file already at path, and binary mode keeps the bytes as given with no newline
// translation.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Adds the label at z 10, above the backdrop layers' -10 and -5, and returns it so that the caller
// can style it afterwards.
Label* label(Node* parent, const std::string& text, float size, Vec2 pos) {
  Label* l = Label::createWithTTF(text, kFont, size);
  l->setPosition(pos);
  parent->addChild(l, 10);
  return l;
}

}  // namespace

Scene* buildShowcaseScene(const std::string& dir) {
  // A real picture: four coloured quarters.
  Image quad(24, 16);
  // Four 12 by 8 quarters, each with its own colour, so a flip or turn shows. Pixel (13, 3) is
  // green and (13, 9) is the near-white one, whose alpha of 180 also exercises blending.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x)
      quad.set(x, y, y < 8 ? (x < 12 ? Color4B(230, 60, 60, 255) : Color4B(60, 200, 90, 255))
                           : (x < 12 ? Color4B(60, 90, 230, 255) : Color4B(250, 250, 250, 180)));
  writePng(quad, dir + "/quad.png");
  // With no slots there is nothing to draw but the stated rectangle, which spans x -60 to 60 and
  // is thus centred on the root. The "Walk" entry has to stay, because the skeleton node below
  // plays it by name.
  writeText(dir + "/box.json",
            R"({"skeleton": {"x": -60, "y": 0, "width": 120, "height": 160},
                "bones": [{"name": "root"}], "slots": [], "skins": [{"name": "default", "attachments": []}],
                "animations": [{"name": "Idle_EB", "duration": 1.0}, {"name": "Walk", "duration": 0.5}]})");
  writeText(dir + "/box.atlas", R"({"pages": []})");

  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create(Color4B(30, 34, 48, 255)), -10);
  // Lies behind the crates at y 980 to 1100, so the half-faded one is blended over something other
  // than the plain background.
  LayerColor* strip = LayerColor::create(Color4B(255, 255, 255, 60), 640, 120);
  strip->setPosition(0, 980);
  scene->addChild(strip, -5);

  // Placeholders: turned, mirrored and faded, tinted.
  Sprite* crate = Sprite::create("Crate.png");
  crate->setPosition(110, 1040);
  crate->setScale(6);
  crate->setRotation(30);
  scene->addChild(crate);
  Sprite* mirrored = Sprite::create("Crate.png");
  mirrored->setPosition(260, 1040);
  // Mirrors through a negative x scale, whereas the quad further down uses setFlippedX, so both
  // routes are drawn.
  mirrored->setScale(-5, 5);
  mirrored->setOpacity(160);
  scene->addChild(mirrored);
  Sprite* tinted = Sprite::create("Long_Picture_Name.png");
  tinted->setPosition(470, 1040);
  tinted->setScale(8, 4);
  tinted->setColor(Color3B(255, 160, 160));
  scene->addChild(tinted);

  // Real pictures.
  Sprite* real = Sprite::create(dir + "/quad.png");
  real->setPosition(120, 860);
  real->setScale(6);
  real->setRotation(-15);
  scene->addChild(real);
  Sprite* flipped = Sprite::create(dir + "/quad.png");
  flipped->setPosition(320, 860);
  flipped->setScale(5);
  flipped->setFlippedX(true);
  scene->addChild(flipped);
  // Its colours turned by a program's matrix (red <- green <- blue <- red).
  ShaderProgram* program = ShaderProgram::createWithFragment(
      "uniform mat3 u_hue;\nuniform float u_alpha;\nvoid main() {\n"
      "  vec4 c = texture2D(u_texture, v_texCoord);\n"
      "  gl_FragColor = vec4(c.rgb * u_hue, c.a * u_alpha);\n}\n");
  ProgramState* state = ProgramState::create(program);
  // The shader multiplies a row vector by the matrix, so each group of three floats is a column
  // that picks one output channel. The first group (0, 1, 0) makes red out of green; the green
  // quarter (60, 200, 90) turns into (200, 90, 60).
  const float turn[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  state->setUniformMat3("u_hue", turn);
  // The shader multiplies alpha by this, so 1 keeps the picture's own alpha and 0 would make the
  // sprite vanish.
  state->setUniformFloat("u_alpha", 1);
  Sprite* hued = Sprite::create(dir + "/quad.png");
  hued->setPosition(520, 860);
  hued->setScale(5);
  hued->setProgramState(state);
  scene->addChild(hued);

  // Labels: outline and shadow, a wrapped centred box, a turned one.
  Label* title = label(scene, "Showcase", 56, Vec2(320, 1040));
  title->setTextColor(Color4B(255, 220, 80, 255));
  title->enableOutline(Color4B(120, 60, 20, 255), 3);
  title->enableShadow(Color4B(0, 0, 0, 160), Size(4, -4));
  Label* wrapped = Label::createWithTTF("A longer text that wraps inside its box", kFont, 24, Size(260, 0),
                                        TextHAlignment::CENTER);
  wrapped->setPosition(170, 700);
  scene->addChild(wrapped);
  Label* turned = label(scene, "turned", 30, Vec2(480, 700));
  turned->setRotation(-20);
  turned->setColor(Color3B(120, 255, 200));

  // Clipping: a big picture shown only inside a box; a layer shown only outside another.
  Node* stencil = Node::create();
  // A plain Node has no pixels, so the clip area has to come from its size: x 20 to 220 and y 460
  // to 580. The big picture is centred on that box at (120, 520).
  stencil->setContentSize(Size(200, 120));
  stencil->setPosition(20, 460);
  ClippingNode* clip = ClippingNode::create(stencil);
  scene->addChild(clip);
  Sprite* big = Sprite::create("Background_Hills.png");
  big->setScale(30);
  big->setPosition(120, 520);
  clip->addChild(big);
  Node* hole = Node::create();
  // The hole covers x 380 to 460 and y 480 to 560, centred in the layer added below, which leaves
  // a frame 60 wide at the sides and 40 high above and below.
  hole->setContentSize(Size(80, 80));
  hole->setPosition(380, 480);
  ClippingNode* inverted = ClippingNode::create(hole);
  inverted->setInverted(true);
  scene->addChild(inverted);
  LayerColor* around = LayerColor::create(Color4B(200, 120, 40, 255), 200, 160);
  around->setPosition(320, 440);
  inverted->addChild(around);

  // Progress: a bar growing from the left, a radial sweep.
  Sprite* barPicture = Sprite::create("Bar_Fill.png");
  ProgressTimer* bar = ProgressTimer::create(barPicture);
  bar->setType(ProgressTimer::Type::BAR);
  // A midpoint at x 0 pins the left edge, and the change rate (1, 0) lets the percentage act on
  // the width alone.
  bar->setMidpoint(Vec2(0, 0.5f));
  bar->setBarChangeRate(Vec2(1, 0));
  bar->setPercentage(60);
  bar->setScale(12, 2);
  bar->setPosition(160, 360);
  scene->addChild(bar);
  ProgressTimer* radial = ProgressTimer::create(Sprite::create(dir + "/quad.png"));
  radial->setType(ProgressTimer::Type::RADIAL);
  radial->setPercentage(70);
  radial->setScale(6);
  radial->setPosition(460, 360);
  scene->addChild(radial);

  // A scroll view of rows, clipped to its view.
  ui::ScrollView* list = ui::ScrollView::create();
  list->setContentSize(Size(240, 150));
  list->setInnerContainerSize(Size(240, 400));
  list->setPosition(Vec2(20, 60));
  for (int i = 0; i < 8; ++i) {
    LayerColor* row = LayerColor::create(Color4B(70 + 20 * i, 80, 160 - 10 * i, 255), 230, 44);
    // Rows are 44 high at a step of 50, leaving gaps of 6. The first starts at y 350 and the
    // eighth at 0, so the list exactly fills the 400-unit inner height.
    row->setPosition(5, 400 - 50 * (i + 1));
    list->addChild(row);
    Label* text = Label::createWithTTF("Row " + std::to_string(i + 1), kFont, 22);
    // Half of the row's 230 by 44, in the row's own coordinates, because the text is a child of
    // the row and scrolls with it.
    text->setPosition(115, 22);
    row->addChild(text);
  }
  list->jumpToTop();
  scene->addChild(list);

  // Particles (their own fixed random stream) and a skeleton box.
  ValueMap fountain;
  // At 30 particles a second living 1.5 seconds, about 45 would be alive at once, so this cap of
  // 40 comes into play once the fountain has run for a while.
  fountain["maxParticles"] = Value(40);
  fountain["particleLifespan"] = Value(1.5);
  fountain["emissionRate"] = Value(30.0);
  fountain["angle"] = Value(90.0);
  fountain["angleVariance"] = Value(35.0);
  fountain["speed"] = Value(120.0);
  fountain["gravityy"] = Value(-60.0);
  fountain["startParticleSize"] = Value(12.0);
  fountain["finishParticleSize"] = Value(4.0);
  fountain["startColorRed"] = Value(1.0);
  fountain["startColorGreen"] = Value(0.8);
  fountain["startColorBlue"] = Value(0.2);
  fountain["startColorAlpha"] = Value(1.0);
  fountain["finishColorRed"] = Value(1.0);
  fountain["finishColorGreen"] = Value(0.2);
  fountain["finishColorBlue"] = Value(0.1);
  fountain["finishColorAlpha"] = Value(0.3);
  ParticleSystemQuad* particles = ParticleSystemQuad::create(fountain);
  particles->setPosition(400, 120);
  scene->addChild(particles);

  SkeletonNode* skeleton = SkeletonNode::createWithFile(dir + "/box.json", dir + "/box.atlas", 1);
  skeleton->setPosition(560, 60);
  skeleton->setAnimation(0, "Walk", true);
  scene->addChild(skeleton);
  return scene;
}

// ADD_FAILURE is used because the fatal gtest assertions need a void function. On a parse error
// the session is not touched and err keeps its former text.
int runScript(host::Session& session, const std::string& text, const std::string& name, std::ostringstream& err) {
  std::vector<host::Command> commands;
  host::ScriptError bad;
  if (!host::parseScript(text, commands, bad)) {
    ADD_FAILURE() << "line " << bad.line << ": " << bad.message;
    return -1;
  }
  // Drops the text of an earlier run, so one stream can serve several scripts in a row.
  err.str("");
  return session.run(commands, name, err);
}

// The command line goes through the shell, so args and prefix follow shell quoting rules.
HostRun runHost(const std::string& args, const std::string& prefix) {
  HostRun r;
  // The prefix is joined with no separator, so it must bring its own, as in "cd /tmp && ". The
  // redirection puts stderr into the same pipe as stdout.
  std::string command = prefix + std::string(MM_HOST_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  // Without a child the defaults stand: status -1 and no output.
  if (!p) return r;
  std::array<char, 4096> buf;
  // The pipe is read to its end before pclose, since a child facing a full pipe would block.
  // Appending by count also keeps zero bytes in the output.
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int raw = pclose(p);
  // The raw value is a wait status, not an exit code: on Linux an exit code of 3 arrives as 768. A
  // shell ended by a signal has no exit code and gives -1.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

}  // namespace hosttest
