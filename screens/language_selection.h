#pragma once
// The language picker: eight languages, the one in use marked. A pick sets the language for the
// running process, writes it under "WhichLanguageSelected" and brings up a new title through the
// round iris. Nothing in the game opens it yet.
#include <vector>

#include "engine/sprite.h"
#include "ui/layout.h"
#include "ui/popup.h"

class LanguageSelection : public PopupBase {
 public:
  static constexpr int kLanguages = 8;

  static LanguageSelection* create();
  static stage::Scene* createScene();
  ~LanguageSelection() override;
  bool init() override;

  bool onTouchBegan(stage::Touch* touch, stage::Event* event) override;

  // Picks language id: the marker moves, the language and its key are set and the title is
  // replaced 0.4 s later. Only the first pick counts, and none while a scene change is under way
  // elsewhere: one decision, one new title. False when the pick was not taken.
  bool Pick(int id);
  bool Decided() const { return decided_; }

  stage::Sprite* closeButton() const { return W.sprite("close"); }
  stage::Sprite* languagePicture(int id) const;
  stage::Sprite* marker() const { return W.sprite("marker"); }

 private:
  static bool SceneChangeUnderWay();
  void ReplaceTitle();

  layout::Widgets W;
  std::vector<stage::Sprite*> pictures_;
  bool decided_ = false;
};
