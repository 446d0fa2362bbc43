#pragma once
// The end of a contest round, on the race. A win pays the round's diamonds and badges as it is
// shown and offers the next round; a loss offers only to leave.
#include <functional>

#include "engine/sprite.h"
#include "ui/popup.h"

class ContestResult : public PopupBase {
 public:
  // The buttons ignore taps for this long after the result is shown.
  static constexpr float kLockSeconds = 0.8f;

  static ContestResult* create();
  bool init() override;

  // What its buttons do, handed over by the race: leave the contest, or play the next round.
  void SetSteps(std::function<void()> leave, std::function<void()> nextRound);
  // Builds the win or loss content and pays a win.
  void CreateResultWith(bool won);

  bool Won = false;
  stage::Sprite* Background = nullptr;  // the input lock
  stage::Sprite* LeftButton = nullptr;  // "Quit" or "Exit"
  stage::Sprite* NextButton = nullptr;  // on a win only

 private:
  stage::Node* content_ = nullptr;
  std::function<void()> leave_, next_;
};
