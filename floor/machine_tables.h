#pragma once
// The ten floors' production lines as tables of pieces, and the builder that puts one floor's line
// on its wall.
#include <vector>

#include "floor/machines.h"
#include "floor/machine_pieces.h"

namespace stage {
class Node;
}

namespace line {

// The rows of floor's line, in building order; empty for a floor outside 0..9.
const std::vector<Piece>& FloorLinePieces(int floor);

// Builds floor's line as children of wall, sets that floor's kept parts in members and starts
// the idle motions. A floor outside 0..9 builds nothing.
void BuildFloorLine(PlayareaMachines& members, int floor, stage::Node* wall);

}  // namespace line
