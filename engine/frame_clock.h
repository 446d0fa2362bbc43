#pragma once
// The number of the frame being advanced (or, between ticks, of the last one advanced). Actions,
// updates and timers remember the frame in which they were registered and skip that frame's
// advance, so work started at a moment of virtual time counts from that moment.
#include <atomic>
#include <cstdint>

namespace stage {
namespace detail {

uint64_t& advanceFrame();

// Seconds of frame time ticked in this process, paused frames included; it never goes back (not
// even when the director is reset), so it can age what is remembered across directors. Readable
// from any thread.
double tickedSeconds();
void addTickedSeconds(double dt);

}  // namespace detail
}  // namespace stage

namespace stage {
namespace detail {

// Time counts as reached within this margin, so float durations that add up to a whole number
// of frames end in that frame and not one later.
constexpr double kTimeEpsilon = 1e-5;

}  // namespace detail
}  // namespace stage
