// The plist fuzz target over its corpus.
#define LLVMFuzzerTestOneInput plistFuzzInput
#include "fuzz/plist_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fuzz/corpus_runner.h"

TEST(FuzzCorpus, PlistInputsPassTheTargetsChecks) { fuzztest::replayCorpus("plist", plistFuzzInput); }
