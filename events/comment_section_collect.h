#pragma once
// The reward for twenty right judgements in the fan comment inbox: 2 to 4 badges, paid by
// "HURRAY" together with the restart of the count, so that a kill or a replacing opener before
// the tap leaves the reward owed to the inbox's next opening, and nothing after it can pay twice.
#include "engine/label.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "ui/popup.h"

class CommentSectionCollect : public PopupBase {
 public:
  // From "HURRAY" to the popup's exit.
  static constexpr float kPayingLock = 2.0f;

  static CommentSectionCollect* create();
  bool init() override;

  // 2, 3 or 4.
  static double DrawReward();

  double Reward = 0;
  bool Paid = false;
  stage::Sprite* Dimmer = nullptr;
  stage::Node* Content = nullptr;
  stage::Sprite* RewardPicture = nullptr;
  stage::Label* AmountLabel = nullptr;
  stage::Sprite* HurrayButton = nullptr;

 private:
  void Collect();
};
