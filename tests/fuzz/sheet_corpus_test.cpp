// The sheet fuzz target over its corpus.
#define LLVMFuzzerTestOneInput sheetFuzzInput
#include "fuzz/sheet_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fuzz/corpus_runner.h"

TEST(FuzzCorpus, SheetInputsPassTheTargetsChecks) { fuzztest::replayCorpus("sheet", sheetFuzzInput); }
