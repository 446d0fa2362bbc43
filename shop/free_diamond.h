#pragma once
// The purchase shop's free-offer question: watch a rewarded video for the row's reward, or not.
// It asks for nothing itself: its watch button hands over to what the shop gave it.
#include <functional>

#include "engine/sprite.h"
#include "ui/popup.h"

class FreeDiamond : public PopupBase {
 public:
  static FreeDiamond* create();
  static stage::Scene* createScene();
  ~FreeDiamond() override;
  bool init() override;

  // The badge offer's icon; title and question stay.
  void ChangeIcon();
  // Run 0.4 s after "Watch Ad To Collect"; without one the button does nothing.
  void OnWatch(std::function<void()> watch) { watch_ = std::move(watch); }

  stage::Sprite* CloseButton = nullptr;
  stage::Sprite* CurrencyIcon = nullptr;
  stage::Sprite* WatchButton = nullptr;
  stage::Sprite* NotNowButton = nullptr;

 private:
  std::function<void()> watch_;
};
