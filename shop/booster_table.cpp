/*
 * Holds the booster table and builds the panel and row parts that both booster popups fill in.
 * BuildFrame comes first, as the list it returns is the parent for BuildHolder's rows; the callers
 * add their own buttons and place the rows.
 */
#include "shop/booster_table.h"

#include "core/text_format.h"
#include "ui/effects.h"
#include "ui/layout.h"

using namespace stage;
using layout::H;
using layout::W;

namespace boostertable {

// A booster's place in this table is its identity: it picks the pictures, the button tags and the
// stored count. Moving an entry would give a player's saved boosters to another one.
const std::array<Booster, kCount> kBoosters = {{
    {"Delicious Hour", "Time Travel For One Hour", 50},
    {"Cook Day", "Time Travel For One Day", 150},
    {"The Cooking Week", "Time Travel For One Week", 250},
    {"Speed UP", "10% Decrease In Manufacturing Speed", 200},
    {"Discount ON", "10% Decrease In All Store Upgrade Value", 210},
    {"Line UP", "10% Increase In Speed Of Mover", 225},
    {"Coins Multiplier", "Double The Current Coins", 199},
    {"Profit Plus", "10% Increase In All Store Profit", 300},
}};

// The list goes into the content layer beside the panel, so it moves with that layer. The rows are
// left to the caller, which also sets the inner height.
Frame BuildFrame(Node* popup, const char* title, float titleWidth) {
  layout::Widgets w = layout::Build(popup, {
      layout::Layer("content"),
      layout::Picture("panel", "Common_BigPopupBG.png").In("content").At(317, 546),
      layout::Picture("close", "Common_PopupCloseBTN_Small.png").In("content").At(585, 923),
      layout::Label("title", title).In("panel").At(300, 776).Style(Text(50, titleWidth, 55)),
  });
  Frame f{w.layer("content"), w.sprite("panel"), w.sprite("close"), ui::ScrollView::create()};
  IdleCloseBtnEffect(f.close);
  f.list->setDirection(ui::ScrollView::Direction::VERTICAL);
  f.list->setContentSize(Size(kListWidth, kListHeight));
  f.list->setBounceEnabled(true);
  f.list->setScrollBarEnabled(false);
  f.list->setPosition(36, 157);
  f.content->addChild(f.list);
  return f;
}

// Needs an index from 0 to kCount - 1. The holder comes back without a position, because its
// height decides the row pitch.
Sprite* BuildHolder(Node* list, int booster) {
  const Booster& b = kBoosters[static_cast<size_t>(booster)];
  layout::Widgets row = layout::Build(list, {
      layout::Picture("holder", "PM_MC_UpgradeHolder.png"),
      layout::Picture("line", "PM_MC_Upgrade_Line.png").In("holder").Anchor(0, 0.5f),
      layout::Picture("picture", format("BoosterIMG_%d.png", booster)).In("holder").At(W(0.5f), H(0.5f)),
      layout::Label("name", b.name).In("holder").At(W(1, 10), H(0.5f, 30)).Anchor(0, 0.5f)
          .Style(Text(40, 250, 40).Align(TextHAlignment::LEFT)),
      layout::Label("text", b.text).In("holder").At(W(1, 10), H(0.5f)).Anchor(0, 1)
          .Style(Text(40, 220, 60).Align(TextHAlignment::LEFT, TextVAlignment::TOP)),
  });
  Sprite* line = row.sprite("line");
  line->setPosition(-10, -line->getContentSize().height / 2);
  return row.sprite("holder");
}

}  // namespace boostertable
