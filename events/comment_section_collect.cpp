/*
 * Draws the size of the reward while the popup is built and pays it on a single tap of the button.
 * init takes its widgets from Rows, stacks the message and the amount below the picture and ties
 * the button to Collect. Collect marks the reward as paid, pays it, starts the icon effect and
 * closes the popup after kPayingLock.
 */
#include "events/comment_section_collect.h"

#include <vector>

#include "engine/director.h"
#include "engine/seams.h"
#include "events/comment_feed.h"
#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/number_format.h"
#include "ui/reward_effects.h"
#include "ui/screen_kit.h"

using namespace stage;
using layout::H;
using layout::W;

namespace {

constexpr int kBadges = 2;

const std::vector<layout::Row>& Rows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
      layout::Layer("content"),
      layout::Picture("background", "Common_MediumPopupBG.png").In("content").At(320, 562),
      layout::Label("title", "Congratulations!!").In("content").At(327, 841).Style(Text(75, 450, 70)),
      layout::Picture("picture", "CmntReward_0.png").In("content").At(312, 673),
      layout::Label("message", "Here's The Reward For Getting The Reviews!!").In("content").Anchor(0.5f, 1)
          .Style(Text(55, 500, 70).Align(TextHAlignment::CENTER, TextVAlignment::TOP)),
      layout::Label("amount", "").In("content").Anchor(0.5f, 1)
          .Style(Text(80, 400, 80).Align(TextHAlignment::CENTER, TextVAlignment::TOP).Colour(0, 183, 0)),
      layout::Picture("hurray", "Congo_BTN.png").In("content").At(337, 348),
      layout::Label("hurrayText", "HURRAY").In("hurray").At(W(0.5f), H(0.5f, 5)).Box(W(1, -7), H(1, -7))
          .Tag(PopupBase::kCaptionTag).Style(Text(40).Colour(2, 51, 81).Bold()),
  };
  return rows;
}

// The y of the lower edge in the parent's space, scale not counted: a 200 high picture at y 673
// with anchor 0.5 ends at 573.
float bottomOf(const Node* n) { return n->getPositionY() - n->getContentSize().height * n->getAnchorPoint().y; }

}  // namespace

CommentSectionCollect* CommentSectionCollect::create() { return CreateInitialised<CommentSectionCollect>(); }

// The remainder is 0, 1 or 2: a draw of 7 leaves 1 and so gives 3.
double CommentSectionCollect::DrawReward() { return 2 + random32() % 3; }

bool CommentSectionCollect::init() {
  if (!initPopup({"Munchmill : CommentSectionCollect", false, 1.0f})) return false;
  layout::Widgets w = layout::Build(this, Rows());
  Dimmer = w.sprite("dimmer");
  Content = w.node("content");
  RewardPicture = w.sprite("picture");
  AmountLabel = w.label("amount");
  HurrayButton = w.sprite("hurray");
  SetGuard(Dimmer);

  Label* message = w.label("message");
  // Both labels are anchored at their top edge, so a position is where the text begins. The
  // message has to be placed first, as the amount is hung from its lower edge.
  message->setPosition(RewardPicture->getPositionX(), bottomOf(RewardPicture) + 30);
  AmountLabel->setPosition(message->getPositionX(), bottomOf(message));
  Reward = DrawReward();
  AmountLabel->setString(valueConverter(Reward, false));

  OnTap(HurrayButton, Tap::Do([this] { Collect(); }).AtOnce().Sound(CommonUITap).Pressed("Congo_Press_BTN.png", 10));
  Director::getInstance()->getEventDispatcher()->setEnabled(true);
  return true;
}

void CommentSectionCollect::Collect() {
  // Further taps during the wait before the exit end here and pay nothing.
  if (Paid) return;
  Paid = true;
  // Paid now, with the count's restart: the icons only show it.
  commentfeed::PayReward(Reward);
  // The picture's position counts in Content's space, so it goes through world space into this
  // popup's own.
  ItemGotoPanelShow(this, kBadges, convertToNodeSpace(Content->convertToWorldSpace(RewardPicture->getPosition())));
  AfterOnGuard(kPayingLock, [this] { ClosePopup(Exit::WithScale); });
}
