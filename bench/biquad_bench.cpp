// The section filters on their own: the biquad and the tone remover.
#include <benchmark/benchmark.h>

#include "biquad.h"
#include "stereoblock.h"
#include "toneremove.h"

static void BM_BiQuadHighShelf(benchmark::State& state)
{
    CBiQuadFilter filter;
    filter.SetParameter(0, 0.949f);  // the Gleam's brightness stage
    filter.SetParameter(1, 0.7168f);
    filter.SetParameter(3, 0.7719f);
    RunStereoBlocks(state, filter);
}
BENCHMARK(BM_BiQuadHighShelf);

static void BM_ToneRemoveTwentySections(benchmark::State& state)
{
    CToneRemove filter;
    filter.SetParameter(0, 0.2301f);
    filter.SetParameter(1, 0.2271f);
    filter.SetParameter(2, 0.0745f);
    filter.SetParameter(3, 1.f);
    RunStereoBlocks(state, filter);
}
BENCHMARK(BM_ToneRemoveTwentySections);
