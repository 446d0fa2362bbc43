#pragma once
// The promotion popup on a launched game: made on a plain scene with a floor hub that records
// what it is asked, or with none, as when something other than the floor opened it.
#include <string>
#include <vector>

#include "core/saved_game.h"
#include "core/set_common_value.h"
#include "core/store_io.h"
#include "engine/ui_button.h"
#include "progression/pm_popup.h"
#include "tests/screens/game_fixture.h"
#include "ui/floor_hub.h"

class RecordingHub : public FloorHub {
 public:
  void PopupCloseCallBack() override { calls.push_back("PopupCloseCallBack"); }
  void OpenPurchaseShop(int kind) override { calls.push_back("OpenPurchaseShop " + std::to_string(kind)); }
  void UpdateTimerATM() override { calls.push_back("UpdateTimerATM"); }
  void AutoCollectCallBack(int floor) override { calls.push_back("AutoCollectCallBack " + std::to_string(floor)); }
  void BuyNextValueChange() override { calls.push_back("BuyNextValueChange"); }
  void ProfitMultiPly(int floor, int n, bool chef) override {
    calls.push_back("ProfitMultiPly " + std::to_string(floor) + " " + std::to_string(n) + (chef ? " chef" : ""));
  }
  int PermenantBoosterStartCallBack(int b) override {
    calls.push_back("PermenantBoosterStartCallBack " + std::to_string(b));
    return 0;
  }
  int UseStoredBooster(int b, float) override {
    calls.push_back("UseStoredBooster " + std::to_string(b));
    return -1;
  }
  void ManagerShow(int floor, int level) override {
    calls.push_back("ManagerShow " + std::to_string(floor) + " " + std::to_string(level));
  }
  void MasterChefShow(int floor, int level) override {
    calls.push_back("MasterChefShow " + std::to_string(floor) + " " + std::to_string(level));
  }
  void TruckUpgradeCallBack() override { calls.push_back("TruckUpgradeCallBack"); }
  stage::Node* FloorLayer() override { return nullptr; }

  std::vector<std::string> calls;
};

class PromotionTest : public gametest::GameTest {
 protected:
  using TouchType = stage::ui::Widget::TouchEventType;

  void SetUp() override {
    GameTest::SetUp();
    launch();
    director()->replaceScene(stage::Scene::create());
    frame();
    setRandomDraws({0});
  }

  // A new popup on the running scene, opened by the recording floor or by nothing.
  PM_Popup* open(bool byFloor = true) {
    PM_Popup* p = PM_Popup::create();
    if (byFloor) {
      PopupBase::Link link;
      link.floor = &hub;
      link.onClose = [this] { hub.calls.push_back("closed"); };
      p->OpenedBy(link);
    }
    scene()->addChild(p, 19, 2121);
    frame();
    popup = p;
    return p;
  }

  // The rows back at their first-install values.
  static void resetTable() {
    savestore::setBool("isFistTimeSetAllValue", false);
    SetCommonValue::Create_PlayArea();
  }
  void wait(double s) { advanceTo(now() + s); }
  static void setBalance(const char* key, double x) {
    savestore::setDouble(key, x);
    savestore::flush();
  }
  // A list button pressed and released as the engine would send it.
  static void press(void (PM_Popup::*handler)(stage::Object*, TouchType), PM_Popup* p, stage::ui::Button* b) {
    (p->*handler)(b, TouchType::BEGAN);
    (p->*handler)(b, TouchType::ENDED);
  }
  std::vector<std::string> takeCalls() {
    std::vector<std::string> out;
    out.swap(hub.calls);
    return out;
  }

  RecordingHub hub;
  PM_Popup* popup = nullptr;
};
