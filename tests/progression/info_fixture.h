#pragma once
// The info popup on a launched game: made on a plain scene as the floor adds it (z 19, tag 2121,
// with a recording floor hub), over a saved game whose floor levels and countries a test sets.
#include <string>
#include <vector>

#include "core/saved_game.h"
#include "core/store_io.h"
#include "progression/country_switch.h"
#include "progression/mcp_info.h"
#include "tests/progression/promotion_fixture.h"
#include "ui/olvek_hint.h"

class InfoTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
    // A save past its first run and past the hint, unless a test says otherwise.
    savestore::setBool("isPlayareaWalkThroughHintRunning", false);
    savestore::setBool("isAutoCollectHintRunning", false);
    savestore::setBool(MCP_info::kHintFlag, true);
    savestore::flush();
    director()->replaceScene(stage::Scene::create());
    frame();
  }

  // A new popup on the running scene, after its entry.
  MCP_info* open() {
    MCP_info* p = MCP_info::create();
    PopupBase::Link link;
    link.floor = &hub;
    link.onClose = [this] { hub.calls.push_back("closed"); };
    p->OpenedBy(link);
    scene()->addChild(p, 19, 2121);
    wait(0.5);
    popup = p;
    return p;
  }

  // Floor i's upgrade count.
  static void levels(const std::vector<int>& upgrades) {
    for (size_t i = 0; i < upgrades.size(); ++i)
      savestore::setInt("setHowManyTimeUpgrade_Store" + std::to_string(i), upgrades[i]);
    savestore::flush();
  }
  // The open countries and the current one.
  static void countries(const std::vector<int>& open, int current) {
    for (int k = 0; k < MCP_info::kCountries; ++k) savestore::setBool("IsCountry" + std::to_string(k) + "OpenORClose", false);
    for (int k : open) savestore::setBool("IsCountry" + std::to_string(k) + "OpenORClose", true);
    savestore::setInt("CurrentCountry", current);
    savestore::flush();
  }

  void wait(double s) { advanceTo(now() + s); }
  // The page's cards that can be seen.
  std::vector<int> visibleCards() const {
    std::vector<int> out;
    for (int k = 0; k < MCP_info::kCountries; ++k)
      if (popup->CountryCard[static_cast<size_t>(k)]->isVisible()) out.push_back(k);
    return out;
  }
  static std::string textOf(stage::Node* n) {
    auto* l = dynamic_cast<stage::Label*>(n);
    return l ? l->getString() : "";
  }

  RecordingHub hub;
  MCP_info* popup = nullptr;
};
