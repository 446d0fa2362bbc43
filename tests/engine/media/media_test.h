#pragma once
// The engine fixture with the asset root at assets/ and empty picture caches, plus a scratch
// folder for files a test writes itself.
#include <fstream>
#include <string>

#include "engine/files.h"
#include "engine/sprite.h"
#include "tests/support/engine_test.h"

namespace stage {
namespace test {

class MediaTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    FileUtils::getInstance()->setAssetRoot(MM_ASSET_DIR);
    FileUtils::getInstance()->setSearchPaths({});
    SpriteFrameCache::getInstance()->removeAll();
    TextureCache::getInstance()->removeAllTextures();
    clearMissingPictures();
    char pattern[] = "/tmp/mm-media-XXXXXX";
    if (const char* dir = ::mkdtemp(pattern)) scratch_ = dir;
  }
  void TearDown() override {
    SpriteFrameCache::getInstance()->removeAll();
    TextureCache::getInstance()->removeAllTextures();
    clearMissingPictures();
    FileUtils::getInstance()->setSearchPaths({});
    FileUtils::getInstance()->setAssetRoot(MM_ASSET_DIR);
    std::string cmd = "rm -rf '" + scratch_ + "'";
    if (!scratch_.empty() && std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot remove " << scratch_;
    EngineTest::TearDown();
  }
  // Writes a file under the scratch folder and returns its full path.
  std::string writeFile(const std::string& rel, const std::string& text) {
    std::string path = scratch_ + "/" + rel;
    size_t slash = path.find_last_of('/');
    std::string mk = "mkdir -p '" + path.substr(0, slash) + "'";
    if (std::system(mk.c_str()) != 0) ADD_FAILURE() << "cannot create folder for " << path;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
  }
  // A minimal PNG: signature and header chunk are all the engine reads.
  static std::string pngHeader(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    s += std::string("\0\0\0\x0dIHDR", 8);
    for (uint32_t v : {w, h})
      for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
    s += std::string("\x08\x06\0\0\0", 5);
    s += std::string(4, '\0');  // crc (not checked)
    return s;
  }
  bool logHas(LogLevel level, const std::string& part) const {
    for (const LogLine& l : logLines())
      if (l.level == level && l.text.find(part) != std::string::npos) return true;
    return false;
  }

  std::string scratch_;
};

}  // namespace test
}  // namespace stage
