#pragma once
// The round iris transition: the old scene closes behind an iris, the scenes swap while it is
// shut, and it opens on the new scene.
#include "engine/base.h"
#include "engine/director.h"

class TransitionRoundFade : public stage::TransitionScene {
 public:
  // Tag of the iris picture while the transition runs.
  static constexpr int kIrisTag = static_cast<int>(0xFADEFADE);
  // The iris picture; at scale 17 its opening covers the whole window.
  static const char* const kIrisPicture;

  static TransitionRoundFade* create(float t, stage::Scene* incoming);
  static TransitionRoundFade* create(float t, stage::Scene* incoming, const stage::Color3B& color);

  ~TransitionRoundFade() override;
  void onEnter() override;
  void onExit() override;
  bool initWithDuration(float t, stage::Scene* incoming, const stage::Color3B& color);
  bool initWithDuration(float t, stage::Scene* incoming);

 protected:
  stage::Color4B color_{0, 0, 0, 0};  // kept, not drawn
};
