#pragma once
// Registers the events' popups that the floor opens: the contest, the fan comments, the
// achievements and the daily mission.
void RegisterEventsOpeners();
