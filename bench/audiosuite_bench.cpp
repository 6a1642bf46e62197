// The AudioSuite process's rendering against the effect's own ProcessBlock,
// stereo, 44100 Hz, blocks of 512 frames of noise into separate outputs:
// what RenderBlock adds (the rate watch, the connection look-ups, clearing
// the outputs, the shell) and what bypass costs. "ns/sample" is nanoseconds
// per stereo sample frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "blocktimer.h"
#include "effectfactories.h"
#include "fftnoise.h"
#include "filterwrap.h"
#include "gleam.h"
#include "nouiprocessas.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kBlock = 512;

// The effect set up as the AudioSuite process sets it up.
template <class Effect>
void BM_EffectProcessBlock(benchmark::State& state)
{
    Effect effect;
    effect.SetPreset(0);
    effect.SetBlockSize(1920);
    effect.SetSampleRate(kRate);
    effect.Reset();
    effect.SetChannels(2);
    effect.SetBlockSize(kBlock);
    NoiseBlock io(kBlock, kRate);
    TimeBlocks(state, kBlock, [&] { effect.ProcessBlock(io.inputs, io.outputs, kBlock, false); });
}

// Connects the block as a host does, then renders it; bypassed on request.
void RenderThroughProcess(benchmark::State& state, EffectFactory factory, bool bypass)
{
    std::unique_ptr<CNoUIProcessAS> process(dynamic_cast<CNoUIProcessAS*>(factory()));
    process->SetUpProcess(nullptr, 2, kRate);
    process->SetControlValue(1, bypass ? 1 : 0);
    NoiseBlock io(kBlock, kRate);
    TimeBlocks(state, kBlock, [&] {
        for (int32_t ch = 0; ch < 2; ++ch) {
            process->Connect(kDigiInput, ch, io.inputs[ch], kBlock, static_cast<float>(kRate));
            process->Connect(kDigiOutput, ch, io.outputs[ch], 0, static_cast<float>(kRate));
        }
        process->RenderAudio();
    });
}

void BM_SuiteRenderBlock_Gleam(benchmark::State& state)
{
    RenderThroughProcess(state, NewGleamProcess, false);
}

void BM_SuiteRenderBlock_NoiseThinner(benchmark::State& state)
{
    RenderThroughProcess(state, NewNoiseThinnerProcess, false);
}

void BM_SuiteRenderBlock_Bypass(benchmark::State& state)
{
    RenderThroughProcess(state, NewGleamProcess, true);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_EffectProcessBlock, CGleam);
BENCHMARK(BM_SuiteRenderBlock_Gleam);
BENCHMARK_TEMPLATE(BM_EffectProcessBlock, CFFTNoise);
BENCHMARK(BM_SuiteRenderBlock_NoiseThinner);
BENCHMARK(BM_SuiteRenderBlock_Bypass);
