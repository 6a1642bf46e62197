// The reverb filter in its adding form, as the Gleam runs it last in its chain.
#include <benchmark/benchmark.h>

#include "reverb.h"
#include "stereoblock.h"

static void BM_ReverbMix(benchmark::State& state)
{
    CReverb reverb;
    reverb.StartProcess();
    RunStereoBlocks(state, reverb, true);
}
BENCHMARK(BM_ReverbMix);
