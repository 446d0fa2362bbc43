/*
 * Turns a node tree into text by walking it depth first, a node's line going out before anything
 * below it. dumpRunningScene and dumpSceneTree lead into dumpInto, which appends to one string
 * passed down the recursion and takes each line from dumpNodeLine. Extra fields and held nodes are
 * found by dynamic_cast, so a new node class shows just the common fields until it gets a branch.
 */
#include "engine/scene_dump.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>
#include <vector>

#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/node.h"
#include "engine/progress_timer.h"
#include "engine/skeleton.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"

namespace stage {

namespace {

std::string num(float v) {
  if (!std::isfinite(v)) return v != v ? "nan" : (v > 0 ? "inf" : "-inf");
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  std::string s = buf;
  // The point ends the stripping, so whole numbers keep their own zeros: 100 prints as "100.00"
  // and becomes "100", while 12.5 goes from "12.50" to "12.5".
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // Small negatives round to zero but keep their sign: -0.001 prints as "-0.00" and is stripped to
  // "-0".
  if (s == "-0") s = "0";
  return s;
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

void dumpInto(const Node* node, int depth, const char* role, std::string& out) {
  // The depth bound limits the recursion: nodes below level 512 are left out silently.
  if (!node || depth > 512) return;
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += role;
  out += dumpNodeLine(node);
  out += '\n';
  if (auto* clipper = dynamic_cast<const ClippingNode*>(node))
    if (clipper->getStencil()) dumpInto(clipper->getStencil(), depth + 1, "stencil: ", out);
  if (auto* transition = dynamic_cast<const TransitionScene*>(node)) {
    // A scene that is already a child of the transition is listed with the children below, so
    // printing it here too would show its subtree twice.
    if (Scene* s = transition->getOutScene(); s && s->getParent() != node) dumpInto(s, depth + 1, "out: ", out);
    if (Scene* s = transition->getInScene(); s && s->getParent() != node) dumpInto(s, depth + 1, "in: ", out);
  }
  // Sorting works on a copy, which leaves the node's own child order as it was.
  std::vector<Node*> kids = node->getChildren();
  std::stable_sort(kids.begin(), kids.end(), [](Node* a, Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
  });
  for (Node* child : kids) dumpInto(child, depth + 1, "", out);
}

}  // namespace

std::string dumpClassName(const Node* node) {
  if (!node) return "null";
  // Dereferencing makes typeid give the object's dynamic class, not Node.
  const char* mangled = typeid(*node).name();
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : mangled;
  // The demangled text is allocated with malloc and already copied into name; on failure it is
  // null, which free accepts.
  std::free(plain);
  const std::string prefix = "stage::";
  if (name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
  return name;
}

// The node must not be null, although dumpClassName accepts that.
std::string dumpNodeLine(const Node* node) {
  std::string s = dumpClassName(node);
  s += " tag=" + std::to_string(node->getTag());
  s += " name=" + quoted(node->getName());
  s += " z=" + std::to_string(node->getLocalZOrder());
  s += " gz=" + num(node->getGlobalZOrder());
  s += " pos=(" + num(node->getPositionX()) + "," + num(node->getPositionY()) + ")";
  s += " size=(" + num(node->getContentSize().width) + "," + num(node->getContentSize().height) + ")";
  s += " scale=(" + num(node->getScaleX()) + "," + num(node->getScaleY()) + ")";
  s += " rot=" + num(node->getRotation());
  s += " opacity=" + std::to_string(node->getOpacity());
  s += std::string(" visible=") + (node->isVisible() ? "1" : "0");
  // The first matching cast wins, so a class derived from one of these must be tested before its
  // base to get fields of its own.
  if (auto* label = dynamic_cast<const Label*>(node)) {
    s += " text=" + quoted(label->getString());
  } else if (auto* sprite = dynamic_cast<const Sprite*>(node)) {
    s += " picture=" + quoted(sprite->getPictureName());
  } else if (auto* button = dynamic_cast<const ui::Button*>(node)) {
    s += " picture=" + quoted(button->getCurrentPictureName());
  } else if (auto* timer = dynamic_cast<const ProgressTimer*>(node)) {
    s += " picture=" + quoted(timer->getSprite() ? timer->getSprite()->getPictureName() : "");
    s += " percent=" + num(timer->getPercentage());
  } else if (auto* skeleton = dynamic_cast<const SkeletonNode*>(node)) {
    s += " animation=" + quoted(skeleton->getCurrentAnimationName(0));
  }
  s += " actions=" + std::to_string(node->getNumberOfRunningActions());
  return s;
}

std::string dumpSceneTree(const Node* root) {
  std::string out;
  dumpInto(root, 0, "", out);
  return out;
}

std::string dumpRunningScene() {
  Scene* scene = Director::getInstance()->getRunningScene();
  return scene ? dumpSceneTree(scene) : std::string();
}

}  // namespace stage
