/*
 * Holds the shipped asset folder to what the engine's loaders make of it: property lists, sprite
 * sheets, particle systems and font aliases. Directory listings and the two tab-separated tables
 * are read straight from MM_ASSET_DIR, while property lists go through FileUtils by bare name, as
 * a game would ask for them. The picture table is the measure for the sheets: its names and the
 * frames in the cache must match in number and by name. Loops put the file or picture at fault
 * into the failure message, since one test covers many assets.
 */
#include <dirent.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/label.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "tests/engine/media/media_test.h"

namespace stage {
namespace test {
namespace {

// A folder that cannot be opened gives an empty list, so a caller must check the count or its loop
// passes without testing anything.
std::vector<std::string> assetFiles(const std::string& suffix) {
  std::vector<std::string> out;
  if (DIR* d = ::opendir(MM_ASSET_DIR)) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      // The name must be longer than the suffix, which also keeps the subtraction from wrapping:
      // "a.plist" has 7 characters against 6 and is compared from position 1, while a bare
      // ".plist" is left out.
      if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0) out.push_back(n);
    }
    ::closedir(d);
  }
  // readdir promises no order; sorting makes failures come out in the same order on each machine.
  std::sort(out.begin(), out.end());
  return out;
}

// The names of the picture table, in order.
std::vector<std::string> pictureNames() {
  std::ifstream in(std::string(MM_ASSET_DIR) + "/pictures.tsv");
  std::vector<std::string> names;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // A line without a tab is taken whole, because find then gives npos as the length.
    names.push_back(line.substr(0, line.find('\t')));
  }
  return names;
}

class Assets : public MediaTest {};

TEST_F(Assets, EveryPropertyListParses) {
  std::vector<std::string> files = assetFiles(".plist");
  ASSERT_GE(files.size(), 13u);
  for (const std::string& f : files) {
    std::string text = FileUtils::getInstance()->getStringFromFile(f);
    PlistResult r = parsePlist(text);
    EXPECT_TRUE(r.ok) << f << ": " << r.error;
    EXPECT_EQ(r.root.getType(), Value::Type::MAP) << f;
  }
  // The loop above accepts an empty dictionary; this one must have entries.
  EXPECT_FALSE(FileUtils::getInstance()->getValueMapFromFile("MultiLanguage.plist").empty());
}

TEST_F(Assets, TheFourSheetsHoldEveryPictureOfTheTable) {
  SpriteFrameCache* cache = SpriteFrameCache::getInstance();
  // Earlier log lines are dropped so that what is checked below comes from loading the sheets.
  clearLog();
  for (int i = 1; i <= 4; ++i) cache->addSpriteFramesWithFile("Munchmill-" + std::to_string(i) + ".plist");
  EXPECT_TRUE(logLines().empty()) << logTexts()[0];
  std::vector<std::string> names = pictureNames();
  ASSERT_FALSE(names.empty());
  // Equal counts, with every table name found below, leave no room for an extra frame in the
  // sheets. A name listed twice adds two to the table but one to the cache.
  EXPECT_EQ(cache->getFrameCount(), names.size()) << "a name is listed twice, or a sheet is stale: build to rewrite them";
  for (const std::string& n : names) {
    SpriteFrame* f = cache->getSpriteFrameByName(n);
    ASSERT_NE(f, nullptr) << n << " is in pictures.tsv but not in the sheets: build to rewrite them";
    EXPECT_GT(f->getOriginalSize().width, 0) << n;
    Sprite* s = Sprite::createWithSpriteFrameName(n);
    EXPECT_EQ(s->getContentSize(), f->getOriginalSize()) << n;
  }
  EXPECT_TRUE(missingPictures().empty());
}

// Two frames are apart if they are clear of each other on either axis. Sharing an edge is allowed:
// one ending at x 30 and one starting at x 30 pass, since 30 <= 30.
TEST_F(Assets, FramesOfOneSheetDoNotOverlap) {
  for (int i = 1; i <= 4; ++i) {
    std::string name = "Munchmill-" + std::to_string(i) + ".plist";
    SheetData sheet;
    std::string error;
    ASSERT_TRUE(readSpriteSheet(FileUtils::getInstance()->getValueMapFromFile(name), name, sheet, &error)) << name;
    EXPECT_EQ(error, "") << name;
    EXPECT_EQ(sheet.textureFileName, "Munchmill-" + std::to_string(i) + ".png");
    for (size_t a = 0; a < sheet.frames.size(); ++a) {
      const Rect& r = sheet.frames[a].rect;
      EXPECT_LE(r.getMaxX(), sheet.textureSize.width) << sheet.frames[a].name;
      EXPECT_LE(r.getMaxY(), sheet.textureSize.height) << sheet.frames[a].name;
      for (size_t b = a + 1; b < sheet.frames.size(); ++b) {
        const Rect& o = sheet.frames[b].rect;
        bool apart = r.getMaxX() <= o.getMinX() || o.getMaxX() <= r.getMinX() || r.getMaxY() <= o.getMinY() ||
                     o.getMaxY() <= r.getMinY();
        EXPECT_TRUE(apart) << sheet.frames[a].name << " overlaps " << sheet.frames[b].name;
      }
    }
  }
}

TEST_F(Assets, ParticleFilesDescribeBurstsOrTrails) {
  struct Expect {
    const char* file;
    bool endless;
  };
  for (const Expect& e : {Expect{"CoinGenParticleRound.plist", false}, Expect{"CoinGenParticle.plist", false},
                          Expect{"CoinGenTail.plist", true}, Expect{"DimondFallenParticle.plist", false},
                          Expect{"CoupnFallenParticle.plist", false}, Expect{"RisetofameParticle.plist", false},
                          Expect{"PrestigeFallenParticle.plist", false}, Expect{"CoinFallenParticle.plist", false}}) {
    ValueMap d = FileUtils::getInstance()->getValueMapFromFile(e.file);
    for (const char* key : {"duration", "emissionRate", "particleLifespan", "maxParticles"})
      EXPECT_EQ(d.count(key), 1u) << e.file << " lacks " << key;
    ParticleSystemQuad* p = ParticleSystemQuad::create(e.file);
    EXPECT_EQ(p->getDuration() == ParticleSystem::DURATION_INFINITY, e.endless) << e.file;
    EXPECT_GT(p->getTotalParticles(), 0) << e.file;
    // Rate times life is about how many particles are alive at once: 10 a second living 0.5
    // seconds gives 5. At 1 or below there would hardly be an effect to see.
    EXPECT_GT(p->getEmissionRate() * p->getLife(), 1) << e.file;
    if (!e.endless) {
      // A burst finishes: it can be removed once done.
      Ref<ParticleSystemQuad> keep(p);
      scene()->addChild(p);
      p->setAutoRemoveOnFinish(true);
      // The last particle may be born as emission ends and live its longest, so the wait adds all
      // three times and a little slack: 0.5, 1 and 0.25 seconds make 1.85. The reference held
      // above lets the parent be read after the scene has dropped the system.
      advance(p->getDuration() + p->getLife() + p->getLifeVar() + 0.1);
      EXPECT_EQ(p->getParent(), nullptr) << e.file;
    }
  }
}

TEST_F(Assets, FontAliasesNameExistingFonts) {
  std::ifstream in(std::string(MM_ASSET_DIR) + "/fonts.tsv");
  std::string line;
  int entries = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // The path is what follows the first tab and is opened as written, not looked up through
    // FileUtils.
    std::string file = line.substr(line.find('\t') + 1);
    EXPECT_TRUE(std::ifstream(file).good()) << file;
    ++entries;
  }
  EXPECT_GE(entries, 3);
  EXPECT_GT(fontMetrics(resolveFontFile("ARLRDBD.TTF", false), 40).lineHeight, 0);
}

}  // namespace
}  // namespace test
}  // namespace stage
