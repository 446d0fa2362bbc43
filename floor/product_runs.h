#pragma once
// What the product runs keep between their steps: nothing, a run lives in its action sequences
// (the tables and the runner are in floor/product_run_table.h).
struct PlayareaProductRuns {};
