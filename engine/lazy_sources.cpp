#include "engine/lazy_sources.h"

#include <unordered_map>
#include <vector>

namespace stage {

namespace {

struct Claim {
  LazySource* source;
  uint32_t key;
};

// Never freed: sources and nodes may outlive the statics at exit.
std::unordered_map<const Node*, std::vector<Claim>>& claims() {
  static auto* all = new std::unordered_map<const Node*, std::vector<Claim>>();
  return *all;
}

}  // namespace

void LazySources::enlist(Node* node, LazySource* source, uint32_t key) {
  claims()[node].push_back({source, key});
  node->lazyKnown_ = true;
}

void LazySources::settle(const Node* node) {
  auto it = claims().find(node);
  if (it == claims().end()) return;
  Node* n = const_cast<Node*>(node);
  if (it->second.size() == 1) {
    const Claim c = it->second.front();
    c.source->settle(n, c.key);
    return;
  }
  // A copy: a source may let go of the node while it sets it.
  const std::vector<Claim> list = it->second;
  for (const Claim& c : list) c.source->settle(n, c.key);
}

void LazySources::release(Node* node, LazySource* source) {
  node->freshen();
  auto it = claims().find(node);
  if (it == claims().end()) return;
  std::vector<Claim>& list = it->second;
  for (size_t i = 0; i < list.size();)
    if (list[i].source == source) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    else ++i;
  if (list.empty()) {
    claims().erase(it);
    node->lazyKnown_ = false;
    node->lazy_ = false;
  }
}

void LazySources::forget(const Node* node) {
  auto it = claims().find(node);
  if (it == claims().end()) return;
  const std::vector<Claim> list = std::move(it->second);
  claims().erase(it);
  for (const Claim& c : list) c.source->forget(c.key);
}

size_t LazySources::count() { return claims().size(); }

}  // namespace stage
