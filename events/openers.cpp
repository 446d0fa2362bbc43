/*
 * Ties four opener ids to functions that each create one popup on request; they ignore the int
 * argument, so the same popup is built whatever number the caller passes.
 */
#include "events/openers.h"

#include "events/achievement_popup.h"
#include "events/comment_section.h"
#include "events/contest_entry.h"
#include "events/daily_mission_popup.h"
#include "ui/popup_openers.h"

void RegisterEventsOpeners() {
  RegisterOpener(Opener::Contest, [](int) -> stage::Node* { return ContestEntry::create(); });
  RegisterOpener(Opener::Comments, [](int) -> stage::Node* { return CommentSection::create(); });
  RegisterOpener(Opener::Achievements, [](int) -> stage::Node* { return AchievementPopup::create(); });
  RegisterOpener(Opener::Mission, [](int) -> stage::Node* { return DailyMissionPopup::create(); });
}
