// Where the update notice, the coming-soon notice and the loading cover put their pictures and
// texts. Each widget is found by what it shows and checked against the layout as drawn: its
// parent, its place (in the popup's own space when it hangs on a plain layer), anchor, z and scale,
// and a text's font size, box, alignment and colours.
#include <cmath>
#include <string>
#include <vector>

#include "engine/label.h"
#include "screens/loading_screen.h"
#include "screens/upcoming_popup.h"
#include "screens/update_app_popup.h"
#include "tests/screens/game_fixture.h"
#include "tests/support/label_find.h"

using gametest::GameTest;
using stage::Color4B;
using stage::Size;
using stage::TextHAlignment;
using stage::TextVAlignment;
using stage::Vec2;

namespace {

// Compares popups that are really built with tables of expected places. A test adds its popup to
// an empty scene, brings it to the wanted moment, then hands rows of pins to checkPictures and
// checkLabels. Both narrow the widgets by content, parent and position until exactly one is left,
// and only then compare its other properties, so a widget in the wrong place is reported as not
// found and not as a wrong coordinate. What the pins have no field for, such as boldness, line
// spacing or a label's anchor, is checked in the tests themselves.
constexpr const char* kOnLayer = "";  // hangs on the popup or on a plain layer inside it

// A picture: position = parent size x rel + pos (rel is (0.5, 0) for "parent width / 2 + x").
struct PicturePin {
  const char* picture;
  const char* parent;  // the parent's picture, or kOnLayer
  Vec2 rel;
  Vec2 pos;
  Vec2 anchor;
  int z;
  float scaleX, scaleY;  // relative to the popup for kOnLayer, else the node's own
  float rotation;  // NaN: not checked (a turning wheel)
};

struct LabelPin {
  const char* text;
  // Unlike PicturePin, this has to name a picture: checkLabels compares the label's position in
  // its direct parent's space and never converts it to the popup's space.
  const char* parent;  // the parent's picture
  Vec2 rel;
  Vec2 pos;
  float fontSize;
  Size box;
  TextHAlignment h;
  TextVAlignment v;
  Color4B color;
  int outline;          // 0: none
  Color4B outlineColor;
};

const Color4B kWhite = Color4B::WHITE;
const Color4B kNone(0, 0, 0, 0);
const Vec2 kCentre(0.5f, 0.5f);
const float kTurning = NAN;

// A null node or one that is not a Sprite gives an empty name, because dynamic_cast yields null
// for both. Callers can therefore pass the result of getParent() without testing it first.
std::string pictureOf(const stage::Node* n) {
  auto* s = dynamic_cast<const stage::Sprite*>(n);
  return s ? s->getPictureName() : "";
}

// The picture name must not be empty. Nodes that are no Sprite also report an empty name through
// pictureOf, so they would match and the static_cast would be applied to them.
std::vector<stage::Sprite*> showing(stage::Node* root, const std::string& picture) {
  std::vector<stage::Sprite*> out;
  root->enumerate([&](stage::Node* n) {
    if (pictureOf(n) == picture) out.push_back(static_cast<stage::Sprite*>(n));
  });
  return out;
}

// With a picture name, only the direct parent counts. With kOnLayer, the walk goes up through any
// number of plain holders and fails at the first Sprite on the way. If it runs out of parents
// before it meets the popup, p ends as null and the result is false.
bool parentMatches(const stage::Node* n, const char* parent, const stage::Node* popup) {
  const stage::Node* p = n->getParent();
  if (*parent) return pictureOf(p) == parent;
  // A plain layer (the popup itself or a holder inside it), not a picture.
  for (; p && p != popup; p = p->getParent())
    if (dynamic_cast<const stage::Sprite*>(p)) return false;
  return p == popup;
}

// The node's position in the popup's own space and its scale relative to the popup.
Vec2 inPopup(const stage::Node* n, const stage::Node* popup) {
  // A node's position is given in its parent's space, so the parent makes the step to world space.
  // Going back through the popup cancels the popup's own place and scale, which leaves numbers
  // that can be compared whichever holder the node hangs on.
  return popup->convertToNodeSpace(n->getParent()->convertToWorldSpace(n->getPosition()));
}
// Multiplies the node's scale by that of each holder below the popup and leaves out the popup's
// own. A picture at scale 1 in a holder at 0.8 gives 0.8.
Vec2 scaleInPopup(const stage::Node* n, const stage::Node* popup) {
  Vec2 s(n->getScaleX(), n->getScaleY());
  for (const stage::Node* p = n->getParent(); p && p != popup; p = p->getParent()) {
    s.x *= p->getScaleX();
    s.y *= p->getScaleY();
  }
  return s;
}

// The size comes from the direct parent. On a parent 600 wide, rel (0.5, 0) with pos (-150, 94)
// gives (150, 94). For a kOnLayer pin the parent may be a holder and not the popup, which is why
// those pins leave rel at zero and give the whole position in pos.
Vec2 expectedPosition(const stage::Node* n, Vec2 rel, Vec2 pos) {
  const Size ps = n->getParent()->getContentSize();
  return Vec2(ps.width * rel.x + pos.x, ps.height * rel.y + pos.y);
}

// Positions derived from parent sizes and space conversions pick up float rounding, so an exact
// comparison could miss the right widget.
bool near(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f; }

// ASSERT_EQ leaves this function only, not the calling test: after a pin without a single match,
// the remaining pins of the table are skipped while the test goes on with its next check.
void checkPictures(stage::Node* popup, const std::vector<PicturePin>& pins) {
  for (const PicturePin& pin : pins) {
    SCOPED_TRACE(std::string(pin.picture) + " on " + (*pin.parent ? pin.parent : "the layer") + " at (" +
                 std::to_string(pin.pos.x) + ", " + std::to_string(pin.pos.y) + ")");
    std::vector<stage::Sprite*> found;
    for (stage::Sprite* s : showing(popup, pin.picture)) {
      // Picture and parent alone do not always identify a widget. The loading panel carries
      // Loading_Round.png four times, and only the position tells the four apart.
      if (!parentMatches(s, pin.parent, popup)) continue;
      const Vec2 at = *pin.parent ? s->getPosition() : inPopup(s, popup);
      if (near(at, expectedPosition(s, pin.rel, pin.pos))) found.push_back(s);
    }
    ASSERT_EQ(found.size(), 1u) << "no single widget there";
    stage::Sprite* s = found[0];
    EXPECT_EQ(s->getAnchorPoint(), pin.anchor);
    EXPECT_EQ(s->getLocalZOrder(), pin.z);
    // This has to follow the same split as the position above: own values for a picture on a
    // picture, values relative to the popup for one on a layer.
    const Vec2 scale = *pin.parent ? Vec2(s->getScaleX(), s->getScaleY()) : scaleInPopup(s, popup);
    EXPECT_FLOAT_EQ(scale.x, pin.scaleX);
    EXPECT_FLOAT_EQ(scale.y, pin.scaleY);
    // NaN equals nothing, itself included, so a comparison with kTurning would fail at any angle.
    // The isnan test is what lets a pin leave the rotation open.
    if (!std::isnan(pin.rotation)) {
      EXPECT_FLOAT_EQ(s->getRotation(), pin.rotation);
    }
  }
}

// Works like checkPictures, with two demands that are not in the pins: each label must use SHRINK
// overflow and have scale 1. A label that is meant to differ in either needs a check of its own.
void checkLabels(stage::Node* popup, const std::vector<LabelPin>& pins) {
  for (const LabelPin& pin : pins) {
    SCOPED_TRACE(std::string("\"") + pin.text + "\" at (" + std::to_string(pin.pos.x) + ", " + std::to_string(pin.pos.y) + ")");
    std::vector<stage::Label*> found;
    for (stage::Label* l : testsupport::findLabel(popup, pin.text, false))
      if (parentMatches(l, pin.parent, popup) && near(l->getPosition(), expectedPosition(l, pin.rel, pin.pos)))
        found.push_back(l);
    ASSERT_EQ(found.size(), 1u) << "no single label there";
    stage::Label* l = found[0];
    if (LanguageID == 0) {
      EXPECT_EQ(l->getFontName(), "ARLRDBD.TTF");  // other languages draw in the system font
    }
    EXPECT_FLOAT_EQ(l->getFontSize(), pin.fontSize);
    EXPECT_FLOAT_EQ(l->getDimensions().width, pin.box.width);
    EXPECT_FLOAT_EQ(l->getDimensions().height, pin.box.height);
    EXPECT_EQ(l->getOverflow(), stage::Label::Overflow::SHRINK);
    EXPECT_EQ(l->getHorizontalAlignment(), pin.h);
    EXPECT_EQ(l->getVerticalAlignment(), pin.v);
    EXPECT_EQ(l->getTextColor(), pin.color);
    EXPECT_EQ(l->getOutlineSize(), pin.outline);
    // The outline colour is compared only when there is an outline, so kNone in a pin with outline
    // 0 is a filler and not an expectation.
    if (pin.outline > 0) {
      EXPECT_EQ(l->getOutlineColor(), pin.outlineColor);
    }
    EXPECT_FLOAT_EQ(l->getScaleX(), 1);
    EXPECT_FLOAT_EQ(l->getScaleY(), 1);
  }
}

class LayoutTest : public GameTest {
 protected:
  // Launching starts the game's own first scene. It is swapped for an empty one, and since a
  // replacement takes effect with the next frame, frame() has to run before a test adds its popup
  // to scene().
  void SetUp() override {
    GameTest::SetUp();
    launch();
    director()->replaceScene(stage::Scene::create());
    frame();
  }
};

}  // namespace

TEST_F(LayoutTest, TheUpdateNoticeIsLaidOutAsDrawn) {
  UpdateAppPopup* notice = UpdateAppPopup::create();
  scene()->addChild(notice, 100000);
  frame();
  checkPictures(notice, {
                            {"Complete_PopupBg.png", kOnLayer, {}, {320, 568}, kCentre, 0, 1, 1, 0},
                            {"Common_SmallPopupBG.png", kOnLayer, {}, {320, 604}, kCentre, 0, 1, 1, 0},
                            {"INSU_StoreBTN.png", kOnLayer, {}, {444, 470}, kCentre, 0, 1, 1, 0},
                            {"EP_BTN_YES.png", kOnLayer, {}, {197, 470}, kCentre, 0, 1, 1, 0},
                        });
  checkLabels(notice,
              {
                  {"Update!", "Common_SmallPopupBG.png", {}, {301, 408}, 60, {400, 52}, TextHAlignment::CENTER,
                   TextVAlignment::CENTER, kWhite, 0, kNone},
                  {"Update", "INSU_StoreBTN.png", {0.5f, 0}, {0, 50}, 35, {150, 35}, TextHAlignment::CENTER,
                   TextVAlignment::CENTER, Color4B(134, 51, 3, 255), 1, Color4B(129, 14, 0, 255)},
              });
  // The texts whose box follows their parent's size.
  stage::Sprite* frameSprite = showing(notice, "Common_SmallPopupBG.png").at(0);
  // The message box is 50 narrower than the panel picture, so its width is worked out from the
  // loaded picture. Its height stays a fixed number.
  const float fw = frameSprite->getContentSize().width;
  // The caption box is 10 smaller than the button each way and sits 5 above its middle. A button
  // of 200 x 80 would need a box of 190 x 70 at (100, 45).
  const Size db = notice->declineButton()->getContentSize();
  checkLabels(notice,
              {
                  {"New Version Of The App Is Available, Please Update The App From Store!", "Common_SmallPopupBG.png",
                   {}, {341, 200}, 38, {fw - 50, 279.11f}, TextHAlignment::LEFT, TextVAlignment::TOP, kWhite, 0, kNone},
                  {"Nope!", "EP_BTN_YES.png", {0.5f, 0.5f}, {0, 5}, 35, {db.width - 10, db.height - 10},
                   TextHAlignment::CENTER, TextVAlignment::CENTER, kWhite, 0, kNone},
              });
  // LabelPin has no field for boldness or line spacing, so the title and the message are looked up
  // again for these two checks.
  stage::Label* title = testsupport::findLabel(notice, "Update!", false).at(0);
  EXPECT_GT(title->getBoldStrength(), 0) << "the title is bold";
  stage::Label* message =
      testsupport::findLabel(notice, "New Version Of The App Is Available, Please Update The App From Store!", false).at(0);
  EXPECT_FLOAT_EQ(message->getLineSpacing(), 10);
  EXPECT_TRUE(stage::missingPictures().empty());
}

TEST_F(LayoutTest, TheComingSoonNoticeIsLaidOutAsDrawn) {
  UpcomingPopup* notice = UpcomingPopup::create();
  scene()->addChild(notice, 19, 2121);
  // Checked before its first frame, while the close button's idle pulse has not moved it yet.
  checkPictures(notice, {
                            {"Complete_PopupBg.png", kOnLayer, {}, {320, 568}, kCentre, 0, 1, 1, 0},
                            {"Common_SmallPopupBG.png", kOnLayer, {}, {320, 605}, kCentre, 0, 1, 1, 0},
                            {"Common_PopupCloseBTN_Big.png", kOnLayer, {}, {587, 788}, kCentre, 0, 1, 1, 0},
                            {"UpcomingfactoryIcon.png", kOnLayer, {}, {320, 655}, kCentre, 0, 1, 1, 0},
                        });
  // Both texts take half the panel's width as x and count y from its bottom edge, so they stay
  // centred if the panel picture changes its width, but not if it changes its height.
  checkLabels(notice, {
                          {"Upcoming", "Common_SmallPopupBG.png", {0.5f, 0}, {0, 410}, 50, {244, 53},
                           TextHAlignment::CENTER, TextVAlignment::CENTER, kWhite, 0, kNone},
                          {"New Munchmill Is Arriving Soon...", "Common_SmallPopupBG.png", {0.5f, 0}, {0, 110}, 80,
                           {551, 116}, TextHAlignment::CENTER, TextVAlignment::CENTER, kWhite, 0, kNone},
                      });
  EXPECT_TRUE(stage::missingPictures().empty());
}

namespace {

// The cover once everything is in place: the back picture unrolled, the panel slid in.
const std::vector<PicturePin> kCoverPictures = {
    {"Loading_BG.png", kOnLayer, {}, {320, 1136}, {0.5f, 1.0f}, 0, 1, 1, 0},
    {"Loading_Panel.png", kOnLayer, {}, {320, 385}, kCentre, 0, 1, 1, 0},
    {"Loading_G.png", "Loading_Panel.png", {0.5f, 1}, {0, -10}, {0.5f, 0}, 0, 1, 1, 0},
    {"Loading_Round.png", "Loading_Panel.png", {0.5f, 0}, {-150, 94}, kCentre, -1, 1, 1, kTurning},
    {"Loading_RoundShadow.png", "Loading_Panel.png", {0.5f, 0}, {-213, 18}, kCentre, -1, 1, 1, kTurning},
    {"Loading_Round.png", "Loading_Panel.png", {0.5f, 0}, {-220, 21}, kCentre, -1, 1, 1, kTurning},
    {"Loading_Round.png", "Loading_Panel.png", {0.5f, 0}, {150, 94}, kCentre, -1, 1, 1, kTurning},
    {"Loading_RoundShadow.png", "Loading_Panel.png", {0.5f, 0}, {227, 18}, kCentre, -1, 1, 1, kTurning},
    {"Loading_Round.png", "Loading_Panel.png", {0.5f, 0}, {220, 21}, kCentre, -1, 1, 1, kTurning},
};

// The English title on the cover: the title screen's pieces at the title screen's places.
struct TitlePiece {
  const char* picture;
  const char* carrier;  // the piece that carries it, or "" for the title layer
  // In the space of the carrier when there is one, else in the title layer's space. It is compared
  // exactly, without the tolerance of near().
  Vec2 pos;
  float rotation;
  int z;
};
// The number of rows matters as well as their content: the cover test compares it with the number
// of sprites under the title layer, so a piece added to the cover needs a row here.
const TitlePiece kTitlePieces[] = {
    {"MS_ENG_Letter_1.png", "", {159, 900}, 0, 0},
    {"MS_ENG_Letter_4.png", "", {481, 902}, 0, 0},
    {"MS_ENG_Letter_Round.png", "", {256, 906}, 30, 0},
    {"MS_ENG_Letter_Round.png", "", {371, 906}, 0, 0},
    {"MS_ENG_title_1.png", "", {312, 999}, 0, 0},
    {"MS_ENG_title_2.png", "", {322, 770}, 0, 0},
    {"MS_ENG_title_2_Round.png", "MS_ENG_title_2.png", {15, 130}, 0, -1},
    {"MS_ENG_title_2_Round.png", "MS_ENG_title_2.png", {557, 130}, 0, -1},
    {"MS_ENG_title_3.png", "", {309, 678}, 0, 0},
    {"MS_ENG_title_3_Round.png", "MS_ENG_title_3.png", {32, 22}, 0, 0},
    {"MS_ENG_title_3_Round.png", "MS_ENG_title_3.png", {509, 22}, 0, 0},
};

}  // namespace

TEST_F(LayoutTest, TheLoadingCoverIsLaidOutAsDrawnOnceItHasSlidIn) {
  LoadingScreen* cover = LoadingScreen::create();
  scene()->addChild(cover, 300);
  const double t0 = now();
  // 20 s: the text animation (from 1.7 s, 1.5 s a cycle) shows its first picture again.
  advanceTo(t0 + 20);
  // By now the animation has run for 18.3 s, which is twelve full cycles (18 s) and 0.3 s of the
  // next. A different waiting time could end on another text picture and fail the pin for
  // Loading_Text_EN_0.png below.
  checkPictures(cover, kCoverPictures);
  checkPictures(cover, {
                           {"Loading_TovrelText.png", "Loading_Panel.png", {0.5f, 1}, {0, -20}, {0.5f, 1}, 0, 1, 1, 0},
                           {"Loading_Text_EN_0.png", "Loading_Panel.png", {0.5f, 0}, {0, 15}, {0.5f, 0}, 0, 1, 1, 0},
                       });

  // The title layer hangs on the back picture.
  std::vector<stage::Sprite*> first = spritesShowing(cover, "MS_ENG_Letter_1.png");
  ASSERT_EQ(first.size(), 1u);
  // The title layer shows no picture of its own to search for, so it is reached through a piece
  // that hangs directly on it. The size check before this keeps first[0] from reading an empty
  // vector.
  stage::Node* titleLayer = first[0]->getParent();
  EXPECT_EQ(titleLayer->getParent(), cover->backPicture());
  EXPECT_EQ(titleLayer->getPosition(), Vec2(107, 10));
  EXPECT_EQ(titleLayer->getLocalZOrder(), 51);
  EXPECT_FLOAT_EQ(titleLayer->getScaleX(), 0.8f);
  EXPECT_FLOAT_EQ(titleLayer->getScaleY(), 0.8f);
  size_t pieces = 0;
  for (const TitlePiece& p : kTitlePieces) {
    SCOPED_TRACE(std::string(p.picture) + " at (" + std::to_string(p.pos.x) + ", " + std::to_string(p.pos.y) + ")");
    size_t matches = 0;
    for (stage::Sprite* s : spritesShowing(titleLayer, p.picture)) {
      const bool onCarrier = *p.carrier ? pictureOf(s->getParent()) == p.carrier : s->getParent() == titleLayer;
      // Pieces that share a picture are told apart by position: the two MS_ENG_title_2_Round.png
      // differ only in x, 15 and 557. A piece that has moved is skipped here and shows up as zero
      // matches.
      if (!onCarrier || s->getPosition() != p.pos) continue;
      ++matches;
      EXPECT_FLOAT_EQ(s->getRotation(), p.rotation) << "nothing spins on the cover";
      EXPECT_EQ(s->getLocalZOrder(), p.z);
      EXPECT_FLOAT_EQ(s->getScaleX(), 1);
      EXPECT_FLOAT_EQ(s->getScaleY(), 1);
    }
    EXPECT_EQ(matches, 1u);
    ++pieces;
  }
  size_t drawn = 0;
  // Counts every sprite below the title layer, listed or not. The loop above can find a missing
  // piece but not an extra one; this total catches that.
  titleLayer->enumerate([&](stage::Node* n) { drawn += dynamic_cast<stage::Sprite*>(n) != nullptr; });
  EXPECT_EQ(drawn, pieces) << "the title layer holds the eleven pieces and nothing else";
  EXPECT_TRUE(stage::missingPictures().empty());
}

// In this language the cover shows its texts as labels and not as pictures. As LanguageID is not
// 0, checkLabels leaves out the font name.
TEST_F(LayoutTest, TheLoadingCoverTextsOfOtherLanguagesAreLaidOutAsDrawn) {
  LanguageID = 2;
  LoadingScreen* cover = LoadingScreen::create();
  scene()->addChild(cover, 300);
  advanceTo(now() + 2);
  const Color4B ink(55, 53, 48, 255), rim(154, 154, 154, 255);
  std::vector<LabelPin> pins = {
      {"TOVREL", "Loading_Panel.png", {0.5f, 1}, {0, -10}, 45, {420, 45}, TextHAlignment::CENTER, TextVAlignment::TOP,
       ink, 3, rim},
      {"Loading", "Loading_Panel.png", {0.5f, 0}, {-25, 15}, 45, {350, 40}, TextHAlignment::CENTER,
       TextVAlignment::CENTER, ink, 3, rim},
  };
  // The three dots have the same text, box and height, and only x separates them: 50, 65 and 80 to
  // the right of the panel's middle.
  for (int i = 0; i < 3; ++i)
    pins.push_back({".", "Loading_Panel.png", {0.5f, 0}, {50.0f + 15 * i, 15}, 45, {350, 40}, TextHAlignment::CENTER,
                    TextVAlignment::CENTER, ink, 3, rim});
  checkLabels(cover, pins);
  // checkLabels does not look at anchors, yet the pinned positions depend on them. TOVREL is held
  // by its top edge, 10 below the top of the panel; Loading and the dots are held by their bottom
  // edge, 15 above its bottom.
  EXPECT_EQ(testsupport::findLabel(cover, "TOVREL", false).at(0)->getAnchorPoint(), Vec2(0.5f, 1));
  EXPECT_EQ(testsupport::findLabel(cover, "Loading", false).at(0)->getAnchorPoint(), Vec2(0.5f, 0));
  for (stage::Label* dot : testsupport::findLabel(cover, ".", false)) EXPECT_EQ(dot->getAnchorPoint(), Vec2(0.5f, 0));
}
