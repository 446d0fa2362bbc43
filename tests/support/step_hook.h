#pragma once
// An action that runs a function at every step and never ends; being of a derived kind, the
// action pass never leaves it waiting, so it marks every frame's visit.
#include <functional>
#include <utility>

#include "engine/actions.h"

namespace stage {
namespace test {

class Hook : public ActionInterval {
 public:
  static Hook* create(std::function<void()> fn) {
    auto* h = new Hook();
    h->initWithDuration(1e9f);
    h->fn_ = std::move(fn);
    h->autorelease();
    return h;
  }
  void step(float) override { fn_(); }
  bool isDone() const override { return false; }
  Hook* clone() const override { return create(fn_); }

 private:
  std::function<void()> fn_;
};

}  // namespace test
}  // namespace stage
