#pragma once
// Steps for action sequences that the engine does not offer: a delayed picture swap, a tag change
// and z-order changes.
#include <string>

#include "engine/actions.h"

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
  bool swapped_ = false;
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
