#include "host/promotion.h"

#include <memory>
#include <system_error>
#include <utility>

#include "engine/render.h"
#include "engine/sprite.h"

namespace host {
namespace {

// Sizes in pixels: the button is small on the title's corner; the popup picture is the Java
// part's own home-screen popup.
const stage::Size kButton(130, 100);
const stage::Size kPopup(480, 640);

// The engine's own placeholder look of a missing picture of that name and size: its colour, a
// darker border and its name. Node creation and the autorelease pool belong to the engine's
// thread, so the scene is made there in full, its sprite's frame included.
stage::Node* placeholderScene(const std::string& name, stage::Size size) {
  stage::Texture2D* missing = stage::TextureCache::getInstance()->addImage(name, size);
  stage::Sprite* sprite = stage::Sprite::createWithTexture(missing);
  sprite->setPosition(size.width / 2, size.height / 2);
  sprite->getSpriteFrame();
  stage::Node* root = stage::Node::create();
  root->addChild(sprite);
  return root;
}

}  // namespace

PromotionPictures::PromotionPictures(const std::filesystem::path& saveDir,
                                     std::function<void(const std::string&)> warn)
    : dir_(saveDir / "promotion"), warn_(std::move(warn)) {
  const javapart::CrossPromotion promotion = javapart::JavaPartConfig::defaultCrossPromotion();
  auto plan = [this](const std::vector<std::string>& names, stage::Size size, std::vector<Picture>& out) {
    for (const std::string& name : names) {
      Picture p{dir_ / name, size, {}};
      std::error_code ec;
      if (!std::filesystem::exists(p.file, ec)) p.scene = placeholderScene(name, size);
      out.push_back(std::move(p));
    }
  };
  plan(promotion.buttonPaths, kButton, buttons_);
  plan(promotion.popupPaths, kPopup, popups_);
}

javapart::CrossPromotion PromotionPictures::promotion() {
  javapart::CrossPromotion promotion = javapart::JavaPartConfig::defaultCrossPromotion();
  bool toDraw = false;
  for (const std::vector<Picture>* pictures : {&buttons_, &popups_})
    for (const Picture& p : *pictures) toDraw = toDraw || p.scene;
  // With every picture there already, there is nothing to download and no thread to start.
  if (toDraw) promotion.fetch = [this](javapart::CrossPromotion& p) { fetch(p); };
  else fetch(promotion);
  return promotion;
}

// On the download's thread: touches only its own renderer and the scenes, which nothing else uses.
void PromotionPictures::fetch(javapart::CrossPromotion& promotion) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  bool warned = false;
  std::unique_ptr<stage::Renderer> renderer;  // made for the first picture to draw: most launches have none
  auto place = [&](std::vector<std::string>& names, const std::vector<Picture>& pictures) {
    for (size_t i = 0; i < names.size() && i < pictures.size(); ++i) {
      const Picture& p = pictures[i];
      if (p.scene) {
        if (!renderer) {
          renderer = std::make_unique<stage::Renderer>();
          renderer->setThreads(1);
          renderer->setClearColor(stage::Color4B(0, 0, 0, 0));
        }
        stage::Image image(static_cast<int>(p.size.width), static_cast<int>(p.size.height));
        renderer->render(p.scene.get(), p.size, image);
        // Written under another name and renamed: a kill meanwhile never leaves half a picture
        // that the next launch would take as made. Only read back, so written fast.
        const std::string part = p.file.string() + ".part";
        std::string why;
        bool made = stage::writePng(image, part, &why, stage::PngWrite::Fast);
        if (made) {
          std::filesystem::rename(part, p.file, ec);
          made = !ec;
          if (ec) why = p.file.string() + ": " + ec.message();
        }
        if (!made) {
          std::filesystem::remove(part, ec);
          if (!warned && warn_) warn_("munchmill: no cross-promotion pictures: " + why + "\n");
          warned = true;
          continue;
        }
      }
      names[i] = p.file.string();
    }
  };
  place(promotion.buttonPaths, buttons_);
  place(promotion.popupPaths, popups_);
}

}  // namespace host
