// The whole floor as a new player meets it: the walk-through, play until the first-run parking
// ends, then every button of the floor in turn, each closed by its own close button. Each button
// opens the popup it should; the scene tree at the end is the golden.
#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/store_io.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "engine/render.h"
#include "engine/scene_dump.h"
#include "tests/host/golden.h"
#include "tests/host/walk_through.h"
#include "ui/olvek_hint.h"

namespace {

using stage::Node;

std::string className(const Node* n) {
  if (!n) return "nothing";
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*n).name(), nullptr, nullptr, &status), std::free);
  return status == 0 ? name.get() : typeid(*n).name();
}

class FloorTour : public hosttest::WalkThroughPlayer {
 protected:
  // Visible, not shrunk away, and on the screen.
  static bool shown(const Node* n) {
    const stage::Vec2 at = worldCentre(n);
    if (at.x < 0 || at.x > 640 || at.y < 0 || at.y > 1136) return false;
    for (; n; n = n->getParent())
      if (!n->isVisible() || n->getScale() == 0) return false;
    return true;
  }

  // The popup's own close button: the visible picture of the shared close looks.
  static Node* closeButtonOf(Node* popup) {
    Node* found = nullptr;
    popup->enumerate([&](Node* n) {
      std::string picture;
      if (auto* b = dynamic_cast<stage::ui::Button*>(n)) picture = b->getCurrentPictureName();
      else if (auto* s = dynamic_cast<stage::Sprite*>(n)) picture = s->getPictureName();
      if (!found && picture.rfind("Common_PopupCloseBTN", 0) == 0 && shown(n)) found = n;
    });
    return found;
  }

  static bool hintOn(Node* popup) {
    bool found = false;
    popup->enumerate([&](Node* n) { found = found || dynamic_cast<OlvekHint*>(n) != nullptr; });
    return found;
  }
  Node* openPopup(Playarea* f) const { return f->getChildByTag(Playarea::kPopupTag); }
  // Taps the open popup's close button and lets it leave; false when it has none or stays.
  bool closeOpenPopup(Playarea* f) {
    Node* popup = openPopup(f);
    if (!popup) return true;
    // A first-time hint over the popup is read and tapped away first.
    for (int k = 0; k < 5 && hintOn(popup); ++k) {
      wait(3);
      tapPoint(320, 568);
      wait(1);
    }
    Node* close = closeButtonOf(popup);
    if (!close) return false;
    tapNode(close);
    wait(1.5);
    return openPopup(f) == nullptr;
  }
};

TEST_F(FloorTour, EveryButtonOfTheFloorOpensItsPopupAndItsCloseClosesIt) {
  Playarea* f = PlayWalkThrough();
  ASSERT_NE(f, nullptr);
  // Play until the coins end the first-run parking of the buttons.
  PlayFloorsUntil(f, [] { return !savestore::getBool("isAutoCollectHintRunning"); }, 900);
  ASSERT_FALSE(savestore::getBool("isAutoCollectHintRunning"));
  wait(2);
  showFloor(f, 0);

  struct Stop {
    const char* button;
    std::function<Node*()> node;
    const char* popup;
    const char* shot = nullptr;  // the golden picture of the floor with it open, if any
  };
  const std::vector<Stop> stops = {
      {"bottom thumb 0", [&] { return f->BottomThumb[0]; }, "UpcomingPopup"},
      {"bottom thumb 1", [&] { return f->BottomThumb[1]; }, "MCP_info"},
      {"bottom thumb 2", [&] { return f->BottomThumb[2]; }, "PM_Popup"},
      {"bottom thumb 3", [&] { return f->BottomThumb[3]; }, "CountryUpgrade"},
      {"bottom thumb 4", [&] { return f->BottomThumb[4]; }, "BoosterPurchase"},
      {"bottom thumb 5", [&] { return f->BottomThumb[5]; }, "ContestEntry"},
      {"top thumb 0", [&] { return f->TopThumb[0]; }, "SettingPopup"},
      {"top thumb 1", [&] { return f->TopThumb[1]; }, "CommentSection"},
      {"top thumb 2", [&] { return f->TopThumb[2]; }, "AchievementPopup", "floor_tour_achievements.png"},
      {"top thumb 4", [&] { return f->TopThumb[4]; }, "DPE_Shop"},
      {"top thumb 5", [&] { return f->TopThumb[5]; }, "DPE_Shop"},
      {"spin", [&] { return f->SpinButton; }, "SpinWheelPopup"},
      {"3X", [&] { return f->ProfitX3Button; }, "MultiplyProfitePopup"},
      {"ATM", [&] { return f->ATMButton; }, "ATMPopup"},
      {"daily mission", [&] { return f->MissionButton; }, "DailyMissionPopup"},
      {"truck", [&] { return f->TruckButton; }, "TruckUpgradePopup"},
  };
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.button);
    ASSERT_TRUE(closeOpenPopup(f)) << className(openPopup(f)) << " has no close that closes it";
    // A button cooling down (the ATM's five minutes) is waited for, as a player would.
    for (int k = 0; k < 330 && stop.node()->getOpacity() != 255; ++k) wait(1);
    tapNode(stop.node());
    wait(1.5);
    EXPECT_EQ(className(openPopup(f)), stop.popup);
    if (stop.shot) {
      stage::Renderer renderer;
      stage::Image frame = renderer.renderRunningScene(320, 568);
      hosttest::expectImageGolden(stop.shot, frame, 24, frame.width * frame.height / 500);
    }
  }
  ASSERT_TRUE(closeOpenPopup(f));
  wait(3);
  // Every picture on the way has its placeholder, so each button has its size in the window too.
  EXPECT_EQ(stage::missingPictures(), std::set<std::string>{});
  hosttest::expectTextGolden("floor_tour_tree.txt", stage::dumpRunningScene());
}

}  // namespace
