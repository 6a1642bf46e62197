// Each effect through its Audio Unit's render call against the effect's own
// ProcessBlock, set up alike: stereo, 48 kHz, blocks of 512 frames of noise,
// processed in place in the host's output buffers after the input is copied
// there (what the unit's input callback does). The difference is what the
// SDK's render and the adapter add. "ns/sample" is nanoseconds per stereo
// sample frame.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "auhost.h"
#include "blocktimer.h"
#include "cleaner.h"
#include "dynamicnoise.h"
#include "fftnoise.h"
#include "gate.h"
#include "gleam.h"
#include "humstripper.h"
#include "twbaseunit.h"
#include "unitentry.h"

namespace {

constexpr UInt32 kRate = 48000;
constexpr UInt32 kBlock = 512;

// The effect set up as the adapter sets it up, fed as the unit feeds it.
template <class Effect>
void BM_UnitEffectDirect(benchmark::State& state)
{
    Effect effect;
    effect.SetPreset(0);
    effect.Reset();
    effect.SetChannels(2);
    effect.SetSampleRate(kRate);
    effect.SetBlockSize(1024);
    NoiseBlock io(kBlock, kRate);
    TimeBlocks(state, kBlock, [&] {
        for (int ch = 0; ch < 2; ++ch)
            std::copy(io.in[ch].begin(), io.in[ch].end(), io.out[ch].begin());
        effect.SetChannels(2);
        effect.ProcessBlock(io.outputs, io.outputs, kBlock, false);
    });
}

template <class Effect>
void BM_UnitRender(benchmark::State& state)
{
    const CUnitComponent component = {{kAudioUnitType_Effect, 0, 0, 0, 0}, "bench", "", &UnitEntry<TWBaseUnit<Effect>>};
    CUnitInstance unit;
    if (!unit.Open(component) || unit.Start(kRate, 2) != noErr) {
        state.SkipWithError("the unit does not start");
        return;
    }
    NoiseBlock io(kBlock, kRate);
    TimeBlocks(state, kBlock, [&] { unit.Render(io.inputs, io.outputs, 2, kBlock); });
}

#define UNIT_BENCHMARKS(Effect)                    \
    BENCHMARK_TEMPLATE(BM_UnitEffectDirect, Effect); \
    BENCHMARK_TEMPLATE(BM_UnitRender, Effect)

UNIT_BENCHMARKS(CFFTNoise);
UNIT_BENCHMARKS(CGate);
UNIT_BENCHMARKS(CDynamicNoise);
UNIT_BENCHMARKS(CHumStripper);
UNIT_BENCHMARKS(CCleaner);
UNIT_BENCHMARKS(CGleam);

}  // namespace
