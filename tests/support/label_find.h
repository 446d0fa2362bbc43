#pragma once
// Finding labels by the text they show, for tests of screens.
#include <string>
#include <vector>

namespace stage {
class Label;
class Node;
}  // namespace stage

namespace testsupport {

// Every label in root's subtree (root included) whose text is exactly text. With visibleOnly,
// only labels visible through all their ancestors.
std::vector<stage::Label*> findLabel(stage::Node* root, const std::string& text, bool visibleOnly = true);
// The texts of all labels in the subtree, in tree order (for failure messages).
std::vector<std::string> labelTexts(stage::Node* root, bool visibleOnly = true);

}  // namespace testsupport
