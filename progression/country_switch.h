#pragma once
// The move of the factory to another open country, once it is decided: the country is written in
// the same step that starts the iris to a new floor, so nothing can leave the one without the
// other. The decision is kept by the director's scheduler, not by the popup that made it (a panel
// thumb may replace that popup in the meantime).
namespace country_switch {

// Moves to country `country` delay seconds from now. False, with nothing done, while a move is
// already decided and not yet made.
bool Begin(int country, float delay);
// From Begin until the move's step has run.
bool UnderWay();
// A new process knows of no move.
void Forget();

constexpr float kIrisSeconds = 0.5f;

}  // namespace country_switch
