/*
 * Turns tables of rows into node trees. BuildInto walks the rows in order: it finds the parent by
 * name, works out box and position from that parent's size, has Make create the widget, adds it to
 * the parent and records it in Widgets. Lookup sees only what is recorded so far, so a parent's
 * row must come before its children's. Widgets holds plain pointers without retaining the nodes,
 * so they are good only while something else keeps the nodes alive.
 */
#include "ui/layout.h"

#include "engine/director.h"
#include "engine/seams.h"
#include "ui/multi_language.h"
#include "ui/tp_sprite.h"

using namespace stage;

namespace layout {

Node* Widgets::node(const std::string& name) const {
  auto it = named_.find(name);
  return it == named_.end() ? nullptr : it->second;
}
// The typed getters give null both for an unknown name and for a widget of another type, as
// dynamic_cast of null is null.
Sprite* Widgets::sprite(const std::string& name) const { return dynamic_cast<Sprite*>(node(name)); }
stage::Label* Widgets::label(const std::string& name) const { return dynamic_cast<stage::Label*>(node(name)); }
ui::Button* Widgets::button(const std::string& name) const { return dynamic_cast<ui::Button*>(node(name)); }
stage::Layer* Widgets::layer(const std::string& name) const { return dynamic_cast<stage::Layer*>(node(name)); }

Node* Widgets::tagged(int tag) const {
  for (const auto& [t, n] : tagged_)
    if (t == tag) return n;
  return nullptr;
}

void Widgets::add(const std::string& name, Node* node, int tag) {
  built_.push_back(node);
  // A repeated name leads to the newest widget, whereas tagged() still finds the oldest one with a
  // repeated tag.
  if (!name.empty()) named_[name] = node;
  if (tag != -1) tagged_.emplace_back(tag, node);
}

void Widgets::merge(const Widgets& other) {
  for (const auto& [name, n] : other.named_) named_[name] = n;
  built_.insert(built_.end(), other.built_.begin(), other.built_.end());
  tagged_.insert(tagged_.end(), other.tagged_.begin(), other.tagged_.end());
}

Node* Make(const Row& row) {
  Node* n = nullptr;
  switch (row.kind) {
    case Kind::Picture: n = TPSprite::create(row.source); break;
    case Kind::Label: n = MakeLabel(MultiLanguage(row.source), row.style); break;
    case Kind::Button: {
      constexpr auto frame = ui::Widget::TextureResType::PLIST;
      n = ui::Button::create(row.source, row.source, row.source, frame);
      break;
    }
    case Kind::Layer: n = stage::Layer::create(); break;
  }
  // Without an explicit anchor the node keeps its own type's default.
  if (row.anchorSet) n->setAnchorPoint(row.anchor);
  if (row.scaleX != 1 || row.scaleY != 1) n->setScale(row.scaleX, row.scaleY);
  if (row.rotation != 0) n->setRotation(row.rotation);
  if (!row.visible) n->setVisible(false);
  if (row.actionTag != -1) {
    if (auto* widget = dynamic_cast<ui::Widget*>(n)) widget->setActionTag(row.actionTag);
  }
  return n;
}

namespace {

Size extentOf(const Node* parent) {
  Size s = parent->getContentSize();
  // Only a size of 0 on both axes falls back to the window; a 300 x 0 parent keeps its height of
  // 0.
  if (s.width == 0 && s.height == 0) s = Director::getInstance()->getWinSize();
  return s;
}

}  // namespace

void BuildInto(Widgets& into, Node* root, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    Node* parent = root;
    if (!row.parent.empty()) {
      parent = into.node(row.parent);
      if (!parent) {
        stage::log("layout: no widget named \"%s\" for \"%s\"", row.parent.c_str(), row.name.c_str());
        parent = root;
      }
    }
    const Size ext = extentOf(parent);
    Node* n = nullptr;
    if (row.boxSet) {
      // The box goes into a copy because the table is const, and before Make because the label is
      // laid out to its box there.
      Row sized = row;
      sized.style.box = Size(row.boxW.units + row.boxW.share * ext.width, row.boxH.units + row.boxH.share * ext.height);
      n = Make(sized);
    } else {
      n = Make(row);
    }
    // In a parent 640 wide, W(0.5f, -109) gives -109 + 0.5 * 640 = 211.
    n->setPosition(row.x.units + row.x.share * ext.width, row.y.units + row.y.share * ext.height);
    parent->addChild(n, row.z, row.tag);
    into.add(row.name, n, row.tag);
  }
}

Widgets Build(Node* root, const std::vector<Row>& rows) {
  Widgets w;
  BuildInto(w, root, rows);
  return w;
}

Widgets Build(Node* root, std::initializer_list<Row> rows) { return Build(root, std::vector<Row>(rows)); }

}  // namespace layout
