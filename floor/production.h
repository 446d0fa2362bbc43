#pragma once
// The production cycle's state: storage, lift and truck, kept only in the scene's memory.
#include <array>
#include <vector>

#include "engine/actions.h"
#include "engine/object.h"
#include "engine/sprite.h"
#include "floor/kept_boxes.h"

// The chains a floor runs at every cycle. Each is made once and run again once no target holds
// it any more: an action keeps its running state, so a chain still running is never shared.
struct ProductionChains {
  using Pool = std::vector<stage::Ref<stage::Action>>;
  Pool countdown, squashBack, squashFront, light, arrow, toLift, down;
  float toLiftY = 0;                   // the height toLift's chains were made for
  stage::Sprite* arrowOf = nullptr;    // the arrow arrow's chains light
  std::array<float, 3> downFrom{};     // the shaft's x, the box's height and the ride's factor of down's chains

  // A free chain of the pool, or a new one from make (kept while the pool has room).
  template <class Make>
  static stage::Action* take(Pool& pool, Make make) {
    if (reuse())
      for (const stage::Ref<stage::Action>& a : pool)
        if (a->getReferenceCount() == 1) {
          ++reused();
          return a.get();
        }
    stage::Action* made = make();
    if (pool.size() < kPoolSize) pool.emplace_back(made);
    return made;
  }
  static constexpr size_t kPoolSize = 4;
  // Off, every run gets a new chain: the reference the kept chains are checked against.
  static bool& reuse() {
    static bool on = true;
    return on;
  }
  static unsigned& reused() {  // runs of a kept chain so far
    static unsigned n = 0;
    return n;
  }
};

struct PlayareaProduction {
  double StorageBoxCount = 0;  // boxes delivered since the truck last collected
  double StorageProfit = 0;    // coins waiting for the truck
  std::array<ProductionChains, 10> Chains{};
  KeptBoxes Boxes;
};
