#pragma once
// The eight boosters as the booster shop and the warehouse list them, and their common row.
#include <array>

#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/ui_scroll_view.h"

namespace boostertable {

struct Booster {
  const char* name;
  const char* text;
  float price;  // diamonds
};
constexpr int kCount = 8;
extern const std::array<Booster, kCount> kBoosters;

// The list's size and the places its rows take.
constexpr float kListWidth = 567, kListHeight = 735;
constexpr float kRowGap = 8;
constexpr float kRowX = 70, kRowBase = 70;

// The big panel both booster popups share: its content layer, panel, idling close button and the
// list the rows go into, added to popup.
struct Frame {
  stage::Layer* content;
  stage::Sprite* panel;
  stage::Sprite* close;
  stage::ui::ScrollView* list;
};
Frame BuildFrame(stage::Node* popup, const char* title, float titleWidth);

// A row's holder with its line, picture, name and text, added to list.
stage::Sprite* BuildHolder(stage::Node* list, int booster);

}  // namespace boostertable
