#include "engine/lazy_sources.h"

#include <unordered_map>
#include <vector>

namespace stage {

namespace {

struct Claim {
  LazySource* source;
  uint32_t key;
};

struct Claims {
  Node* node;
  std::vector<Claim> list;
};

// By the address of the node's tween flag, which is all that tells of the tweens' start. Never
// freed: sources and nodes may outlive the statics at exit.
std::unordered_map<const void*, Claims>& claims() {
  static auto* all = new std::unordered_map<const void*, Claims>();
  return *all;
}

}  // namespace

void LazySources::enlist(Node* node, LazySource* source, uint32_t key) {
  Claims& c = claims()[&node->owed_];
  c.node = node;
  c.list.push_back({source, key});
  node->owed_.sourced_ = true;
  // What a watched node shows may change in any frame from now on.
  Node::watchedChanges_ += node->owed_.watched_;
}

void LazySources::settle(const Node* node) {
  auto it = claims().find(&node->owed_);
  if (it == claims().end()) return;
  Node* n = it->second.node;
  if (it->second.list.size() == 1) {
    const Claim c = it->second.list.front();
    c.source->settle(n, c.key);
    return;
  }
  // A copy: a source may let go of the node while it sets it.
  const std::vector<Claim> list = it->second.list;
  for (const Claim& c : list) c.source->settle(n, c.key);
}

void LazySources::tweensOwed(const Node::OwedFlag* flag) {
  auto it = claims().find(flag);
  if (it == claims().end()) return;
  // Sources enlist and release nothing when told.
  Node* n = it->second.node;
  for (const Claim& c : it->second.list) c.source->tweensOwed(n, c.key);
}

void LazySources::release(Node* node, LazySource* source) {
  node->freshen();
  auto it = claims().find(&node->owed_);
  if (it == claims().end()) return;
  std::vector<Claim>& list = it->second.list;
  for (size_t i = 0; i < list.size();)
    if (list[i].source == source) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    else ++i;
  if (list.empty()) {
    claims().erase(it);
    node->owed_.sourced_ = false;
    node->lazy_ = false;
  }
}

void LazySources::forget(const Node* node) {
  auto it = claims().find(&node->owed_);
  if (it == claims().end()) return;
  const std::vector<Claim> list = std::move(it->second.list);
  claims().erase(it);
  for (const Claim& c : list) c.source->forget(c.key);
}

size_t LazySources::count() { return claims().size(); }

}  // namespace stage
