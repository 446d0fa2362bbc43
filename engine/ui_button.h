#pragma once
// The UI kit's button: normal, pressed and disabled pictures (files or cached frames) and an
// optional title label. Anchor (0.5, 0.5); content size = the normal picture's. It shows the
// pressed picture while held, and sends BEGAN, MOVED, then ENDED when released inside its box or
// CANCELED otherwise. Touch is enabled from creation.
//
// The pictures are not children: the renderer draws getCurrentRenderer() in the button's place,
// under its children. The title label is a child (so text searches find it).
#include <string>

#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/ui_widget.h"

namespace stage {
namespace ui {

class Button : public Widget {
 public:
  static Button* create();
  static Button* create(const std::string& normal, const std::string& pressed = "",
                        const std::string& disabled = "",
                        TextureResType type = TextureResType::LOCAL);
  Button();
  ~Button() override;
  bool init() override;
  virtual bool init(const std::string& normal, const std::string& pressed,
                    const std::string& disabled, TextureResType type);

  // An empty name leaves that picture as it is; a missing pressed or disabled picture falls back to
  // the normal one. Pictures not found are recorded as missing.
  void loadTextures(const std::string& normal, const std::string& pressed,
                    const std::string& disabled, TextureResType type = TextureResType::LOCAL);
  void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
  void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
  void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

  Sprite* getRendererNormal() const { return normal_; }
  Sprite* getRendererClicked() const { return pressed_; }
  Sprite* getRendererDisabled() const { return disabled_; }
  // The picture shown now (normal, pressed while held, disabled when disabled).
  Sprite* getCurrentRenderer() const;
  // Its picture name, for dumps.
  const std::string& getCurrentPictureName() const;

  // The title: a label child centred on the button, made on first use.
  void setTitleText(const std::string& text);
  std::string getTitleText() const;
  void setTitleColor(const Color3B& c);
  Color3B getTitleColor() const;
  void setTitleFontSize(float size);
  float getTitleFontSize() const;
  void setTitleFontName(const std::string& name);  // a .ttf name uses that file, else a system font
  const std::string& getTitleFontName() const { return titleFont_; }
  // Replaces the title label (the old one is removed).
  void setTitleLabel(Label* label);
  Label* getTitleLabel() const { return title_; }
  Label* getTitleRenderer() const { return title_; }

  // A held button grows by the zoom scale (off by default).
  void setPressedActionEnabled(bool enabled) { zoomOnPress_ = enabled; }
  bool isPressedActionEnabled() const { return zoomOnPress_; }
  void setZoomScale(float s) { zoomScale_ = s; }
  float getZoomScale() const { return zoomScale_; }

  void setContentSize(const Size& s) override;
  void setColor(const Color3B& c) override;
  void setOpacity(uint8_t o) override;

 protected:
  void onPressStateChangedToNormal() override;
  void onPressStateChangedToPressed() override;
  void onPressStateChangedToDisabled() override;
  void loadInto(Sprite*& slot, const std::string& name, TextureResType type);
  void ensureTitle();
  void layoutTitle();

  Sprite* normal_ = nullptr;    // retained, not children
  Sprite* pressed_ = nullptr;
  Sprite* disabled_ = nullptr;
  bool pressedLoaded_ = false, disabledLoaded_ = false;
  Label* title_ = nullptr;      // a child
  std::string titleFont_;
  float titleSize_ = 14;
  bool zoomOnPress_ = false;
  float zoomScale_ = 0.1f;
  float scaleBeforePress_ = 1;
  bool zoomed_ = false;
};

}  // namespace ui
}  // namespace stage
