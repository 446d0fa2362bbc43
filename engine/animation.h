#pragma once
// Frame animations: a list of sprite frames, each shown for its delay units times the delay per
// unit, played by the Animate action on a sprite.
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/actions.h"
#include "engine/object.h"

namespace stage {

class SpriteFrame;
class Sprite;

class AnimationFrame : public Object {
 public:
  static AnimationFrame* create(SpriteFrame* frame, float delayUnits = 1);
  ~AnimationFrame() override;
  SpriteFrame* getSpriteFrame() const { return frame_; }
  float getDelayUnits() const { return delayUnits_; }
  void setDelayUnits(float u) { delayUnits_ = u; }

 private:
  SpriteFrame* frame_ = nullptr;  // retained
  float delayUnits_ = 1;
};

class Animation : public Object {
 public:
  static Animation* create();
  static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                           float delayPerUnit = 0, unsigned loops = 1);
  ~Animation() override;

  // Appends a frame of one delay unit.
  void addSpriteFrame(SpriteFrame* frame);
  // Appends the whole picture of an image file (a missing file is recorded as a missing picture).
  void addSpriteFrameWithFile(const std::string& file);
  void addAnimationFrame(AnimationFrame* frame);
  const std::vector<AnimationFrame*>& getFrames() const { return frames_; }

  void setDelayPerUnit(float d) { delayPerUnit_ = d; }
  float getDelayPerUnit() const { return delayPerUnit_; }
  float getTotalDelayUnits() const;
  // One pass: total delay units times the delay per unit.
  float getDuration() const { return getTotalDelayUnits() * delayPerUnit_; }
  // Passes played by one Animate (at least 1).
  void setLoops(unsigned loops) { loops_ = loops == 0 ? 1 : loops; }
  unsigned getLoops() const { return loops_; }
  // Whether the sprite gets back the frame it showed before, when the Animate ends or is stopped.
  void setRestoreOriginalFrame(bool r) { restoreOriginalFrame_ = r; }
  bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
  Animation* clone() const;

 private:
  std::vector<AnimationFrame*> frames_;  // retained
  float delayPerUnit_ = 0;
  unsigned loops_ = 1;
  bool restoreOriginalFrame_ = false;
};

// Shows the animation's frames on its target sprite; lasts loops x the animation's duration.
// Frame i is shown from the start of its slot; the last frame stays when the action ends (unless
// the animation restores the original frame). On a target that is not a sprite it does nothing.
//
// Between two frame changes its steps would only move its clock on, so it waits unstepped (see
// Action::waiting) until the step that may show another frame; a kind derived from it may act in
// its update and is stepped in every frame.
class Animate : public ActionInterval {
 public:
  static Animate* create(Animation* animation);
  // For derived kinds: plays the animation (retained), as create does.
  bool initWithAnimation(Animation* animation);
  ~Animate() override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  bool waiting(Waiting& w) const override;
  // Nothing it drives changes while it waits.
  void applyWaited() override {}
  Animate* clone() const override;
  Animate* reverse() const override;
  Animation* getAnimation() const { return animation_; }
  // Index of the frame shown last, -1 before the first.
  int getCurrentFrameIndex() const { return current_; }

  // Whether animations wait between their frame changes (the default); off, every one is stepped
  // in every frame, as a reference for what waiting must leave unchanged.
  static void setFramesWait(bool on);
  // Updates made by every Animate on this thread, to see how often animations are stepped.
  static uint64_t updatesMade();

 private:
  // The target as a sprite. Every frame asks, so the answer is kept for the target and its kind
  // (a node being destroyed is a plain node by then; stop() asks afresh).
  Sprite* targetSprite();
  // The frame whose slot contains the time within a pass.
  int frameAt(float passT) const;

  Animation* animation_ = nullptr;  // retained
  std::vector<float> splitTimes_;   // start of each frame within one pass, 0..1
  bool ordered_ = true;             // the starts never go down
  int current_ = -1;
  unsigned executedLoops_ = 0;
  SpriteFrame* original_ = nullptr;  // retained while running, when restoring
  const Node* castOf_ = nullptr;
  const std::type_info* castKind_ = nullptr;
  Sprite* sprite_ = nullptr;
};

}  // namespace stage
