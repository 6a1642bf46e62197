// The Cleaner effect at "Hum & Noise Begone!", all three stages working.
#include <benchmark/benchmark.h>

#include "cleaner.h"
#include "stereoblock.h"

static void BM_Cleaner(benchmark::State& state)
{
    CCleaner effect;
    effect.SetPreset(3);
    RunStereoBlocks(state, effect);
}
BENCHMARK(BM_Cleaner);
