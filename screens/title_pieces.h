#pragma once
// The English title, shared by the title screen and the loading cover: four letters of the first
// word (two of them round and spinning), the upper title line, the second word and the tag line,
// each of the last two carrying two spinning round pieces.
#include <vector>

namespace stage {
class Node;
class Sprite;
}  // namespace stage

struct TitleSpinner {
  stage::Sprite* piece;
  float degreesPer4s;
};

// Adds the eleven pieces to titleLayer; the round ones are returned with their spin.
std::vector<TitleSpinner> AddEnglishTitlePieces(stage::Node* titleLayer);
