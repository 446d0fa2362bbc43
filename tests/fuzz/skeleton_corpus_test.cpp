// The skeleton fuzz target over its corpus.
#define LLVMFuzzerTestOneInput skeletonFuzzInput
#include "fuzz/skeleton_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fuzz/corpus_runner.h"

TEST(FuzzCorpus, SkeletonInputsPassTheTargetsChecks) { fuzztest::replayCorpus("skeleton", skeletonFuzzInput); }
