/*
 * Covers the loading of sprite sheets at launch and the parsing of key=value configuration text.
 * The sheet test writes four small plists into an assets folder, points the launch options at it
 * and asks the frame cache what arrived. The configuration tests feed text to AppConfig, whose
 * values are static and shared, so each ends with clear() to leave nothing to later tests.
 */
#include <filesystem>
#include <fstream>

#include "engine/sprite.h"
#include "tests/app/launch_fixture.h"

namespace {

// Builds a plist of two 8 by 8 frames, Shared.png and the caller's own name, both at the given x.
// Sheet 3 gets x 30, so the x of a shared frame tells which sheet it came from.
std::string sheet(int x, const std::string& own) {
  auto frame = [x](const std::string& name) {
    return "<key>" + name + "</key><dict><key>frame</key><string>{{" + std::to_string(x) +
           ",0},{8,8}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
           "<key>sourceSize</key><string>{8,8}</string></dict>";
  };
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" +
         frame("Shared.png") + frame(own) +
         "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key>"
         "<string>{64,64}</string></dict></dict></plist>\n";
}

}  // namespace

TEST_F(LaunchTest, TheFourProductSheetsLoadInOrder) {
  std::string assets = dir_ + "/assets";
  std::filesystem::create_directories(assets);
  for (int i = 1; i <= 4; ++i) {
    std::ofstream(assets + "/Munchmill-" + std::to_string(i) + ".plist") << sheet(i * 10, "Own" + std::to_string(i) + ".png");
  }
  // Must be set before launch(), which loads the sheets from this root.
  options_.assetRoot = assets;
  ASSERT_TRUE(launch());
  ASSERT_EQ(frameCache, stage::SpriteFrameCache::getInstance());
  for (int i = 1; i <= 4; ++i) {
    EXPECT_TRUE(frameCache->isSpriteFramesWithFileLoaded("Munchmill-" + std::to_string(i) + ".plist")) << i;
    EXPECT_TRUE(frameCache->hasSpriteFrame("Own" + std::to_string(i) + ".png")) << i;
  }
  // A name in every sheet keeps the frame of the last one loaded.
  stage::SpriteFrame* shared = frameCache->getSpriteFrameByName("Shared.png");
  ASSERT_NE(shared, nullptr);
  EXPECT_FLOAT_EQ(shared->getRect().origin.x, 40);
}

TEST(AppConfig, ParsesKeyValueLines) {
  AppConfig::loadFromString(
      "# a comment\n"
      "\n"
      "  leaderboard_id   =  board one  \n"
      "analytics_tracking_id=UA-1\n"
      "no equals sign here\n"
      "=no key\n"
      "store_url = https://example.org/app?id=1&x=2\n"
      "leaderboard_id = board two\r\n"
      "empty =\n");
  // The key stands in the text twice: the later line wins, and its carriage return is dropped.
  EXPECT_EQ(AppConfig::leaderboardId(), "board two");
  EXPECT_EQ(AppConfig::trackingId(), "UA-1");
  // Only the first equals sign splits a line, so those of the query stay in the value.
  EXPECT_EQ(AppConfig::get("store_url"), "https://example.org/app?id=1&x=2");
  EXPECT_EQ(AppConfig::get("empty"), "");
  EXPECT_EQ(AppConfig::get("no equals sign here"), "");
  EXPECT_EQ(AppConfig::get("missing"), "");
  // A file that cannot be opened still empties the values: the id read above is gone afterwards.
  AppConfig::load("/nonexistent/dir/munchmill.conf");
  EXPECT_EQ(AppConfig::leaderboardId(), "");
  AppConfig::clear();
}

TEST(AppConfig, TextureKeyIsFourUnsigned32BitNumbers) {
  struct Row {
    const char* value;
    bool ok;
    std::array<uint32_t, 4> key;
  };
  // Four numbers parted by spaces or commas, decimal or with 0x in either case. 010 is ten, not
  // octal eight. 4294967295 is the largest that fits and one more is refused, as are a sign, a
  // trailing letter, a bare 0x and three or five numbers.
  const Row rows[] = {
      {"1 2 3 4", true, {1, 2, 3, 4}},
      {"0x10,0X20, 30 ,4294967295", true, {16, 32, 30, 4294967295u}},
      {"010 0 0 0", true, {10, 0, 0, 0}},
      {"", false, {}},
      {"1 2 3", false, {}},
      {"1 2 3 4 5", false, {}},
      {"1 2 3 4294967296", false, {}},
      {"-1 2 3 4", false, {}},
      {"0x-1 2 3 4", false, {}},
      {"1 2 3 4x", false, {}},
      {"0x 2 3 4", false, {}},
      {"secret words here now", false, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    AppConfig::loadFromString(std::string("texture_key = ") + row.value + "\n");
    auto key = AppConfig::textureKey();
    EXPECT_EQ(key.has_value(), row.ok);
    if (row.ok && key) {
      EXPECT_EQ(*key, row.key);
    }
  }
  AppConfig::clear();
}
