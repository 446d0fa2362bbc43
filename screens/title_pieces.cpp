#include "screens/title_pieces.h"

#include "engine/sprite.h"
#include "ui/tp_sprite.h"

namespace {

constexpr int kOnTitleLayer = -1;

struct Piece {
  const char* picture;
  float x, y;
  float rotation;
  float spin;  // degrees per 4 s; 0 does not spin
  int parent;  // index of the carrying piece, or kOnTitleLayer
  int z;
};

// The art's own file names for the English title pieces.
constexpr Piece kPieces[] = {
    {"MS_ENG_Letter_1.png", 159, 900, 0, 0, kOnTitleLayer, 0},
    {"MS_ENG_Letter_4.png", 481, 902, 0, 0, kOnTitleLayer, 0},
    {"MS_ENG_Letter_Round.png", 256, 906, 30, 360, kOnTitleLayer, 0},
    {"MS_ENG_Letter_Round.png", 371, 906, 0, -360, kOnTitleLayer, 0},
    {"MS_ENG_title_1.png", 312, 999, 0, 0, kOnTitleLayer, 0},
    {"MS_ENG_title_2.png", 322, 770, 0, 0, kOnTitleLayer, 0},
    {"MS_ENG_title_2_Round.png", 15, 130, 0, 360, 5, -1},
    {"MS_ENG_title_2_Round.png", 557, 130, 0, -360, 5, -1},
    {"MS_ENG_title_3.png", 309, 678, 0, 0, kOnTitleLayer, 0},
    {"MS_ENG_title_3_Round.png", 32, 22, 0, 360, 8, 0},
    {"MS_ENG_title_3_Round.png", 509, 22, 0, -360, 8, 0},
};

}  // namespace

std::vector<TitleSpinner> AddEnglishTitlePieces(stage::Node* titleLayer) {
  std::vector<stage::Sprite*> made;
  std::vector<TitleSpinner> spinners;
  for (const Piece& p : kPieces) {
    stage::Sprite* s = TPSprite::create(p.picture);
    s->setPosition(p.x, p.y);
    if (p.rotation != 0) s->setRotation(p.rotation);
    stage::Node* parent = p.parent == kOnTitleLayer ? titleLayer : made[static_cast<size_t>(p.parent)];
    parent->addChild(s, p.z);
    made.push_back(s);
    if (p.spin != 0) spinners.push_back({s, p.spin});
  }
  return spinners;
}
