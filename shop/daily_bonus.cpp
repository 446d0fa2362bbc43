/*
 * Shows a grid of daily reward boxes and pays the one for today once. init opens the streak for
 * the current time, and the grid's size follows from it. Each box is drawn as claimed, open or
 * greyed, and the list is scrolled to today's row. A tap on today's box stores the claim and the
 * reward together before any effect plays. closing_ stops further claims and a second close once
 * the exit has begun.
 */
#include "shop/daily_bonus.h"

#include <algorithm>
#include <string>

#include "core/saved_game.h"
#include "core/store_io.h"
#include "core/text_format.h"
#include "engine/actions.h"
#include "engine/seams.h"
#include "shop/daily_streak.h"
#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/multi_language.h"
#include "ui/number_format.h"
#include "ui/reward_effects.h"
#include "ui/screen_kit.h"
#include "ui/tp_sprite.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

// Even boxes pay diamonds, odd boxes coins.
const double kRewards[DailyBonusPopup::kRewardCount] = {5, 1, 10, 2, 15, 3, 20, 4, 25, 5, 30, 6, 35, 7};

const char* const kBox = "DailyBonusBox0.png";
const char* const kBoxOff = "DailyBonusBox1.png";
const char* const kCheck = "DailyBonusBoxRight.png";
constexpr auto kFrame = ui::Widget::TextureResType::PLIST;
const Size kListSize(567, 735);
// Multiplying by the box count gives the grid's height directly: 15 boxes make 5 rows of 240,
// which is 15 * 80 = 1200.
constexpr float kRowStep = 80;  // a third of a row of three boxes
constexpr float kBoxGap = 25;

const std::vector<layout::Row>& FrameRows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Layer("layer"),
      layout::Picture("panel", "Common_BigPopupBG.png").In("layer").At(317, 546),
      layout::Picture("close", "Common_PopupCloseBTN_Small.png").In("layer").At(585, 923),
      layout::Label("title", "Daily Bonus").In("panel").At(300, 776).Style(Text(50, 200, 55).Bold()),
  };
  return rows;
}

// The picture follows the same even and odd split as the reward table, so the two must change
// together.
std::string ItemPicture(int box, bool grey) {
  return format(grey ? "DailyRewardItem_%d_Gray.png" : "DailyRewardItem_%d.png", box % 2 == 0 ? 1 : 0);
}

// The rows for one box, with positions relative to its button. The day is shown counting from 1,
// so box 0 reads 01.
std::vector<layout::Row> BoxRows(int box) {
  return {
      layout::Label("day", MultiLanguage("Day") + format(" %02d", box + 1)).At(78, 195)
          .Style(Text(100, 90, 35).Colour(Color4B::BLACK).Bold()),
      layout::Picture("item", ItemPicture(box, false)).At(71, 116),
      layout::Label("amount", valueConverter(DailyBonusPopup::Reward(box), false)).At(W(0.5f), 5).Anchor(0.5f, 0)
          .Style(Text(100, 150, 40).Align(TextHAlignment::CENTER, TextVAlignment::BOTTOM).Colour(11, 0, 0)
                     .Outline(Color4B::WHITE, 3)),
  };
}

}  // namespace

DailyBonusPopup* DailyBonusPopup::create() { return CreateInitialised<DailyBonusPopup>(); }
Scene* DailyBonusPopup::createScene() { return SceneWith<DailyBonusPopup>(); }
DailyBonusPopup::~DailyBonusPopup() = default;

// Boxes past the end of the table start it again, and a negative box pays 0. With 14 entries box
// 16 reads entry 2 and gives 10; as 14 is even, a wrapped box keeps its kind of reward.
double DailyBonusPopup::Reward(int box) { return box < 0 ? 0 : kRewards[box % kRewardCount]; }

bool DailyBonusPopup::init() {
  if (!initPopup({"Munchmill : DailyBonusPopup", true, 1.0f})) return false;
  // Must come before BuildGrid, which sizes the grid from Streak.
  Streak = dailystreak::OpenOn(wallNow());
  Rewards.assign(std::begin(kRewards), std::end(kRewards));

  layout::Widgets w = layout::Build(this, FrameRows());
  Dimmer = w.sprite("dimmer");
  PopupLayer = w.layer("layer");
  Panel = w.sprite("panel");
  CloseButton = w.sprite("close");
  IdleCloseBtnEffect(CloseButton);

  Scroll = ui::ScrollView::create();
  Scroll->setContentSize(kListSize);
  Scroll->setPosition(Vec2(36, 157));
  Scroll->setDirection(ui::ScrollView::Direction::VERTICAL);
  Scroll->setBounceEnabled(true);
  Scroll->setScrollBarEnabled(false);
  Scroll->setSwallowTouches(false);
  PopupLayer->addChild(Scroll);
  BuildGrid();

  Dimmer->setOpacity(0);
  Dimmer->runAction(FadeIn::create(0.1f));
  return true;
}

// Creates the boxes three to a row, first box at the top left, and settles each one's state from
// the stored claims.
void DailyBonusPopup::BuildGrid() {
  const int count = dailystreak::GridSize(Streak);
  Scroll->setInnerContainerSize(Size(kListSize.width, count * kRowStep));
  for (int box = 0; box < count; ++box) {
    auto* button = ui::Button::create(kBox, kBox, kBoxOff, kFrame);
    const Size bs = button->getContentSize();
    const int column = box % 3;
    // Subtracting the column gives the row's first box, so all three share a y. With 15 boxes,
    // boxes 0 to 2 sit at 14 * 80 - 33 = 1087 and boxes 3 to 5 at 847, one row of 240 lower.
    button->setPosition(Vec2(95 + column * (bs.width + kBoxGap), (count - 1 - (box - column)) * kRowStep - 33));
    button->setTag(box);
    button->addTouchEventListener([this](Object* sender, TouchType type) { ButtonPressed(sender, type); });
    Scroll->addChild(button);
    layout::Widgets w = layout::Build(button, BoxRows(box));
    // Stored before the state is chosen, because ShowClaimed looks the button up by its index
    // here.
    DayButtons.push_back(button);
    DayLabels.push_back(w.label("day"));
    AmountLabels.push_back(w.label("amount"));
    RewardPictures.push_back(w.sprite("item"));

    // Claimed is tested before today, so reopening the popup after a claim shows the check instead
    // of an open box. Other unclaimed boxes are disabled and greyed.
    const bool claimed = dailystreak::Claimed(box);
    if (claimed) {
      ShowClaimed(box);
    } else if (box != TodayBox()) {
      button->setEnabled(false);
      TPSprite::setTPTexture(w.sprite("item"), ItemPicture(box, true));
    }
  }
  ScrollToToday();
}

// Runs after the boxes exist and needs TodayBox() to be one of them, as the index is used
// unchecked.
void DailyBonusPopup::ScrollToToday() {
  // Today's row in the middle of the view, as far as the grid's ends allow.
  const float inner = Scroll->getInnerContainerSize().height;
  const float rowY = DayButtons[static_cast<size_t>(TodayBox())]->getPositionY();
  // For a grid 1200 high the offset stays between 735 - 1200 = -465 and 0. A row at 607 gives
  // 367.5 - 607 = -239.5 and is centred; one at 847 would give -479.5 and stops at -465. A grid
  // shorter than the view ends at 0.
  const float y = std::min(0.0f, std::max(kListSize.height - inner, kListSize.height / 2 - rowY));
  Scroll->setInnerContainerPosition(Vec2(0, y));
}

// Adds a new check at each call, so it is called once for a box: while building if already
// claimed, or right after the claim. The check is returned for the caller to animate.
Sprite* DailyBonusPopup::ShowClaimed(int box) {
  ui::Button* button = DayButtons[static_cast<size_t>(box)];
  button->loadTextures(kBox, kBox, kBox, kFrame);
  // Enabled but not touchable: the box keeps its normal look and takes no more taps.
  button->setEnabled(true);
  button->setTouchEnabled(false);
  Sprite* check = TPSprite::create(kCheck);
  check->setPosition(80, 80);
  button->addChild(check, kCheckZ);
  return check;
}

void DailyBonusPopup::ButtonPressed(Object* sender, TouchType type) {
  if (type != TouchType::ENDED || closing_) return;
  auto* button = dynamic_cast<ui::Button*>(sender);
  const int box = TodayBox();
  // Only the button of today's box passes, compared by pointer, after the index has been checked
  // against the boxes built.
  if (!button || box < 0 || static_cast<size_t>(box) >= DayButtons.size() || DayButtons[static_cast<size_t>(box)] != button)
    return;
  // One claim a box, read from the store, so neither a second tap nor a second popup pays again.
  if (dailystreak::Claimed(box)) return;
  {
    // The claimed flag and the payout share one batch, so that one is not stored without the
    // other. Box 2 adds 10 diamonds, box 3 adds 2 coins.
    savestore::Batch together;
    savestore::setBool(savestore::key(dailystreak::kClaimedKey, box), true);
    if (RewardKind(box) == 1) INCTotalDiamond(Reward(box));
    else INCTotalCoin(Reward(box));
    savestore::flush();
  }
  TapEffect(button);
  CommonUITap();
  // The button's position is relative to the scrolled container, so it goes through world space to
  // the popup's own space. Otherwise the effect would start off by the scroll offset.
  ItemGotoPanelShow(this, RewardKind(box), convertToNodeSpace(button->getParent()->convertToWorldSpace(button->getPosition())));
  TapEffect(ShowClaimed(box));
}

bool DailyBonusPopup::onTouchBegan(Touch* touch, Event*) {
  // The close is never blocked: a claim is paid as it is made.
  if (!closing_ && isTapped(CloseButton, touch->getLocation(), false)) {
    TapEffect(CloseButton);
    CloseTapSound();
    HidePopup();
  }
  return true;
}

// Safe to call twice, as the second call returns at once. The dimmer waits 0.1 seconds and fades
// for 0.1, and only then is the popup taken down.
void DailyBonusPopup::HidePopup() {
  if (closing_) return;
  closing_ = true;
  Dimmer->runAction(Sequence::create(DelayTime::create(0.1f), FadeOut::create(0.1f), CallFunc::create([this] {
                                       SetSwallowTouches(false);
                                       CloseCallBack();
                                       // Kept last, since removal can destroy the popup and
                                       // nothing after it may use its members.
                                       removeFromParent();
                                     })));
}
