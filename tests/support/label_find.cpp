/*
 * Walks a node's subtree and gathers its labels, or their texts, in the order of the walk; a null
 * root gives an empty list.
 */
#include "tests/support/label_find.h"

#include "engine/label.h"
#include "engine/node.h"

namespace testsupport {

std::vector<stage::Label*> findLabel(stage::Node* root, const std::string& text, bool visibleOnly) {
  std::vector<stage::Label*> found;
  if (!root) return found;
  root->enumerate([&](stage::Node* n) {
    auto* label = dynamic_cast<stage::Label*>(n);
    // Visibility is asked of the whole tree, so a label under a hidden parent is left out though
    // its own flag is on.
    if (label && label->getString() == text && (!visibleOnly || label->isVisibleInTree())) found.push_back(label);
  });
  return found;
}

std::vector<std::string> labelTexts(stage::Node* root, bool visibleOnly) {
  std::vector<std::string> texts;
  if (!root) return texts;
  root->enumerate([&](stage::Node* n) {
    auto* label = dynamic_cast<stage::Label*>(n);
    if (label && (!visibleOnly || label->isVisibleInTree())) texts.push_back(label->getString());
  });
  return texts;
}

}  // namespace testsupport
