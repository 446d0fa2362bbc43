#pragma once
// The launch's fixed tables, shared with the tests.
#include <cstddef>

namespace stage {
class Animation;
}

// One shared frame animation: frames formatted from pattern with first..last (inclusive).
struct SharedAnimationRow {
  stage::Animation** global;
  const char* name;
  const char* pattern;
  int first;
  int last;
  float delay;
};

extern const SharedAnimationRow kSharedAnimations[];
extern const size_t kSharedAnimationCount;

// The product sprite sheets, loaded in this order.
extern const char* const kProductSheets[];
extern const size_t kProductSheetCount;

// The skeleton-data reset runs from 1000 up to the stored "SpineResetData"; a stored value past
// this many steps is not walked further.
constexpr int kSpineResetFirst = 1000;
constexpr int kSpineResetMaxSteps = 100;
