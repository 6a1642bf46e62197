// The Hum Stripper effect at its first preset.
#include <benchmark/benchmark.h>

#include "humstripper.h"
#include "stereoblock.h"

static void BM_HumStripper(benchmark::State& state)
{
    CHumStripper effect;
    effect.SetPreset(0);
    RunStereoBlocks(state, effect);
}
BENCHMARK(BM_HumStripper);
