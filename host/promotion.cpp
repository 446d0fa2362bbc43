#include "host/promotion.h"

#include <string>
#include <system_error>
#include <vector>

#include "engine/node.h"
#include "engine/render.h"
#include "engine/sprite.h"

namespace host {
namespace {

// Sizes in pixels: the button is small on the title's corner; the popup picture is the Java
// part's own home-screen popup.
const stage::Size kButton(130, 100);
const stage::Size kPopup(480, 640);

// The engine's own placeholder look of a missing picture of that name and size: its colour, a
// darker border and its name.
stage::Image placeholder(const std::string& name, stage::Size size) {
  stage::Texture2D* missing = stage::TextureCache::getInstance()->addImage(name, size);
  stage::Sprite* sprite = stage::Sprite::createWithTexture(missing);
  sprite->setPosition(size.width / 2, size.height / 2);
  stage::Node* root = stage::Node::create();
  root->addChild(sprite);
  stage::Renderer renderer;
  renderer.setThreads(1);
  renderer.setClearColor(stage::Color4B(0, 0, 0, 0));
  stage::Image image(static_cast<int>(size.width), static_cast<int>(size.height));
  renderer.render(root, size, image);
  return image;
}

void placeInto(std::vector<std::string>& names, const std::filesystem::path& dir, stage::Size size,
               std::ostream& err, bool& warned) {
  for (std::string& name : names) {
    const std::filesystem::path file = dir / name;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
      std::string why;
      // Written at a new save's launch and only read back: written fast.
      if (!stage::writePng(placeholder(name, size), file.string(), &why, stage::PngWrite::Fast)) {
        if (!warned) err << "munchmill: no cross-promotion pictures: " << why << "\n";
        warned = true;
        continue;
      }
    }
    name = file.string();
  }
}

}  // namespace

javapart::CrossPromotion promotionWithPictures(const std::filesystem::path& saveDir, std::ostream& err) {
  javapart::CrossPromotion promotion = javapart::JavaPartConfig::defaultCrossPromotion();
  const std::filesystem::path dir = saveDir / "promotion";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  bool warned = false;
  placeInto(promotion.buttonPaths, dir, kButton, err, warned);
  placeInto(promotion.popupPaths, dir, kPopup, err, warned);
  return promotion;
}

}  // namespace host
