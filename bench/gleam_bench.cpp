// The Gleam effect at "Brighten", the controls' defaults.
#include <benchmark/benchmark.h>

#include "gleam.h"
#include "stereoblock.h"

static void BM_Gleam(benchmark::State& state)
{
    CGleam effect;
    effect.SetPreset(4);
    RunStereoBlocks(state, effect);
}
BENCHMARK(BM_Gleam);
