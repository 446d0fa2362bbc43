#pragma once
// A progress timer shows part of a sprite: a bar growing from a midpoint, or a radial sweep
// clockwise from twelve o'clock around the midpoint. The sprite is held, not a child; the timer's
// content size is the sprite's. Anchor (0.5, 0.5).
#include "engine/actions.h"
#include "engine/node.h"

namespace stage {

class Sprite;

class ProgressTimer : public Node {
 public:
  enum class Type { RADIAL, BAR };

  static ProgressTimer* create(Sprite* sprite);
  ProgressTimer();
  ~ProgressTimer() override;

  void setSprite(Sprite* sprite);
  Sprite* getSprite() const { freshen(); return sprite_; }
  void setType(Type t) { type_ = t; }
  Type getType() const { return type_; }
  // 0..100, clamped.
  void setPercentage(float p);
  float getPercentage() const { freshen(); return percentage_; }
  // Bar: where the bar grows from, (0, 0) lower left .. (1, 1) upper right. Radial: the centre.
  void setMidpoint(const Vec2& m);
  const Vec2& getMidpoint() const { return midpoint_; }
  // Bar: how much each axis follows the percentage (0: always full, 1: grows fully), 0..1 each.
  void setBarChangeRate(const Vec2& r);
  const Vec2& getBarChangeRate() const { return changeRate_; }
  // Radial: sweep counter-clockwise instead.
  void setReverseDirection(bool r) { reverse_ = r; }
  bool isReverseDirection() const { return reverse_; }

  // --- what is shown, for the renderer ---
  // Bar: the shown part of the content box, in node space.
  Rect getBarRect() const;
  // Radial: the centre in node space and the swept angle (degrees from twelve o'clock, clockwise;
  // negative when reversed).
  Vec2 getRadialCentre() const;
  float getRadialSweep() const;

  void setColor(const Color3B& c) override;
  void setOpacity(uint8_t o) override;

 private:
  Sprite* sprite_ = nullptr;  // retained
  Type type_ = Type::RADIAL;
  float percentage_ = 0;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 changeRate_{1, 1};
  bool reverse_ = false;
};

// Moves a progress timer's percentage to a value over a duration (from where it is at the start).
class ProgressTo : public ActionInterval {
 public:
  static ProgressTo* create(float duration, float percent);
  bool pureTween() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ProgressTo* clone() const override;

 private:
  float from_ = 0, to_ = 0;
};

class ProgressFromTo : public ActionInterval {
 public:
  static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
  bool pureTween() const override;
  void update(float t) override;
  ProgressFromTo* clone() const override;
  ProgressFromTo* reverse() const override;

 private:
  float from_ = 0, to_ = 0;
};

}  // namespace stage
