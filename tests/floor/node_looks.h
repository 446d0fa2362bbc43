/*
 * Flattens a node tree into one string per node and compares two series of such lists, entry by
 * entry. A caller collects one look per moment into a Looks for the kept nodes and another for the
 * fresh ones, then hands both to expectSame. The strings hold values and names but no addresses,
 * so two trees built separately can match.
 */
#pragma once
// A scene's nodes as text, with everything a run of actions or a new sprite sets, to compare kept
// nodes put back against new ones bit for bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/sprite.h"
#include "tests/floor/building_fixture.h"

namespace node_looks {

// Every node under root, depth first in child order.
inline std::vector<std::string> look(stage::Node* root) {
  std::vector<std::string> out;
  root->enumerate([&](stage::Node* n) {
    const stage::Color3B c = n->getColor();
    // Floats go through hex because std::to_string keeps six decimals and would print 0.5 and
    // 0.50000006 alike. The child count at the end lets a changed nesting show even when the flat
    // order of nodes is the same.
    std::string s = hex(n->getPositionX()) + "," + hex(n->getPositionY()) + " r" + hex(n->getRotation()) + " s" +
                    hex(n->getScaleX()) + "," + hex(n->getScaleY()) + " o" + std::to_string(n->getOpacity()) +
                    (n->isVisible() ? "" : " hidden") + " t" + std::to_string(n->getTag()) + " z" +
                    std::to_string(n->getLocalZOrder()) + " g" + hex(n->getGlobalZOrder()) + " a" +
                    std::to_string(n->getNumberOfRunningActions()) + " k" + hex(n->getAnchorPoint().x) + "," +
                    hex(n->getAnchorPoint().y) + " c" + hex(n->getContentSize().width) + "," +
                    hex(n->getContentSize().height) + " rgb" + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                    std::to_string(c.b) + (n->isCascadeOpacityEnabled() ? " co" : "") +
                    (n->isCascadeColorEnabled() ? " cc" : "") + (n->isRunning() ? "" : " off") +
                    (n->isPaused() ? " paused" : "") + (n->isIgnoreAnchorPointForPosition() ? " ia" : "") + " n'" +
                    n->getName() + "' #" + std::to_string(n->getChildrenCount());
    // Only sprites get this second part, so a sprite in place of a plain node also shows as a
    // difference. A sprite without a texture gives an empty file name.
    if (auto* sprite = dynamic_cast<stage::Sprite*>(n)) {
      const stage::Rect& r = sprite->getTextureRect();
      s += " '" + sprite->getPictureName() + "' x'" +
           (sprite->getTexture() ? sprite->getTexture()->getFileName() : "") + "' q" + hex(r.origin.x) + "," +
           hex(r.origin.y) + "," + hex(r.size.width) + "," + hex(r.size.height) +
           (sprite->isTextureRectRotated() ? " rot" : "") + " d" + hex(sprite->getFrameOffset().x) + "," +
           hex(sprite->getFrameOffset().y) + (sprite->isFlippedX() ? " fx" : "") + (sprite->isFlippedY() ? " fy" : "") +
           (sprite->isPictureMissing() ? " missing" : "");
    }
    out.push_back(s);
  });
  return out;
}

using Looks = std::vector<std::vector<std::string>>;

// The sizes are checked before any indexing, so a shorter list can't be read past its end. A
// failed ASSERT leaves only this function; the calling test carries on unless it checks for the
// failure itself.
inline void expectSame(const Looks& kept, const Looks& fresh) {
  ASSERT_EQ(kept.size(), fresh.size());
  for (size_t k = 0; k < fresh.size(); ++k) {
    ASSERT_EQ(kept[k].size(), fresh[k].size()) << "look " << k;
    for (size_t i = 0; i < fresh[k].size(); ++i) ASSERT_EQ(kept[k][i], fresh[k][i]) << "look " << k << ", node " << i;
  }
}

}  // namespace node_looks
