#pragma once
// Holder of the balance table. Creating it writes the table once per install (guarded by
// "isFistTimeSetAllValue"); ResetAllData rewrites it for a sale. The layer itself shows nothing
// and ignores input.
#include "engine/events.h"
#include "engine/node.h"

namespace stage {
class Sprite;
}

class SetCommonValue : public stage::Layer {
 public:
  static stage::Scene* createScene();
  static SetCommonValue* create();

  ~SetCommonValue() override;
  void update(float dt) override;
  bool init() override;
  virtual void onKeyReleased(stage::KeyCode key, stage::Event* event);
  virtual bool onTouchBegan(stage::Touch* touch, stage::Event* event);
  virtual void onTouchMoved(stage::Touch* touch, stage::Event* event);
  virtual void onTouchEnded(stage::Touch* touch, stage::Event* event);

  // Writes the whole table unless one is in force; the guard is set only once all of it is on disk.
  static void Create_PlayArea();
  // The sale: coins back to 100, a fresh table, the honor received banked.
  static void ResetAllData();

 private:
  stage::EventListenerKeyboard* keyboardListener_ = nullptr;
  stage::EventListenerTouchOneByOne* touchListener_ = nullptr;
  stage::Sprite* emptySprite_ = nullptr;
};
