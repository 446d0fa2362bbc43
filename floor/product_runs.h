#pragma once
// What the product runs keep between their steps.
struct PlayareaProductRuns {};
