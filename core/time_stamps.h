#pragma once
// Named time stamps: a feature stamps "now" under its timer id and later asks for the seconds
// passed since. A stamp keeps local month, day, hour, minute and second, no year.

constexpr int FULLSCREENADNO = 99;       // interstitial pacing, 120 s
constexpr int COMMENTSECTIONNO = 22;     // fan comment feed, 960 s
constexpr int WELCOMBACKNO = 1002;       // time in the background, 30 s
constexpr int SPINWHEELNO = 1653;        // spin wheel, 300 s
constexpr int PROFITVIDEONO = 5659;      // profit-multiplier video, 1200 s
constexpr int ATMVIDEONO = 10020;        // ATM, 300 s
constexpr int CONTESTENTRYNO = 36109;    // contest entry refill, 3600 s per entry
constexpr int SHOPFREEVIDEONO = 216210;  // shop free offers, 300 s

// Stamps now under id and raises its "isTimerShow_%d" flag.
void SaveTimeForBooster(int id);
// Seconds from the stamp of id to now, never negative. A stamp less than 36 hours ahead of now was
// made before the clock went back or the zone moved west and counts as 0; one further ahead was
// made last year. A timer never stamped reads as stamped on 31 December of last year at midnight.
double getSavedTimeINTotalSecForBooster(int id);
