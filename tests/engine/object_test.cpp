// Objects of many sizes made and freed in a mixed order, as the floor does with its products:
// every live object keeps what it was given, whichever freed block it took.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#include "engine/actions.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "tests/support/engine_test.h"

namespace stage {
namespace {

using test::EngineTest;

class ObjectsTest : public EngineTest {};

TEST_F(ObjectsTest, FreedBlocksGoToLaterObjectsWithoutTouchingTheLiveOnes) {
  // Sizes from a small action to a label, each made its own way.
  struct Maker {
    std::function<Object*()> make;
    size_t size;
  };
  const std::vector<Maker> makers = {
      {[] { return DelayTime::create(1); }, sizeof(DelayTime)},
      {[] { return CallFunc::create([] {}); }, sizeof(CallFunc)},
      {[] { return ScaleTo::create(1, 2); }, sizeof(ScaleTo)},
      {[] { return Sequence::create({DelayTime::create(1), DelayTime::create(2)}); }, sizeof(Sequence)},
      {[] { return Node::create(); }, sizeof(Node)},
      {[] { return Sprite::create(); }, sizeof(Sprite)},
      {[] { return Label::create(); }, sizeof(Label)},
      {[] { return new (std::nothrow) Node(); }, sizeof(Node)},  // owned, not pooled
  };
  auto tagOf = [](Object* o) {
    if (auto* n = dynamic_cast<Node*>(o)) return n->getTag();
    return static_cast<Action*>(o)->getTag();
  };
  auto setTag = [](Object* o, int tag) {
    if (auto* n = dynamic_cast<Node*>(o)) n->setTag(tag);
    else static_cast<Action*>(o)->setTag(tag);
  };
  std::vector<Ref<Object>> live;
  std::vector<size_t> sizes;  // of each live object
  int next = 0;
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 200; ++i) {
      const Maker& maker = makers[static_cast<size_t>(next) % makers.size()];
      Object* o = maker.make();
      // Whatever block it took holds the whole object.
      ASSERT_GE(malloc_usable_size(dynamic_cast<void*>(o)), maker.size) << next;
      setTag(o, next);
      live.emplace_back(o);
      sizes.push_back(maker.size);
      if (next % static_cast<int>(makers.size()) == static_cast<int>(makers.size()) - 1) o->release();
      ++next;
    }
    tickFrames(1);  // the pool lets go of what create() handed it
    // Every other one, by a stride that mixes the sizes, is freed.
    std::vector<Ref<Object>> kept;
    std::vector<size_t> keptSizes;
    for (size_t i = 0; i < live.size(); ++i)
      if ((i * 7 + static_cast<size_t>(round)) % 3 != 0) {
        kept.push_back(live[i]);
        keptSizes.push_back(sizes[i]);
      }
    live.swap(kept);
    sizes.swap(keptSizes);
    kept.clear();
    for (const Ref<Object>& o : live) ASSERT_EQ(o->getReferenceCount(), 1u);
  }
  std::vector<int> tags;
  for (const Ref<Object>& o : live) tags.push_back(tagOf(o.get()));
  ASSERT_FALSE(tags.empty());
  for (size_t i = 1; i < tags.size(); ++i) EXPECT_LT(tags[i - 1], tags[i]);
  // What is freed now is whole: labels and sprites lay out and draw from their own fields.
  for (const Ref<Object>& o : live)
    if (auto* l = dynamic_cast<Label*>(o.get())) {
      l->setString("12:34");
      EXPECT_EQ(l->getGlyphs().size(), 5u);
    }
}

// A kind aligned past what blocks are kept at gets its alignment.
struct alignas(64) Wide : Node {
  char bytes[10];
};

TEST_F(ObjectsTest, AnOverAlignedKindIsAlignedAsItAsks) {
  std::vector<Ref<Object>> live;
  for (int i = 0; i < 64; ++i) {
    live.emplace_back(DelayTime::create(1));
    Wide* w = new Wide();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % 64, 0u) << i;
    live.emplace_back(w);
    w->release();
  }
}

}  // namespace
}  // namespace stage
