#pragma once
// In front of the chef contest: round 1's prizes, the entries left of three, Enter (one entry
// for one race), and once they are used up an hour's countdown to the refill and a rewarded
// video that starts a race without an entry. A rules overlay explains the contest.
#include <string>

#include "engine/label.h"
#include "engine/sprite.h"
#include "ui/popup.h"

class ContestEntry : public PopupBase {
 public:
  static constexpr const char* kVideoFlag = "ContestEntryVideo";
  static constexpr const char* kFirstTimeKey = "isFirstTimeContestHint";
  static constexpr int kEntries = 3;
  static constexpr int kRefillSeconds = 3600;
  static constexpr int kEntriesIconTag = 45;

  static ContestEntry* create();
  bool init() override;

  // Seconds left of the refill countdown after `elapsed` seconds, as shown: a full hour shows as
  // 59:59, and 0 means the entries are due.
  static int RefillRemaining(double elapsed);
  // "%.2d:%.2d:%.2d" of hours (always 0), minutes and seconds.
  static std::string CountdownText(int remaining);

  void EntryUpdateTimer();
  void CheckEntryVideo();
  void CreateRuleLayer();
  void ShowRule();
  void HideRule();

  bool AwaitsVideo() const override;
  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch* touch, stage::Event* event) override;

  int Minutes = 59;
  int Seconds = 59;
  bool RulesShown = false;
  // Set by the tap that hands over to a race: the popup takes no further tap.
  bool Leaving = false;
  bool VideoRequested = false;

  stage::Sprite* Background = nullptr;  // the input lock
  stage::Sprite* CloseButton = nullptr;
  stage::Sprite* RulesButton = nullptr;
  stage::Sprite* EnterButton = nullptr;
  stage::Sprite* EntriesIcon = nullptr;
  stage::Label* EntriesLabel = nullptr;
  stage::Sprite* CountdownButton = nullptr;
  stage::Label* CountdownLabel = nullptr;
  stage::Sprite* VideoButton = nullptr;
  stage::Label* VideoCaption = nullptr;
  stage::Node* RulesLayer = nullptr;
  stage::Sprite* RulesClose = nullptr;
  stage::Sprite* GotItButton = nullptr;

 private:
  void EntryStep();
  void RequestVideo();
  void Refill();
  void ShowCountdown(int remaining);
  void Tick();
  void StartRace();
  bool RulesTouch(const stage::Vec2& at);
};
