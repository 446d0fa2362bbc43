#pragma once
// Steps for action sequences that the engine does not offer (a delayed picture swap, a tag change,
// z-order changes) and a sprite whose colours turn around the grey axis by a hue angle.
#include <array>
#include <cstdint>
#include <string>
#include <typeinfo>

#include "engine/actions.h"
#include "engine/sprite.h"

// Swaps the target sprite's picture to name d seconds after the step starts; the step lasts d, so
// the sequence's next step starts with the swap. The image file of that name wins over a cached
// frame of that name.
class ImageChange : public stage::ActionInterval {
 public:
  static ImageChange* create(const std::string& name, float d);
  static ImageChange* create(const std::string& name);
  void startWithTarget(stage::Node* target) override;
  void update(float t) override;
  void stop() override;
  ImageChange* clone() const override;

 protected:
  std::string name_;
  float delay_ = 0;
  // Retained, and kept from one start to the next while what it came from stays: the file's
  // picture while the texture cache gives the same texture, the cached frame while the frame
  // cache's version stays.
  void keep(stage::SpriteFrame* frame, bool fromFile, uint64_t version);
  stage::SpriteFrame* frame_ = nullptr;
  bool fromFile_ = false;
  uint64_t framesVersion_ = 0;
  bool swapped_ = false;
  const stage::Node* castOf_ = nullptr;
  const std::type_info* castKind_ = nullptr;
  stage::Sprite* sprite_ = nullptr;

 public:
  ~ImageChange() override;
};

// Sets the target's tag in the tick the step starts.
class TagChange : public stage::ActionInterval {
 public:
  static TagChange* create(const unsigned& tag);
  void startWithTarget(stage::Node* target) override;
  TagChange* clone() const override;

 protected:
  unsigned tag_value_ = 0;
};

// Sets the target's local z-order in the tick the step starts.
class ZorderLocal : public stage::ActionInterval {
 public:
  static ZorderLocal* create(const unsigned& z);
  void startWithTarget(stage::Node* target) override;
  ZorderLocal* clone() const override;

 protected:
  unsigned z_ = 0;
};

// Sets the target's global z-order in the tick the step starts.
class ZorderGlobal : public stage::ActionInterval {
 public:
  static ZorderGlobal* create(const unsigned& z);
  void startWithTarget(stage::Node* target) override;
  ZorderGlobal* clone() const override;

 protected:
  unsigned z_ = 0;
};

// A sprite drawn through the "hue_program" shader: RGB = u_hue x texture RGB, alpha = texture
// alpha x u_alpha, with u_hue the hue rotation premultiplied by the displayed opacity.
class SpriteWithHue : public stage::Sprite {
 public:
  static constexpr const char* kProgramName = "hue_program";

  static SpriteWithHue* create(const std::string& file);
  static SpriteWithHue* createWithSpriteFrameName(const std::string& name);
  static SpriteWithHue* createWithSpriteFrame(stage::SpriteFrame* frame);
  static SpriteWithHue* createWithTexture(stage::Texture2D* texture);
  static SpriteWithHue* createWithTexture(stage::Texture2D* texture, const stage::Rect& rect,
                                          bool rotated = false);

  ~SpriteWithHue() override;
  void updateColor() override;
  bool initWithFile(const std::string& file) override;
  bool initWithTexture(stage::Texture2D* texture, const stage::Rect& rect, bool rotated) override;
  bool initWithSpriteFrameName(const std::string& name) override;
  bool initWithSpriteFrame(stage::SpriteFrame* frame) override;

  // Radians; recomputes the colour matrix.
  void setHue(float h);
  float getHue() const {
    freshen();
    return hue_;
  }
  // Row after row, as handed to the shader.
  const std::array<float, 9>& getColorMatrix() const {
    freshen();
    return matrix_;
  }
  // The rotation of colour space by h around the grey axis, without luminance correction.
  static std::array<float, 9> hueMatrix(float h);
  // The fragment stage of the hue program.
  static const char* const kFragmentSource;

 protected:
  void setupHue();
  void updateMatrix();

  float hue_ = 0;
  std::array<float, 9> matrix_{1, 0, 0, 0, 1, 0, 0, 0, 1};
  // hueMatrix of the hue, bit for bit, before the opacity.
  std::array<float, 9> turn_{};
  uint32_t turnHueBits_ = 0;
  bool turnMade_ = false;
};
