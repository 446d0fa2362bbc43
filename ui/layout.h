#pragma once
// Screens as data: a screen's widgets are a table of rows, one per picture, label or button, each
// read like the layout tables it was drawn from (picture or text, parent, position, z, anchor,
// scale, tag, label style). Build() makes the rows in their order and hands back the named ones.
//
//   const Row rows[] = {
//       Picture("dimmer", "Complete_PopupBg.png").At(W(0.5f), H(0.5f)),
//       Picture("frame", "Common_SmallPopupBG.png").At(320, 604),
//       Label("title", "Update!").In("frame").At(301, 408).Style(Text(60, 400, 52).Bold()),
//       Button("ok", "EP_BTN_YES.png").At(197, 470).Tag(7),
//   };
//   Widgets w = Build(this, rows);
//   w.sprite("frame") ...
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "ui/labels.h"

namespace layout {

// One coordinate: units plus a share of the parent's extent on that axis, so "(w/2 - 109, h/2)"
// is At(W(0.5f, -109), H(0.5f)).
struct Coord {
  float units = 0;
  float share = 0;
  Coord(float u = 0) : units(u) {}  // NOLINT: plain numbers are plain units
  Coord(float u, float s) : units(u), share(s) {}
};
// share of the parent's width (or height), plus units.
inline Coord W(float share, float plus = 0) { return Coord(plus, share); }
inline Coord H(float share, float plus = 0) { return Coord(plus, share); }

enum class Kind {
  Picture,  // a frame sprite (TPSprite::create)
  Label,    // a text through LabelCreate's set-up with the row's style
  Button,   // an engine button showing one picture in all three states
  Layer,    // an empty full-window layer, to group rows that move together
};

struct Row {
  Kind kind = Kind::Picture;
  std::string name;    // how the builder hands it back ("" for unnamed rows)
  std::string source;  // picture name, or the label's text (passed through MultiLanguage)
  std::string parent;  // name of an earlier row; "" is the root given to Build
  Coord x, y;
  int z = 0;
  int tag = -1;
  int actionTag = -1;
  stage::Vec2 anchor{0.5f, 0.5f};
  bool anchorSet = false;
  float scaleX = 1, scaleY = 1;
  float rotation = 0;
  bool visible = true;
  LabelStyle style;
  bool boxSet = false;  // a label box taken from the parent's size (Box below)
  Coord boxW, boxH;

  Row& In(const std::string& parentName) { parent = parentName; return *this; }
  Row& At(Coord px, Coord py) { x = px; y = py; return *this; }
  Row& Z(int localZ) { z = localZ; return *this; }
  Row& Tag(int t) { tag = t; return *this; }
  Row& ActionTag(int t) { actionTag = t; return *this; }
  Row& Anchor(float ax, float ay) { anchor = stage::Vec2(ax, ay); anchorSet = true; return *this; }
  Row& Scale(float s) { scaleX = scaleY = s; return *this; }
  Row& Scale(float sx, float sy) { scaleX = sx; scaleY = sy; return *this; }
  Row& Rotate(float degrees) { rotation = degrees; return *this; }
  Row& Hidden() { visible = false; return *this; }
  Row& Style(const LabelStyle& s) { style = s; return *this; }
  // A label's box that depends on its parent's size, as "(w - 10) x (h - 10)": Box(W(1, -10), H(1, -10)).
  Row& Box(Coord w, Coord h) { boxW = w; boxH = h; boxSet = true; return *this; }
};

inline Row Picture(const std::string& name, const std::string& picture) {
  Row r;
  r.kind = Kind::Picture;
  r.name = name;
  r.source = picture;
  return r;
}
inline Row Label(const std::string& name, const std::string& text) {
  Row r;
  r.kind = Kind::Label;
  r.name = name;
  r.source = text;
  return r;
}
inline Row Button(const std::string& name, const std::string& picture) {
  Row r;
  r.kind = Kind::Button;
  r.name = name;
  r.source = picture;
  return r;
}
inline Row Layer(const std::string& name) {
  Row r;
  r.kind = Kind::Layer;
  r.name = name;
  r.x = r.y = Coord(0);
  return r;
}

// The named widgets of a built table.
class Widgets {
 public:
  stage::Node* node(const std::string& name) const;
  stage::Sprite* sprite(const std::string& name) const;
  stage::Label* label(const std::string& name) const;
  stage::ui::Button* button(const std::string& name) const;
  stage::Layer* layer(const std::string& name) const;
  // The first widget built with that tag, or null.
  stage::Node* tagged(int tag) const;
  bool has(const std::string& name) const { return named_.count(name) != 0; }
  // Every widget in the order built, unnamed ones too.
  const std::vector<stage::Node*>& all() const { return built_; }

  void add(const std::string& name, stage::Node* node, int tag);
  // Adopts the widgets of another table (later names win).
  void merge(const Widgets& other);

 private:
  std::map<std::string, stage::Node*> named_;
  std::vector<stage::Node*> built_;
  std::vector<std::pair<int, stage::Node*>> tagged_;
};

// Makes one widget of a row, not yet added anywhere.
stage::Node* Make(const Row& row);

// Makes the rows in their order onto root (a row's parent is root or an earlier named row; an
// unknown parent name is logged and the row goes onto root). Positions that take a share of the
// parent use the parent's content size, the window's for a root without one. Also usable
// with earlier widgets: names already in `into` can be parents.
Widgets Build(stage::Node* root, const std::vector<Row>& rows);
Widgets Build(stage::Node* root, std::initializer_list<Row> rows);
void BuildInto(Widgets& into, stage::Node* root, const std::vector<Row>& rows);

}  // namespace layout
