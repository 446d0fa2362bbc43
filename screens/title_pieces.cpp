/*
 * Places the title's pictures from a fixed table and returns those that turn, each with its speed.
 * It starts no animation itself; the caller has to run the spins.
 */
#include "screens/title_pieces.h"

#include "engine/sprite.h"
#include "ui/layout.h"

namespace {

// The art's own file names for the English title pieces.
const std::vector<layout::Row>& PieceRows() {
  static const std::vector<layout::Row> rows = {
      layout::Picture("letter1", "MS_ENG_Letter_1.png").At(159, 900),
      layout::Picture("letter4", "MS_ENG_Letter_4.png").At(481, 902),
      layout::Picture("letter2", "MS_ENG_Letter_Round.png").At(256, 906).Rotate(30),
      layout::Picture("letter3", "MS_ENG_Letter_Round.png").At(371, 906),
      layout::Picture("line1", "MS_ENG_title_1.png").At(312, 999),
      layout::Picture("word2", "MS_ENG_title_2.png").At(322, 770),
      layout::Picture("word2Left", "MS_ENG_title_2_Round.png").In("word2").At(15, 130).Z(-1),
      layout::Picture("word2Right", "MS_ENG_title_2_Round.png").In("word2").At(557, 130).Z(-1),
      layout::Picture("tag", "MS_ENG_title_3.png").At(309, 678),
      layout::Picture("tagLeft", "MS_ENG_title_3_Round.png").In("tag").At(32, 22),
      layout::Picture("tagRight", "MS_ENG_title_3_Round.png").In("tag").At(509, 22),
  };
  return rows;
}

struct Spin {
  const char* piece;
  float degreesPer4s;
};
// Each name must match a row above, as the sprite is looked up by it. Within each pair the pieces
// turn in opposite directions; 360 per 4 s is 90 degrees a second.
constexpr Spin kSpins[] = {{"letter2", 360},   {"letter3", -360}, {"word2Left", 360},
                           {"word2Right", -360}, {"tagLeft", 360},  {"tagRight", -360}};

}  // namespace

std::vector<TitleSpinner> AddEnglishTitlePieces(stage::Node* titleLayer) {
  // This lookup table ends with the call, but the sprites hang on titleLayer. The returned
  // pointers are good only while they stay there.
  const layout::Widgets pieces = layout::Build(titleLayer, PieceRows());
  std::vector<TitleSpinner> spinners;
  for (const Spin& s : kSpins) spinners.push_back({pieces.sprite(s.piece), s.degreesPer4s});
  return spinners;
}
