// The cross-promotion pictures drawn by the Java part's download thread while the engine runs
// frames: the same bytes as drawn on the engine's own thread, handed over only once written.
#include "host/promotion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/sprite.h"
#include "javapart/java_part.h"
#include "tests/support/engine_test.h"

namespace host {
namespace {

// Guards the two lists below, which live outside the fixture because the capture-free lambdas in
// recording() have no other place to put what they receive. Whichever thread hands pictures over
// writes them, and the test thread clears and reads them, so both sides take the lock.
std::mutex gMutex;
std::vector<std::string> gButtons, gPopups;

// Copies each C string into the list, so nothing here depends on how long the caller's array
// lives. A later call replaces the list instead of adding to it.
void joinInto(std::vector<std::string>& out, const char* const* paths, int n) {
  std::lock_guard<std::mutex> lock(gMutex);
  out.assign(paths, paths + n);
}

javapart::NativeTable recording() {
  javapart::NativeTable t;
  t.getMoreAppBtnImgPath = [](const char* const* p, int np, const char* const*, int) { joinInto(gButtons, p, np); };
  t.getMoreAppImgPath = [](const char* const* p, int np, const char* const*, int) { joinInto(gPopups, p, np); };
  return t;
}

// A file that can't be opened gives an empty string, not an error, so two missing files would
// compare equal; the caller has to check for emptiness itself.
std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class PromotionThreadTest : public stage::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The lists outlive a test, and the folder has the same name on every run. Both are emptied
    // here because a picture left from an earlier run would be handed over as it is instead of
    // being drawn.
    std::lock_guard<std::mutex> lock(gMutex);
    gButtons.clear();
    gPopups.clear();
    root_ = std::filesystem::path(::testing::TempDir()) / "promotion_thread";
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  std::filesystem::path root_;
};

TEST_F(PromotionThreadTest, TheDownloadDrawsWhatTheEnginesThreadDrawsWhileFramesRun) {
  // The reference: drawn on this thread, as the launch did before.
  const std::filesystem::path eager = root_ / "eager", fetched = root_ / "fetched";
  {
    // Calling fetch directly draws on the calling thread, without a Java part. The promotion is
    // passed to its own fetch, which puts the paths of the written pictures into it.
    PromotionPictures pictures(eager, nullptr);
    javapart::CrossPromotion p = pictures.promotion();
    p.fetch(p);
  }
  std::string warnings;
  std::mutex warnMutex;
  // The callback may run on the download thread, hence its lock. This object is declared outside
  // the block below so that it outlives the Java part that calls its fetch.
  PromotionPictures pictures(fetched, [&](const std::string& line) {
    std::lock_guard<std::mutex> lock(warnMutex);
    warnings += line;
  });
  javapart::JavaPartConfig config;
  config.crossPromotion = pictures.promotion();
  const javapart::CrossPromotion names = javapart::JavaPartConfig::defaultCrossPromotion();
  {
    javapart::JavaPart java(recording(), javapart::Threading::Worker, config);
    java.start();
    // The engine makes, shows and frees nodes and pictures meanwhile.
    for (int frame = 0; frame < 30; ++frame) {
      stage::Sprite* s = stage::Sprite::create(names.buttonPaths[0]);
      s->setPosition(static_cast<float>(frame), 10);
      scene()->addChild(s);
      tickFrames(1);
      s->removeFromParent();
    }
    // Moves the Java part past the configured delay, then waits for its work to finish; without
    // the wait the lists could be read before the hand-over.
    java.advance(config.crossPromotion.delay);
    java.waitIdle();
  }
  EXPECT_EQ(warnings, "");
  std::lock_guard<std::mutex> lock(gMutex);
  // These must stop the test on a mismatch, because the loops below index the names with the
  // positions of the lists.
  ASSERT_EQ(gButtons.size(), names.buttonPaths.size());
  ASSERT_EQ(gPopups.size(), names.popupPaths.size());
  std::vector<std::pair<std::string, std::string>> handed;
  for (size_t i = 0; i < gButtons.size(); ++i) handed.emplace_back(gButtons[i], names.buttonPaths[i]);
  for (size_t i = 0; i < gPopups.size(); ++i) handed.emplace_back(gPopups[i], names.popupPaths[i]);
  for (const auto& [path, name] : handed) {
    EXPECT_EQ(path, (fetched / "promotion" / name).string());
    const std::string made = bytesOf(path), reference = bytesOf(eager / "promotion" / name);
    EXPECT_FALSE(reference.empty()) << name;
    // Compared inside EXPECT_TRUE so that a failure prints the name and not the raw picture bytes.
    EXPECT_TRUE(made == reference) << name << " differs from the picture drawn on the engine's thread";
    EXPECT_FALSE(std::filesystem::exists(path + ".part")) << name;
  }
}

TEST_F(PromotionThreadTest, APictureThatCannotBeWrittenKeepsItsNameAndIsSaidOnce) {
  // The folder's place is taken by a file.
  std::ofstream(root_ / "promotion") << "not a folder";
  std::string warnings;
  PromotionPictures pictures(root_, [&](const std::string& line) { warnings += line; });
  javapart::CrossPromotion p = pictures.promotion();
  p.fetch(p);
  const javapart::CrossPromotion names = javapart::JavaPartConfig::defaultCrossPromotion();
  EXPECT_EQ(p.buttonPaths, names.buttonPaths);
  EXPECT_EQ(p.popupPaths, names.popupPaths);
  // rfind limited to position 0 is a starts-with check: it gives 0 only when the text begins with
  // this message.
  EXPECT_EQ(warnings.rfind("munchmill: no cross-promotion pictures: ", 0), 0u) << warnings;
  // The first newline is also the last character, so exactly one line was said. Empty text would
  // pass this check too, as both sides wrap to the same value, but the one above rules it out.
  EXPECT_EQ(warnings.find('\n'), warnings.size() - 1) << warnings;
}

TEST_F(PromotionThreadTest, APictureAlreadyThereIsHandedOverAsItIs) {
  const javapart::CrossPromotion names = javapart::JavaPartConfig::defaultCrossPromotion();
  std::filesystem::create_directories(root_ / "promotion");
  const std::filesystem::path kept = root_ / "promotion" / names.popupPaths[0];
  // This text is no picture, so drawing over the file would show up in its bytes.
  std::ofstream(kept) << "the player's own";
  PromotionPictures pictures(root_, nullptr);
  javapart::CrossPromotion p = pictures.promotion();
  p.fetch(p);
  EXPECT_EQ(p.popupPaths[0], kept.string());
  EXPECT_EQ(bytesOf(kept), "the player's own");
  // The kept popup doesn't stop the others: the same fetch still draws what is missing, which is
  // what lets the second object below find everything in place.
  EXPECT_TRUE(std::filesystem::exists(root_ / "promotion" / names.buttonPaths[0]));
  // All there now: the files are handed over with no download to run.
  PromotionPictures again(root_, nullptr);
  const javapart::CrossPromotion all = again.promotion();
  // An empty fetch means there is nothing to download, so the paths must already be full ones when
  // promotion() returns.
  EXPECT_FALSE(all.fetch);
  EXPECT_EQ(all.popupPaths[0], kept.string());
  EXPECT_EQ(all.buttonPaths[0], (root_ / "promotion" / names.buttonPaths[0]).string());
}

}  // namespace
}  // namespace host
