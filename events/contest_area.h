#pragma once
// The chef contest's race: the player's chef against a rival whose bar runs down by itself in a
// time set by the round, the player's by tapping. The first bar to empty decides the round, which
// the result popup (a child of the race) then shows and pays. Giving up leaves without a result.
#include <string>

#include "engine/label.h"
#include "engine/node.h"
#include "engine/progress_timer.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "ui/popup.h"

class ContestArea : public PopupBase {
 public:
  static constexpr int kRaceZ = 2100;
  static constexpr int kResultZ = 100;
  static constexpr int kResultTag = 999;
  // From the screen's creation to the race's start (the big VS and the "Start" text).
  static constexpr float kStartAfter = 3.1f;
  // The player bar runs down by itself over this long until the first counted tap.
  static constexpr float kPlayerBarSeconds = 12;
  static constexpr float kTapDamage = 1.5f;    // percentage points of the player bar per tap
  static constexpr float kFeverPerTap = 2.8f;  // percentage points of the fever bar per tap

  static ContestArea* create();
  bool init() override;

  // The race for the stored round and rewards, on parent at z 2100 with tag 2121; with a floor
  // its leaving calls the floor's closing hook.
  static ContestArea* OpenOn(stage::Node* parent, FloorHub* floor);

  // Seconds the rival's bar takes to empty in round r; 0 or less from round 12 on.
  static float RivalTime(int round);

  void StartEffect();
  void StartContest();
  // One counted tap.
  void IncreseLowerProgess();
  // The fever bar drains once tapping has stopped.
  void DecreseLowerProgress();
  // Ends the round and opens the result; only the first call acts.
  void TimeToResult(bool won);
  // The floating "+amount" over a tap; it is only shown, nothing is credited.
  void PrintMsgOnTap(stage::Node* parent, const stage::Vec2& point, double amount);
  void showThinkingPopup();
  void CreateGiveUpPopup();
  void ShowGiveUp();
  void HideGiveUp();

  // What the result's buttons do: leave the contest, or play the next round on a new race.
  void Leave();
  void NextRound();

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  int Round = 1;
  double R = 0;  // the target both numbers start from
  double PlayerNumber = 0;
  double RivalNumber = 0;
  bool Running = false;
  bool GiveUpShown = false;

  stage::Label* RoundLabel = nullptr;
  stage::Sprite* GiveUpButton = nullptr;
  stage::ProgressTimer* PlayerBar = nullptr;
  stage::ProgressTimer* RivalBar = nullptr;
  stage::ProgressTimer* FeverBar = nullptr;
  stage::Label* PlayerNumberLabel = nullptr;
  stage::Label* RivalNumberLabel = nullptr;
  stage::SkeletonNode* PlayerChef = nullptr;
  stage::SkeletonNode* RivalChef = nullptr;
  stage::Sprite* Bubble = nullptr;
  stage::Sprite* BubbleItem = nullptr;
  stage::Layer* GiveUpLayer = nullptr;
  stage::Sprite* GiveUpClose = nullptr;
  stage::Sprite* CarryOnButton = nullptr;
  stage::Sprite* SureButton = nullptr;

 private:
  void BuildLayout();
  void StartRivalBar(float x);
  void RivalTick();
  void ShowNumber(stage::Label* label, double value);
  bool ResultOpen() const;
  bool GiveUpLive() const;
  // The give-up popup's buttons; true when the touch was theirs.
  bool GiveUpPopupTouch(const stage::Vec2& at);
  void CountedTap(const stage::Vec2& at);
  // A step 0.4 s after a tap, through a delay on the race.
  void Later(std::function<void()> fn);
};
