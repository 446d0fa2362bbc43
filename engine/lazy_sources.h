#pragma once
// Sources that set nodes' properties only when these are read. A source that would set a node's
// properties in every frame (a periodic motion, a looping picture) marks the node as owed instead;
// the node settles with its sources before any of those properties is read or written, before the
// tweens it is owed, as a source's call-back in a frame runs before the action pass.
#include <cstdint>

#include "engine/node.h"

namespace stage {

class LazySource {
 public:
  // Sets now what the source owes node under key (nothing when it owes nothing).
  virtual void settle(Node* node, uint32_t key) = 0;
  // The node of key is being freed: the source must not touch it again.
  virtual void forget(uint32_t key) = 0;
  // The node of key has started to be owed tweens. A source whose node stays marked over several
  // frames must owe() it again in its next frame, so that what it owes from before is settled
  // before the tweens go on. Must not enlist or release anything.
  virtual void tweensOwed(Node* node, uint32_t key) {
    (void)node;
    (void)key;
  }

 protected:
  ~LazySource() = default;
};

class LazySources {
 public:
  // From now on source may owe node under key. A node may have several; they settle in the order
  // they were enlisted.
  static void enlist(Node* node, LazySource* source, uint32_t key);
  // The node's next read or write settles it first. What it is owed already is settled now, as
  // a set in this frame would: tweens owed from earlier frames come before the source's new sets.
  static void owe(Node* node) {
    if (node->owed_) node->freshenNow();
    node->lazy_ = true;
  }
  // Settles whatever node is owed, tweens included, then lets go of source's claims on it.
  static void release(Node* node, LazySource* source);
  // Whether some lazy source may owe node (what it shows may then change in any frame).
  static bool sourced(const Node* node) { return node->owed_.sourced_; }
  // How many nodes have a source (for tests).
  static size_t count();

 private:
  friend class Node;
  static void settle(const Node* node);
  static void forget(const Node* node);
  static void tweensOwed(const Node::OwedFlag* flag);
};

}  // namespace stage
