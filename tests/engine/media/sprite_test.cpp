/*
 * Checks how sheets fill the shared SpriteFrameCache, how sprites take picture, size and name from
 * a frame or a file, how missing pictures are recorded, and how Animate puts frames on a sprite
 * over time. The Sprites fixture writes one sheet and two picture files into the scratch
 * directory, and a test loads the sheet before it asks for frames by name. Animations builds on
 * that by loading the sheet and placing a sprite in the scene. Some animation tests let the scene
 * run with advance(); others call startWithTarget() and update() themselves to hit exact points of
 * a pass.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/animation.h"
#include "engine/shader.h"
#include "engine/sprite.h"
#include "tests/engine/media/media_test.h"

namespace stage {
namespace test {
namespace {

class Sprites : public MediaTest {
 protected:
  // The base goes first, since scratch_ and writeFile() come from it; the asset root then points
  // there, so that short names resolve to the files written here.
  void SetUp() override {
    MediaTest::SetUp();
    FileUtils::getInstance()->setAssetRoot(scratch_);
    // The frames use three ways of naming their fields: frame with offset and sourceSize, separate
    // numbers such as x and width, and textureRect with the sprite- prefixed keys. Turned.png
    // leaves out offset and size, and Broken.png has a width of -5 so that it gets refused.
    // Test.png is never written, which leaves the size in the metadata as the only source for the
    // texture's size.
    writeFile("sheets/Test.plist", plist(R"(<dict>
      <key>frames</key><dict>
        <key>Button.png</key><dict>
          <key>frame</key><string>{{2,4},{120,60}}</string>
          <key>offset</key><string>{1,-2}</string>
          <key>rotated</key><false/>
          <key>sourceSize</key><string>{124,66}</string>
        </dict>
        <key>Turned.png</key><dict>
          <key>frame</key><string>{{200,0},{30,80}}</string>
          <key>rotated</key><true/>
        </dict>
        <key>Broken.png</key><dict>
          <key>frame</key><string>{{0,0},{-5,10}}</string>
        </dict>
        <key>Old.png</key><dict>
          <key>x</key><real>10</real><key>y</key><real>20</real>
          <key>width</key><real>16</real><key>height</key><real>8</real>
          <key>originalWidth</key><real>18</real><key>originalHeight</key><real>-10</real>
        </dict>
        <key>New.png</key><dict>
          <key>textureRect</key><string>{{40,50},{12,14}}</string>
          <key>spriteOffset</key><string>{0,0}</string>
          <key>spriteSourceSize</key><string>{12,14}</string>
          <key>textureRotated</key><false/>
        </dict>
      </dict>
      <key>metadata</key><dict>
        <key>format</key><integer>2</integer>
        <key>textureFileName</key><string>Test.png</string>
        <key>size</key><string>{256,128}</string>
      </dict>
    </dict>)"));
    // These 300 by 200 come back as the content size of sprites made from this file. The next file
    // exists but holds no picture, which must not count as missing.
    writeFile("Photo.png", pngHeader(300, 200));
    writeFile("NotAPicture.png", "just text");
  }
  SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
};

TEST_F(Sprites, SheetFramesCarryRectOffsetRotationAndSizeAndBrokenOnesAreSkipped) {
  cache()->addSpriteFramesWithFile("sheets/Test.plist");
  EXPECT_TRUE(cache()->isSpriteFramesWithFileLoaded("sheets/Test.plist"));
  // Four of the five frames get in: one bad entry costs only itself, and the log names it.
  EXPECT_EQ(cache()->getFrameCount(), 4u);
  EXPECT_TRUE(logContains("\"Broken.png\""));

  SpriteFrame* b = cache()->getSpriteFrameByName("Button.png");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->getRect(), Rect(2, 4, 120, 60));
  EXPECT_EQ(b->getOffset(), Vec2(1, -2));
  EXPECT_EQ(b->getOriginalSize(), Size(124, 66));
  EXPECT_FALSE(b->isRotated());
  // The texture sits next to the sheet and has the declared size (no picture file exists).
  ASSERT_NE(b->getTexture(), nullptr);
  EXPECT_EQ(b->getTexture()->getFileName(), "sheets/Test.png");
  EXPECT_FALSE(b->getTexture()->isFileFound());
  EXPECT_EQ(b->getTexture()->getContentSize(), Size(256, 128));

  EXPECT_TRUE(cache()->getSpriteFrameByName("Turned.png")->isRotated());
  EXPECT_EQ(cache()->getSpriteFrameByName("Old.png")->getRect(), Rect(10, 20, 16, 8));
  // The sheet gives -10 for the original height; the sign is dropped.
  EXPECT_EQ(cache()->getSpriteFrameByName("Old.png")->getOriginalSize(), Size(18, 10));
  EXPECT_EQ(cache()->getSpriteFrameByName("New.png")->getRect(), Rect(40, 50, 12, 14));

  // Loading again changes nothing; removing the file's frames removes just those.
  cache()->addSpriteFramesWithFile("sheets/Test.plist");
  EXPECT_EQ(cache()->getFrameCount(), 4u);
  cache()->removeSpriteFramesFromFile("sheets/Test.plist");
  EXPECT_EQ(cache()->getFrameCount(), 0u);
}

// Whatever may change what a name gives moves the version on; reads and loading a sheet again do not.
TEST_F(Sprites, TheCacheVersionMovesOnWhenANameMayGiveAnotherFrame) {
  // The texture gets its size here, so no file of that name is needed.
  Texture2D* sheet = TextureCache::getInstance()->addImage("VersionSheet.png", Size(64, 64));
  struct Change {
    const char* what;
    std::function<void()> change;
    bool moves;
  };
  // The rows run in order on one cache and lean on each other: A.png has to be added before it can
  // be replaced, and removed once before removing it again can count as no change.
  const std::vector<Change> changes = {
      {"load a sheet", [&] { cache()->addSpriteFramesWithFile("sheets/Test.plist"); }, true},
      {"load it again", [&] { cache()->addSpriteFramesWithFile("sheets/Test.plist"); }, false},
      {"look up", [&] { cache()->getSpriteFrameByName("Button.png"); }, false},
      {"add a frame", [&] { cache()->addSpriteFrame(SpriteFrame::create(sheet, Rect(0, 0, 4, 4)), "A.png"); }, true},
      {"replace it", [&] { cache()->addSpriteFrame(SpriteFrame::create(sheet, Rect(4, 0, 4, 4)), "A.png"); }, true},
      {"remove it", [&] { cache()->removeSpriteFrameByName("A.png"); }, true},
      {"remove an absent name", [&] { cache()->removeSpriteFrameByName("A.png"); }, false},
      {"remove the sheet's frames", [&] { cache()->removeSpriteFramesFromFile("sheets/Test.plist"); }, true},
      {"add one more", [&] { cache()->addSpriteFrame(SpriteFrame::create(sheet, Rect(0, 0, 4, 4)), "B.png"); }, true},
      {"remove all", [&] { cache()->removeAll(); }, true},
  };
  for (const Change& c : changes) {
    const uint64_t before = cache()->getVersion();
    c.change();
    // Compares for change only, not for a step of one, so a load that adds four frames may move
    // the version by any amount.
    EXPECT_EQ(cache()->getVersion() != before, c.moves) << c.what;
  }
}

TEST_F(Sprites, UnusableSheetsAreLoggedAndAddNothing) {
  writeFile("NoFrames.plist", plist("<dict><key>metadata</key><dict/></dict>"));
  writeFile("Garbage.plist", "<<<");
  // One file is absent, one is a valid list without frames, and one is not XML at all. The log is
  // cleared for each, so the name found belongs to this file's load.
  for (const char* f : {"Missing.plist", "NoFrames.plist", "Garbage.plist"}) {
    clearLog();
    cache()->addSpriteFramesWithFile(f);
    EXPECT_TRUE(logContains(f)) << f;
  }
  EXPECT_EQ(cache()->getFrameCount(), 0u);
}

TEST_F(Sprites, ContentSizeFollowsThePictureShown) {
  cache()->addSpriteFramesWithFile("sheets/Test.plist");
  Sprite* s = Sprite::createWithSpriteFrameName("Button.png");
  // The size is the sheet's sourceSize, 124 by 66, and not the 120 by 60 cut from the texture, so
  // a trimmed picture still takes its full room.
  EXPECT_EQ(s->getContentSize(), Size(124, 66));
  EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(s->getPictureName(), "Button.png");
  EXPECT_EQ(s->getTextureRect(), Rect(2, 4, 120, 60));

  s->setTexture("Photo.png");
  EXPECT_EQ(s->getContentSize(), Size(300, 200));
  EXPECT_EQ(s->getPictureName(), "Photo.png");
  ASSERT_NE(s->getTexture(), nullptr);
  EXPECT_TRUE(s->getTexture()->isFileFound());

  s->setSpriteFrame("New.png");
  EXPECT_EQ(s->getContentSize(), Size(12, 14));

  // A sprite with no picture at all is not a missing picture: its size is zero and nothing is
  // recorded.
  Sprite* empty = Sprite::create();
  EXPECT_EQ(empty->getContentSize(), Size(0, 0));
  EXPECT_EQ(empty->getSpriteFrame(), nullptr);
  EXPECT_EQ(empty->getPictureName(), "");
  EXPECT_TRUE(missingPictures().empty());
}

TEST_F(Sprites, MissingPicturesAreRecordedLoggedOnceAndGetTheSmallSize) {
  // The same name is asked for once as a frame and once as a file. It is recorded and logged a
  // single time, yet every sprite that asked for it carries its own missing mark.
  Sprite* a = Sprite::createWithSpriteFrameName("Nowhere.png");
  Sprite* b = Sprite::create("Nowhere.png");
  Sprite* c = Sprite::create("AlsoNowhere.png");
  for (Sprite* s : {a, b, c}) {
    EXPECT_TRUE(s->isPictureMissing());
    EXPECT_EQ(s->getContentSize(), Size(kMissingPictureSize, kMissingPictureSize));
  }
  EXPECT_EQ(a->getPictureName(), "Nowhere.png");
  EXPECT_EQ(missingPictures(), (std::set<std::string>{"Nowhere.png", "AlsoNowhere.png"}));
  int lines = 0;
  // The quotes are part of the search, since "AlsoNowhere.png" also ends in Nowhere.png. Each line
  // adds 1 or 0.
  for (const std::string& t : logTexts()) lines += t.find("\"Nowhere.png\"") != std::string::npos;
  EXPECT_EQ(lines, 1);

  // A file that exists but is no PNG is not missing; looking a frame up by hand records nothing.
  Sprite* odd = Sprite::create("NotAPicture.png");
  EXPECT_FALSE(odd->isPictureMissing());
  EXPECT_EQ(cache()->getSpriteFrameByName("Nope.png"), nullptr);
  EXPECT_EQ(missingPictures().count("Nope.png"), 0u);

  clearMissingPictures();
  EXPECT_TRUE(missingPictures().empty());
  // Swapping to a found picture clears the sprite's own state.
  a->setTexture("Photo.png");
  EXPECT_FALSE(a->isPictureMissing());
}

TEST_F(Sprites, FramesOfFilesAndFrameIdentity) {
  cache()->addSpriteFramesWithFile("sheets/Test.plist");
  Sprite* s = Sprite::create("Photo.png");
  // A sprite made from a file has a frame too, which covers the whole picture. Given to another
  // sprite, it brings the size and the name Photo.png along.
  SpriteFrame* whole = s->getSpriteFrame();
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->getRect(), Rect(0, 0, 300, 200));
  EXPECT_TRUE(s->isFrameDisplayed(whole));
  SpriteFrame* button = cache()->getSpriteFrameByName("Button.png");
  EXPECT_FALSE(s->isFrameDisplayed(button));
  Sprite* t = Sprite::createWithSpriteFrame(whole);
  EXPECT_EQ(t->getContentSize(), Size(300, 200));
  EXPECT_EQ(t->getPictureName(), "Photo.png");
  s->setSpriteFrame(button);
  EXPECT_TRUE(s->isFrameDisplayed(button));
  EXPECT_EQ(s->getSpriteFrame(), button);
}

// Given again the frame it shows, a sprite shows exactly what a new sprite of that frame shows,
// whatever was changed on it since.
TEST_F(Sprites, TheFrameShownGivenAgainPutsBackAllItGives) {
  cache()->addSpriteFramesWithFile("sheets/Test.plist");
  // Puts all that a sprite shows into one text, so that two sprites compare with a single check.
  // The %a format writes floats exactly, which lets even a last-bit difference show. The texture
  // and frame pointers are included, so an equal-looking copy of the frame would not pass.
  auto look = [](const Sprite* s) {
    const Rect& r = s->getTextureRect();
    char b[256];
    std::snprintf(b, sizeof b, "%a,%a,%a,%a %d %a,%a %a,%a %s %d %p %p", r.origin.x, r.origin.y, r.size.width,
                  r.size.height, s->isTextureRectRotated(), s->getFrameOffset().x, s->getFrameOffset().y,
                  s->getContentSize().width, s->getContentSize().height, s->getPictureName().c_str(),
                  s->isPictureMissing(), static_cast<void*>(s->getTexture()), static_cast<void*>(s->getSpriteFrame()));
    return std::string(b);
  };
  struct Change {
    const char* what;
    std::function<void(Sprite*, SpriteFrame*)> change;
  };
  // Each row disturbs the sprite, its frame or neither before the same frame is given again.
  // Several leave the sprite still holding that frame, which is where a setter that returns early
  // for an unchanged pointer would keep the wrong rectangle or size.
  const std::vector<Change> changes = {
      {"nothing", [](Sprite*, SpriteFrame*) {}},
      {"a rectangle set", [](Sprite* s, SpriteFrame*) { s->setTextureRect(Rect(1, 2, 3, 4), true, Size(9, 8)); }},
      {"the same rectangle set", [](Sprite* s, SpriteFrame* f) { s->setTextureRect(f->getRect()); }},
      {"a size set", [](Sprite* s, SpriteFrame*) { s->setContentSize(Size(7, 7)); }},
      {"the frame renamed", [](Sprite*, SpriteFrame* f) { f->setName("Renamed.png"); }},
      {"another frame between", [](Sprite* s, SpriteFrame*) { s->setSpriteFrame("New.png"); }},
      {"a file between", [](Sprite* s, SpriteFrame*) { s->setTexture("Photo.png"); }},
  };
  for (const char* name : {"Button.png", "Turned.png", "Old.png"}) {
    for (const Change& c : changes) {
      SCOPED_TRACE(std::string(name) + ", " + c.what);
      // A clone, so that renaming it leaves the cached frame alone. The Ref keeps it alive while
      // the sprite shows something else, as in the rows that put another picture between.
      const Ref<SpriteFrame> frame(cache()->getSpriteFrameByName(name)->clone());
      Sprite* s = Sprite::createWithSpriteFrame(frame.get());
      c.change(s, frame.get());
      s->setSpriteFrame(frame.get());
      // The sprite to compare with is made after the change, so a renamed frame is expected to
      // show its new name on both.
      EXPECT_EQ(look(s), look(Sprite::createWithSpriteFrame(frame.get())));
    }
  }
}

TEST_F(Sprites, FlipActionsMirrorTheSprite) {
  Sprite* s = Sprite::create("Photo.png");
  scene()->addChild(s);
  s->runAction(Sequence::create(FlipX::create(true), FlipY::create(true)));
  // Both flips take no time of their own, so one short advance completes the whole sequence.
  advance(0.1);
  EXPECT_TRUE(s->isFlippedX());
  EXPECT_TRUE(s->isFlippedY());
  EXPECT_EQ(s->getScaleX(), 1);  // mirroring is not a scale
}

TEST_F(Sprites, ProgramStateRecordsUniforms) {
  ShaderProgram* p = ShaderProgram::createWithFragment("void main() {}");
  EXPECT_TRUE(p->usesStandardVertex());
  ProgramCache::getInstance()->addProgram(p, "test_program");
  EXPECT_EQ(ProgramCache::getInstance()->getProgram("test_program"), p);
  EXPECT_EQ(ProgramCache::getInstance()->getProgram("other"), nullptr);

  Sprite* s = Sprite::create("Photo.png");
  s->setProgramState(ProgramState::create(p));
  const float m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  s->getProgramState()->setUniformMat3("u_hue", m);
  s->getProgramState()->setUniformFloat("u_alpha", 0.5f);
  EXPECT_EQ(s->getProgramState()->getUniformMat3("u_hue")[5], 6);
  EXPECT_FLOAT_EQ(s->getProgramState()->getUniformFloat("u_alpha"), 0.5f);
  // Two values were set and two read back by now; only the sets count as updates.
  EXPECT_EQ(s->getProgramState()->getUpdateCount(), 2u);
  // A name never set gives the identity matrix; element 4 is the middle of its diagonal.
  EXPECT_EQ(s->getProgramState()->getUniformMat3("none")[4], 1);  // identity
  // The program cache is shared, so the program is taken out again for the tests that follow.
  ProgramCache::getInstance()->removeAll();
}

// --- frame animations ---------------------------------------------------------------------------
class Animations : public Sprites {
 protected:
  // The sheet must be loaded first, as the frames are looked up by name. With a delay of 0.1 the
  // slots start at 0, 0.1 and 0.2, in the order Button, Old, New.
  Animation* threeFrames(float delay) {
    Animation* a = Animation::create();
    for (const char* n : {"Button.png", "Old.png", "New.png"}) a->addSpriteFrame(cache()->getSpriteFrameByName(n));
    a->setDelayPerUnit(delay);
    return a;
  }
  void SetUp() override {
    Sprites::SetUp();
    cache()->addSpriteFramesWithFile("sheets/Test.plist");
    // Photo.png is not among the animation's frames, so seeing it again proves that the original
    // was restored.
    sprite_ = Sprite::create("Photo.png");
    scene()->addChild(sprite_);
  }
  Sprite* sprite_ = nullptr;
};

TEST_F(Animations, FramesFollowTheDelayAndTheLastOneStays) {
  Animation* a = threeFrames(0.1f);
  EXPECT_FLOAT_EQ(a->getDuration(), 0.3f);
  sprite_->runAction(Animate::create(a));
  struct Step {
    double at;  // seconds since the start
    const char* shown;
  };
  double now = 0;
  // The times fall in the middle of the slots, away from the borders, so the size of the clock's
  // steps does not decide the result. The last one, 0.5, lies past the 0.3 seconds of the whole
  // animation.
  for (const Step& s : {Step{0.05, "Button.png"}, Step{0.15, "Old.png"}, Step{0.25, "New.png"}, Step{0.5, "New.png"}}) {
    advance(s.at - now);
    now = s.at;
    EXPECT_EQ(sprite_->getPictureName(), s.shown) << "at " << s.at;
  }
  EXPECT_EQ(sprite_->getContentSize(), Size(12, 14));
  EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
}

TEST_F(Animations, LoopsAndRestoringTheOriginalFrame) {
  Animation* a = threeFrames(0.1f);
  a->setLoops(2);
  a->setRestoreOriginalFrame(true);
  sprite_->runAction(Animate::create(a));
  // One pass takes 0.3 seconds, so this is 0.05 into the second. The next advance reaches 0.65,
  // past the 0.6 of both passes.
  advance(0.35);
  EXPECT_EQ(sprite_->getPictureName(), "Button.png");  // second pass
  advance(0.3);
  EXPECT_EQ(sprite_->getPictureName(), "Photo.png");
  EXPECT_EQ(sprite_->getContentSize(), Size(300, 200));
}

TEST_F(Animations, ForeverRepeatsAndStoppingRestores) {
  Animation* a = threeFrames(0.1f);
  a->setRestoreOriginalFrame(true);
  Action* forever = sprite_->runAction(RepeatForever::create(Animate::create(a)));
  advance(0.95);  // the fourth pass has just begun
  EXPECT_EQ(sprite_->getPictureName(), "Button.png");
  // An endless action never reaches its end, so the restoring has to happen when it is stopped.
  // The stop must pass through RepeatForever to the Animate inside.
  sprite_->stopAction(forever);
  EXPECT_EQ(sprite_->getPictureName(), "Photo.png");
}

TEST_F(Animations, FramesFromFilesAndMissingFiles) {
  Animation* a = Animation::create();
  a->addSpriteFrameWithFile("Photo.png");
  a->addSpriteFrameWithFile("Gone.png");
  a->setDelayPerUnit(0.1f);
  // A missing file is recorded when the frame is added, before anything shows it.
  EXPECT_EQ(missingPictures(), std::set<std::string>{"Gone.png"});
  Sprite* s = Sprite::create();
  scene()->addChild(s);
  s->runAction(Animate::create(a));
  advance(0.05);
  EXPECT_EQ(s->getContentSize(), Size(300, 200));
  // Now at 0.15 seconds, in the second slot, whose picture is the missing one: the sprite takes
  // over its name and its mark.
  advance(0.1);
  EXPECT_EQ(s->getPictureName(), "Gone.png");
  EXPECT_TRUE(s->isPictureMissing());
  // An empty animation is a zero-length action that touches nothing.
  s->runAction(Animate::create(Animation::create()));
  advance(0.05);
  EXPECT_EQ(s->getPictureName(), "Gone.png");
}

// The frame shown at a time is the last whose slot starts at or before it: found by halving
// where the starts never go down, by a scan of every start where they do.
TEST_F(Animations, EachTimeShowsTheLastFrameStartedByThen) {
  // Handed out in turn, so neighbouring frames always differ. Frames 0 and 3 look alike, which is
  // why the index is checked as well as the frame.
  const char* const names[] = {"Button.png", "Old.png", "New.png"};
  struct Case {
    const char* name;
    std::vector<float> units;
  };
  // The numbers are lengths in units, and a start is the sum of the lengths before it over the
  // total. {2, 1, 3, 1} starts at 0, 2/7, 3/7 and 6/7. {2, -1, 3, 1} starts at 0, 0.4, 0.2 and
  // 0.8, so at 0.3 frame 2 shows even though frame 1 has not started, and halving would not be
  // reliable there. With {0, 2, 0, 0, 1, 0}, frames 0 and 1 both start at 0 and the later one
  // shows.
  const std::vector<Case> cases = {
      {"one", {1}},
      {"even", {1, 1, 1}},
      {"uneven", {2, 1, 3, 1}},
      {"frames of no length", {0, 2, 0, 0, 1, 0}},
      {"twenty", {1, 2, 1, 1, 3, 1, 2, 1, 1, 1, 4, 1, 1, 2, 1, 1, 1, 3, 1, 1}},
      {"a frame that goes back", {2, -1, 3, 1}},
      {"a start behind the one before", {3, -2, 4}},
      {"nothing to show for", {0, 0, 0}},
  };
  // Besides an even sweep, this covers a time before the start, both ends and their close
  // neighbours, a time past the end, and a NaN.
  std::vector<float> times = {-0.25f, 0, 1e-7f, 0.999999f, 1, 1.5f, std::nanf("")};
  for (int i = 1; i < 200; ++i) times.push_back(i / 200.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Animation* a = Animation::create();
    for (size_t i = 0; i < c.units.size(); ++i)
      a->addAnimationFrame(AnimationFrame::create(cache()->getSpriteFrameByName(names[i % 3]), c.units[i]));
    a->setDelayPerUnit(0.1f);
    // Where each frame starts within the pass, as the animation's units put it.
    float total = 0;
    for (float u : c.units) total += u;
    std::vector<float> starts;
    float acc = 0;
    for (float u : c.units) {
      // Lengths that add up to nothing would divide by zero; all starts are then 0, and the last
      // frame shows.
      starts.push_back(total > 0 ? acc / total : 0);
      acc += u;
    }
    Animate* animate = Animate::create(a);
    animate->startWithTarget(sprite_);
    for (float t : times) {
      // Written so that a NaN counts as the end: t < 1 is false for it, just as for 1.5.
      const float passT = t < 1 ? t : 1;
      // Starting from 0 lets a time before every start, such as -0.25, show the first frame.
      int expected = 0;
      for (size_t i = 0; i < starts.size(); ++i)
        if (starts[i] <= passT) expected = static_cast<int>(i);
      animate->update(t);
      ASSERT_EQ(animate->getCurrentFrameIndex(), expected) << "at " << t;
      EXPECT_EQ(sprite_->getSpriteFrame(), a->getFrames()[static_cast<size_t>(expected)]->getSpriteFrame());
    }
    animate->stop();
  }
}

// The sprite the target is, asked every frame, follows a change of target, and of what lives at
// the target's place.
class NotASprite : public Node {
 public:
  // Makes up the difference to the size of a Sprite, so that a freed sprite's block can be handed
  // out for this node. A write meant for a sprite's own members would land in these bytes.
  unsigned char bytes[sizeof(Sprite) - sizeof(Node)];
};

TEST_F(Animations, FramesGoToTheSpriteTheTargetIsNow) {
  Animation* a = threeFrames(0.1f);
  Animate* animate = Animate::create(a);
  // No node runs this action, so the Ref holds it for the length of the test.
  Ref<Animate> keep(animate);
  Sprite* other = Sprite::create("Photo.png");
  Node* plain = Node::create();
  animate->startWithTarget(sprite_);
  animate->update(0.5f);
  EXPECT_EQ(sprite_->getPictureName(), "Old.png");
  animate->setTarget(other);
  animate->update(0.9f);
  EXPECT_EQ(other->getPictureName(), "New.png");
  EXPECT_EQ(sprite_->getPictureName(), "Old.png");
  animate->setTarget(plain);
  animate->update(0.1f);  // not a sprite: nothing to show
  // At 0.1 the index would be 0. It stays at 2 from the update at 0.9, because without a sprite to
  // draw on the update changes nothing.
  EXPECT_EQ(animate->getCurrentFrameIndex(), 2);
  animate->setTarget(sprite_);
  animate->update(0.1f);
  EXPECT_EQ(sprite_->getPictureName(), "Button.png");

  // A sprite freed while the animation still names it; a node of another kind made in its place
  // (the same block, where freed blocks are kept and not under AddressSanitizer) is not drawn into.
  Sprite* gone = Sprite::create("Photo.png");
  // Holds the sprite over the tick below, so that the release further down is the one that frees
  // it.
  gone->retain();
  tickFrames(1);
  animate->setTarget(gone);
  animate->update(0.5f);
  EXPECT_EQ(gone->getPictureName(), "Old.png");
  gone->release();
  auto* other_kind = new NotASprite();
  Ref<NotASprite> owned(other_kind);
  // Gives up the reference that came with new; owned holds its own and frees the node at the end.
  other_kind->release();
  std::fill(std::begin(other_kind->bytes), std::end(other_kind->bytes), 0xA5);
  animate->setTarget(other_kind);
  // Two updates in different slots, New and then Button, so that a frame change is due at least
  // once. The pattern must come through both untouched.
  animate->update(0.9f);
  animate->update(0.1f);
  for (unsigned char b : other_kind->bytes) ASSERT_EQ(b, 0xA5);
  // Locals go in reverse order, so the node dies before the animation; the target is cleared to
  // keep the animation from naming a dead node.
  animate->setTarget(nullptr);
}

}  // namespace
}  // namespace test
}  // namespace stage
