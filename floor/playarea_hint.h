#pragma once
// The first-run walk-through overlay (tag 6261 on its host): it darkens the screen but for a hole
// over the control to touch, lets a tap inside the hole through to the game, and shows the guide
// with a speech bubble and a finger. The floor's handlers and the truck popup tell it when the
// highlighted action was done. It runs while isHintPlayareaRunning is set.
#include <string>

#include "engine/clipping_node.h"
#include "engine/events.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_scroll_view.h"

class PlayareaHint : public stage::Layer {
 public:
  static constexpr int kTag = 6261;
  static constexpr int kZ = 100;
  static constexpr int kSteps = 12;

  // Null when the set-up fails.
  static PlayareaHint* create();
  static stage::Scene* createScene();
  ~PlayareaHint() override;
  bool init() override;
  void update(float dt) override;
  void onExit() override;

  // Builds the widgets; the layer stays hidden until a step is shown.
  void Create_PlayArea();
  // Shows a step after delay seconds; speech steps start their tap guard at once.
  void ShowHint(int step, float delay, bool unused = false);
  // Places hole, border, finger, bubble and text for a hole of scale (sx, sy) at p.
  void ShowSingleHint(float sx, float sy, const std::string& text, stage::Vec2 p);
  // The highlighted action was done: hide, and show the next step where there is one.
  void TapCallBack();
  // Ends the walk-through for good.
  void RemoveAllHint();
  void HideWorkThrough();
  void ShowWorkThrough();
  void Touch_Method(float t);
  void Tap_Sound();
  void EnableTouch();
  void DisableTouch();
  void EnableKeyBack(float dt);
  void DisableKeyBack();
  // While a hole shows, the view does not scroll, so the hole stays over its control. The view's
  // direction comes back when a speech step shows or the overlay leaves.
  void LockScrolling(stage::ui::ScrollView* view);

  void onKeyReleased(stage::KeyCode key, stage::Event* event);
  bool onTouchBegan(stage::Touch* touch, stage::Event* event);
  void onTouchMoved(stage::Touch* touch, stage::Event* event);
  void onTouchEnded(stage::Touch* touch, stage::Event* event);

  bool TapGuardBusy() const;
  bool HoleShown() const;

  int HintStep = -1;
  stage::ClippingNode* HintClip = nullptr;
  stage::Sprite* HintDimmer = nullptr;
  stage::Sprite* HintHole = nullptr;
  stage::Sprite* HintBorder = nullptr;
  stage::Sprite* HintBubble = nullptr;
  stage::Label* HintText = nullptr;
  stage::SkeletonNode* HintGuide = nullptr;
  stage::Sprite* HintFinger = nullptr;
  stage::EventListenerTouchOneByOne* HintTouchListener = nullptr;
  stage::EventListenerKeyboard* HintKeyListener = nullptr;

 private:
  void Greeting();
  void SetScrollLocked(bool locked);

  stage::ui::ScrollView* lockedView_ = nullptr;  // retained while held
  stage::ui::ScrollView::Direction lockedDirection_ = stage::ui::ScrollView::Direction::NONE;
  bool locked_ = false;
};

// The walk-through overlay on host (its child with tag 6261), or null.
PlayareaHint* WalkThroughOn(stage::Node* host);
// Tells the overlay on host, if there is one, that its highlighted action was done.
void WalkThroughTapped(stage::Node* host);
