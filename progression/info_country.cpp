// The info popup's Country page: one card of the fifteen countries at a time, a strip of their
// icons and two arrows; the SET UP card of an open country moves the factory there.
#include "core/saved_game.h"
#include "core/text_format.h"
#include "engine/actions.h"
#include "progression/country_switch.h"
#include "progression/info_tables.h"
#include "progression/mcp_info.h"
#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/tp_sprite.h"

using namespace stage;
using info_tables::kCentreSpot;
using info_tables::kCountryTable;
using info_tables::kLeftSpot;
using info_tables::kRightSpot;
using layout::Build;
using layout::H;
using layout::W;
using layout::Widgets;

namespace {

// The highest valid country index, 14; icon indices and the saved country are checked against it.
constexpr int kLast = MCP_info::kCountries - 1;
// The tag of a card's move, so that a new move replaces the one still running.
constexpr int kCardMoveTag = 3121;
// Longer than both visibility delays in MoveCards (0.06 and 0.25), so a card is hidden or shown
// while it is still sliding.
constexpr float kCardMoveSeconds = 0.3f;
const Color3B kClosedTint(100, 100, 100);
// Node name given to the card of a closed country; CountryTap skips any card that carries it.
const char* const kComingSoon = "ComingSoon";

// The rows on card i in its state; w x h is the card's size.
std::vector<layout::Row> CardRows(int i, MCP_info::CardKind kind, const Size& card) {
  // Only the state label and the location picture depend on the kind; the blurb, picture and name
  // rows are the same for all cards. The name is placed inside the picture row, so its position
  // counts from the picture's size.
  std::vector<layout::Row> rows;
  switch (kind) {
    case MCP_info::CardKind::Running:
      rows.push_back(layout::Label("state", "RUNNING").At(W(0.5f, -20), H(0.5f)).Style(Text(35, card.width, card.height)));
      rows.push_back(layout::Picture("location", "MCP_CI_Location.png").At(W(1, -40), H(0.5f)));
      break;
    case MCP_info::CardKind::SetUp:
      rows.push_back(layout::Label("state", "SET UP").At(W(0.5f), H(0.5f))
                         .Style(Text(35, card.width - 10, card.height - 5).Outline(Color4B(0, 46, 0, 255), 2)));
      break;
    case MCP_info::CardKind::ComingSoon:
      rows.push_back(layout::Label("state", "Coming Soon").At(W(0.5f), H(0.5f)).Style(Text(35, card.width, card.height)));
      break;
  }
  const size_t k = static_cast<size_t>(i);
  rows.push_back(layout::Label("blurb", kCountryTable[k].blurb).At(149, 131).Style(Text(40, 300, 80)));
  rows.push_back(layout::Picture("picture", format("CU_CountryIMG_%d.png", i)).At(150, 251));
  rows.push_back(layout::Label("name", kCountryTable[k].name).In("picture").Anchor(0.5f, 0).At(W(0.5f), H(1, 1))
                     .Style(Text(40, 150, 40).Bold()));
  return rows;
}

// Steps off one end onto the other: 15 gives 0 and -1 gives 14. It is meant for single steps and
// is no modulo: -3 also gives 14.
int Wrapped(int n) { return n < 0 ? kLast : n > kLast ? 0 : n; }

}  // namespace

// Builds the page once from the saved state. Card kinds and tints are decided here and no later
// method of this page changes them.
void MCP_info::CreateCountry_INFO() {
  Park(CountryLayer);
  for (size_t i = 0; i < kCountryTable.size(); ++i) CountryNames[i] = kCountryTable[i].name;
  Build(CountryLayer, {layout::Label("title", "Country").At(309, 925).Style(Text(40, 200, 40).Bold())});

  IconStrip = ui::ScrollView::create();
  IconStrip->setDirection(ui::ScrollView::Direction::HORIZONTAL);
  IconStrip->setContentSize(Size(565, 272));
  IconStrip->setBounceEnabled(true);
  IconStrip->setScrollBarEnabled(false);
  IconStrip->setPosition(35, 619);
  CountryLayer->addChild(IconStrip);
  Build(CountryLayer, {layout::Picture("setUpBack", "MCP_CI_SetUpBG.png").At(318, 413)});

  // A saved country outside the list shows the first one.
  int current = getWhichCountry();
  if (current < 0 || current > kLast) current = 0;

  // Icons fill the first row from x 65, then a second row one icon width plus 5 lower: indices 0
  // to 7 above, 8 to 14 below.
  float x = 65, y = 209, iconWidth = 0;
  for (int i = 0; i < kCountries; ++i) {
    ui::Button* icon = ui::Button::create();
    ShowPicture(icon, "MCP_CI_CountryBTN.png");
    icon->setPosition(Vec2(x, y));
    // The action tag carries the country index; Country_BTNPressed subtracts the base to get it
    // back.
    icon->setActionTag(kIconTagBase + i);
    icon->addTouchEventListener([this](Object* s, TouchType t) { Country_BTNPressed(s, t); });
    const Size is = icon->getContentSize();
    Sprite* flag = TPSprite::create(format("CU_CountryIMG_%d.png", i));
    flag->setPosition(is.width / 2, is.height / 2);
    flag->setScale(0.7f);
    icon->addChild(flag);
    // A closed country is only darkened. Its icon keeps the listener, so a tap on it still brings
    // up its Coming Soon card.
    if (!getCountryStatus(i)) {
      icon->setColor(kClosedTint);
      flag->setColor(kClosedTint);
    }
    IconStrip->addChild(icon);
    CountryIcon[static_cast<size_t>(i)] = icon;
    iconWidth = is.width;
    if (i == info_tables::kIconsPerRow - 1) {
      y -= is.width + 5;
      x = 65;
    } else {
      x += is.width + 10;
    }
  }
  // Wide enough for the eight columns. iconWidth is left from the last icon, which serves for all
  // because they share one picture.
  IconStrip->setInnerContainerSize(Size((iconWidth + 10) * info_tables::kIconsPerRow, IconStrip->getContentSize().height));
  // The frame and the marker start on the same icon. Later the frame follows the card on show,
  // while the marker stays on the running country.
  const Vec2 currentIcon = CountryIcon[static_cast<size_t>(current)]->getPosition();
  SelectionFrame = TPSprite::create("MCP_CI_CountryBTN_Selected.png");
  SelectionFrame->setPosition(currentIcon);
  IconStrip->addChild(SelectionFrame);
  RunningMarker = TPSprite::create("MCP_CI_RunningCountryRight.png");
  RunningMarker->setPosition(currentIcon);
  IconStrip->addChild(RunningMarker);

  // Set before the loop, which places and hides each card by comparing its index with this one.
  ShownIndex = current;
  for (int i = 0; i < kCountries; ++i) {
    const size_t k = static_cast<size_t>(i);
    const bool open = getCountryStatus(i);
    // Closed is tested first, so even the current country shows Coming Soon when its status is not
    // open. Otherwise the current one is Running and the other open ones are SetUp.
    CardState[k] = !open ? CardKind::ComingSoon : i == current ? CardKind::Running : CardKind::SetUp;
    Sprite* card =
        TPSprite::create(CardState[k] == CardKind::SetUp ? "MCP_CI_PurchaseBTN.png" : "MCP_CI_PrizeBTN.png");
    CountryLayer->addChild(card);
    const Widgets on = Build(card, CardRows(i, CardState[k], card->getContentSize()));
    if (CardState[k] == CardKind::ComingSoon) card->setName(kComingSoon);
    CardBlurb[k] = on.label("blurb");
    CardPicture[k] = on.sprite("picture");
    // With country 4 running, cards 0 to 3 wait on the left, 5 to 14 on the right, and only card 4
    // is visible in the centre.
    card->setPosition(i < ShownIndex ? kLeftSpot : i > ShownIndex ? kRightSpot : kCentreSpot);
    card->setVisible(i == ShownIndex);
    CountryCard[k] = card;
  }

  const Widgets arrows = Build(CountryLayer, {
      layout::Picture("next", "MCP_CI_NextBTN.png").Anchor(1, 0.5f).At(589, 475),
      layout::Picture("prev", "MCP_CI_PrevBTN.png").Anchor(0, 0.5f).At(54, 475),
  });
  NextArrow = arrows.sprite("next");
  PrevArrow = arrows.sprite("prev");
}

// One tap does at most one thing: the arrows are tried first, then the cards. A node with a
// running action does not answer, which keeps fast taps from piling up on it.
void MCP_info::CountryTap(const Vec2& at) {
  auto free = [](Node* n) { return n->getNumberOfRunningActions() == 0; };
  if (isTapped(NextArrow, at, false) && free(NextArrow)) {
    TapEffect(NextArrow);
    ArrowTapSound();
    // Must be set before CountryEntryEffect, which reads it to find the outgoing card and the
    // sides the cards move to.
    Forward = true;
    ShownIndex = Wrapped(ShownIndex + 1);
    CountryEntryEffect(ShownIndex);
    return;
  }
  if (isTapped(PrevArrow, at, false) && free(PrevArrow)) {
    TapEffect(PrevArrow);
    ArrowTapSound();
    Forward = false;
    ShownIndex = Wrapped(ShownIndex - 1);
    CountryEntryEffect(ShownIndex);
    return;
  }
  for (int i = 0; i < kCountries; ++i) {
    const size_t k = static_cast<size_t>(i);
    Sprite* card = CountryCard[k];
    // A card that is still sliding has a running action and is passed over, as are hidden and
    // Coming Soon cards.
    if (!isTapped(card, at, false) || !free(card) || !card->isVisible() || card->getName() == kComingSoon) continue;
    // The running country's card takes the tap and does nothing, since the factory is already
    // there.
    if (CardState[k] != CardKind::SetUp) return;
    // One move per decision: a second tap, here or on another info popup, starts none.
    if (!country_switch::Begin(i, 0.4f)) return;
    // Effect, sound and busy time come only after Begin has accepted the move, so a refused tap
    // shows nothing.
    TapEffect(card);
    CommonUITap();
    Touch_Method(1.0f);
    BusyFor(3.0f);
    return;
  }
}

void MCP_info::Country_BTNPressed(Object* sender, TouchType type) {
  if (type != TouchType::ENDED) return;
  auto* icon = dynamic_cast<ui::Button*>(sender);
  if (!icon) return;
  const int i = icon->getActionTag() - kIconTagBase;
  // Ignores a tag outside the list, and taps while the popup's frame is still animating.
  if (i < 0 || i > kLast || BigFrame->getNumberOfRunningActions() > 0) return;
  TapEffect(CountryIcon[static_cast<size_t>(i)]);
  TapSound();
  BusyFor(0.5f);
  // Tapping the icon of the card already on show counts as forward, so the card comes in again
  // from the right.
  Forward = i >= ShownIndex;
  // Called before ShownIndex changes, because the old index names the card to send out. The arrows
  // do it the other way round: CountryEntryEffect works the old card out from the new index.
  CountryEntryEffectTroughIcon(ShownIndex, i);
  ShownIndex = i;
}

void MCP_info::CountryEntryEffect(int index) {
  // Index 3 and index 11 share a column, so both scroll to 3 * 14.28 = 42.84 percent; index 7
  // gives 99.96, the right end.
  const int n = Wrapped(index);
  // The strip shows the icon's column: one step per icon of its row.
  const float percent = static_cast<float>(n >= info_tables::kIconsPerRow ? n - info_tables::kIconsPerRow : n) *
                        info_tables::kScrollPercentPerIcon;
  // Drops a placement still waiting from an earlier tap, so the frame ends on the latest icon.
  SelectionFrame->stopAllActions();
  SelectionFrame->runAction(Sequence::create(
      DelayTime::create(0.25f), Place::create(CountryIcon[static_cast<size_t>(n)]->getPosition()),
      CallFunc::create([this, percent] { IconStrip->scrollToPercentHorizontal(percent, 0.1f, false); })));
  // The outgoing card is the neighbour the step came from: forward to 0 sends out 14, backward to
  // 14 sends out 0.
  MoveCards(Forward ? Wrapped(n - 1) : Wrapped(n + 1), n);
}

// Any card can follow any other here, so the outgoing index is passed in. The strip is not
// scrolled, as the tapped icon is already in view.
void MCP_info::CountryEntryEffectTroughIcon(int oldIndex, int newIndex) {
  const int n = Wrapped(newIndex);
  SelectionFrame->stopAllActions();
  SelectionFrame->runAction(Sequence::create(DelayTime::create(0.25f),
                                             Place::create(CountryIcon[static_cast<size_t>(n)]->getPosition())));
  MoveCards(Wrapped(oldIndex), n);
}

// Forward sends the old card left and brings the new one from the right; backward mirrors both.
void MCP_info::MoveCards(int out, int n) {
  // Only the action with the card-move tag is stopped, so other effects running on the card go on.
  auto move = [](Sprite* card, const Vec2& to, float visibleAfter, bool show) {
    card->stopAllActionsByTag(kCardMoveTag);
    Action* a = Spawn::create(MoveTo::create(kCardMoveSeconds, to),
                              Sequence::create(DelayTime::create(visibleAfter),
                                               show ? static_cast<FiniteTimeAction*>(Show::create()) : Hide::create()));
    a->setTag(kCardMoveTag);
    card->runAction(a);
  };
  // A card's new move replaces its running one, so taps faster than the moves leave one card on
  // show; the icon of the card on show sends it out and at once in again.
  move(CountryCard[static_cast<size_t>(out)], Forward ? kLeftSpot : kRightSpot, 0.06f, false);
  Sprite* in = CountryCard[static_cast<size_t>(n)];
  // The card may be waiting on either side, so it is first put on the side it has to enter from.
  in->setPosition(Forward ? kRightSpot : kLeftSpot);
  move(in, kCentreSpot, 0.25f, true);
}
