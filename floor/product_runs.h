#pragma once
// What the product runs keep between their steps: a run lives in its actions (the tables and the
// runner are in floor/product_run_table.h); the floor keeps its finished runs' sprites for the next.
#include <memory>

namespace productrun {
class RunPool;
}  // namespace productrun

struct PlayareaProductRuns {
  std::shared_ptr<productrun::RunPool> KeptRuns;  // made with the first run
};
