// The particle fuzz target over its corpus.
#define LLVMFuzzerTestOneInput particleFuzzInput
#include "fuzz/particle_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

#include "tests/fuzz/corpus_runner.h"

TEST(FuzzCorpus, ParticleInputsPassTheTargetsChecks) { fuzztest::replayCorpus("particle", particleFuzzInput); }
