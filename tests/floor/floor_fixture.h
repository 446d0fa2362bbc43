#pragma once
// The factory floor on a launched game: the first-install state, then a Playarea scene of its
// own. Popups the openers make are small test layers that count themselves.
#include <map>
#include <string>

#include "core/achievements.h"
#include "core/saved_game.h"
#include "core/store_io.h"
#include "core/time_stamps.h"
#include "floor/playarea.h"
#include "tests/screens/game_fixture.h"

// A popup stand-in: an empty layer named after its row.
class TestPopup : public stage::Layer {
 public:
  static TestPopup* make(const std::string& row, int tab) {
    auto* p = new TestPopup();
    p->init();
    p->autorelease();
    p->setName(row);
    p->tab = tab;
    return p;
  }
  int tab = -1;
};

class FloorTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
    // The first-run parking is tested on its own; most tests want the released layout.
    savestore::setBool("isAutoCollectHintRunning", false);
    savestore::setBool("isPlayareaWalkThroughHintRunning", false);
    isHintPlayareaRunning = false;
    javapart::JavaRegistry::instance().clearCalls();
  }

  // A new floor scene, running from the next frame on.
  Playarea* openFloor() {
    director()->replaceScene(Playarea::createScene());
    frame();
    floor_ = runningLayer<Playarea>();
    return floor_;
  }

  // Every row of the openers table opens a counted test popup.
  void installTestPopups() {
    for (int i = 0; i < static_cast<int>(Playarea::Opener::Count); ++i) {
      const std::string row = "row" + std::to_string(i);
      Playarea::popupFactory(static_cast<Playarea::Opener>(i)) = [this, row](Playarea*, int tab) -> stage::Node* {
        ++made_[row];
        return TestPopup::make(row, tab);
      };
    }
  }
  static std::string rowName(Playarea::Opener row) { return "row" + std::to_string(static_cast<int>(row)); }
  int made(Playarea::Opener row) const {
    auto it = made_.find(rowName(row));
    return it == made_.end() ? 0 : it->second;
  }
  // The popup child (tag 2121) of the floor, or null.
  stage::Node* popup() const { return floor_ ? floor_->getChildByTag(Playarea::kPopupTag) : nullptr; }

  size_t javaCalls(const std::string& name) const {
    size_t n = 0;
    for (const javapart::JCall& c : javapart::JavaRegistry::instance().calls()) n += c.name == name;
    return n;
  }

  // Sets a currency to an exact amount.
  static void setCoins(double x) {
    savestore::setDouble("GameTotalCoin", x);
    savestore::flush();
  }

  Playarea* floor_ = nullptr;
  std::map<std::string, int> made_;
};
