#pragma once
// The booster warehouse: the boosters stored with USE LATER, each with its count and USE. A USE
// hands one stored booster to the floor, which takes it from the store in the step that applies
// it; a row whose count is spent is hidden and the rows close up at the top of the list.
#include <array>
#include <vector>

#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/ui_scroll_view.h"
#include "ui/popup.h"

class BoosterStorage : public PopupBase {
 public:
  static constexpr int kButtonTag = 1000;
  // The full list's height the rows were drawn for: eight rows of a 131-unit holder with 8 between.
  static constexpr float kDrawnListHeight = 1112;

  static BoosterStorage* create();
  static stage::Scene* createScene();
  bool init() override;

  // The y of the k-th shown row: its slot (top first) lowered by the whole part of
  // (1112 - the inner height the list reports).
  static float RowY(float holderHeight, int k, float reportedInnerHeight);

  void CreatePlayarea();
  void BoosterUsePressed(stage::Object* sender, stage::ui::Widget::TouchEventType type);
  void ResetPosition();

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;
  void onTouchEnded(stage::Touch*, stage::Event*) override {}

  stage::Layer* Content = nullptr;
  stage::Sprite* BigPanel = nullptr;
  stage::Sprite* CloseButton = nullptr;
  stage::ui::ScrollView* BoosterList = nullptr;
  std::array<stage::Sprite*, 8> Holders{};
  std::array<stage::Label*, 8> CountLabels{};
  std::array<stage::ui::Button*, 8> UseButtons{};
  std::vector<stage::Vec2> SlotPositions;
  // What each row may still use: the stored count less those already handed to the floor.
  std::array<int, 8> Left{};

 private:
  void LayOut();
  void Look(stage::ui::Button* button, bool pressed);
  bool Closing = false;
};
