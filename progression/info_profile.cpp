// The info popup's Profile page: the player's totals, three of them refreshed every second, and
// the leaderboard button.
#include <climits>
#include <cmath>
#include <cstdio>

#include "bridge/demo_class.h"
#include "core/achievements.h"
#include "core/process_values.h"
#include "core/saved_game.h"
#include "progression/info_tables.h"
#include "progression/mcp_info.h"
#include "ui/effects.h"
#include "ui/layout.h"
#include "ui/number_format.h"
#include "ui/tp_sprite.h"

using namespace stage;
using info_tables::kProfileRows;
using info_tables::ProfileValue;
using layout::Build;
using layout::H;
using layout::W;
using layout::Widgets;

namespace {

const char* const kLeaderboard = "MCP_Pro_leaderBTN.png";
const char* const kLeaderboardPressed = "MCP_Pro_leaderBTN_Press.png";
// Height of the caption above the button's middle, released and pressed: it drops by 10 with the
// press.
constexpr float kCaptionUp = 8, kCaptionDown = -2;

// Hours, minutes and seconds, each of at least two digits.
std::string GameTimeText(double t) {
  // Whole parts of a stored double: a value past any clock's reach is shown at the bound.
  if (std::isnan(t)) t = 0;
  // Keeps the hours within an int and the casts below in range, as converting a double too large
  // for the target type is undefined. NaN is replaced beforehand because fmin and fmax skip it and
  // would yield the bound.
  const double bound = 3600.0 * INT_MAX;
  t = std::fmax(-bound, std::fmin(bound, t));
  // The casts cut off fractions: 3725.9 gives 1 hour, then 125.9 / 60 gives 2 minutes, and 5
  // seconds are left, shown as 01:02:05.
  const long long h = static_cast<long long>(t / 3600);
  const long long m = static_cast<long long>((t - 3600.0 * static_cast<double>(h)) / 60);
  const long long s = static_cast<long long>(t - (3600.0 * static_cast<double>(h) + 60.0 * static_cast<double>(m)));
  char text[64];
  std::snprintf(text, sizeof text, "%.2lld:%.2lld:%.2lld", h, m, s);
  return text;
}

// The one place that ties a row's value to the saved game, used for the first display and for the
// refresh, so both format it alike.
std::string ValueText(ProfileValue v) {
  switch (v) {
    case ProfileValue::Coins: return valueConverter(getTotalCoin(), false);
    case ProfileValue::Diamonds: return valueConverter(getTotalDiamond(), false);
    case ProfileValue::Achievements: return valueConverter(getTotalAchievementCompleted(), false);
    case ProfileValue::Contracts: return valueConverter(getContractSignNumber(), false);
    case ProfileValue::Profit: return valueConverter(getProfit(), false);
    case ProfileValue::CurrentHonor: return valueConverter(getTotalCurrentHonor(), false);
    case ProfileValue::Badges: return valueConverter(getTotalCupan(), false);
    case ProfileValue::ReceivedHonor: return valueConverter(getTotalReceiveHonor(), false);
    case ProfileValue::GameTime: return GameTimeText(getTotalGameTime());
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

// With no ids loaded this gives an empty one instead of reading the first element of an empty
// list.
std::string FirstLeaderboard() { return LeaderboardId.empty() ? std::string() : LeaderboardId[0]; }

}  // namespace

void MCP_info::CreateProfile() {
  Park(ProfileLayer);
  // The caption carries a tag because LeaderboardLook has to find and move it on each change of
  // look.
  const Widgets w = Build(ProfileLayer, {
      layout::Label("title", "Profile").At(309, 925).Style(Text(40, 200, 40).Bold()),
      layout::Picture("photo", "MCP_Pro_PhotoBOX.png").At(509, 815),
      layout::Picture("picture", "MCP_profile-pic.png").In("photo").At(W(0.5f), H(0.5f)),
      layout::Picture("lineTop", "MCP_Pro_PhotoLine.png").In("photo").Anchor(0.5f, 0).At(W(0.5f), H(1, 3)),
      layout::Picture("lineBottom", "MCP_Pro_PhotoLine.png").In("photo").Anchor(0.5f, 1).At(W(0.5f), -3),
      layout::Label("name", "Name:- Dorin Vask").Anchor(0, 0.5f).At(55, 861)
          .Style(Text(45, 350, 35).Align(TextHAlignment::LEFT).Bold()),
      layout::Picture("leaderboard", kLeaderboard).At(300, 795),
      layout::Label("caption", "LEADERBOARD").In("leaderboard").At(W(0.5f, 3), H(0.5f, kCaptionUp)).Tag(kCaptionTag)
          .Box(W(1, -25), H(1, -35)).Style(Text(35).Colour(131, 39, 2).Bold()),
  });
  PhotoBox = w.sprite("photo");
  LeaderboardButton = w.sprite("leaderboard");

  for (size_t i = 0; i < kProfileRows.size(); ++i) {
    const info_tables::ProfileRow& row = kProfileRows[i];
    const Widgets r = Build(ProfileLayer, {
        layout::Picture("box", row.box).At(row.x, row.y),
        layout::Label("caption", row.caption).In("box").Anchor(0, 0).At(0, H(1))
            .Style(Text(30, 250, 25).Align(TextHAlignment::LEFT, TextVAlignment::BOTTOM).Bold()),
        layout::Label("value", ValueText(row.value)).In("box").Anchor(0, 0.5f).At(20, H(0.5f))
            .Box(W(0.5f), H(1, -10)).Style(Text(35).Align(TextHAlignment::LEFT).Colour(Color4B::BLACK)),
    });
    // Labels are kept in the order of the table; CheckValue pairs label i with row i.
    ProfileLabels[i] = r.label("value");
  }
}

// Reads the saved values again for the rows marked everySecond. The labels must exist, so
// CreateProfile has to come first.
void MCP_info::CheckValue() {
  for (size_t i = 0; i < kProfileRows.size(); ++i)
    if (kProfileRows[i].everySecond) ProfileLabels[i]->setString(ValueText(kProfileRows[i].value));
}

void MCP_info::ProfileTap(const Vec2& at) {
  // Once per tap: the button acts again only after the touch that pressed it has ended.
  if (LeaderboardDown || !isTapped(LeaderboardButton, at, false) || LeaderboardButton->getNumberOfRunningActions() > 0)
    return;
  // The same id serves both calls, and the score is submitted before the board is shown.
  const std::string board = FirstLeaderboard();
  demoClass::submitScore(getLeaderBoardScoreSubmit_Honor(), board);
  demoClass::showLeaderboard(board);
  // Also sets LeaderboardDown, which blocks further taps until LeaderboardLook(false) clears it.
  LeaderboardLook(true);
}

// Flag and picture change together here, so the button's look always matches whether it accepts a
// tap.
void MCP_info::LeaderboardLook(bool pressed) {
  LeaderboardDown = pressed;
  TPSprite::setTPTexture(LeaderboardButton, pressed ? kLeaderboardPressed : kLeaderboard);
  // Read after the picture is swapped, since the two pictures may differ in size and the caption
  // is centred on the current one. The 3 to the right repeats the offset it was built with.
  const Size s = LeaderboardButton->getContentSize();
  if (Node* caption = LeaderboardButton->getChildByTag(kCaptionTag))
    caption->setPosition(s.width / 2 + 3, s.height / 2 + (pressed ? kCaptionDown : kCaptionUp));
}
