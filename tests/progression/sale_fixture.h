#pragma once
// The Evolution screen, the contract and the sale on a launched game: the screen made on a plain
// scene, opened by a recording floor hub or by nothing, over a saved game with chosen honor.
#include <map>
#include <string>

#include "core/saved_game.h"
#include "core/store_io.h"
#include "engine/settings.h"
#include "progression/agreement_popup.h"
#include "progression/country_upgrade.h"
#include "progression/rfd_popup.h"
#include "progression/sale.h"
#include "progression/sold_out_popup.h"
#include "shop/insufficent_screen.h"
#include "tests/progression/promotion_fixture.h"

class EvolutionTest : public gametest::GameTest {
 protected:
  using Snapshot = std::map<std::string, std::string>;  // key -> "type:value"

  void SetUp() override {
    GameTest::SetUp();
    launch();
    // A save past its first run: the fresh floor after a sale starts no walk-through.
    savestore::setBool("isPlayareaWalkThroughHintRunning", false);
    savestore::setBool("isAutoCollectHintRunning", false);
    savestore::flush();
    director()->replaceScene(stage::Scene::create());
    frame();
    setRandomDraws({0x9E3779B9u, 7u});
  }

  // The screen on the running scene as the floor adds it, after its entry.
  CountryUpgrade* open(bool byFloor = true) {
    CountryUpgrade* s = CountryUpgrade::create();
    if (byFloor) {
      PopupBase::Link link;
      link.floor = &hub;
      link.onClose = [this] { hub.calls.push_back("closed"); };
      s->OpenedBy(link);
    }
    scene()->addChild(s, 19, 2121);
    frame();
    screen = s;
    return s;
  }
  // The contract, opened by the rise button, after its entry.
  AgreementPopup* contract() {
    tapNode(screen->RiseButton);
    wait(0.5);
    return dynamic_cast<AgreementPopup*>(screen->getChildByTag(2121));
  }
  // The rise-to-fame popup, by the contract's diamond button.
  RFD_Popup* riseToFame() {
    AgreementPopup* c = contract();
    if (!c) return nullptr;
    tapNode(c->DiamondButton);
    wait(0.8);
    return childOf<RFD_Popup>(screen);
  }

  static void honor(double current, double received) {
    savestore::setDouble("GameTotalCurrentHonor", current);
    savestore::setDouble("GameTotalReceiveHonor", received);
    savestore::flush();
  }
  static void diamonds(double d) {
    savestore::setDouble("GameTotalDiamond", d);
    savestore::flush();
  }
  // What the Java part's callback does when the video was watched.
  static void videoRewarded() {
    stage::Settings::getInstance()->setBoolForKey(RFD_Popup::kVideoFlag, true);
    stage::Settings::getInstance()->flush();
  }

  void wait(double s) { advanceTo(now() + s); }
  // Runs until the running scene holds a T, at most the given seconds.
  template <class T>
  T* until(double seconds) { return runUntilLayer<T>(seconds); }

  // When the sale scene was made (its analytics name sent), -1 before; its timeline counts from then.
  double saleSceneMadeAt() const {
    for (const gametest::Event& e : timeline())
      if (e.what.find("Munchmill : SoldOutPopup") != std::string::npos) return e.time;
    return -1;
  }
  // Runs until the sale scene is made (at most the given seconds); its making time, or -1.
  double untilSaleScene(double seconds) {
    for (int i = 0; i <= framesFor(seconds) && saleSceneMadeAt() < 0; ++i) frame();
    return saleSceneMadeAt();
  }
  // A plain scene again, with the timeline of what was sent cleared.
  void plainScene() {
    director()->replaceScene(stage::Scene::create());
    frame();
    javaTimes_->clear();
    stage::Audio::getInstance()->clearRecord();
  }

  static Snapshot snapshot() {
    Snapshot out;
    for (const auto& e : stage::Settings::getInstance()->entries()) out[e.key] = e.type + ":" + e.value;
    return out;
  }

  RecordingHub hub;
  CountryUpgrade* screen = nullptr;
};
