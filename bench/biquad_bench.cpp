// The section filters on their own: the biquad and the tone remover.
#include <benchmark/benchmark.h>

#include "biquad.h"
#include "stereoblock.h"
#include "toneremove.h"

static void BM_BiQuadHighShelf(benchmark::State& state)
{
    CBiQuadFilter filter;
    filter.SetParameter(CBiQuadFilter::kParamFilter, 0.949f);  // the Gleam's brightness stage
    filter.SetParameter(CBiQuadFilter::kParamFrequency, 0.7168f);
    filter.SetParameter(CBiQuadFilter::kParamGain, 0.7719f);
    RunStereoBlocks(state, filter);
}
BENCHMARK(BM_BiQuadHighShelf);

static void BM_ToneRemoveTwentySections(benchmark::State& state)
{
    CToneRemove filter;
    filter.SetParameter(CToneRemove::kParamFrequency, 0.2301f);
    filter.SetParameter(CToneRemove::kParamWidth, 0.2271f);
    filter.SetParameter(CToneRemove::kParamCut, 0.0745f);
    filter.SetParameter(CToneRemove::kParamHarmonics, 1.f);
    RunStereoBlocks(state, filter);
}
BENCHMARK(BM_ToneRemoveTwentySections);
