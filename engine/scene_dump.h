#pragma once
// The scene-tree dump: a structural picture of a node tree for goldens and for reading.
//
// One line per node, children in draw order (local z, then order of arrival), indented by two
// spaces per level:
//   Sprite tag=-1 name="" z=0 gz=0 pos=(320,568) size=(16,16) scale=(1,1) rot=0 opacity=255 visible=1 picture="Logo.png" actions=0
// class (demangled, without the engine's namespace), tag, name, local and global z, position,
// content size, scale, rotation, opacity, visible, then picture="..." (sprites, buttons, progress
// timers) or text="..." (labels) or animation="..." (skeletons), a progress timer's percent, and
// the number of running actions. Numbers carry at most two decimals, with trailing zeros dropped.
// Nodes held without being children are listed under their holder with a role in front:
// "stencil: " (a clipping node's stencil), "out: " and "in: " (a transition's scenes).
#include <string>

namespace stage {

class Node;

// The class name as the dump shows it ("Sprite", "ui::Button", "Playarea").
std::string dumpClassName(const Node* node);
// The dump line of one node, without indentation or newline.
std::string dumpNodeLine(const Node* node);
// The whole subtree, one line per node, each ending in a newline.
std::string dumpSceneTree(const Node* root);
// The director's running scene ("" when nothing runs).
std::string dumpRunningScene();

}  // namespace stage
